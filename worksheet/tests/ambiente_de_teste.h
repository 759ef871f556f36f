#pragma once
// A worksheet's surroundings for tests: a working connection (not yet
// connected), recording dialogs, an empty store directory and a settings
// folder of the test's own.
#include "db/firebird.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"
#include "stores/diretorio.h"
#include "worksheet/ambiente.h"

namespace zmv::worksheet::testing {

struct AmbienteDeTeste {
    db::testing::TempFolder pasta;
    db::FirebirdConnection conexao;
    forms::testing::DialogosGravados dialogos;
    stores::DiretorioLojas diretorio;
    Ambiente ambiente{conexao, dialogos, diretorio, pasta.path()};
};

}  // namespace zmv::worksheet::testing

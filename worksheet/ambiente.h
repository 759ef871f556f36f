#pragma once
// What a worksheet works with and does not own: the working connection, the
// dialogs, the module's store directory and the folder of its settings
// (dbconfig.ini) and log.
#include <filesystem>

#include "db/connection.h"
#include "forms/dialogs.h"
#include "stores/diretorio.h"

namespace zmv::worksheet {

struct Ambiente {
    db::Connection& AIBZMV;
    forms::Dialogos& dialogos;
    stores::DiretorioLojas& diretorio;
    std::filesystem::path pastaConfig;
};

}  // namespace zmv::worksheet

#pragma once
// A store database and a headquarters database holding one product family
// with a variant in every promotion table, and a worksheet ("estação") that
// works on them as a clerk does, with the module's own error reporter. The
// databases are on the test server when there is one (ZMV_TEST_FB_SERVER),
// embedded otherwise.
//
// `retrato` reads, row by row, every table a save writes (Produtos, Calculo,
// Tabela, preco_anterior); the moment of a calculation record (its Data and
// Hora) is left out, the rest compares exactly.
#include <cstdint>
#include <string>
#include <vector>

#include "db/firebird.h"
#include "db/tests/conexao_observada.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"
#include "stores/diretorio.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/ambiente.h"

namespace zmv::stress {

// The reference code and its variants in the tables 50 000 to 90 000.
inline constexpr std::int64_t kFamilia[] = {1000101, 5000101, 6000101, 7000101, 8000101, 9000101};

// Every row of the tables a save writes, one line a row.
using Retrato = std::vector<std::string>;

// Where a workstation finds the databases, and as whom it logs in.
struct Bancos {
    std::string loja;
    std::string sede;
    std::string suporte;
    db::Credentials credenciais;
};

// dbconfig.ini in `pasta`: SOVEL is the store, VARDIN headquarters, SUPORTE
// the support database.
void configurar(const Bancos& bancos, const std::filesystem::path& pasta);

class LojaDeTeste {
  public:
    LojaDeTeste();

    // Empties the tables a save writes and fills the family in again.
    void restaurar() const;
    Retrato retrato() const;
    // The support database grants the test user the save of every table.
    Bancos bancos() const;

    const db::testing::TestDatabase& loja() const { return loja_; }

  private:
    db::testing::TestDatabase loja_{"loja"};
    db::testing::TestDatabase sede_{"vardin"};
    db::testing::TestDatabase suporte_{"suporte"};
};

// Where `atual` parts from `esperado`: the first line that differs on each
// side, or empty when they are equal.
std::string diferenca(const Retrato& atual, const Retrato& esperado);

// A worksheet of its own: connection, dialogs, settings folder (with
// dbconfig.ini and ZMVError.log), error reporter.
class Estacao {
  public:
    explicit Estacao(Bancos bancos, db::FirebirdSettings ajustes = {});
    Estacao(const Estacao&) = delete;
    Estacao& operator=(const Estacao&) = delete;

    // The launcher opens the worksheet as the test user and activates it.
    void abrir();
    // The clerk picks SOVEL, types the code, Enter, types the cash price
    // and leaves it with Enter. False when a step was refused.
    bool carregar(std::int64_t codigo, const std::string& preco);
    // The clerk presses Enter on the code again: the product is loaded anew.
    bool recarregar();
    // F5.
    bool gravar();

    // What the error reporter got, in order.
    const std::vector<std::string>& erros() const { return erros_; }
    // The information dialogs the clerk saw.
    std::vector<std::string> avisos() const;
    const std::filesystem::path& pasta() const { return pasta_.path(); }

    db::testing::ConexaoObservada& conexao() { return conexao_; }
    worksheet::TFormPrincipal& planilha() { return f_; }

  private:
    Bancos bancos_;
    db::testing::TempFolder pasta_;
    db::FirebirdConnection real_;
    db::testing::ConexaoObservada conexao_{real_};
    forms::testing::DialogosGravados dialogos_;
    stores::DiretorioLojas diretorio_;
    worksheet::Ambiente ambiente_{conexao_, dialogos_, diretorio_, pasta_.path()};
    worksheet::TFormPrincipal f_{ambiente_};
    std::vector<std::string> erros_;
};

}  // namespace zmv::stress

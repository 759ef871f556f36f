#pragma once
// A store database and a headquarters database holding product families
// with a variant in every promotion table, and a worksheet ("estação") that
// works on them as a clerk does, with the module's own error reporter. The
// databases are on the test server when there is one (ZMV_TEST_FB_SERVER),
// embedded otherwise.
//
// `retrato` reads, row by row, every table a save or a batch run writes
// (Produtos, Calculo, Tabela, preco_anterior, N_Promocao, N_Compras); the
// moment of a calculation record (its Data and Hora) is left out, the rest
// compares exactly.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/lista.h"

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

// The family of a reference code 1000101 … 1999999: the code and its
// variants 5000101 … 9000101 (the same last digits in each table).
std::array<std::int64_t, 6> familiaDe(std::int64_t referencia);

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
    // The families of `referencias`, each code with its own prices.
    explicit LojaDeTeste(std::vector<std::int64_t> referencias = {1000101});

    // Empties the tables a save writes and fills the families in again.
    void restaurar() const;
    Retrato retrato() const;
    // The support database grants the test user the save of every table.
    Bancos bancos() const;

    const db::testing::TestDatabase& loja() const { return loja_; }

  private:
    std::vector<std::int64_t> referencias_;
    db::testing::TestDatabase loja_{"loja"};
    db::testing::TestDatabase sede_{"vardin"};
    db::testing::TestDatabase suporte_{"suporte"};
};

// Where `atual` parts from `esperado`: the first line that differs on each
// side, or empty when they are equal.
std::string diferenca(const Retrato& atual, const Retrato& esperado);

// What the clerk does in the batch window: the list, its options, and
// "Executar" or "Simular" (after a dry run the window that comes back is
// closed without running).
struct PedidoDeLote {
    std::vector<batch::ItemLote> itens;
    bool naoCalcular = false;
    bool guardarPrecoAnterior = false;
    bool lucroNegativo = true;
    bool simular = false;
    // After a dry run, in the window that comes back: runs, then the clerk
    // clicks "Executar" (and answers Yes). Unset: the window is closed.
    std::function<void()> depoisDaSimulacao;
};

// What the clerk saw of a run: the results window's rows and its current
// row (none after a dry run), and how many batch windows were shown.
struct ResultadoDoLote {
    std::vector<batch::ItemLote> resultados;
    std::optional<std::size_t> cursor;
    int janelas = 0;
};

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
    // "Automático" on the current store (SOVEL picked first when it is not
    // the current one), with the list and options of `pedido`; the run's
    // question is answered Yes.
    ResultadoDoLote lote(const PedidoDeLote& pedido);
    // The batch list file the run writes.
    std::filesystem::path arquivoDaLista() const;

    // What the error reporter got, in order.
    const std::vector<std::string>& erros() const { return erros_; }
    // The information dialogs the clerk saw.
    std::vector<std::string> avisos() const;
    // How many records ZMVError.log holds.
    std::size_t registrosNoLog() const;
    // The texts of the plain message boxes the clerk saw.
    std::vector<std::string> mensagens() const;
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
    worksheet::Ambiente ambiente_{conexao_, dialogos_, diretorio_, pasta_.path(),
                                  pasta_.path() / "ListaCalculo"};
    worksheet::TFormPrincipal f_{ambiente_};
    std::vector<std::string> erros_;
};

}  // namespace zmv::stress

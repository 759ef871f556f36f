/*
 * Builds the data and the worksheet surroundings that the parameterised tests share. SetUp fills
 * both databases with the same rows and then writes dbconfig.ini, which abrir reads into the store
 * directory, so a test calls abrir first and carregar after it. The form belongs to the test and
 * works through ambiente, that is through the fault-injecting connection and the recording
 * dialogs, while a test can check the rows through connections of its own on loja. Errors the form
 * reports are gathered in erros, which carregar requires to be empty.
 */
#pragma once
// A store database and a headquarters (VARDIN) database, both holding family
// 1000101 with one variant in each promotion table, for the tests of the
// promotion area and of the flags. Parameterised: false builds our schema,
// true the "foreign" one (BIGINT codes, SMALLINT quantities and flags, CHAR
// texts, NUMERIC prices).
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ini.h"
#include "db/firebird.h"
#include "db/tests/faulty_connection.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"
#include "schema/carga.h"
#include "schema/esquema.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/tests/linhas_de_teste.h"
#include "worksheet/tests/planilha_aberta.h"

namespace zmv::worksheet::testing {

// The defaults put a code into family 1000101 through Codigo_Referencia, whatever its own number
// is. The caller's values are set after them, so they have the last word on a name that appears in
// both.
inline db::Params produto(std::int64_t codigo, Campos valores) {
    db::Params p =
        linha(schema::carga::kInserirProduto, {{"Codigo", codigo},
                                               {"Codigo_Referencia", std::int64_t{1000101}},
                                               {"Nome", t("PASTILHA FREIO DIANTEIRA")},
                                               {"Fabricante", t("TORVEL")},
                                               {"Filo", t("B")},
                                               {"Classe", t("FREIOS")},
                                               {"Classe_id", std::int64_t{1001}},
                                               {"Origem_Produto", std::int64_t{0}}});
    for (const auto& [nome, valor] : valores) {
        p.set(nome, valor);
    }
    return p;
}

class FamiliaPromocional : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        for (db::testing::TestDatabase* banco : {&loja, &sede}) {
            auto c = banco->connect();
            if (GetParam()) {
                schema::criarEsquemaLojaEstrangeiro(*c);
            } else {
                schema::criarEsquemaLoja(*c);
            }
            familia(*c);
        }
        base::IniFile ini;
        // The keys are the store names a test picks in eLojas: "SOVEL" leads to loja, "VARDIN" to
        // sede. The file must be in the folder before abrir reads it.
        ini.escrever("DB", "VARDIN", sede.connectionString());
        ini.escrever("DB", "SOVEL", loja.connectionString());
        ini.salvar(pasta.path() / "dbconfig.ini");
    }

    // The reference product and one variant per table, each with its own
    // prices and quantity steps; the 60 000 variant is in its table.
    static void familia(db::Connection& c) {
        c.execute(schema::carga::kInserirProduto,
                  produto(1000101, {{"Vardin1", 29.9}, {"Quant1", std::int64_t{40}}}));
        c.execute(schema::carga::kInserirProduto, produto(5000101, {{"Vardin1", 26.9},
                                                                    {"Vardin2", 27.9},
                                                                    {"Vardin3", 28.9},
                                                                    {"Vardin4", 29.9},
                                                                    {"Quant1", std::int64_t{2}},
                                                                    {"Quant2", std::int64_t{6}},
                                                                    {"Quant3", std::int64_t{12}},
                                                                    {"Quant4", std::int64_t{24}}}));
        c.execute(
            schema::carga::kInserirProduto,
            produto(6000101, {{"Vardin1", 25.9}, {"Vardin2", 25.8}, {"Quant1", std::int64_t{3}}}));
        c.execute(schema::carga::kInserirProduto, produto(7000101, {{"Vardin1", 27.9},
                                                                    {"Quant1", std::int64_t{2}},
                                                                    {"Quant2", std::int64_t{4}},
                                                                    {"Quant3", std::int64_t{6}},
                                                                    {"Quant4", std::int64_t{10}}}));
        c.execute(schema::carga::kInserirProduto,
                  produto(8000101, {{"Vardin1", 27.5}, {"Quant1", std::int64_t{5}}}));
        c.execute(schema::carga::kInserirProduto, produto(9000101, {{"Vardin1", 24.5}}));
        // Of the five variants only 6000101 starts with a Tabela row. A test that needs another
        // one published inserts the row itself before it loads the family.
        c.execute(schema::carga::kInserirTabela,
                  linha(schema::carga::kInserirTabela, {{"Codigo", std::int64_t{6000101}},
                                                        {"CodRef", std::int64_t{1000101}},
                                                        {"Promocao", t("60000")}}));
        // The six numbers differ from each other, so a value written to the wrong flag shows up.
        // After a load the commission field shows flag1, here 1, and the numeric promotion field
        // shows flag2, here 15.
        c.execute(schema::carga::kInserirNPromocao,
                  linha(schema::carga::kInserirNPromocao, {{"produto", std::int64_t{1000101}},
                                                           {"flag1", std::int64_t{1}},
                                                           {"flag2", std::int64_t{15}},
                                                           {"flag3", std::int64_t{3}},
                                                           {"flag4", std::int64_t{4}},
                                                           {"flag5", std::int64_t{5}},
                                                           {"flag6", std::int64_t{6}},
                                                           {"flag_abc", t("B")}}));
    }

    // A failed ASSERT in this helper or in carregar returns from the helper only; the test body
    // goes on after the call with the failure recorded.
    void abrir(TFormPrincipal& f) {
        abrirPlanilha(f, erros, loja.connectionString(), loja.credentials().password);
        ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
    }

    // The clerk picks the store, types the code and presses Enter; the
    // dialogs of the load are forgotten.
    void carregar(TFormPrincipal& f, const char* chave, const char* codigo) {
        ASSERT_TRUE(f.usuarioEscolhe("eLojas", chave));
        ASSERT_TRUE(f.usuarioFoca("eCodigo"));
        ASSERT_TRUE(f.usuarioDigita(codigo));
        ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter)));
        // The streamed message is evaluated only when the assertion fails, so front() is not
        // reached on an empty vector. The records are cleared last, which lets a test count its
        // own dialogs from zero.
        ASSERT_TRUE(erros.empty()) << erros.front();
        dialogos.registros.clear();
    }

    static std::string texto(const TFormPrincipal& f, std::string_view nome) {
        return f.c(nome).texto;
    }

    std::vector<std::string> statusMostrados() const {
        std::vector<std::string> r;
        for (const auto& x : dialogos.doTipo("status")) {
            r.push_back(x.texto);
        }
        return r;
    }

    // Members are built in this order: conexao takes real, and ambiente takes conexao, dialogos,
    // diretorio and the folder's path, so those must stay above it. A form declared in the test
    // body is destroyed before any of them.
    db::testing::TestDatabase loja{"loja"};
    db::testing::TestDatabase sede{"vardin"};
    db::testing::TempFolder pasta;
    db::FirebirdConnection real;
    db::testing::FaultyConnection conexao{real};
    forms::testing::DialogosGravados dialogos;
    stores::DiretorioLojas diretorio;
    Ambiente ambiente{conexao, dialogos, diretorio, pasta.path()};
    std::vector<std::string> erros;
};

}  // namespace zmv::worksheet::testing

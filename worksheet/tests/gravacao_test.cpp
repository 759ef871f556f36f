// The save against a real embedded store database: the gates, the write plan
// in its fixed order, its atomicity under a failure at any statement, the
// purge of the promotion rows.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/ini.h"
#include "db/firebird.h"
#include "db/tests/faulty_connection.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"
#include "schema/carga.h"
#include "schema/esquema.h"
#include "schema/gravacao.h"
#include "schema/produtos.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/areas.h"
#include "worksheet/tests/linhas_de_teste.h"
#include "worksheet/tests/planilha_aberta.h"

namespace zmv::worksheet {
namespace {

using testing::Campos;
using testing::linha;
using testing::t;

db::Params produto(std::int64_t codigo, double vardin1, Campos extra = {}) {
    return testing::produtoComPrecos(codigo, vardin1, extra);
}

// SetUp gives out the cash prices in this order, from 30 down by 1: 1000101 gets 30, 5000101 gets
// 29, and so on to 9000101 with 25. Reordering the codes changes those prices.
constexpr std::int64_t kFamilia[] = {1000101, 5000101, 6000101, 7000101, 8000101, 9000101};

// Keeps two views of the store: the form works through conexao, which records writes and can fail
// a statement, while the checks read through real, the connection inside it, and so do not disturb
// the count.
class GravacaoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (db::testing::TestDatabase* banco : {&loja, &sede}) {
            schema::criarEsquemaLoja(*banco->connect());
        }
        base::IniFile ini;
        ini.escrever("DB", "VARDIN", sede.connectionString());
        // The store keys lead to the same database. A test can thus change the rules that depend
        // on the chosen store and still find its rows in one place.
        for (const char* chave : {"SOVEL", "RDK-1", "MIROLA"}) {
            ini.escrever("DB", chave, loja.connectionString());
        }
        ini.salvar(pasta.path() / "dbconfig.ini");

        auto c = loja.connect();
        double preco = 30;
        for (std::int64_t codigo : kFamilia) {
            db::Params p = produto(codigo, preco);
            if (substituicaoPaga) {
                // ICMS paid by substitution, with out-of-state prices.
                p.set("cst_icms", t("60")).set("cst_pis", t("04"));
                // Each out-of-state price has its own distance from the code's cash price, so a
                // mix-up shows. For 5000101, whose price is 29, the four are 30.5, 31.5, 32.5 and
                // 33.5.
                p.set("Pomarel1", preco + 1.5).set("Pomarel2", preco + 2.5);
                p.set("Pomarel3", preco + 3.5).set("Pomarel4", preco + 4.5);
            }
            c->execute(schema::carga::kInserirProduto, p);
            preco -= 1;
        }
        // Two variants are published, one for each side of the purge: under SOVEL the 90000 row
        // has to go and the 70000 row has to stay.
        c->execute(schema::carga::kInserirTabela,
                   linha(schema::carga::kInserirTabela,
                         {{"Codigo", std::int64_t{9000101}}, {"Promocao", t("90000")}}));
        c->execute(schema::carga::kInserirTabela,
                   linha(schema::carga::kInserirTabela,
                         {{"Codigo", std::int64_t{7000101}}, {"Promocao", t("70000")}}));
    }

    void abrir(TFormPrincipal& f) {
        testing::abrirPlanilha(f, erros, loja.connectionString(), loja.credentials().password);
        ASSERT_TRUE(diretorio.LerDiretorioLojas(pasta.path()));
        // Calculation rights are given, but not the one for negative profit, so that the margin
        // gate can refuse. With chPrecoPadrao off the derived prices follow the plain percentages
        // that the tests compute.
        f.Permissoes.PermissaoCalculo = true;
        f.Permissoes.PermissaoCalculo50000 = true;
        f.Permissoes.PermissaoCalculoNegativo = false;
        f.marcar("chPrecoPadrao", false, false);
        f.marcar("ePrecoMinimo", true, false);
    }

    // The clerk loads a code, types a cash price and leaves it.
    void carregar(TFormPrincipal& f, const char* chave, const char* codigo, const char* preco) {
        // The store is picked only when it changes, so loops that reuse a form go straight to the
        // code.
        if (f.LojaAtual() != chave) {
            ASSERT_TRUE(f.usuarioEscolhe("eLojas", chave));
        }
        ASSERT_TRUE(f.usuarioFoca("eCodigo"));
        ASSERT_TRUE(f.usuarioDigita(codigo));
        ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter)));
        // Leaving the cash price with Enter is what derives the other prices, the cost and the
        // margin from it. Without this last key the sheet would still show the figures of the
        // load.
        ASSERT_TRUE(f.usuarioFoca("VlCalculado1"));
        ASSERT_TRUE(f.usuarioDigita(preco));
        ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter)));
        ASSERT_TRUE(erros.empty()) << erros.front();
    }

    void gravar(TFormPrincipal& f) {
        // Forgets the writes of earlier saves, so plano() describes this one alone. protegido
        // turns an exception of the save into an entry in erros, where the tests look for it,
        // instead of letting it end the test.
        conexao.clearWrites();
        f.protegido([&] { f.GravarCalculo(); });
    }

    // What the family looks like in the store database: prices, quantities
    // and records of every code, and which codes sit in a promotion table.
    std::string familia() {
        // One line of text per code makes two states of the family comparable with a single
        // EXPECT_EQ. A NULL number prints as -1, and a code without a calculation record is marked
        // in words, so a record that appears or vanishes changes the text.
        std::string s;
        for (const db::Row& r : schema::produtos::familia(real, 1000101)) {
            for (const char* col :
                 {"Codigo", "Vardin1", "Vardin2", "Vardin3", "Vardin4", "Quant1", "Quant4"}) {
                s += std::to_string(r.number(col).value_or(-1)) + " ";
            }
            const auto calc =
                schema::gravacao::registroCalculo(real, r.integer("Codigo").value_or(0));
            s += calc ? std::to_string(calc->number("Custo_Saida").value_or(-1)) : "sem cálculo";
            s += schema::produtos::varianteEmTabela(real, r.integer("Codigo").value_or(0))
                     ? " na tabela\n"
                     : "\n";
        }
        return s;
    }

    // Reduces each recorded write to a label and a code, for example "UPDATE Calculo" with
    // 5000101. Only the first word of the SQL and a few names in it are used, so a change in
    // column order does not disturb the expected plans.
    std::vector<std::pair<std::string, std::int64_t>> plano() const {
        std::vector<std::pair<std::string, std::int64_t>> p;
        for (const auto& w : conexao.writes()) {
            const std::string verbo = w.sql.substr(0, w.sql.find_first_of(" \n"));
            const db::Value* codigo = w.params.find("Codigo");
            // Stays -1 when the statement has no integer parameter named Codigo. The purge is such
            // a statement and is expected as "DELETE Tabela" with -1.
            std::int64_t c = -1;
            if (codigo != nullptr && std::holds_alternative<std::int64_t>(*codigo)) {
                c = std::get<std::int64_t>(*codigo);
            }
            // The order of the tests matters: a statement that names Calculo counts as Calculo
            // even if it also names Tabela, and what names neither counts as Produtos. The search
            // is case-sensitive.
            std::string tabela = w.sql.find("Calculo") != std::string::npos  ? "Calculo"
                                 : w.sql.find("Tabela") != std::string::npos ? "Tabela"
                                                                             : "Produtos";
            // Runs after the general choice to override it: the family's CAT update is a Produtos
            // write too, and without its own label the plans could not show that it comes first.
            if (w.sql.find("SET Cat") != std::string::npos) {
                tabela = "Produtos.Cat";
            }
            std::string rotulo = verbo;
            rotulo += ' ';
            rotulo += tabela;
            p.emplace_back(std::move(rotulo), c);
        }
        return p;
    }

    db::testing::TestDatabase loja{"loja"};
    db::testing::TestDatabase sede{"vardin"};
    db::testing::TempFolder pasta;
    // Must be declared before conexao, which wraps it, and conexao, dialogos, diretorio and pasta
    // before ambiente, which is built from them.
    db::FirebirdConnection real;
    db::testing::FaultyConnection conexao{real};
    forms::testing::DialogosGravados dialogos;
    stores::DiretorioLojas diretorio;
    Ambiente ambiente{conexao, dialogos, diretorio, pasta.path()};
    std::vector<std::string> erros;
    bool substituicaoPaga = false;
};

class GravacaoForaTest : public GravacaoTest {
  protected:
    // The constructor runs before SetUp, which reads the flag while it inserts the products. Set
    // in a test body, it would come too late.
    GravacaoForaTest() { substituicaoPaga = true; }
};

TEST_F(GravacaoTest, ANormalCodeWritesItselfAndEveryVariantInTheFixedOrder) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101", "100");
    gravar(f);
    ASSERT_TRUE(erros.empty()) << erros.front();
    using P = std::pair<std::string, std::int64_t>;
    // SOVEL's rules set CAT 50 over the loaded 100: the family's CAT first.
    const std::vector<P> esperado = {
        {"UPDATE Produtos.Cat", 1000101},
        {"UPDATE Produtos", 1000101},
        {"UPDATE Calculo", 1000101},
        {"UPDATE Produtos", 5000101},
        {"UPDATE Calculo", 5000101},
        {"UPDATE Produtos", 8000101},
        {"UPDATE Calculo", 8000101},
        {"UPDATE Produtos", 6000101},
        {"UPDATE Calculo", 6000101},
        {"UPDATE Produtos", 7000101},
        {"UPDATE Calculo", 7000101},
        {"UPDATE Tabela", 7000101},
        {"UPDATE Produtos", 9000101},
        {"UPDATE Calculo", 9000101},
        {"DELETE Tabela", -1},
    };
    // Compares labels, codes and order in one go. The reference comes first, then 5000101 with its
    // 80 000 sibling, the other variants and, last, the purge.
    EXPECT_EQ(plano(), esperado);
    // The 80 000 record carries the 50 000 prices.
    const auto r50 = schema::gravacao::registroCalculo(real, 5000101);
    const auto r80 = schema::gravacao::registroCalculo(real, 8000101);
    ASSERT_TRUE(r50 && r80);
    // The 80 000 code was loaded with its own price of 26 against 29 for the 50 000 code, so equal
    // records can only come from the save.
    for (const char* col : {"Vlr_AVista", "Vlr_30dd", "Vlr_3060dd", "Vlr_306090dd"}) {
        EXPECT_EQ(r80->number(col), r50->number(col)) << col;
    }
    // 100 − 7 % − 3 %, no standard values.
    EXPECT_EQ(r50->number("Vlr_AVista"), (100 - 100 * 0.07) - (100 - 100 * 0.07) * 0.03);
    const auto r1 = schema::gravacao::registroCalculo(real, 1000101);
    ASSERT_TRUE(r1);
    EXPECT_EQ(r1->number("Vlr_AVista"), 100);
    EXPECT_EQ(r1->text("Novo_Calculo"), "S");
    EXPECT_EQ(r1->text("Calculo_Lote"), "");
    // The purge took the 90 000 row; the 70 000 publication stays.
    EXPECT_FALSE(schema::produtos::varianteEmTabela(real, 9000101));
    EXPECT_TRUE(schema::produtos::varianteEmTabela(real, 7000101));
    EXPECT_EQ(dialogos.doTipo("status").back().texto, "Final de Gravação");
    EXPECT_EQ(f.nomeDoFoco(), "eCodigo");
    EXPECT_FALSE(f.ampulheta());
}

TEST_F(GravacaoTest, AFailureAtAnyStatementLeavesTheWholeFamilyAsItWas) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101", "100");
    const std::string antes = familia();
    // The plan's statements, counted on a first run that fails at the last.
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE("falha no comando " + std::to_string(n));
        erros.clear();
        conexao.failStatement(n);
        // The sheet is not loaded again between the turns. Each failed save must therefore leave
        // the form, as well as the database, ready for another try.
        gravar(f);
        ASSERT_EQ(erros.size(), 1u);
        EXPECT_EQ(erros.front(), "falha injetada");
        // At turn n, n - 1 statements have already run, so from the second turn on this shows that
        // the completed ones are undone too.
        EXPECT_EQ(familia(), antes);
        EXPECT_FALSE(f.ampulheta());
        EXPECT_FALSE(f.c("Panel1").visivel);
    }
    // The next save goes through.
    erros.clear();
    conexao.clear();
    gravar(f);
    EXPECT_TRUE(erros.empty());
    // Also shows that the text from familia() reacts to a save; otherwise the equal texts in the
    // loop would prove nothing.
    EXPECT_NE(familia(), antes);
}

TEST_F(GravacaoTest, GatesStopBeforeAnythingIsWritten) {
    struct Caso {
        const char* nome;
        const char* codigo;
        const char* preco;
        // Runs on a sheet that is already loaded and calculated, and brings about the one
        // condition that must stop the save. In the fields below, nullptr means that the dialog or
        // the focus is not checked.
        std::function<void(TFormPrincipal&)> preparar;
        const char* tipoDialogo;
        const char* textoDialogo;
        const char* foco;
    };
    // A margin of exactly 0 is refused like a negative one. In the minimum price case the typed
    // 100 is above 95, but the 50 000 price derived from it, 90.21, is not, so that price stops
    // the save.
    const Caso casos[] = {
        {"no 50 000 permission", "5000101", "30",
         [](TFormPrincipal& f) { f.Permissoes.PermissaoCalculo50000 = false; }, "info",
         "Usuário não tem permissão para calcular essa tabela", "eCodigo"},
        {"margin exactly 0", "1000101", "100", [](TFormPrincipal& f) { f.escrever("eLucro", 0); },
         "plain", "Usuário não tem permissão para gravar cálculo com lucro negativo.",
         "VlCalculado2"},
        {"minimum price of the derived 50 000 price", "1000101", "100",
         [](TFormPrincipal& f) { f.Produto.ProdPrecoMinimo = 95; }, "plain",
         "O preço 1 da tabela 50.000 não pode ser menor que o preço mínimo: 90,21 < 95,00",
         nullptr},
        {"a cleared sheet", "1000101", "100",
         [](TFormPrincipal& f) {
             // Typing a code without pressing Enter leaves the sheet cleared and nothing loaded,
             // so there is no calculation to save.
             f.usuarioFoca("eCodigo");
             f.usuarioDigita("1000101");
         },
         nullptr, nullptr, "eCodigo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TFormPrincipal f{ambiente};
        abrir(f);
        carregar(f, "SOVEL", c.codigo, c.preco);
        const std::string antes = familia();
        c.preparar(f);
        // The load may have shown dialogs of its own. They are dropped here, so that the single
        // box expected below is the refusal.
        dialogos.registros.clear();
        gravar(f);
        // A refusal is a dialog and not an error, so erros stays empty along with the list of
        // writes.
        EXPECT_TRUE(erros.empty());
        EXPECT_TRUE(conexao.writes().empty());
        EXPECT_EQ(familia(), antes);
        if (c.tipoDialogo != nullptr) {
            const auto caixas = dialogos.doTipo(c.tipoDialogo);
            ASSERT_EQ(caixas.size(), 1u);
            EXPECT_EQ(caixas.front().texto, c.textoDialogo);
        }
        if (c.foco != nullptr) {
            EXPECT_EQ(f.nomeDoFoco(), c.foco);
        }
        EXPECT_FALSE(f.ampulheta());
    }
}

TEST_F(GravacaoTest, TheRetiredTableCodesAreRefusedAndTheNextOnesSave) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "7000101", "30");
    // Only the text of the code is replaced; the product loaded from 7000101 stays on the sheet.
    // The refusal must therefore go by the code in the field.
    f.definirTexto("eCodigo", "7000000");
    dialogos.registros.clear();
    gravar(f);
    ASSERT_EQ(dialogos.doTipo("plain").size(), 1u);
    EXPECT_EQ(dialogos.doTipo("plain").front().titulo, "Erro...... ");
    EXPECT_TRUE(conexao.writes().empty());
    // The refusal put the clerk back in eCodigo: 7 000 101 loaded again saves
    // through its table's step, its own row, the publication, the purge.
    EXPECT_EQ(f.nomeDoFoco(), "eCodigo");
    carregar(f, "SOVEL", "7000101", "30");
    gravar(f);
    ASSERT_TRUE(erros.empty()) << erros.front();
    using P = std::pair<std::string, std::int64_t>;
    // The CAT update names the family's reference, 1000101, although a variant is being saved. It
    // is due here because the refused attempt had written nothing.
    const std::vector<P> esperado = {
        {"UPDATE Produtos.Cat", 1000101}, {"UPDATE Produtos", 7000101}, {"UPDATE Calculo", 7000101},
        {"UPDATE Tabela", 7000101},       {"DELETE Tabela", -1},
    };
    EXPECT_EQ(plano(), esperado);
}

TEST_F(GravacaoTest, EachClassOfCodeWritesItsOwnPartOfThePlan) {
    // A family of its own, without variants.
    loja.connect()->execute(schema::carga::kInserirProduto,
                            produto(1000104, 40, {{"Codigo_Referencia", std::int64_t{1000104}}}));
    using P = std::pair<std::string, std::int64_t>;
    // codigo is loaded and saved under RDK-1, and plano is the complete list of writes expected
    // from that one save.
    struct Caso {
        const char* codigo;
        std::vector<P> plano;
    };
    // None of these plans starts with a CAT update, unlike those under SOVEL, whose rules change
    // the loaded CAT. The 6000101 plan has no Tabela update either, since that code has no row
    // there.
    const Caso casos[] = {
        {"1000104",
         {{"UPDATE Produtos", 1000104}, {"UPDATE Calculo", 1000104}, {"DELETE Tabela", -1}}},
        // A 50 000 code saves itself and its 80 000 sibling at its prices.
        {"5000101",
         {{"UPDATE Produtos", 5000101},
          {"UPDATE Calculo", 5000101},
          {"UPDATE Produtos", 8000101},
          {"UPDATE Calculo", 8000101},
          {"DELETE Tabela", -1}}},
        {"6000101",
         {{"UPDATE Produtos", 6000101}, {"UPDATE Calculo", 6000101}, {"DELETE Tabela", -1}}},
        // An 80 000 code has no step of its own: only the purge runs.
        {"8000101", {{"DELETE Tabela", -1}}},
    };
    TFormPrincipal f{ambiente};
    abrir(f);
    // The cases share one form and one database, so later ones start from rows already saved. The
    // plans are unaffected, because gravar clears the recorded writes each time.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.codigo);
        carregar(f, "RDK-1", caso.codigo, "30");
        gravar(f);
        ASSERT_TRUE(erros.empty()) << erros.front();
        EXPECT_EQ(plano(), caso.plano);
        EXPECT_EQ(dialogos.doTipo("status").back().texto, "Final de Gravação");
    }
}

TEST_F(GravacaoTest, KeysAndClicksThatArriveWhileTheSaveRunsStartNoSecondSave) {
    TFormPrincipal f{ambiente};
    abrir(f);
    f.mostrar("btGravar", true);  // as activation shows it to a user with the right
    carregar(f, "SOVEL", "1000101", "100");
    // Every status text lets pending events run: the clerk's F5 pressed
    // again and a click on "Gravar (F5)" arrive in the middle of the save.
    int tentativas = 0;
    dialogos.aoStatus = [&](std::string_view) {
        ++tentativas;
        // A false result means that the key or the click was not taken. Both must be refused while
        // the outer F5 is still inside the save.
        EXPECT_FALSE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::F5)));
        EXPECT_FALSE(f.usuarioClica("btGravar"));
    };
    conexao.clearWrites();
    ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::F5)));
    // Removed as soon as the save returns, since its checks hold only during a save and it refers
    // to a local counter.
    dialogos.aoStatus = nullptr;
    ASSERT_TRUE(erros.empty()) << erros.front();
    // Without a status text the hook would not have run, and the checks inside it would have
    // passed unseen.
    EXPECT_GT(tentativas, 0);
    // One save's plan: the family's CAT, then every code's product and
    // record, the 70 000 publication and the purge.
    EXPECT_EQ(plano().size(), 15u);
    EXPECT_EQ(dialogos.doTipo("status").back().texto, "Final de Gravação");
}

// F5 does not move the focus: a cash price typed and not yet left has not
// been derived nor calculated. The save takes it as leaving the field would
// have left the sheet, never with the other prices, the cost and the margin
// of the price before it.
TEST_F(GravacaoTest, FFiveSavesAPriceStillBeingTypedAsLeavingItWouldHaveCalculatedIt) {
    struct Caso {
        // preco is typed twice, once left with Enter to learn the right figures and once saved
        // with F5 while still being typed. grava tells whether that save must go through.
        const char* nome;
        const char* preco;
        bool grava;
    };
    const Caso casos[] = {
        {"a price above the cost", "120", true},
        {"a price below the cost, without the negative-profit permission", "5", false},
    };
    // kSaida and kRegistro run in parallel: the field at index i is stored in the column at index
    // i, so eCusto pairs with Custo_Saida and eLucro with Lucro. An entry added to one needs its
    // partner in the other.
    constexpr std::string_view kSaida[] = {"VlCalculado1", "VlCalculado2", "VlCalculado3",
                                           "VlCalculado4", "VlBalcao5",    "VlBalcao6",
                                           "eCusto",       "eLucro"};
    constexpr const char* kRegistro[] = {"Vlr_AVista",   "Vlr_30dd",    "Vlr_3060dd",
                                         "Vlr_306090dd", "Vlr_BALCAO1", "Vlr_BALCAO2",
                                         "Custo_Saida",  "Lucro"};
    // A purchase cost, so that a low price sells at a loss.
    loja.connect()->execute(
        schema::carga::kInserirCalculo,
        linha(schema::carga::kInserirCalculo,
              {{"Codigo", std::int64_t{1000101}}, {"Nota_Fiscal", 50.0}, {"Pedido", 50.0}}));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TFormPrincipal f{ambiente};
        abrir(f);
        f.mostrar("btGravar", true);  // as activation shows it to a user with the right
        // What the sheet shows once the price is left.
        carregar(f, "SOVEL", "1000101", caso.preco);
        std::vector<double> calculado;
        calculado.reserve(std::size(kSaida));
        for (std::string_view campo : kSaida) {
            // Collects the figures of the properly left price without saving them; they are the
            // standard for the F5 save further down.
            calculado.push_back(f.ler(campo));
        }
        const auto antes = schema::gravacao::registroCalculo(real, 1000101);
        // The same price typed again after a fresh load, F5 before leaving it.
        carregar(f, "SOVEL", "1000101", "100");
        ASSERT_TRUE(f.usuarioFoca("VlCalculado1"));
        // The sheet now holds the figures for 100 with the new price only typed in. A save that
        // skipped the calculation would store the new price beside the old derived ones.
        ASSERT_TRUE(f.usuarioDigita(caso.preco));
        dialogos.registros.clear();
        conexao.clearWrites();
        ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::F5)));
        ASSERT_TRUE(erros.empty()) << erros.front();
        const auto r = schema::gravacao::registroCalculo(real, 1000101);
        if (caso.grava) {
            ASSERT_TRUE(r);
            for (std::size_t i = 0; i < calculado.size(); ++i) {
                // Exact comparison of doubles: the record must hold the very numbers that the
                // sheet had computed, not rounded ones.
                EXPECT_EQ(r->number(kRegistro[i]), calculado[i]) << kRegistro[i];
            }
            EXPECT_EQ(dialogos.doTipo("status").back().texto, "Final de Gravação");
        } else {
            // With a cost of 50 a price of 5 is a loss, but the sheet still shows the margin of
            // 100. The refusal proves that the price was calculated before the margin was judged.
            EXPECT_TRUE(conexao.writes().empty());
            EXPECT_EQ(r.has_value(), antes.has_value());
            const auto caixas = dialogos.doTipo("plain");
            ASSERT_EQ(caixas.size(), 1u);
            EXPECT_EQ(caixas.front().texto,
                      "Usuário não tem permissão para gravar cálculo com lucro negativo.");
        }
    }
}

TEST_F(GravacaoTest, RdkOneKeepsItsNinetyThousandRows) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "RDK-1", "1000101", "100");
    gravar(f);
    ASSERT_TRUE(erros.empty()) << erros.front();
    // Under SOVEL the same save removes this row. The purge statement runs for RDK-1 as well, so
    // what differs is which rows it takes.
    EXPECT_TRUE(schema::produtos::varianteEmTabela(real, 9000101));
}

TEST_F(GravacaoTest, ACatChangeReachesTheWholeFamilyBeforeTheUpdates) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101", "100");
    f.escrever("eCAT", 50);
    gravar(f);
    ASSERT_TRUE(erros.empty()) << erros.front();
    ASSERT_FALSE(conexao.writes().empty());
    // Looks at the very first write: the CAT has to be stored for the family before any product
    // update of the same save.
    EXPECT_NE(conexao.writes().front().sql.find("SET Cat = :Cat"), std::string::npos);
    const db::Value* cat = conexao.writes().front().params.find("Cat");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(std::get<double>(*cat), 50);
}

TEST_F(GravacaoTest, TheDollarQuotesAndTheirDatesGoWithTheCalculationRecord) {
    {
        // An imported product whose last calculation holds dated quotes.
        auto c = loja.connect();
        c->execute(schema::carga::kInserirProduto,
                   produto(4000101, 90,
                           {{"Codigo_Referencia", std::int64_t{4000101}},
                            {"Origem_Produto", std::int64_t{1}}}));
        // Builds a date in February 2025 without a time. Each quote gets its own day, so a date
        // that moved to another quote would be noticed.
        const auto dia = [](int d) { return db::Value{base::DateTime{{2025, 2, d}, {}}}; };
        c->execute(schema::carga::kInserirCalculo,
                   linha(schema::carga::kInserirCalculo, {{"Codigo", std::int64_t{4000101}},
                                                          {"dola_negociado", 5.12},
                                                          {"dola_calculado", 5.3},
                                                          {"dola_pago", 5.18},
                                                          {"dola_recalculado", 5.25},
                                                          {"dola_dt_negociado", dia(1)},
                                                          {"dola_dt_calculado", dia(11)},
                                                          {"dola_dt_pago", dia(21)},
                                                          {"dola_dt_recalculado", dia(28)}}));
    }
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "4000101", "100");
    ASSERT_TRUE(f.c("eDolar").visivel);
    // Negociado is passed through unchanged, Pago is changed.
    for (const char* campo : {"eDolarNegociado", "eDtDolarNegociado", "eDolarPago"}) {
        ASSERT_TRUE(f.usuarioFoca(campo)) << campo;
    }
    ASSERT_TRUE(f.usuarioDigita("5,4"));
    // Leaving the quote is what dates it: 5.18 became 5.4, so its date changes from 21 February to
    // today, while the two quotes checked beside it keep theirs.
    ASSERT_TRUE(f.usuarioFoca("eDtDolarPago"));
    gravar(f);
    ASSERT_TRUE(erros.empty()) << erros.front();
    const auto r = schema::gravacao::registroCalculo(real, 4000101);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->number("dola_negociado"), 5.12);
    EXPECT_EQ(r->number("dola_pago"), 5.4);
    EXPECT_EQ(r->number("dola_recalculado"), 5.25);
    ASSERT_TRUE(r->date("dola_dt_negociado") && r->date("dola_dt_pago"));
    EXPECT_EQ(*r->date("dola_dt_negociado"), (base::Date{2025, 2, 1}));
    EXPECT_EQ(*r->date("dola_dt_pago"), base::hoje());
    EXPECT_EQ(*r->date("dola_dt_recalculado"), (base::Date{2025, 2, 28}));
}

TEST_F(GravacaoForaTest, MirolagGoesOnToTheOutOfStatePricesOncePerVisitOfTheArrivalDate) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "MIROLAG", "1000101", "100");
    gravar(f);
    ASSERT_TRUE(erros.empty()) << erros.front();
    // This save does not end in eCodigo. It loads the 50 000 variant, sets the outgoing ICMS to 0,
    // puts the focus in the cash price and records the pass as done.
    EXPECT_TRUE(f.PassagemForaFeita);
    EXPECT_EQ(f.c("eCodigo").texto, "5000101");
    EXPECT_EQ(f.nomeDoFoco(), "VlCalculado1");
    EXPECT_EQ(f.ler("eICMS_Saida"), 0);
    // The out-of-state prices the variant's load shows are in the price cells.
    EXPECT_NE(f.c("vlrFora1").texto, "0,00");
    // Both lists are read with the same index, and the texts are compared, so the price cells must
    // show just what the out-of-state cells show. The check against "0,00" above rules out a match
    // of two empty prices.
    for (std::size_t i = 0; i < kValoresFora.size(); ++i) {
        EXPECT_EQ(f.c(kPrecosCalculados[i]).texto, f.c(kValoresFora[i]).texto);
    }
    // The message may stand anywhere among the status texts, since further ones can follow it, so
    // all of them are searched.
    bool passagem = false;
    for (const auto& s : dialogos.doTipo("status")) {
        passagem = passagem || s.texto == "Valores para fora do Estado (UF)";
    }
    EXPECT_TRUE(passagem);
    // The variant's save ends normally: the pass is spent.
    gravar(f);
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(dialogos.doTipo("status").back().texto, "Final de Gravação");
    EXPECT_EQ(f.nomeDoFoco(), "eCodigo");
    // Entering eDataEntrada makes the next qualifying save take it again.
    carregar(f, "MIROLAG", "1000101", "100");
    ASSERT_TRUE(f.usuarioFoca("eDataEntrada"));
    // The flag drops on entering the date field, before any save. A qualifying save can then take
    // the pass again.
    EXPECT_FALSE(f.PassagemForaFeita);
}

// The pass puts the out-of-state prices in the price cells and the focus in
// the cash price; F5 saves them as they stand: nothing was typed there, so
// nothing derives the other prices from the cash price again.
TEST_F(GravacaoForaTest, FFiveAfterThePassSavesTheOutOfStatePricesAsShown) {
    TFormPrincipal f{ambiente};
    abrir(f);
    f.mostrar("btGravar", true);  // as activation shows it to a user with the right
    carregar(f, "MIROLAG", "1000101", "100");
    gravar(f);
    ASSERT_TRUE(erros.empty()) << erros.front();
    ASSERT_EQ(f.nomeDoFoco(), "VlCalculado1");
    std::vector<double> fora;
    fora.reserve(kValoresFora.size());
    // Read before F5, because these are the numbers the record must receive. They come from the
    // variant's own out-of-state columns and not from a percentage of its cash price.
    for (std::string_view campo : kValoresFora) {
        fora.push_back(f.ler(campo));
    }
    ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::F5)));
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(dialogos.doTipo("status").back().texto, "Final de Gravação");
    const auto r = schema::gravacao::registroCalculo(real, 5000101);
    ASSERT_TRUE(r);
    constexpr const char* kColunas[] = {"Vlr_AVista", "Vlr_30dd", "Vlr_3060dd", "Vlr_306090dd"};
    // Guards the loop below, which uses one index for both lists: with more prices than columns it
    // would read past the end of kColunas.
    ASSERT_EQ(fora.size(), std::size(kColunas));
    for (std::size_t i = 0; i < fora.size(); ++i) {
        EXPECT_EQ(r->number(kColunas[i]), fora[i]) << kColunas[i];
    }
}

}  // namespace
}  // namespace zmv::worksheet

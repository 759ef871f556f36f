// The out-of-state prices: derived from the second one, editable only at
// MIROLAG for normal products, and the promotion area switched between out-
// and in-state prices of a family on a real store database.
#include "worksheet/areas.h"

#include "regras/valores_fora.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "db/params.h"
#include "db/tests/test_database.h"
#include "schema/carga.h"
#include "schema/esquema.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/tests/ambiente_de_teste.h"

namespace zmv::worksheet {
namespace {

using regras::ValoresForaEditaveis;

TEST(ValoresFora, LeavingTheSecondDerivesTheOthersUnsnapped) {
    testing::AmbienteDeTeste amb;
    TFormPrincipal f{amb.ambiente};
    f.tbPrecosPadrao = {90.0, 99.90, 104.90, 109.90};  // 95,50 and 102,50 would move
    f.LiberarCampo("vlrFora2");
    struct Caso {
        const char* digitado;
        std::vector<std::string> esperado;  // vlrFora1 … vlrFora4
    };
    const Caso casos[] = {
        {"100", {"95,50", "100,00", "102,50", "105,00"}},
        {"33,33", {"31,83", "33,33", "34,16", "35,00"}},
        {"0", {"0,00", "0,00", "0,00", "0,00"}},
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(f.usuarioFoca("vlrFora2"));
        ASSERT_TRUE(f.usuarioDigita(c.digitado));
        ASSERT_TRUE(f.usuarioFoca("eNF"));
        // vlrFora2 itself keeps what was typed.
        EXPECT_EQ(f.c("vlrFora2").texto, c.digitado);
        EXPECT_EQ(
            (std::vector<std::string>{f.c("vlrFora1").texto, f.c("vlrFora2").texto,
                                      f.c("vlrFora3").texto, f.c("vlrFora4").texto}),
            (std::vector<std::string>{c.esperado[0], c.digitado, c.esperado[2], c.esperado[3]}))
            << c.digitado;
    }
}

// Where the clerk may not edit them (every store but MIROLAG, promotional
// codes), a click into the read-only second price and out again leaves the
// four as loaded: they are saved into the product as shown.
TEST(ValoresFora, LeavingTheReadOnlySecondChangesNothing) {
    testing::AmbienteDeTeste amb;
    TFormPrincipal f{amb.ambiente};
    const std::array<const char*, 4> campos = {"vlrFora1", "vlrFora2", "vlrFora3", "vlrFora4"};
    const std::array<double, 4> carregados = {28.51, 29.57, 30.63, 31.69};
    for (std::size_t i = 0; i < campos.size(); ++i) {
        f.escrever(campos[i], carregados[i]);
        f.TravarCampo(campos[i]);
    }
    ASSERT_TRUE(f.usuarioFoca("vlrFora2"));
    ASSERT_TRUE(f.usuarioFoca("eNF"));
    EXPECT_EQ((std::vector<std::string>{f.c("vlrFora1").texto, f.c("vlrFora2").texto,
                                        f.c("vlrFora3").texto, f.c("vlrFora4").texto}),
              (std::vector<std::string>{"28,51", "29,57", "30,63", "31,69"}));
}

TEST(ValoresFora, OnlyMirolagEditsThemAndOnlyForNormalProducts) {
    struct Caso {
        const char* loja;
        std::int64_t codigo;
        bool editaveis;
    };
    const Caso casos[] = {
        {"MIROLAG", 1234567, true},  {"MIROLAG", 1000000, true},    {"MIROLAG", 4999999, true},
        {"MIROLAG", 5234567, false}, {"MIROLAG", 999999, false},    {"MIROLAG", 0, false},
        {"KELMARO", 1234567, false}, {"RD-MIROLA", 1234567, false}, {"MIROLA", 1234567, false},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ValoresForaEditaveis(c.loja, c.codigo), c.editaveis) << c.loja << ' ' << c.codigo;
    }

    testing::AmbienteDeTeste amb;
    TFormPrincipal f{amb.ambiente};
    f.selecionarItem("eLojas", 4, false);  // MIROLAG
    ASSERT_EQ(f.c("eLojas").texto, "MIROLAG");
    f.escrever("eCodigo", 1234567);
    f.LiberarValoresFora();
    for (const char* campo : {"vlrFora1", "vlrFora2", "vlrFora3", "vlrFora4"}) {
        EXPECT_FALSE(f.c(campo).travado) << campo;
    }
    f.escrever("eCodigo", 5234567);
    f.LiberarValoresFora();
    for (const char* campo : {"vlrFora1", "vlrFora2", "vlrFora3", "vlrFora4"}) {
        EXPECT_TRUE(f.c(campo).travado) << campo;
    }
}

TEST(ValoresFora, EachVariantRangeHasItsLabelAndFields) {
    struct Caso {
        std::int64_t codigo;
        const char* rotulo;  // nullptr: no destination
        const char* preco1;
        const char* preco2;
    };
    const Caso casos[] = {
        {1234567, nullptr, "", ""},
        {4999999, nullptr, "", ""},
        {5000000, "Label84", "eVlr50", ""},
        {5999999, "Label84", "eVlr50", ""},
        {6000000, "Label90", "eVlr60", "eVlr602"},
        {7234567, "Label106", "eVlr70", ""},
        {8999999, "Label118", "eVlr80", ""},
        {9000000, "Label121", "eVlr90", ""},
        {12345678, "Label121", "eVlr90", ""},
    };
    for (const Caso& c : casos) {
        const AreaTabela* d = areaDoCodigo(c.codigo);
        if (c.rotulo == nullptr) {
            EXPECT_EQ(d, nullptr) << c.codigo;
            continue;
        }
        ASSERT_NE(d, nullptr) << c.codigo;
        EXPECT_EQ(d->rotuloCodigo, c.rotulo);
        EXPECT_EQ(d->valores[0], c.preco1);
        EXPECT_EQ(d->valores[1], c.preco2);
    }
}

// ---- ExibirValoresFora on a store database ----------------------------------------

struct Variante {
    std::int64_t codigo;
    std::int64_t referencia;
    std::array<double, 4> vardin;
    std::array<double, 4> pomarel;
};

void gravarProduto(db::Connection& c, const Variante& v) {
    // Every column of the insert unset (null) but the ones this test reads.
    db::Params p;
    for (const std::string& nome : db::parseNamedParameters(schema::carga::kInserirProduto).names) {
        p.setNull(nome);
    }
    p.setInt("Codigo", v.codigo).setInt("Codigo_Referencia", v.referencia);
    for (int i = 0; i < 4; ++i) {
        p.setDouble("Vardin" + std::to_string(i + 1), v.vardin[static_cast<std::size_t>(i)]);
        p.setDouble("Pomarel" + std::to_string(i + 1), v.pomarel[static_cast<std::size_t>(i)]);
    }
    c.execute(schema::carga::kInserirProduto, p);
}

class ExibirValoresForaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto c = loja.connect();
        schema::criarEsquemaLoja(*c);
        for (const Variante& v : {
                 Variante{1234567, 1234567, {100, 103, 108, 111}, {95.5, 100, 102.5, 105}},
                 Variante{5234567, 1234567, {90, 92, 94, 96}, {85.5, 88, 90.2, 92.4}},
                 Variante{6234567, 1234567, {80, 81, 82, 83}, {76.4, 78, 79.95, 81.9}},
                 Variante{5999999, 2000000, {1, 1, 1, 1}, {2, 2, 2, 2}},  // another family
             }) {
            gravarProduto(*c, v);
        }
        f.Abrir("Cálculo de Preços", loja.connectionString(), "DEMO", loja.credentials().password);
        // What loading leaves in the promotion area.
        f.CargaCompleta = true;
        f.definirTexto("lblCodigo", "1234567 ");
        f.escrever("eVlr50", 90);
        f.escrever("eVlr60", 80);
        f.escrever("eVlr602", 81);
        f.escrever("eVlr70", 12.34);
    }

    std::vector<std::string> area() const {
        return {f.c("Label84").texto, f.c("eVlr50").texto,  f.c("Label90").texto,
                f.c("eVlr60").texto,  f.c("eVlr602").texto, f.c("eVlr70").texto};
    }

    db::testing::TestDatabase loja{"loja"};
    testing::AmbienteDeTeste amb;
    TFormPrincipal f{amb.ambiente};
};

TEST_F(ExibirValoresForaTest, TickingShowsOutOfStatePricesUntickingInStateOnes) {
    f.habilitar("chFora", true);
    ASSERT_TRUE(f.usuarioClica("chFora"));
    ASSERT_TRUE(f.c("chFora").marcado);
    EXPECT_EQ(area(),
              (std::vector<std::string>{"5234567", "85,50", "6234567", "76,40", "78,00", "12,34"}));

    ASSERT_TRUE(f.usuarioClica("chFora"));
    ASSERT_FALSE(f.c("chFora").marcado);
    EXPECT_EQ(area(),
              (std::vector<std::string>{"5234567", "90,00", "6234567", "80,00", "81,00", "12,34"}));
    EXPECT_EQ(amb.conexao.connectionString(), loja.connectionString());
}

// A family with two variants in one table, the higher code stored first: the
// switch shows the higher one both ways, the variant loading put there and
// the save writes (a tick on the box publishes the code the label shows).
TEST_F(ExibirValoresForaTest, WithTwoVariantsInOneTableTheHigherCodeStays) {
    {
        auto c = loja.connect();
        for (const Variante& v : {
                 Variante{7654321, 7654321, {50, 51, 52, 53}, {48, 49, 50, 51}},
                 Variante{5999998, 7654321, {40, 41, 42, 43}, {38, 39, 40, 41}},
                 Variante{5000001, 7654321, {11, 11, 11, 11}, {22, 22, 22, 22}},
             }) {
            gravarProduto(*c, v);
        }
    }
    f.definirTexto("lblCodigo", "7654321 ");
    f.definirTexto("Label84", "5999998");
    f.habilitar("chFora", true);
    ASSERT_TRUE(f.usuarioClica("chFora"));
    EXPECT_EQ(f.c("Label84").texto, "5999998");
    EXPECT_EQ(f.c("eVlr50").texto, "38,00");
    ASSERT_TRUE(f.usuarioClica("chFora"));
    EXPECT_EQ(f.c("Label84").texto, "5999998");
    EXPECT_EQ(f.c("eVlr50").texto, "40,00");
}

TEST_F(ExibirValoresForaTest, WithoutAProductOnScreenNothingIsRead) {
    f.definirTexto("lblCodigo", "");
    ASSERT_TRUE(f.usuarioClica("chFora"));
    EXPECT_EQ(area(), (std::vector<std::string>{"", "90,00", "", "80,00", "81,00", "12,34"}));
}

// Entering the code field clears the sheet, the promotion area included,
// while the header still names the family before: the switch shows nothing
// of that family until the next load.
TEST_F(ExibirValoresForaTest, AfterTheCodeFieldIsEnteredAgainThePreviousFamilyIsNotShown) {
    ASSERT_TRUE(f.usuarioFoca("eNF"));
    ASSERT_TRUE(f.usuarioFoca("eCodigo"));
    const std::vector<std::string> limpa = area();
    ASSERT_EQ(limpa, (std::vector<std::string>{"", "0,00", "", "0,00", "0,00", "0,00"}));
    f.habilitar("chFora", true);
    ASSERT_TRUE(f.usuarioClica("chFora"));
    ASSERT_TRUE(f.c("chFora").marcado);
    EXPECT_EQ(area(), limpa);
}

}  // namespace
}  // namespace zmv::worksheet

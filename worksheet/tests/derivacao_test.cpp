// Deriving the instalment and counter prices from the cash price, on the
// worksheet's own fields (every step writes its field and reads it back
// rounded), and the counter margins beside them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/ini.h"
#include "base/numbers.h"
#include "db/tests/test_database.h"
#include "regras/derivacao.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/tests/ambiente_de_teste.h"

namespace zmv::worksheet {
namespace {

using regras::FatorBalcao;
using regras::MargemDoBalcao;

// The order matters: precos() returns the texts in this sequence, so every expected list in these
// tests reads cash price, prices 2 to 4, then the two counter prices.
constexpr std::array<const char*, 6> kPrecos = {"VlCalculado1", "VlCalculado2", "VlCalculado3",
                                                "VlCalculado4", "VlBalcao5",    "VlBalcao6"};

// Product kind and code together choose the chain. With code 7234567 and a cash price of 100,
// BicicletaKit gets 105,73 as price 3, while Comum gets 108,52.
enum class Produto { Comum, Pneu, Camara, GraxaOleo, BicicletaKit };

// GoogleTest builds a new fixture for each TEST_F, so a chosen shop or an unticked box never leaks
// into another test. Inside one test the form keeps its state from case to case.
class DerivacaoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // RUNDEPAL is reachable, so that choosing it sets LojaGrupoRD.
        base::IniFile ini;
        // The ini must be saved before the shop directory is read from the same folder, and both
        // steps must come before a test picks RUNDEPAL.
        ini.escrever("DB", "RUNDEPAL", rundepal.connectionString());
        ini.salvar(amb.pasta.path() / "dbconfig.ini");
        amb.diretorio.LerDiretorioLojas(amb.pasta.path());
        amb.conexao.setCredentials(rundepal.credentials());
    }

    // Writes all four flags, so a case also clears what the previous one set. Comum has no flag of
    // its own: it is the state with the four false.
    void produto(Produto p) {
        f.Produto.ProdPneu = p == Produto::Pneu;
        f.Produto.ProdCamara = p == Produto::Camara;
        f.Produto.ProdGraxaOleo = p == Produto::GraxaOleo;
        f.Produto.ProdBicicletaKit = p == Produto::BicicletaKit;
    }

    // Returns the displayed text rather than the number, so the comparison covers rounding to two
    // places and the decimal comma, and can tell an untouched "100" from a rewritten "100,00".
    std::vector<std::string> precos() const {
        std::vector<std::string> r;
        r.reserve(kPrecos.size());
        for (const char* campo : kPrecos) {
            r.push_back(f.c(campo).texto);
        }
        return r;
    }

    // The ASSERT leaves just this helper when it fails; the calling test goes on. The switch lasts
    // for the rest of the test.
    void escolherRundepal() { ASSERT_TRUE(f.usuarioEscolhe("eLojas", "RUNDEPAL")); }

    // Declaration order is construction order: the form takes amb.ambiente, so amb has to precede
    // it. Destruction runs in reverse, and the form goes first.
    db::testing::TestDatabase rundepal{"rundepal"};
    testing::AmbienteDeTeste amb;
    TFormPrincipal f{amb.ambiente};
};

// One row of the derivation table: code, product and shop group select the chain, avista is the
// cash price it starts from, and esperado holds the six texts in the order of kPrecos.
struct CasoDerivacao {
    const char* nome;
    std::int64_t codigo;
    Produto produto;
    bool grupoRD;
    double avista;
    std::vector<std::string> esperado;
};

// "Preço Padrão" unticked: only the factors and the rounding of each field.
TEST_F(DerivacaoTest, EachRangeAndChainWithoutSnapping) {
    // The first row traced: 100 / 0.97 gives 103,09, then 103,09 / 0.95 gives 108,52, and 108,52 /
    // 0.97 gives 111,88. The counter prices both start from price 4: 111,88 x 1.03 is 115,24 and x
    // 1.08 is 120,83. Rows with grupoRD must stay at the end, because nothing in the loop switches
    // back from RUNDEPAL.
    const std::vector<CasoDerivacao> casos = {
        {"ordinary, normal range: price 4 from price 3",
         1234567,
         Produto::Comum,
         false,
         100,
         {"100,00", "103,09", "108,52", "111,88", "115,24", "120,83"}},
        {"tyre, normal range",
         1234567,
         Produto::Pneu,
         false,
         100,
         {"100,00", "103,09", "105,73", "108,52", "111,78", "117,20"}},
        {"inner tube follows the tyre chain",
         4999999,
         Produto::Camara,
         false,
         100,
         {"100,00", "103,09", "105,73", "108,52", "111,78", "117,20"}},
        {"grease and oil follow it too",
         9234567,
         Produto::GraxaOleo,
         false,
         100,
         {"100,00", "103,09", "105,73", "108,52", "111,78", "117,20"}},
        {"bicycle kit, table 70 000",
         7234567,
         Produto::BicicletaKit,
         false,
         100,
         {"100,00", "103,09", "105,73", "108,52", "111,78", "117,20"}},
        {"category chain, table 50 000",
         5000000,
         Produto::Pneu,
         false,
         100,
         {"100,00", "101,01", "102,55", "103,07", "106,16", "111,32"}},
        {"category chain, table 80 000",
         8999999,
         Produto::Pneu,
         false,
         100,
         {"100,00", "101,01", "102,55", "103,07", "106,16", "111,32"}},
        {"ordinary, table 50 000",
         5234567,
         Produto::Comum,
         false,
         100,
         {"100,00", "103,09", "105,73", "108,52", "111,78", "117,20"}},
        {"ordinary, table 80 000",
         8234567,
         Produto::Comum,
         false,
         100,
         {"100,00", "103,09", "105,73", "108,52", "111,78", "117,20"}},
        {"ordinary, table 70 000: prices 3 and 4 from price 2 alike",
         7234567,
         Produto::Comum,
         false,
         100,
         {"100,00", "103,09", "108,52", "108,52", "111,78", "117,20"}},
        {"ordinary, 9 000 000 and above",
         12000000,
         Produto::Comum,
         false,
         100,
         {"100,00", "103,09", "108,52", "108,52", "111,78", "117,20"}},
        {"table 60 000: one price six times",
         6543210,
         Produto::Comum,
         false,
         100,
         {"100,00", "100,00", "100,00", "100,00", "100,00", "100,00"}},
        {"RD group, ordinary: counter I by the factor of the cash price",
         1234567,
         Produto::Comum,
         true,
         20,
         {"20,00", "20,62", "21,71", "22,38", "22,60", "25,54"}},
        {"RD group, category chain: counter II from price 4",
         1234567,
         Produto::Pneu,
         true,
         20,
         {"20,00", "20,62", "21,15", "21,71", "22,60", "24,53"}},
        {"RD group, table 60 000: no counter step",
         6000000,
         Produto::Comum,
         true,
         20,
         {"20,00", "20,00", "20,00", "20,00", "20,00", "20,00"}},
        {"RD group, cash price 100: factor 1.0",
         1234567,
         Produto::Comum,
         true,
         100,
         {"100,00", "103,09", "108,52", "111,88", "100,00", "113,00"}},
    };
    for (const CasoDerivacao& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.grupoRD) {
            escolherRundepal();
        }
        // Stops the test if the shop group is not the one the row expects, for instance when a row
        // without the group is placed after one with it.
        ASSERT_EQ(f.LojaGrupoRD(), c.grupoRD);
        f.marcar("chPrecoPadrao", false);
        produto(c.produto);
        // The field is written as a double, which holds whole numbers of this size exactly, so
        // codes on a range edge such as 4999999 and 5000000 stay distinct.
        f.escrever("eCodigo", static_cast<double>(c.codigo));
        f.escrever("VlCalculado1", c.avista);
        f.DerivarPrecos();
        EXPECT_EQ(precos(), c.esperado);
    }
}

// Prices 2 to 4 get values that no chain would produce from 100, so an unwanted derivation would
// show. The counter prices still follow price 4: 70 x 1.03 is 72,10 and 70 x 1.08 is 75,60.
TEST_F(DerivacaoTest, BelowTheNormalRangeOnlyTheCounterPricesChange) {
    const auto preparar = [&](std::int64_t codigo) {
        f.marcar("chPrecoPadrao", false);
        f.escrever("eCodigo", static_cast<double>(codigo));
        f.escrever("VlCalculado2", 50);
        f.escrever("VlCalculado3", 60);
        f.escrever("VlCalculado4", 70);
        // The price is typed and the focus stays in the field, which keeps the raw text "100";
        // writing it with escrever would format it.
        ASSERT_TRUE(f.usuarioFoca("VlCalculado1"));
        ASSERT_TRUE(f.usuarioDigita("100"));
    };
    preparar(999999);
    f.DerivarPrecos();
    // The typed cash price is not even rewritten as "100,00".
    EXPECT_EQ(precos(),
              (std::vector<std::string>{"100", "50,00", "60,00", "70,00", "72,10", "75,60"}));

    // In the RD group the first counter price comes from the cash price.
    escolherRundepal();
    // Code 0 behaves like 999999. With the RD group the first counter price is 100 x 1.0, the
    // factor for 90 and above, and the second is 100 x 1.13.
    preparar(0);
    f.DerivarPrecos();
    EXPECT_EQ(precos(),
              (std::vector<std::string>{"100", "50,00", "60,00", "70,00", "100,00", "113,00"}));
}

// With the standard values each price lands on the list, kept apart from the
// price before it.
TEST_F(DerivacaoTest, WithStandardValuesEachPriceMovesPastTheOneBefore) {
    // The box is left as the form starts, so snapping is on. Every step works from the value
    // already snapped: 99,90 / 0.97 is 102,99 and lands on 104,90, and 104,90 / 0.95 then gives
    // the 110,42 named below.
    f.tbPrecosPadrao = {9.90, 10.90, 12.90, 14.90, 99.90, 104.90, 109.90, 114.90, 119.90, 124.90};
    struct Snap {
        std::int64_t codigo;
        double avista;
        std::vector<std::string> esperado;
    };
    const Snap casos[] = {
        // 70 000: prices 3 and 4 share the candidate 110,42; price 4 moves on.
        {7234567, 100, {"99,90", "104,90", "109,90", "114,90", "119,90", "124,90"}},
        {6543210, 11.40, {"10,90", "10,90", "10,90", "10,90", "10,90", "10,90"}},
        // Above the list nothing snaps.
        {1234567, 130, {"130,00", "134,02", "141,07", "145,43", "149,79", "157,06"}},
    };
    for (const Snap& c : casos) {
        SCOPED_TRACE(c.codigo);
        f.escrever("eCodigo", static_cast<double>(c.codigo));
        f.escrever("VlCalculado1", c.avista);
        f.DerivarPrecos();
        EXPECT_EQ(precos(), c.esperado);
    }
}

// Goes through the user's path, typing and then Tab, instead of calling DerivarPrecos directly, so
// it also covers the recalculation that leaving the field sets off.
TEST_F(DerivacaoTest, LeavingTheCashPriceDerivesTheOthersThenRecalculates) {
    f.selecionarItem("eLojas", 0, false);  // VARDIN shown, no switch
    f.marcar("chPrecoPadrao", false);
    f.escrever("eCodigo", 1234567);
    ASSERT_TRUE(f.usuarioFoca("VlCalculado1"));
    ASSERT_TRUE(f.usuarioDigita("100"));
    ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Tab)));
    EXPECT_EQ(f.nomeDoFoco(), "VlCalculado2");
    EXPECT_EQ(precos(), (std::vector<std::string>{"100,00", "103,09", "108,52", "111,88", "115,24",
                                                  "120,83"}));
    // The cost of selling now follows the cash price of 100 (expenses of 17 %
    // of it at least), and the counter margins follow the cost.
    EXPECT_GE(f.ler("eCusto"), 17.0);
    // The expected margin is built from the cost read back, since the recalculation decides that
    // cost. 115.24 is the first counter price as rounded by its field.
    EXPECT_EQ(f.ler("eDifBalcao1"), base::arredondar((1 - f.ler("eCusto") / 115.24) * 100, 2));
    EXPECT_TRUE(amb.dialogos.registros.empty());
}

TEST_F(DerivacaoTest, HandEditsOfPricesTwoToFourAreSnappedWithThePriceBefore) {
    f.tbPrecosPadrao = {9.90, 10.90, 12.90, 14.90};
    f.escrever("VlCalculado1", 10.90);
    // Moving the focus to eNF is what triggers the snapping; typing alone would leave the text as
    // entered. A failed ASSERT ends this lambda, not the test.
    const auto editar = [&](const char* campo, const char* texto) {
        ASSERT_TRUE(f.usuarioFoca(campo));
        ASSERT_TRUE(f.usuarioDigita(texto));
        ASSERT_TRUE(f.usuarioFoca("eNF"));
    };
    editar("VlCalculado3", "12");  // price 2 is still 0: no reference
    EXPECT_EQ(f.c("VlCalculado3").texto, "12,90");
    // Editing price 3 leaves the flag false; the edit of price 2 below turns it on.
    EXPECT_FALSE(f.CalculoEditado);
    editar("VlCalculado2", "11.4");  // 10,90 is price 1: the next value
    EXPECT_EQ(f.c("VlCalculado2").texto, "12,90");
    EXPECT_TRUE(f.CalculoEditado);
    editar("VlCalculado3", "12");  // raised to price 2, which it must leave
    EXPECT_EQ(f.c("VlCalculado3").texto, "14,90");
    editar("VlCalculado4", "13");  // raised to 14,90, the last value: stays
    EXPECT_EQ(f.c("VlCalculado4").texto, "14,90");

    // Unticked, a hand edit stays as typed (rounded by the field).
    f.marcar("chPrecoPadrao", false);
    // With the box ticked, 11.4 in this same field became 12,90. Unticked, neither the list nor
    // the neighbouring prices move it, and 11.404 is merely rounded.
    editar("VlCalculado2", "11.404");
    EXPECT_EQ(f.c("VlCalculado2").texto, "11,40");
}

TEST_F(DerivacaoTest, EnteringTheSecondCounterPriceOrItsMarginStepsAboveTheFirst) {
    f.escrever("VlBalcao5", 10);
    // 77 is a marker that the entry must overwrite. The new value is 10 x 1.05, and it is set
    // again before the second entry so that eDifBalcao2 is tested on its own.
    f.escrever("VlBalcao6", 77);
    ASSERT_TRUE(f.usuarioFoca("VlBalcao6"));
    EXPECT_EQ(f.c("VlBalcao6").texto, "10,50");
    f.escrever("VlBalcao6", 77);
    ASSERT_TRUE(f.usuarioFoca("eDifBalcao2"));  // locked, but it can be clicked into
    EXPECT_EQ(f.c("VlBalcao6").texto, "10,50");

    escolherRundepal();
    // In the RD group the step on entry is 10 x 1.10. This differs from the derivation, where the
    // second counter price is 1.13 times its base.
    f.escrever("VlBalcao5", 10);
    f.escrever("VlBalcao6", 77);
    ASSERT_TRUE(f.usuarioFoca("VlBalcao6"));
    EXPECT_EQ(f.c("VlBalcao6").texto, "11,00");
}

TEST_F(DerivacaoTest, TheCounterMarginsFollowEveryChangeOfCostAndCounterPrices) {
    f.escrever("VlBalcao5", 125);
    f.escrever("VlBalcao6", 80);
    // The cost is written last, so both margins must react to it: 1 - 100 / 125 is 20 %, and 1 -
    // 100 / 80 is -25 %, since a price below cost gives a negative margin.
    f.escrever("eCusto", 100);
    EXPECT_EQ(f.c("eDifBalcao1").texto, "20,00");
    EXPECT_EQ(f.c("eDifBalcao2").texto, "-25,00");

    // Typing a counter price updates its margin key by key; a price of 0
    // shows a margin of 0.
    ASSERT_TRUE(f.usuarioFoca("VlBalcao5"));
    ASSERT_TRUE(f.usuarioDigita("200"));
    EXPECT_EQ(f.c("eDifBalcao1").texto, "50,00");
    // Typing replaces the whole text: an appended 0 would make 2000 and a margin of 95,00.
    ASSERT_TRUE(f.usuarioDigita("0"));
    EXPECT_EQ(f.c("eDifBalcao1").texto, "0,00");

    // The derivation's writes update them as well.
    f.marcar("chPrecoPadrao", false);
    f.escrever("eCodigo", 1234567);
    f.escrever("VlCalculado1", 100);
    // Called directly, the derivation leaves the cost at 100, which the two margins below depend
    // on.
    f.DerivarPrecos();
    EXPECT_EQ(f.c("eDifBalcao1").texto, "13,22");  // 1 − 100 / 115,24
    EXPECT_EQ(f.c("eDifBalcao2").texto, "17,24");  // 1 − 100 / 120,83
}

// Values on both sides of an edge pin the brackets: 4.99 still takes 1.5 and 5 already takes 1.3.
// A negative price gives 0, and from 90 upwards the factor is 1.0. A cash price of 20 falls in the
// 1.13 bracket, hence the 22,60 in the derivation table.
TEST(FatorBalcao, LowerBoundIncludedUpperBoundExcluded) {
    struct Caso {
        double p;
        double fator;
    };
    const Caso casos[] = {
        {-0.01, 0},    {0, 2.0},    {0.99, 2.0},   {1, 1.5},      {4.99, 1.5},
        {5, 1.3},      {9.99, 1.3}, {10, 1.2},     {17.99, 1.2},  {18, 1.13},
        {24.99, 1.13}, {25, 1.1},   {35, 1.05},    {54.99, 1.05}, {55, 1.03},
        {70, 1.02},    {80, 1.01},  {89.99, 1.01}, {90, 1.0},     {1000, 1.0},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(FatorBalcao(c.p), c.fator) << c.p;
    }
}

// The cost comes first and the counter price second. The result is not rounded here; that is left
// to the field, which is why the raw double is compared exactly.
TEST(MargemDoBalcao, PercentOverTheCounterPriceAndZeroWithoutOne) {
    // (1 - 0.8) x 100 is 19.999999999999996; the margin field shows 20,00.
    EXPECT_EQ(MargemDoBalcao(100, 125), 19.999999999999996);
    EXPECT_EQ(base::arredondar(MargemDoBalcao(100, 125), 2), 20);
    EXPECT_EQ(MargemDoBalcao(100, 80), -25);
    // A cost of 0 is a full margin of 100, whereas a price of 0 has to be caught before the
    // division: 100 / 0 would give minus infinity and 0 / 0 a NaN, which equals nothing.
    EXPECT_EQ(MargemDoBalcao(0, 80), 100);
    EXPECT_EQ(MargemDoBalcao(100, 0), 0);
    EXPECT_EQ(MargemDoBalcao(0, 0), 0);
}

}  // namespace
}  // namespace zmv::worksheet

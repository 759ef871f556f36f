/*
 * Checks the variant rules from the bottom up: the table of a code, the expense rate, the cost and
 * then the price ladders that rest on them. Small builders supply the products and a worksheet
 * with a cash price of 100, so the expected numbers can be followed by hand. The ladders are
 * checked first without standard prices, where the bare arithmetic shows, and then with a list of
 * them, where each price moves to a listed value and the next step starts from there.
 */
#include "regras/variantes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/numbers.h"

namespace zmv::regras {
namespace {

// Six decimals are more than any ladder step keeps apart; comparing the
// rounded value exactly shows the ladder's own digits.
double r6(double v) {
    // Needed because sums and quotients of doubles seldom equal a decimal literal to the last bit;
    // both sides end up as the double nearest to the same six decimals.
    return base::arredondar(v, 6);
}

// In no special category, so it takes the ordinary rate and divisors.
Produto comum() {
    Produto p;
    p.ProdOutros = true;
    return p;
}

Produto pneu() {
    Produto p;
    // This flag alone puts the product in the special category; CategoriaEspecial does not read
    // ProdPneuCamara, which is set to match what a real tyre carries.
    p.ProdPneu = true;
    p.ProdPneuCamara = true;
    return p;
}

// CAT 100 keeps the factor at 1, and the factory value and all taxes stay 0, so a cost computed
// from these values is the expense share alone.
ValoresDaPlanilha cem() {
    ValoresDaPlanilha v;
    v.precos = {100, 103, 106, 109, 112, 118};
    v.eCAT = 100;
    return v;
}

// With no list to snap to, the ladders come out as computed.
const PrecosPadrao kSemPadrao{{}, false};

TEST(TabelaDoCodigo, RangesWithBothEnds) {
    // Both ends of the first range and neighbours across several limits, then codes outside them
    // all: a negative code must give NORMAL and never reach the division that picks a table.
    const std::vector<std::pair<std::int64_t, std::string_view>> casos = {
        {0, "NORMAL"},      {4999999, "NORMAL"},  {5000000, "50000"},   {5999999, "50000"},
        {6000000, "60000"}, {7234567, "70000"},   {8999999, "80000"},   {9000000, "90000"},
        {9999999, "90000"}, {10000000, "NORMAL"}, {-5000000, "NORMAL"},
    };
    for (const auto& [codigo, tabela] : casos) {
        EXPECT_EQ(TabelaDoCodigo(codigo), tabela) << codigo;
    }
}

TEST(TaxaDespesaDaTabela, OrdinaryUsedBicycleAndSpecialCategory) {
    Produto usada = comum();
    usada.ProdBikeUsada = true;
    Produto usadaEspecial = pneu();
    // Both used and special: the category's rate must win over the 10 of a used bicycle.
    usadaEspecial.ProdBikeUsada = true;
    struct Caso {
        std::string_view tabela;
        double comum, usada, especial;
    };
    const Caso casos[] = {
        {"NORMAL", 17, 10, 15}, {"50000", 13, 10, 10}, {"60000", 14, 10, 12}, {"70000", 15, 10, 13},
        {"80000", 16, 10, 13},  {"90000", 17, 10, 14}, {"OUTRA", 17, 10, 10},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabela));
        EXPECT_EQ(TaxaDespesa(c.tabela, comum()), c.comum);
        EXPECT_EQ(TaxaDespesa(c.tabela, usada), c.usada);
        // "OUTRA" has no row in the rate table, so the category has nothing to put in place and
        // the earlier rate stays: 17, or 10 when used. The 10 in that row's last column is not
        // compared.
        EXPECT_EQ(TaxaDespesa(c.tabela, pneu()), c.tabela == "OUTRA" ? 17 : c.especial);
        EXPECT_EQ(TaxaDespesa(c.tabela, usadaEspecial), c.tabela == "OUTRA" ? 10 : c.especial);
    }
}

// The steps share `v` and change it as they go: each expectation builds on the CAT and order
// values set before it, so the steps cannot be reordered on their own.
TEST(CustoVariante, CatFactorAndEveryTerm) {
    ValoresDaPlanilha v;
    v.eValorFabrica = 40;
    v.eNF = 30;
    v.ePedido = 30;
    v.eICMS_Saida = 18;
    v.ePIS_Saida = 1.65;
    v.eCofins_Saida = 7.6;
    v.eIRPJ = 1.2;
    v.eCSLL = 1.08;
    v.ePREVIDENCIA = 2;
    v.vIPI_Saida = 5;
    v.vICMS_Entrada = 3.6;
    v.vPIS_Entrada = 0.5;
    v.vCofins_Entrada = 2.28;
    // CAT 100: factor 1.
    v.eCAT = 100;
    // 40 + 13 (expenses) + 2 + 1.2 + 1.08 + 5 + (18 − 3.6) + (1.65 − 0.5) + (7.6 − 2.28)
    EXPECT_EQ(r6(CustoVariante("50000", 100, v, comum())), 83.15);
    // CAT 50 with order = invoice: factor 0.5 on everything but expenses
    // and the factory value.
    v.eCAT = 50;
    // 40 + 13 + 1 + 0.6 + 0.54 + 2.5 + (9 − 3.6) + (0.825 − 0.5) + (3.8 − 2.28)
    EXPECT_EQ(r6(CustoVariante("50000", 100, v, comum())), 64.885);
    // Order below the invoice: invoice × 1.4 / price = 0.42.
    v.ePedido = 29;
    // 40 + 13 + 0.84 + 0.504 + 0.4536 + 2.1 + (7.56 − 3.6) + (0.693 − 0.5) + (3.192 − 2.28)
    EXPECT_EQ(r6(CustoVariante("50000", 100, v, comum())), 61.9626);
    // A price of 0 does not divide: the factor stays 1.
    const double zero = CustoVariante("50000", 0, v, comum());
    // At price 0 every share of the price is 0. The factory value, the whole IPI and the PIS and
    // Cofins entry amounts remain, while the ICMS entry amount is not taken off: 40 + 5 − 0.5 −
    // 2.28 = 42.22.
    EXPECT_EQ(r6(zero), r6(40 + 5 - 0.5 - 2.28));
}

TEST(PrecosVariante, LaddersWithoutStandardValues) {
    const ValoresDaPlanilha v = cem();
    struct Caso {
        const char* nome;
        std::string_view tabela;
        Produto produto;
        bool grupoRD;
        double referencia60;
        std::array<double, 6> esperado;
    };
    // The 50 000 ladder runs 100 → 93 → 90.21, then 90.21 / 0.97 = 93, 93 / 0.975 = 95.384615, 93
    // / 0.95 = 97.894737, and from that × 1.03 and × 1.08. The RD row differs only in the last
    // price, × 1.13.
    const Caso casos[] = {
        {"50000 ordinary",
         "50000",
         comum(),
         false,
         0,
         {90.21, 93.0, 95.384615, 97.894737, 100.831579, 105.726316}},
        {"50000 special",
         "50000",
         pneu(),
         false,
         0,
         {90.21, 91.121212, 92.508845, 92.980829, 95.770254, 100.419295}},
        {"50000 RD group",
         "50000",
         comum(),
         true,
         0,
         {90.21, 93.0, 95.384615, 97.894737, 100.831579, 110.621053}},
        {"60000", "60000", comum(), false, 0, {92.07, 92.07, 92.07, 92.07, 92.07, 92.07}},
        {"70000",
         "70000",
         comum(),
         false,
         0,
         {93, 93.93, 94.8693, 95.817993, 98.692533, 103.483432}},
        {"90000 copies", "90000", comum(), false, 0, {100, 103, 106, 109, 112, 118}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const PrecosDeVariante p =
            PrecosVariante(c.tabela, c.referencia60, v, c.produto, c.grupoRD, kSemPadrao);
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(r6(p.precos[i]), c.esperado[i]) << "P" << i + 1;
        }
    }
}

TEST(PrecosVariante, EightyThousandTakesTheFiftyThousandSetWithTheSeventyThousandCost) {
    ValoresDaPlanilha v = cem();
    // A factory value other than 0 shows that it enters the cost once, beside the expenses.
    v.eValorFabrica = 50;
    const PrecosDeVariante p50 = PrecosVariante("50000", 0, v, comum(), false, kSemPadrao);
    const PrecosDeVariante p80 = PrecosVariante("80000", 0, v, comum(), false, kSemPadrao);
    EXPECT_EQ(p80.precos, p50.precos);
    EXPECT_EQ(p50.custo, CustoVariante("50000", p50.precos[0], v, comum()));
    // The rate is that of 70000, 15 %, not the 16 % TaxaDespesa holds for 80000.
    EXPECT_EQ(p80.custo, CustoVariante("70000", p50.precos[0], v, comum()));
    // 50 + 90.21 × 15 %
    EXPECT_EQ(r6(p80.custo), 63.5315);
}

TEST(PrecosVariante, SnappedLaddersFollowTheStandardValues) {
    // Steps of 1.00 ending in .9, wide enough to hold every price the two ladders reach here.
    const std::vector<double> valores = {89.9, 90.9, 91.9, 92.9,  93.9,  94.9,  95.9, 96.9,
                                         97.9, 98.9, 99.9, 100.9, 101.9, 102.9, 103.9};
    const PrecosPadrao padrao{valores, true};
    const ValoresDaPlanilha v = cem();
    const PrecosDeVariante p60 = PrecosVariante("60000", 0, v, comum(), false, padrao);
    EXPECT_EQ(p60.precos[0], 91.9);  // 92.07 → 91.9
    EXPECT_EQ(Preco60000(v, padrao), 91.9);
    // The 70 000 cash price follows the 60 000 one: 93 → 92.9, then
    // 93.93 → 93.9, 94.8693 → 94.9, 95.817993 → 95.9.
    const PrecosDeVariante p70 = PrecosVariante("70000", 91.9, v, comum(), false, padrao);
    EXPECT_EQ(p70.precos[0], 92.9);
    EXPECT_EQ(p70.precos[1], 93.9);
    EXPECT_EQ(p70.precos[2], 94.9);
    EXPECT_EQ(p70.precos[3], 95.9);
    // A 60 000 reference equal to the snapped cash price moves it on.
    const PrecosDeVariante p70igual = PrecosVariante("70000", 92.9, v, comum(), false, padrao);
    // The reference only matters when it collides with the snapped price: 93 snaps to 92.9, which
    // the 60 000 table already has, so the next value, 93.9, is taken.
    EXPECT_EQ(p70igual.precos[0], 93.9);
}

}  // namespace
}  // namespace zmv::regras

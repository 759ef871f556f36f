/*
 * Checks the batch rules against tables of expected results: the six prices derived from one
 * price, the counter factor for each band, the filling of missing prices, the promotion a code
 * names and the quantity read from a text. Apart from the quantity test, each group is a case
 * struct, a fixture parameterised by it, one test body and a list of cases, so a new case needs
 * only a new row. The rows share no state and can run in any order. Results are compared exactly,
 * without a tolerance, so the expected prices also pin the rounding to cents.
 */
#include "regras/lote.h"

#include <gtest/gtest.h>

#include <string>

namespace zmv::regras {
namespace {

// Rows of a table of cases show by their names.
struct PeloNome {
    // A template because each suite has its own case struct; any struct with a `nome` that
    // converts to a string will do. GoogleTest builds the test name from the result, so within one
    // suite the names must be unique and hold only letters, digits and underscores: no spaces,
    // accents or hyphens.
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& caso) const {
        return caso.param.nome;
    }
};

struct CasoDerivado {
    std::string nome;
    std::int64_t codigo;
    double x;
    bool grupoRD;
    // std::nullopt where no price set may come out at all, which differs from a set of zeros.
    std::optional<SeisPrecos> esperado;
};

class PrecosDerivadosTest : public ::testing::TestWithParam<CasoDerivado> {};

TEST_P(PrecosDerivadosTest, EachTableDerivesItsSixPrices) {
    const CasoDerivado& c = GetParam();
    // Both sides are optionals: an empty result matches only std::nullopt, and a set matches only
    // if all its prices do.
    EXPECT_EQ(PrecosDerivadosLote(c.codigo, c.x, c.grupoRD), c.esperado);
}

// For the price 20 the normal set is 20 × 0.955 = 19.10, 20 itself, × 1.025 = 20.50, × 1.05 =
// 21.00, the same 21.00 again and 21 × 1.05 = 22.05. The RD group changes only the last two: 20 ×
// 1.13 = 22.60, the factor FatorBalcaoRD gives for 20, and 22.60 × 1.1 = 24.86. The empty results
// cover codes on both sides of the ranges, prices of zero or less, and 0.004, which is positive
// but rounds to 0.00.
INSTANTIATE_TEST_SUITE_P(
    Tabelas, PrecosDerivadosTest,
    ::testing::Values(CasoDerivado{"Normal", 1234567, 20, false,
                                   SeisPrecos{19.10, 20.00, 20.50, 21.00, 21.00, 22.05}},
                      CasoDerivado{"NormalNoGrupoRD", 1234567, 20, true,
                                   SeisPrecos{19.10, 20.00, 20.50, 21.00, 22.60, 24.86}},
                      // 19,40; 20 / 0,985 = 20,3045…; 20,3045 / 0,985 = 20,6137…
                      CasoDerivado{"T50000", 5000101, 20, false,
                                   SeisPrecos{19.40, 20.00, 20.30, 20.61, 20.61, 21.64}},
                      CasoDerivado{"T80000ComoA50000", 8000101, 20, false,
                                   SeisPrecos{19.40, 20.00, 20.30, 20.61, 20.61, 21.64}},
                      CasoDerivado{"T60000UmPrecoSo", 6000101, 20, false,
                                   SeisPrecos{20.00, 20.00, 20.00, 20.00, 20.00, 21.00}},
                      // 19,80; 20,20; 20,402
                      CasoDerivado{"T70000", 7000101, 20, false,
                                   SeisPrecos{19.80, 20.00, 20.20, 20.40, 20.40, 21.42}},
                      CasoDerivado{"T90000ComoANormal", 9000101, 20, false,
                                   SeisPrecos{19.10, 20.00, 20.50, 21.00, 21.00, 22.05}},
                      CasoDerivado{"ForaDeTodasAsFaixas", 999999, 20, false, std::nullopt},
                      CasoDerivado{"AcimaDeTodasAsFaixas", 10000000, 20, false, std::nullopt},
                      CasoDerivado{"PrecoZero", 1234567, 0, false, std::nullopt},
                      CasoDerivado{"PrecoNegativo", 1234567, -5, false, std::nullopt},
                      CasoDerivado{"PrecoQueArredondaAZero", 1234567, 0.004, false, std::nullopt},
                      // 10,005 over 0,01 is 1000,5000000000001 in doubles: 10,01; 10,005 · 0,955
                      // = 9,554775…; 10,005 · 1,2 = 12,006; × 1,1 = 13,2066
                      CasoDerivado{"MeioCentavo", 1234567, 10.005, true,
                                   SeisPrecos{9.55, 10.01, 10.26, 10.51, 12.01, 13.21}}),
    PeloNome{});

struct CasoBanda {
    std::string nome;
    double x;
    double fator;
};

class FatorBalcaoRDTest : public ::testing::TestWithParam<CasoBanda> {};

TEST_P(FatorBalcaoRDTest, TheBandOfXGivesTheFactor) {
    EXPECT_EQ(FatorBalcaoRD(GetParam().x), GetParam().fator);
}

// 4.99 and 5 stand on either side of a limit: 1.5 still holds just below it and 1.3 starts at 5
// itself. From 90 on the factor is 1.0, so 1000 gives the same as 90.
INSTANTIATE_TEST_SUITE_P(
    Bandas, FatorBalcaoRDTest,
    ::testing::Values(CasoBanda{"Zero", 0, 2.0}, CasoBanda{"Um", 1, 1.5},
                      CasoBanda{"QuaseCinco", 4.99, 1.5}, CasoBanda{"Cinco", 5, 1.3},
                      CasoBanda{"Dez", 10, 1.2}, CasoBanda{"Dezoito", 18, 1.13},
                      CasoBanda{"Vinte", 20, 1.13}, CasoBanda{"VinteECinco", 25, 1.1},
                      CasoBanda{"TrintaECinco", 35, 1.05}, CasoBanda{"CinquentaECinco", 55, 1.03},
                      CasoBanda{"Setenta", 70, 1.02}, CasoBanda{"Oitenta", 80, 1.01},
                      CasoBanda{"Noventa", 90, 1.0}, CasoBanda{"Mil", 1000, 1.0}),
    PeloNome{});

struct CasoIndividual {
    std::string nome;
    SeisPrecos novos;
    SeisPrecos atuais;
    // std::nullopt when a single position has neither a new nor a current price: the whole set is
    // then refused, not just that position.
    std::optional<SeisPrecos> esperado;
};

class PrecosIndividuaisTest : public ::testing::TestWithParam<CasoIndividual> {};

TEST_P(PrecosIndividuaisTest, MissingPricesComeFromTheCurrentOnes) {
    const CasoIndividual& c = GetParam();
    EXPECT_EQ(PrecosIndividuaisLote(c.novos, c.atuais), c.esperado);
}

// The current prices differ from the new ones, so a result shows which side it came from: a third
// new price of 0 gives the current 3, and a second of -1 gives the current 2. In the rounding case
// the current prices are all 0, which does no harm because no new price is missing.
INSTANTIATE_TEST_SUITE_P(
    Casos, PrecosIndividuaisTest,
    ::testing::Values(CasoIndividual{"TodosNovos",
                                     {10, 11, 12, 13, 14, 15},
                                     {1, 1, 1, 1, 1, 1},
                                     SeisPrecos{10, 11, 12, 13, 14, 15}},
                      CasoIndividual{"FaltaOTerceiro",
                                     {10, 11, 0, 13, 14, 15},
                                     {1, 2, 3, 4, 5, 6},
                                     SeisPrecos{10, 11, 3, 13, 14, 15}},
                      CasoIndividual{"NegativoValeComoFalta",
                                     {10, -1, 12, 13, 14, 15},
                                     {1, 2, 3, 4, 5, 6},
                                     SeisPrecos{10, 2, 12, 13, 14, 15}},
                      CasoIndividual{"SemNovoESemAtual",
                                     {10, 11, 0, 13, 14, 15},
                                     {1, 2, 0, 4, 5, 6},
                                     std::nullopt},
                      // 10,125 and 10,135 over 0,01 are 1012,5 and 1013,5: the even cent.
                      CasoIndividual{"ArredondaMeioPar",
                                     {10.125, 10.135, 1, 1, 1, 1},
                                     {0, 0, 0, 0, 0, 0},
                                     SeisPrecos{10.12, 10.14, 1, 1, 1, 1}}),
    PeloNome{});

struct CasoPromocao {
    std::string nome;
    std::int64_t codigo;
    // 0 stands for a product without a reference; a code equal to its reference is the reference
    // itself.
    std::int64_t codRef;
    std::string esperado;
};

class PromocaoDoLoteTest : public ::testing::TestWithParam<CasoPromocao> {};

TEST_P(PromocaoDoLoteTest, TheCodeNamesItsPromotion) {
    EXPECT_EQ(PromocaoDoLote(GetParam().codigo, GetParam().codRef), GetParam().esperado);
}

// 6999999 and 7000000 are neighbours that must fall in different ranges, and 9999999 and 10000000
// mark the end of the last one. The first two rows use the same normal code, so only the reference
// decides between "INDICAR" and an empty text.
INSTANTIATE_TEST_SUITE_P(Faixas, PromocaoDoLoteTest,
                         ::testing::Values(CasoPromocao{"Referencia", 1000101, 1000101, "INDICAR"},
                                           CasoPromocao{"NormalSemReferencia", 1000101, 0, ""},
                                           CasoPromocao{"T50000", 5000101, 1000101, "50000"},
                                           CasoPromocao{"T60000", 6999999, 1000101, "60000"},
                                           CasoPromocao{"T70000", 7000000, 1000101, "70000"},
                                           CasoPromocao{"T80000", 8000101, 1000101, "80000"},
                                           CasoPromocao{"T90000", 9999999, 1000101, "90000"},
                                           CasoPromocao{"Fora", 10000000, 1000101, ""}),
                         PeloNome{});

// Spaces around the number are ignored, but a fraction is not cut down to its whole part: "2,5"
// gives 0, not 2. Text that is no number and empty text give 0 as well.
TEST(QuantidadeDoLoteTest, OnlyAWholeNumberCounts) {
    EXPECT_EQ(QuantidadeDoLote("12"), 12);
    EXPECT_EQ(QuantidadeDoLote(" 3 "), 3);
    EXPECT_EQ(QuantidadeDoLote("2,5"), 0);
    EXPECT_EQ(QuantidadeDoLote("dez"), 0);
    EXPECT_EQ(QuantidadeDoLote(""), 0);
}

}  // namespace
}  // namespace zmv::regras

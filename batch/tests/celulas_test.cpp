/*
 * Checks how workbook cells and written text turn into codes, prices and decimals, and how a cell
 * is shown as text or judged blank. The three parameterised suites work alike: a table row holds a
 * test name, an input and the expected optional, and the test body compares that with what the
 * function returns. An empty optional means the input is refused. The tests share nothing but
 * constants, so they can run in any order.
 */
#include "batch/celulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace zmv::batch {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Used only as an input. It could not serve as an expected value, because NaN compares unequal
// even to itself.
const double kNaN = std::nan("");

// Code cells as a workbook hands them over, and the code they give.
struct CelulaCodigo {
    const char* nome;
    ValorCelula celula;
    std::optional<std::int64_t> codigo;
};

class CodigoDaCelulaTest : public ::testing::TestWithParam<CelulaCodigo> {};

TEST_P(CodigoDaCelulaTest, SoUmNumeroInteiroDaFaixaDosCodigos) {
    EXPECT_EQ(codigoDaCelula(GetParam().celula), GetParam().codigo);
}

// The upper limit is the largest signed 32-bit number: 2147483647 passes and 2147483648 is
// refused, as a number or as text. For 1e300, infinity and NaN the range has to be checked before
// any cast, since converting them to an integer is undefined in C++. Spaces around a text code are
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Casos, CodigoDaCelulaTest,
    ::testing::Values(CelulaCodigo{"Numero", 1000104.0, 1000104},
                      CelulaCodigo{"Texto", std::string(" 1000104 "), 1000104},
                      CelulaCodigo{"OMaior", 2147483647.0, 2147483647},
                      CelulaCodigo{"AlemDoMaior", 2147483648.0, std::nullopt},
                      CelulaCodigo{"TextoAlemDoMaior", std::string("2147483648"), std::nullopt},
                      CelulaCodigo{"Enorme", 1e300, std::nullopt},
                      CelulaCodigo{"Infinito", kInf, std::nullopt},
                      CelulaCodigo{"NaN", kNaN, std::nullopt},
                      CelulaCodigo{"Fracao", 1000104.5, std::nullopt},
                      CelulaCodigo{"Negativo", -5.0, std::nullopt},
                      CelulaCodigo{"TextoNegativo", std::string("-5"), std::nullopt},
                      CelulaCodigo{"TextoComLetra", std::string("12a"), std::nullopt},
                      CelulaCodigo{"Vazia", ValorCelula{}, std::nullopt}),
    [](const auto& i) { return std::string(i.param.nome); });

// Price cells and the price they give: only what a money field shows
// exactly.
struct CelulaPreco {
    const char* nome;
    ValorCelula celula;
    std::optional<double> preco;
};

class PrecoDaCelulaTest : public ::testing::TestWithParam<CelulaPreco> {};

// The doubles are compared exactly, with no tolerance, so a price read from text must be the very
// double the literal gives.
TEST_P(PrecoDaCelulaTest, SoOQueUmCampoDeDinheiroMostra) {
    EXPECT_EQ(precoDaCelula(GetParam().celula), GetParam().preco);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PrecoDaCelulaTest,
    ::testing::Values(
        CelulaPreco{"Numero", 12.5, 12.5},
        CelulaPreco{"TextoComVirgula", std::string("12,5"), 12.5},
        CelulaPreco{"OMaior", 9999999999999.99, 9999999999999.99},
        CelulaPreco{"TextoDoMaior", std::string("9999999999999,99"), 9999999999999.99},
        CelulaPreco{"AlemDoMaior", 1e13, std::nullopt},
        CelulaPreco{"Vinte Noves", std::string("99999999999999999999"), std::nullopt},
        CelulaPreco{"UmE308", 1e308, std::nullopt}, CelulaPreco{"Infinito", kInf, std::nullopt},
        CelulaPreco{"MenosInfinito", -kInf, std::nullopt}, CelulaPreco{"NaN", kNaN, std::nullopt},
        CelulaPreco{"TextoComExpoente", std::string("1e308"), std::nullopt},
        CelulaPreco{"TextoComPonto", std::string("12.5"), std::nullopt},
        CelulaPreco{"NegativoFica", -3.0, -3.0}),
    [](const auto& i) {
        std::string nome = i.param.nome;
        // GoogleTest does not allow spaces in parameter names, so "Vinte Noves" is registered as
        // VinteNoves.
        std::erase(nome, ' ');
        return nome;
    });

// Typed or written decimals: the decimal comma, at most 15 significant
// digits.
struct Decimal {
    const char* nome;
    const char* texto;
    std::optional<double> valor;
};

class DecimalDoTextoTest : public ::testing::TestWithParam<Decimal> {};

TEST_P(DecimalDoTextoTest, VirgulaEQuinzeDigitos) {
    EXPECT_EQ(decimalDoTexto(GetParam().texto), GetParam().valor);
}

// Digits on both sides of the comma count together: 12 + 3 = 15 is accepted, 13 + 3 = 16 is not.
// Leading zeros are left out of the count, and a sign needs at least one digit after it.
INSTANTIATE_TEST_SUITE_P(
    Casos, DecimalDoTextoTest,
    ::testing::Values(Decimal{"Inteiro", "15", 15.0}, Decimal{"Virgula", " -0,5 ", -0.5},
                      Decimal{"QuinzeDigitos", "999999999999,999", 999999999999.999},
                      Decimal{"DezesseisDigitos", "9999999999999,999", std::nullopt},
                      Decimal{"ZerosAEsquerdaNaoContam", "0000000000000000001", 1.0},
                      Decimal{"DuasVirgulas", "1,2,3", std::nullopt},
                      Decimal{"SoSinal", "-", std::nullopt}, Decimal{"Vazio", "", std::nullopt}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST(CelulasTest, TextoEBrancoDeCadaTipoDeCelula) {
    EXPECT_EQ(textoDaCelula(ValorCelula{}), "");
    EXPECT_EQ(textoDaCelula(12.5), "12,5");
    EXPECT_EQ(textoDaCelula(std::string("SOVEL")), "SOVEL");
    EXPECT_TRUE(celulaEmBranco(ValorCelula{}));
    // The number zero counts as blank, while the text "0" further down does not.
    EXPECT_TRUE(celulaEmBranco(0.0));
    EXPECT_TRUE(celulaEmBranco(std::string(" \t")));
    EXPECT_FALSE(celulaEmBranco(0.01));
    EXPECT_FALSE(celulaEmBranco(std::string("0")));
}

}  // namespace
}  // namespace zmv::batch

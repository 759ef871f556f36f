/*
 * Checks the rounding, display and parsing of numbers, largely with tables of input and expected
 * result. Many decimal halves are not exact in binary, so the expected results follow the stored
 * double, not the literal in the row: 2.675 gives 2.67 and 12.345 gives 12.35. The functions are
 * also checked against each other: a value rounded in memory by arredondar has to equal the one
 * formatarCasas writes and TextoParaNumero reads back, which holds the three to one rounding rule.
 * The tests share no state and may run in any order.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace zmv::base {
namespace {

// Exact expansions quoted in the comments come from Python's
// decimal.Decimal(float), an independent look at the stored doubles.

struct CasoPadrao {
    double valor;
    const char* padrao;
    const char* esperado;
};

TEST(FormatarNumero, PadroesDoSistema) {
    // Grouping must follow rounding, since a carry can add a digit: 999.5 becomes 1000 and then
    // 1.000. The sign depends on the rounded value too, so -0.4 shows 0 while -0.005, stored just
    // past the half, shows -0,01. A pattern with no 0 in its whole part shows no digit there for
    // zero, hence the empty text and ,5.
    const std::vector<CasoPadrao> casos = {
        // quantities
        {0, "#,###,##0", "0"},
        {12, "#,###,##0", "12"},
        {1234567.891, "#,###,##0", "1.234.568"},
        {-1234.5, "#,###,##0", "-1.235"},
        {0.5, "#,###,##0", "1"},
        {-0.4, "#,###,##0", "0"},
        {999.5, "#,###,##0", "1.000"},
        {9999999.5, "#,###,##0", "10.000.000"},
        {123456789012.0, "#,###,##0", "123.456.789.012"},
        // money totals
        {0, "#,###,##0.00", "0,00"},
        {1234567.891, "#,###,##0.00", "1.234.567,89"},
        {-1234567.891, "#,###,##0.00", "-1.234.567,89"},
        {0.125, "#,###,##0.00", "0,13"},
        {2.675, "#,###,##0.00", "2,67"},     // 2.67499999999999982...
        {12.345, "#,###,##0.00", "12,35"},   // 12.34500000000000063...
        {99.995, "#,###,##0.00", "100,00"},  // 99.99500000000000454...
        {9.995, "#,###,##0.00", "9,99"},     // 9.99499999999999921...
        {999.996, "#,###,##0.00", "1.000,00"},
        {999999.995, "#,###,##0.00", "999.999,99"},  // 999999.99499999999534...
        {-0.004, "#,###,##0.00", "0,00"},
        {-0.005, "#,###,##0.00", "-0,01"},  // -0.00500000000000000010...
        {1e12, "#,###,##0.00", "1.000.000.000.000,00"},
        // other money and minimum-price patterns
        {0, "#,##0.00", "0,00"},
        {1234.5, "#,##0.00", "1.234,50"},
        {-12.345, "#,##0.00", "-12,35"},
        {0, "###,##0.00", "0,00"},
        {1234.5, "###,##0.00", "1.234,50"},
        {1234567.891, "###,##0.00", "1.234.567,89"},
        {999.5, "###,##0.00", "999,50"},
        // margins
        {0, "#,###,##0.0", "0,0"},
        {12.25, "#,###,##0.0", "12,3"},
        {-12.25, "#,###,##0.0", "-12,3"},
        {1.45, "#,###,##0.0", "1,4"},  // 1.44999999999999995559...
        {0.05, "#,###,##0.0", "0,1"},  // 0.05000000000000000277...
        {-0.04, "#,###,##0.0", "0,0"},
        {1234567.891, "#,###,##0.0", "1.234.567,9"},
        // stock: no mandatory digit, so zero shows as nothing
        {0, "#,###,###,###", ""},
        {0.4, "#,###,###,###", ""},
        {-0.4, "#,###,###,###", ""},
        {0.5, "#,###,###,###", "1"},
        {7, "#,###,###,###", "7"},
        {-1500, "#,###,###,###", "-1.500"},
        {1234567.891, "#,###,###,###", "1.234.568"},
        // list grid: no grouping
        {0, "0.00", "0,00"},
        {-3.5, "0.00", "-3,50"},
        {1.005, "0.00", "1,00"},  // 1.00499999999999989...
        {0.125, "0.00", "0,13"},
        {1234567.891, "0.00", "1234567,89"},
        // optional decimals
        {1.5, "#,##0.##", "1,5"},
        {2, "#,##0.##", "2"},
        {1.005, "#,##0.##", "1"},
        {1234.567, "#,##0.0#", "1.234,57"},
        {1234.5, "#,##0.0#", "1.234,5"},
        {0.5, "#.##", ",5"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.padrao) + " / " + std::to_string(c.valor));
        EXPECT_EQ(formatarNumero(c.valor, c.padrao), c.esperado);
    }
}

TEST(FormatarNumero, ValoresNaoFinitos) {
    EXPECT_EQ(formatarNumero(std::numeric_limits<double>::quiet_NaN(), "#,##0.00"), "NAN");
    EXPECT_EQ(formatarNumero(std::numeric_limits<double>::infinity(), "#,##0.00"), "INF");
    EXPECT_EQ(formatarNumero(-std::numeric_limits<double>::infinity(), "0.00"), "-INF");
    EXPECT_EQ(formatarCasas(std::numeric_limits<double>::infinity(), 2, true), "INF");
}

struct CasoCasas {
    double valor;
    int casas;
    bool milhar;
    const char* esperado;
};

TEST(FormatarCasas, TextoDosCamposNumericos) {
    // The row with 20 decimals shows that digits come from the exact expansion,
    // 0.1000000000000000055..., not from the shortest text of the double. Negative zero and
    // -0.00004 lose their sign; -0.00005, stored just past the half, keeps it.
    const std::vector<CasoCasas> casos = {
        {0, 2, true, "0,00"},
        {0, 4, false, "0,0000"},
        {0, 3, false, "0,000"},
        {0, 0, false, "0"},
        {-0.0, 2, false, "0,00"},
        {1234567.891, 2, true, "1.234.567,89"},
        {1234567.891, 2, false, "1234567,89"},
        {1234567.891, 3, true, "1.234.567,891"},
        {2.675, 2, true, "2,67"},
        {0.125, 2, true, "0,13"},
        {12.34565, 4, false, "12,3456"},  // 12.34564999999999912...
        {12.3456, 3, false, "12,346"},
        {-0.00004, 4, false, "0,0000"},
        {-0.00005, 4, false, "-0,0001"},
        {1234.5, 0, true, "1.235"},
        {-1234.5, 0, true, "-1.235"},
        {100, 2, true, "100,00"},
        {999.999, 2, true, "1.000,00"},
        {1e15, 2, true, "1.000.000.000.000.000,00"},
        {0.1, 20, false, "0,10000000000000000555"},
        {5e-324, 4, false, "0,0000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.valor) + " casas " + std::to_string(c.casas));
        EXPECT_EQ(formatarCasas(c.valor, c.casas, c.milhar), c.esperado);
    }
}

struct CasoArredondar {
    double valor;
    int casas;
    double esperado;
};

// Runs one table through either rounding function. Equality is exact: the result must be the very
// double the expected literal stands for, and a tolerance would hide a neighbouring one.
void conferir(const std::vector<CasoArredondar>& casos, double (*f)(double, int)) {
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.valor) + " casas " + std::to_string(c.casas));
        const double r = f(c.valor, c.casas);
        EXPECT_EQ(r, c.esperado);
        // -0.0 == 0.0 is true, so the sign needs its own check; without it -0.004 could round to
        // negative zero unnoticed.
        EXPECT_EQ(std::signbit(r), std::signbit(c.esperado));
    }
}

// Exact halves such as 0.125 and 2.5 go away from zero, to 0.13 and 3, and negative ones mirror
// them. Elsewhere the stored value decides: 0.285 lies just below the half and gives 0.28. 1e20,
// and 123.456 at 4 decimals, have nothing to round and must come back unchanged.
TEST(Arredondar, MeiosAfastamDoZeroNoValorGuardado) {
    conferir(
        {
            {0.125, 2, 0.13},
            {-0.125, 2, -0.13},
            {2.675, 2, 2.67},
            {-2.675, 2, -2.67},
            {1.005, 2, 1.00},
            {0.045, 2, 0.04},  // 0.04499999999999999833...
            {0.285, 2, 0.28},  // 0.28499999999999997557...
            {12.345, 2, 12.35},
            {1.45, 1, 1.4},
            {0.5, 0, 1},
            {2.5, 0, 3},
            {1234.5, 0, 1235},
            {-1234.5, 0, -1235},
            {9.9999, 3, 10},
            {999999.995, 2, 999999.99},
            {1234567.891, 2, 1234567.89},
            {1.0000000000000002, 2, 1},
            {123.456, 4, 123.456},
            {1e20, 2, 1e20},
            {5e-324, 2, 0},
            {-0.004, 2, 0},
            {0, 2, 0},
            {2.5, -1, 3},  // negative decimals count as none
        },
        arredondar);
}

// The tie rule acts on exact halves alone: 0.125 goes down to 0.12 and 0.375 up to 0.38, each to
// the even last digit. 0.135 also ends on an even digit, but because it is stored above the half;
// 1.115, stored below it, goes down to the odd 1.11.
TEST(Arredondar, MeiosParaOPar) {
    conferir(
        {
            {0.125, 2, 0.12},
            {-0.125, 2, -0.12},
            {0.375, 2, 0.38},
            {0.625, 2, 0.62},
            {2.5, 0, 2},
            {3.5, 0, 4},
            {-2.5, 0, -2},
            {0.5, 0, 0},
            {9.5, 0, 10},
            {0.135, 2, 0.14},  // above the half: 0.13500000000000000888...
            {2.675, 2, 2.67},  // below the half
            {1.115, 2, 1.11},  // 1.11499999999999999111...
            {12.3456, 2, 12.35},
            {-0.004, 2, 0},
        },
        arredondarMeioPar);
}

TEST(Arredondar, NaoFinitosPassamIntactos) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(arredondar(inf, 2), inf);
    EXPECT_EQ(arredondarMeioPar(-inf, 2), -inf);
    EXPECT_TRUE(std::isnan(arredondar(std::numeric_limits<double>::quiet_NaN(), 2)));
}

// A numeric field stores formatarCasas' text and reads it back with
// TextoParaNumero; that must give exactly what arredondar computes, or a
// calculation that rounds in memory would disagree with one that rereads its
// fields.
TEST(Arredondar, ConcordaComOTextoDoCampo) {
    const std::vector<double> bases = {0.001, 0.0049, 0.01,     0.125,      1.005,
                                       2.675, 7.77,   123.4567, 98765.4321, 1234567.891};
    for (const double base : bases) {
        for (int i = -400; i <= 400; ++i) {
            // The i / 997.0 term spreads the values away from round decimals, and i covers both
            // signs. Ten bases, 801 steps and five precisions make 40,050 comparisons, so ASSERT
            // stops at the first mismatch.
            const double valor = base * i + i / 997.0;
            for (const int casas : {0, 1, 2, 3, 4}) {
                const double lido = TextoParaNumero(formatarCasas(valor, casas, true));
                ASSERT_EQ(arredondar(valor, casas), lido)
                    << "valor " << valor << " casas " << casas;
            }
        }
    }
}

// Around the halves of the last kept decimal, where the exact value decides:
// the stored double of a half, and its neighbours either way.
TEST(Arredondar, ConcordaComOTextoDoCampoPertoDosMeios) {
    // A step of 7 shares no factor with 1000, so k runs through every ending from 000 to 999.
    // Endings in 5 are halves at two decimals, as -1999.965 from the sixth k, and 500 is the half
    // at none.
    for (std::int64_t k = -2000000; k <= 2000000; k += 7) {
        const double meio = static_cast<double>(k) / 1000.0;
        for (const double valor :
             {std::nextafter(meio, -1e300), meio, std::nextafter(meio, 1e300)}) {
            for (const int casas : {0, 2}) {
                ASSERT_EQ(arredondar(valor, casas),
                          TextoParaNumero(formatarCasas(valor, casas, false)))
                    << "valor " << valor << " casas " << casas;
            }
        }
    }
    // Near the largest value the short way takes, and past it.
    for (const double valor : {45035996273.70495, 45035996273.70496, 45035996273.70497,
                               4503599627370495.5, 4503599627370496.0, 9007199254740991.0}) {
        // From 4503599627370496, which is 2^52, doubles have no fraction, so two decimals change
        // nothing; 4503599627370495.5 is the last one with a half and must keep it.
        EXPECT_EQ(arredondar(valor, 2), TextoParaNumero(formatarCasas(valor, 2, false))) << valor;
    }
}

struct CasoTexto {
    const char* texto;
    double esperado;
};

TEST(TextoParaNumero, LeNumerosComoExibidos) {
    // Points are dropped wherever they stand, so 1.2.3 reads as 123, but a second comma, an inner
    // blank or a sign out of place makes the whole text 0, with no partial result: 12a isn't 12.
    // The rows 1e5, inf, nan and 0x10 are forms strtod would accept and must be refused here.
    const std::vector<CasoTexto> casos = {
        {"", 0},
        {"   ", 0},
        {"-", 0},
        {"+", 0},
        {",", 0},
        {".", 0},
        {"12,", 12},
        {"-12,", -12},
        {"1.234,5", 1234.5},
        {"1.234.567,89", 1234567.89},
        {"-3,5", -3.5},
        {"+4", 4},
        {" 7 ", 7},
        {"\t42\r\n", 42},
        {"0,125", 0.125},
        {",5", 0.5},
        {"-,5", -0.5},
        {"007", 7},
        {"1.2.3", 123},
        {"abc", 0},
        {"12a", 0},
        {"a12", 0},
        {"1,2,3", 0},
        {"12,-", 0},
        {"--1", 0},
        {"- 5", 0},
        {"1 234", 0},
        {"1e5", 0},
        {"inf", 0},
        {"nan", 0},
        {"0x10", 0},
        {"R$ 5,00", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("\"") + c.texto + "\"");
        EXPECT_EQ(TextoParaNumero(c.texto), c.esperado);
    }
}

TEST(TextoParaNumero, ForaDoAlcanceDoDoubleDaZero) {
    // A 1 with 400 zeros is past the largest double, about 1.8e308; the answer is 0, not infinity.
    EXPECT_EQ(TextoParaNumero("1" + std::string(400, '0')), 0);
    EXPECT_FALSE(std::signbit(TextoParaNumero("-0,00")));
}

TEST(TextoParaNumero, LeDeVoltaOQueFormatarCasasEscreve) {
    for (const double valor : {0.0, 0.13, -2.67, 1234.5, -1234567.89, 1e15}) {
        EXPECT_EQ(TextoParaNumero(formatarCasas(valor, 2, true)), valor) << valor;
        EXPECT_EQ(TextoParaNumero(formatarNumero(valor, "#,###,##0.00")), valor) << valor;
    }
}

TEST(SoDigitos, MantemSoOsAlgarismosAscii) {
    // The superscripts and the Arabic-Indic digit look like digits, but their UTF-8 bytes lie
    // outside '0' to '9'. Digits from separate runs join up: 12.345-6 gives 123456.
    const std::vector<std::pair<const char*, const char*>> casos = {
        {"", ""},
        {"abc", ""},
        {"1234567", "1234567"},
        {"12.345-6", "123456"},
        {"R$ 1.234,56", "123456"},
        {" Código 1234567 ", "1234567"},
        {"\xd9\xa3", ""},  // ARABIC-INDIC DIGIT THREE is not an ASCII digit
        {"²³", ""},
    };
    for (const auto& [texto, esperado] : casos) {
        EXPECT_EQ(SoDigitos(texto), esperado) << texto;
    }
}

}  // namespace
}  // namespace zmv::base

namespace zmv::base {
namespace {

TEST(InteiroDoTexto, OnlyAWholeNumberWithBlanksAround) {
    // 2147483647 is the largest signed 32-bit value, so the next number gives nothing although the
    // return type could hold it. A point isn't a thousands mark here: 1.000 is refused, where
    // TextoParaNumero would read 1000.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> casos = {
        {"1000104", 1000104},
        {" 1000104 ", 1000104},
        {"+12", 12},
        {"-5", -5},
        {"", std::nullopt},
        {"12,5", std::nullopt},
        {"12a", std::nullopt},
        {"1.000", std::nullopt},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
    };
    for (const auto& [texto, esperado] : casos) {
        EXPECT_EQ(inteiroDoTexto(texto), esperado) << texto;
    }
}

}  // namespace
}  // namespace zmv::base

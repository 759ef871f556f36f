// Snapping to the standard values and the minimum-price refusal, as tables
// of cases on the ladder the clerks know: 9,90 10,90 12,90 14,90.
#include "regras/precos_padrao.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "worksheet/TFormPrincipal.h"
#include "worksheet/tests/ambiente_de_teste.h"

namespace zmv::worksheet {
namespace {

using regras::AjustarPrecoPadrao;
using regras::RecusaPrecoMinimo;

const std::vector<double> kDegraus = {9.90, 10.90, 12.90, 14.90};

TEST(AjustarPrecoPadrao, SnapsToTheNearestValueApartFromTheReference) {
    struct Caso {
        double candidato;
        double referencia;
        double esperado;
    };
    const Caso casos[] = {
        {11.90, 0, 12.90},  // a tie goes to the higher value
        {11.40, 0, 10.90},
        {11.41, 0, 10.90},
        {11.91, 0, 12.90},
        {11.40, 10.90, 12.90},  // lo equals the reference: hi
        {12.90, 12.90, 14.90},  // lo = hi = reference: the next value
        {10.90, 0, 10.90},      // a standard value stays
        {10.90, 10.90, 12.90},
        {12.00, 10.90, 12.90},
        {10.00, 13.00, 12.90},  // raised to the reference, then snapped
        {11.00, 12.90, 14.90},  // raised onto the reference, which it must leave
        {14.00, 14.90, 14.90},  // the reference is the last value: it stays
        {9.50, 0, 9.50},        // not above the smallest value
        {9.90, 0, 9.90},
        {9.50, 12.90, 9.50},  // tested before the raise
        {15.00, 0, 15.00},    // not below the largest value
        {14.90, 0, 14.90},
        {-3.00, 0, -3.00},
        // A reference above every value: the raised candidate comes back.
        {10.00, 20.00, 20.00},
        // A hair above a standard value finds the value itself.
        {std::nextafter(10.90, 99.0), 10.90, 12.90},
        {std::nextafter(10.90, 99.0), 0, 10.90},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(AjustarPrecoPadrao(kDegraus, true, c.candidato, c.referencia), c.esperado)
            << c.candidato << " ref " << c.referencia;
    }
}

TEST(AjustarPrecoPadrao, SwitchedOffOrWithoutValuesTheCandidateStays) {
    for (const double x : {11.40, 11.90, 12.90, 100.0}) {
        EXPECT_EQ(AjustarPrecoPadrao(kDegraus, false, x, 12.90), x);
        EXPECT_EQ(AjustarPrecoPadrao({}, true, x, 12.90), x);
    }
}

TEST(AjustarPrecoPadrao, ALadderWithASingleValueOrUnevenSteps) {
    const std::vector<double> um = {10.0};
    EXPECT_EQ(AjustarPrecoPadrao(um, true, 10.0, 10.0), 10.0);
    EXPECT_EQ(AjustarPrecoPadrao(um, true, 9.0, 0), 9.0);
    EXPECT_EQ(AjustarPrecoPadrao(um, true, 11.0, 0), 11.0);

    const std::vector<double> escada = {1.0, 2.0, 5.0, 10.0, 20.0};
    EXPECT_EQ(AjustarPrecoPadrao(escada, true, 3.5, 0), 5.0);  // tie: higher
    EXPECT_EQ(AjustarPrecoPadrao(escada, true, 3.49, 0), 2.0);
    EXPECT_EQ(AjustarPrecoPadrao(escada, true, 3.49, 2.0), 5.0);
    EXPECT_EQ(AjustarPrecoPadrao(escada, true, 5.0, 5.0), 10.0);
    EXPECT_EQ(AjustarPrecoPadrao(escada, true, 6.0, 4.0), 5.0);
}

// What a FLOAT column hands back for 21,17 and 8,30.
const double kMinimoSimples1 = static_cast<double>(21.17F);
const double kMinimoSimples2 = static_cast<double>(8.30F);

TEST(RecusaPrecoMinimo, TheFirstPriceBelowItsMinimumIsNamed) {
    struct Caso {
        bool ligado;
        double minimo1, minimo2;
        const char* tabela;
        double p1, p2, p3, p4;
        std::optional<std::string> mensagem;
    };
    const auto msg = [](int n, const char* tabela, const char* p, const char* m) {
        return std::optional<std::string>("O preço " + std::to_string(n) + " da tabela " + tabela +
                                          " não pode ser menor que o preço mínimo: " + p + " < " +
                                          m);
    };
    const Caso casos[] = {
        {true, 10, 0, "NORMAL", 9.99, 20, 20, 20, msg(1, "NORMAL", "9,99", "10,00")},
        {true, 10, 0, "NORMAL", 10, 9.99, 20, 20, msg(2, "NORMAL", "9,99", "10,00")},
        {true, 10, 0, "NORMAL", 10, 10, 10, 10, std::nullopt},
        {true, 10, 0, "NORMAL", 9, 9, 9, 9, msg(1, "NORMAL", "9,00", "10,00")},
        // Price 1 has no minimum of its own; prices 2 to 4 are checked by 8.
        {true, 0, 8, "NORMAL", 0.01, 8, 8, 8, std::nullopt},
        {true, 0, 8, "NORMAL", 0.01, 20, 7.5, 20, msg(3, "NORMAL", "7,50", "8,00")},
        {true, 0, 8, "NORMAL", 0.01, 20, 20, 7.99, msg(4, "NORMAL", "7,99", "8,00")},
        {true, 12, 8, "70.000", 12, 8, 8, 7, msg(4, "70.000", "7,00", "8,00")},
        {true, 1500, 0, "50.000", 1234.5, 0, 0, 0, msg(1, "50.000", "1.234,50", "1.500,00")},
        {true, 0, 0, "NORMAL", 0, 0, 0, 0, std::nullopt},
        {false, 10, 8, "NORMAL", 1, 1, 1, 1, std::nullopt},
        // Minimums kept in single precision (21,17 read as 21,1700000763…,
        // 8,30 as 8,3000001907…): a price equal to its minimum passes, one a
        // cent below is refused against the minimum as shown.
        {true, kMinimoSimples1, kMinimoSimples2, "NORMAL", 21.17, 8.30, 8.30, 8.30, std::nullopt},
        {true, kMinimoSimples1, kMinimoSimples2, "NORMAL", 21.16, 8.30, 8.30, 8.30,
         msg(1, "NORMAL", "21,16", "21,17")},
        {true, kMinimoSimples1, kMinimoSimples2, "NORMAL", 21.17, 8.30, 8.29, 8.30,
         msg(3, "NORMAL", "8,29", "8,30")},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(
            RecusaPrecoMinimo(c.ligado, c.minimo1, c.minimo2, c.tabela, c.p1, c.p2, c.p3, c.p4),
            c.mensagem)
            << c.tabela << ' ' << c.p1 << '/' << c.p2 << '/' << c.p3 << '/' << c.p4;
    }
}

// The worksheet's check: the product's minimums, the switch, the message in
// a plain message box titled with the worksheet's caption.
TEST(VerificarPrecoMinimo, TheWorksheetShowsTheRefusalAndHonoursTheSwitch) {
    testing::AmbienteDeTeste amb;
    TFormPrincipal f{amb.ambiente};
    f.definirTitulo("Cálculo de Preços");
    f.Produto.ProdPrecoMinimo = 10;
    f.Produto.ProdPrecoMinimo2 = 0;
    EXPECT_TRUE(f.VerificarPrecoMinimo("NORMAL", 10, 10, 10, 10));
    EXPECT_TRUE(amb.dialogos.registros.empty());

    EXPECT_FALSE(f.VerificarPrecoMinimo("NORMAL", 9.99, 20, 20, 20));
    ASSERT_EQ(amb.dialogos.registros.size(), 1u);
    EXPECT_EQ(amb.dialogos.registros[0].tipo, "plain");
    EXPECT_EQ(amb.dialogos.registros[0].titulo, "Cálculo de Preços");
    EXPECT_EQ(amb.dialogos.registros[0].texto,
              "O preço 1 da tabela NORMAL não pode ser menor que o preço mínimo: 9,99 < 10,00");

    f.marcar("ePrecoMinimo", false);
    EXPECT_TRUE(f.VerificarPrecoMinimo("NORMAL", 1, 1, 1, 1));
    EXPECT_EQ(amb.dialogos.registros.size(), 1u);
}

}  // namespace
}  // namespace zmv::worksheet

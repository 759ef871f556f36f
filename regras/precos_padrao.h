#pragma once
// The chain's standard price values and the product's minimum prices, as
// rules over plain values; the worksheet hands in its switches ("Preço
// Padrão", "Preço Mínimo"), its list and the product's minimums.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zmv::regras {

// Snaps candidate `x` to the standard values `tbPrecosPadrao` (distinct,
// ascending, as read from VALORES_PADRAO), keeping it apart from `r`, the
// price before it in its chain (0 when there is none):
//  1. switched off ("Preço Padrão" unticked): x;
//  2. x not above the first value, or 3. not below the last one: x;
//  4. x below r: x := r;
//  5. lo/hi: the largest value <= x and the smallest >= x, x taken as its
//     15-significant-digit text reads;
//  6. the nearer of lo and hi, an exact tie going to hi;
//  7. when r is not 0 and the choice equals r: hi if the choice was lo,
//     otherwise the value after hi (hi itself when hi is the last value).
// Steps 2 and 3 look at x before step 4 raises it. When step 4 raises x
// above every value (a reference above the last value, a candidate below
// it) there is no hi and the raised x is returned, as step 3 leaves prices
// above the list.
double AjustarPrecoPadrao(std::span<const double> tbPrecosPadrao, bool precoPadrao, double x,
                          double r);

// The standard values and the "Preço Padrão" switch together.
struct PrecosPadrao {
    std::span<const double> valores;
    bool ligado = true;
    double ajustar(double x, double r) const { return AjustarPrecoPadrao(valores, ligado, x, r); }
};

// The refusal of four prices of table `tabela` ("NORMAL", "50.000", …) by
// the product's minimum prices: `minimo1` bounds price 1, `minimo2` prices 2
// to 4 (0: `minimo1` bounds them too; both 0: no minimum). The message of
// the first price below its minimum, amounts as "###,##0.00":
//   O preço 1 da tabela NORMAL não pode ser menor que o preço mínimo: 9,99 < 10,00
// Nothing when the prices may be saved or the check is switched off
// ("Preço Mínimo" unticked).
std::optional<std::string> RecusaPrecoMinimo(bool precoMinimo, double minimo1, double minimo2,
                                             std::string_view tabela, double p1, double p2,
                                             double p3, double p4);

}  // namespace zmv::regras

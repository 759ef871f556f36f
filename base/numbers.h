#pragma once
// Numbers as the clerk sees and types them: decimal comma, thousands point,
// rounding done on the decimal value a double really holds.
//
// Every rounding here works on the exact decimal expansion of the stored
// double, so 2.675 (stored as 2.67499999999999982236431605997495353221893310546875)
// rounds down to 2.67, while 0.125 (stored exactly) is a true half.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zmv::base {

// Rounds to `casas` decimals, halves away from zero. Returns the double
// nearest to the rounded decimal, i.e. the number the rounded text shows.
// A negative `casas` counts as 0; NaN and infinities come back unchanged.
double arredondar(double valor, int casas);

// Rounds to `casas` decimals, halves to the even digit (margins).
double arredondarMeioPar(double valor, int casas);

// Display with a Delphi-style pattern: "#,###,##0", "#,###,##0.00", "#,##0.00",
// "###,##0.00", "#,###,##0.0", "#,###,###,###", "0.00" and the like.
//  - before the '.': each '0' is a digit always shown, each '#' a digit shown
//    only when significant; a ',' anywhere there turns thousands grouping on
//    (grouping covers all digits, not only as many as the pattern spells);
//  - after the '.': each '0' is a decimal always shown, each '#' a decimal
//    shown only when not a trailing zero.
// A value that rounds to zero shows no minus sign.
std::string formatarNumero(double valor, std::string_view padrao);

// The text of a worksheet numeric field: `casas` decimals (halves away from
// zero), decimal comma, thousands points when `milhar`.
std::string formatarCasas(double valor, int casas, bool milhar);

// Reads a number as displayed: blanks around it ignored, every '.' dropped
// (thousands), ',' as the decimal separator, a trailing ',' ignored. Empty
// text, a lone "-" and anything else that is not a number give 0.
double TextoParaNumero(std::string_view texto);

// Only the ASCII digits of the text, in order.
std::string SoDigitos(std::string_view texto);

// A whole number written in the text, blanks around it and a leading "+"
// allowed; nothing otherwise (also when it does not fit in 32 bits, as a
// product code never does).
std::optional<std::int64_t> inteiroDoTexto(std::string_view texto);

}  // namespace zmv::base

#pragma once
// What the workbook import and the batch grid make of a cell: its text, a
// blank, a decimal written with the comma, a product code and a price.
// Whatever a cell holds, these give a value the list and the worksheet's
// fields can hold, or nothing (the import reports the row).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "batch/planilha.h"

namespace zmv::batch {

// A cell's text: numbers with the decimal comma (shortest form).
std::string textoDaCelula(const ValorCelula& v);

// Blank: empty, an empty (or blanks-only) text, or the number zero.
bool celulaEmBranco(const ValorCelula& v);

// A decimal written with the decimal comma: optional sign, digits, at most
// one comma, blanks around it, and at most 15 significant digits (what a
// double and a numeric field show exactly). Nothing for anything else.
std::optional<double> decimalDoTexto(std::string_view texto);

// The product code of a code cell: a number cell holding a whole number
// from 0 to 2147483647, or a text of such a number. Nothing for anything
// else (a fraction, a number past the largest code, NaN or infinity).
std::optional<std::int64_t> codigoDaCelula(const ValorCelula& v);

// A price cell: a number cell or a decimal text, whose value a money field
// shows exactly (finite, at most 9 999 999 999 999,99 either way). Nothing
// for anything else. A blank cell is not asked for (celulaEmBranco).
std::optional<double> precoDaCelula(const ValorCelula& v);

}  // namespace zmv::batch

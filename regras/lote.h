#pragma once
// The batch run's own price rules: the promotion label a run writes into
// Tabela, the prices of price-only mode (derived from one new price 2, or
// six given prices completed by the current ones) and the quantity of a
// list row. Plain values in, plain values out.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zmv::regras {

using SeisPrecos = std::array<double, 6>;

// "INDICAR" when the code is its own reference code; otherwise the table
// of the code's range ("50000" … "90000"); empty outside every range.
std::string_view PromocaoDoLote(std::int64_t codigo, std::int64_t codRef);

// A price as the run writes it: the value over 0,01 rounded to a whole
// number of cents, halves to the even one.
double PrecoDoLote(double valor);

// The counter factor of the RUNDEPAL group for a price 2 of `x`: 2.0 below
// 1, stepping down to 1.0 from 90 on.
double FatorBalcaoRD(double x);

// The six prices price-only mode derives from a new price 2 of `x`, each
// rounded as written. Price 2 is x; prices 1, 3 and 4 follow the code's
// table: the normal and the 90 000 tables (the 90 000 variant carries the
// normal prices) x − 4,5 %, x + 2,5 %, x + 5 %; the 50 000 and 80 000
// tables (80 000 carries the 50 000 prices) 0,97·x, x ÷ 0,985, price 3 ÷
// 0,985; 60 000, a one-price table, x for all three; 70 000 x − 1 %,
// 1,01·x, 1,01 · price 3. Prices 5 and 6: x · FatorBalcaoRD(x) and 1,1 ·
// price 5 in the RUNDEPAL group, price 4 and 1,05 · price 4 elsewhere.
// Nothing for a code outside 1 000 000 – 9 999 999 or an x not above 0:
// no price is made up.
std::optional<SeisPrecos> PrecosDerivadosLote(std::int64_t codigo, double x, bool grupoRD);

// Six given prices, each not above 0 replaced by the current one; nothing
// when a price is still not above 0 (no zero is ever written), otherwise
// the six rounded as written (a price that rounds to 0,00 counts as
// missing).
std::optional<SeisPrecos> PrecosIndividuaisLote(const SeisPrecos& novos, const SeisPrecos& atuais);

// A row's quantity text as a whole number: 0 when it is not one.
std::int64_t QuantidadeDoLote(std::string_view texto);

}  // namespace zmv::regras

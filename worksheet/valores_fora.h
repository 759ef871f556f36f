#pragma once
// The out-of-state prices (vlrFora1 … vlrFora4, the product's Pomarel1 …
// Pomarel4): which store may edit them, how the second one derives the
// others, and where the promotion area shows a variant's prices.
#include <cstdint>
#include <string_view>

namespace zmv::worksheet {

// Only MIROLAG edits them, and only for normal products (1 000 000 –
// 4 999 999); everywhere else they are read-only.
bool ValoresForaEditaveis(std::string_view loja, std::int64_t codigo);

// From the 30-day out-of-state price v: cash v − v × 4.5 / 100, 30/60 days
// v × 2.5 / 100 + v, 30/60/90 days v × 5 / 100 + v (not snapped).
struct ValoresFora {
    double fora1 = 0;
    double fora3 = 0;
    double fora4 = 0;
};
ValoresFora DerivarValoresFora(double fora2);

// Where a variant's code and prices go in the promotion area: the code label
// and the value fields of its table (`preco2` only for table 60 000, empty
// otherwise). nullptr for codes below 5 000 000.
struct DestinoFora {
    std::string_view rotulo;
    std::string_view preco1;
    std::string_view preco2;
};
const DestinoFora* DestinoForaDe(std::int64_t codigo);

}  // namespace zmv::worksheet

#pragma once
// The out-of-state prices (vlrFora1 … vlrFora4, the product's Pomarel1 …
// Pomarel4): which store may edit them and how the second one derives the
// others.
#include <cstdint>
#include <string_view>

namespace zmv::regras {

// Editable at the store whose row says so, and only for normal products
// (1 000 000 – 4 999 999); everywhere else they are read-only. `loja` is the
// list form of the store key.
bool ValoresForaEditaveis(std::string_view loja, std::int64_t codigo);

// From the 30-day out-of-state price v: cash v − v × 4.5 / 100, 30/60 days
// v × 2.5 / 100 + v, 30/60/90 days v × 5 / 100 + v (not snapped).
struct ValoresFora {
    double fora1 = 0;
    double fora3 = 0;
    double fora4 = 0;
};
ValoresFora DerivarValoresFora(double fora2);

}  // namespace zmv::regras

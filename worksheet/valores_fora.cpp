/*
 * Looks up a code's promotion-area destination by its millions, returning a pointer into one
 * static table.
 */
#include "worksheet/valores_fora.h"

#include <array>

namespace zmv::worksheet {
namespace {

// Order matters: the position is the code's millions minus 5.
constexpr std::array<DestinoFora, 5> kDestinos = {{
    {"Label84", "eVlr50", ""},
    {"Label90", "eVlr60", "eVlr602"},
    {"Label106", "eVlr70", ""},
    {"Label118", "eVlr80", ""},
    {"Label121", "eVlr90", ""},
}};

}  // namespace

const DestinoFora* DestinoForaDe(std::int64_t codigo) {
    if (codigo < 5'000'000) {
        return nullptr;
    }
    // Without this, 12 345 678 would index entry 7 of five.
    if (codigo >= 9'000'000) {
        return &kDestinos[4];
    }
    // 7 234 567 gives 7 - 5 = 2, Label106.
    return &kDestinos[static_cast<std::size_t>(codigo / 1'000'000 - 5)];
}

}  // namespace zmv::worksheet

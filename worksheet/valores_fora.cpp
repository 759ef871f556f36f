#include "worksheet/valores_fora.h"

#include <array>

namespace zmv::worksheet {
namespace {

constexpr std::array<DestinoFora, 5> kDestinos = {{
    {"Label84", "eVlr50", ""},
    {"Label90", "eVlr60", "eVlr602"},
    {"Label106", "eVlr70", ""},
    {"Label118", "eVlr80", ""},
    {"Label121", "eVlr90", ""},
}};

}  // namespace

bool ValoresForaEditaveis(std::string_view loja, std::int64_t codigo) {
    return loja == "MIROLAG" && codigo >= 1'000'000 && codigo <= 4'999'999;
}

ValoresFora DerivarValoresFora(double fora2) {
    const double v = fora2;
    return ValoresFora{v - v * 4.5 / 100, v * 2.5 / 100 + v, v * 5 / 100 + v};
}

const DestinoFora* DestinoForaDe(std::int64_t codigo) {
    if (codigo < 5'000'000) {
        return nullptr;
    }
    if (codigo >= 9'000'000) {
        return &kDestinos[4];
    }
    return &kDestinos[static_cast<std::size_t>(codigo / 1'000'000 - 5)];
}

}  // namespace zmv::worksheet

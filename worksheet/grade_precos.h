#pragma once
// The price grid's fields, row by row: the prices being set ("Calculado"),
// the chosen store's current prices ("Atual"), the headquarters' ("Vardin")
// and the out-of-state prices ("Valor p/ fora", rows 1 to 4).
#include <array>
#include <string_view>

namespace zmv::worksheet {

inline constexpr std::array<std::string_view, 6> kPrecosCalculados = {
    "VlCalculado1", "VlCalculado2", "VlCalculado3", "VlCalculado4", "VlBalcao5", "VlBalcao6",
};
inline constexpr std::array<std::string_view, 6> kPrecosAtuais = {
    "vlAtual1", "vlAtual2", "vlAtual3", "vlAtual4", "VlAtual5", "VlAtual6",
};
inline constexpr std::array<std::string_view, 6> kPrecosVardin = {
    "vlVardin1", "vlVardin2", "vlVardin3", "vlVardin4", "VlVardin5", "VlVardin6",
};
inline constexpr std::array<std::string_view, 4> kValoresFora = {
    "vlrFora1",
    "vlrFora2",
    "vlrFora3",
    "vlrFora4",
};

}  // namespace zmv::worksheet

#pragma once
// Where the promotion area shows a variant's prices, in the state or out of
// it (the rules of the out-of-state prices are regras/valores_fora.h).
#include <cstdint>
#include <string_view>

namespace zmv::worksheet {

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

/*
 * Reads the editing right from the store's row, so a store without one may not edit, and derives
 * unrounded prices: 100 gives 95.5, 102.5 and 105.
 */
#include "regras/valores_fora.h"

#include "regras/lojas.h"

namespace zmv::regras {

bool ValoresForaEditaveis(std::string_view loja, std::int64_t codigo) {
    const Loja* l = lojaDaLista(loja);
    return l != nullptr && l->editaValoresFora && codigo >= 1'000'000 && codigo <= 4'999'999;
}

ValoresFora DerivarValoresFora(double fora2) {
    const double v = fora2;
    return ValoresFora{v - v * 4.5 / 100, v * 2.5 / 100 + v, v * 5 / 100 + v};
}

}  // namespace zmv::regras

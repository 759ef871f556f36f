/*
 * Store key lookups on top of acharLoja: an unknown key throws in chaveDiretorio but merely counts
 * as outside the group in ehGrupoRD.
 */
#include "stores/lojas.h"

#include <stdexcept>
#include <string>

namespace zmv::stores {

std::string_view chaveDiretorio(std::string_view chave) {
    const Loja* loja = acharLoja(chave);
    if (loja == nullptr) {
        throw std::invalid_argument("Loja desconhecida: " + std::string(chave));
    }
    return loja->chaveDiretorio;
}

bool ehGrupoRD(std::string_view chave) {
    const Loja* loja = acharLoja(chave);
    return loja != nullptr && loja->grupoRD;
}

}  // namespace zmv::stores

#pragma once
// The stores as the directory and the store choice see them: the one table
// of the stores is regras/lojas.h; here only what looking up the directory
// needs besides.
#include <string_view>

#include "regras/lojas.h"

namespace zmv::stores {

using regras::acharLoja;
using regras::chavesDaLista;
using regras::Loja;
using regras::lojas;

// The directory form of a store key (either form accepted). Throws
// std::invalid_argument for a key that names no store.
std::string_view chaveDiretorio(std::string_view chave);

// The store is in the RD group; false for a key that names no store.
bool ehGrupoRD(std::string_view chave);

}  // namespace zmv::stores

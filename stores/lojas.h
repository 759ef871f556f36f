#pragma once
// The chain's thirteen stores, in the order of the store list, with the
// spelling each one has in dbconfig.ini, the folder of its database under
// the server's d:\zmv\lojas, and whether it belongs to the RD group.
//
// Two stores are spelled differently in the list and in the directory:
// DORNAÇA / DORNACA and MIROLAG / MIROLA. Looking up the directory (and
// handing a store to the batch window) uses the directory form; store
// rules, messages and the footer use the list form.
#include <span>
#include <string_view>

namespace zmv::stores {

struct Loja {
    std::string_view chave;           // as shown in the store list (UTF-8)
    std::string_view chaveDiretorio;  // key in dbconfig.ini
    std::string_view pasta;           // folder under d:\zmv\lojas; empty for VARDIN
    bool grupoRD;                     // LojaGrupoRD is set when this store is chosen
};

// Every store, in list order.
std::span<const Loja> lojas();

// The store keys of the list, in list order.
std::span<const std::string_view> chavesDaLista();

// The store of a key in either form, list or directory, spelled exactly;
// nullptr for a key that names no store.
const Loja* acharLoja(std::string_view chave);

// The directory form of a store key (either form accepted). Throws
// std::invalid_argument for a key that names no store.
std::string_view chaveDiretorio(std::string_view chave);

// The store is RUNDEPAL, RD-PENTOR or RDK-1; false for a key that names no
// store.
bool ehGrupoRD(std::string_view chave);

}  // namespace zmv::stores

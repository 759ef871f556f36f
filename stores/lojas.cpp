#include "stores/lojas.h"

#include <array>
#include <stdexcept>
#include <string>

namespace zmv::stores {
namespace {

// The one table of the stores. A store added here shows in the list, gets a
// directory entry read from dbconfig.ini and a built-in default.
constexpr std::array<Loja, 13> kLojas{{
    {"VARDIN", "VARDIN", "", false},
    {"KELMARO", "KELMARO", "brevanoi", false},
    {"DORNAÇA", "DORNACA", "dornaca", false},
    {"TIMBALO", "TIMBALO", "timbalo", false},
    {"MIROLAG", "MIROLA", "mirolag", false},
    {"SOVEL", "SOVEL", "sovel", false},
    {"RUNDEPAL", "RUNDEPAL", "rundepal", true},
    {"RD-MIROLA", "RD-MIROLA", "rd-mirola", false},
    {"RD-PENTOR", "RD-PENTOR", "rd-pentor", true},
    {"RDK-1", "RDK-1", "rdk-1", true},
    {"RDT-1", "RDT-1", "rdt-1", false},
    {"GAVENTO", "GAVENTO", "gavento", false},
    {"TALUSSO", "TALUSSO", "talusso", false},
}};

constexpr std::array<std::string_view, kLojas.size()> kChavesDaLista = [] {
    std::array<std::string_view, kLojas.size()> chaves{};
    for (std::size_t i = 0; i < kLojas.size(); ++i) {
        chaves[i] = kLojas[i].chave;
    }
    return chaves;
}();

}  // namespace

std::span<const Loja> lojas() {
    return kLojas;
}

std::span<const std::string_view> chavesDaLista() {
    return kChavesDaLista;
}

const Loja* acharLoja(std::string_view chave) {
    for (const Loja& loja : kLojas) {
        if (loja.chave == chave || loja.chaveDiretorio == chave) {
            return &loja;
        }
    }
    return nullptr;
}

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

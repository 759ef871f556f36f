#pragma once
// A worksheet read into memory by one of the readers: only the cells that
// hold a value, by row and column (both 1-based).
#include <cstdint>
#include <unordered_map>

#include "batch/planilha.h"

namespace zmv::batch::detail {

class AbaEmMemoria final : public Aba {
  public:
    void definir(int linha, int coluna, ValorCelula v);
    ValorCelula valor(std::string_view referencia) const override;
    int ultimaLinha() const override { return ultimaLinha_; }

  private:
    static std::uint64_t chave(int linha, int coluna) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(linha)) << 32U) |
               static_cast<std::uint32_t>(coluna);
    }
    std::unordered_map<std::uint64_t, ValorCelula> celulas_;
    int ultimaLinha_ = 0;
};

// "dd/mm/yyyy", with " hh:mm:ss" when the time is not midnight.
std::string textoDeDataHora(int ano, int mes, int dia, int hora, int minuto, int segundo);

}  // namespace zmv::batch::detail

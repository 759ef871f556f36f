#pragma once
// A worksheet numeric field as a plain value: assigning rounds to the
// field's decimals exactly as writing the field does (halves away from zero
// on the stored double's exact decimal), so every later step reads the
// rounded value; a value that was only read keeps what the text showed.
#include "base/numbers.h"

namespace zmv::regras {

// A value that cannot be written (a division by zero, an overflow): the run
// that computed it ends there.
struct ValorInvalido {};

class Campo {
  public:
    explicit constexpr Campo(int casas) : casas_(casas) {}

    // The value the field shows, as read: not rounded again.
    void carregar(double valor) { valor_ = valor; }
    Campo& operator=(double valor);
    operator double() const { return valor_; }  // NOLINT(google-explicit-constructor)

    int casas() const { return casas_; }
    // Assigned since it was loaded: the worksheet writes it back.
    bool escrito() const { return escrito_; }

    // Locking and releasing as the steps do it; the last one counts.
    enum class Trava { Mantida, Travada, Liberada };
    void travar() { trava_ = Trava::Travada; }
    void liberar() { trava_ = Trava::Liberada; }
    Trava trava() const { return trava_; }

  private:
    double valor_ = 0;
    int casas_;
    bool escrito_ = false;
    Trava trava_ = Trava::Mantida;
};

}  // namespace zmv::regras

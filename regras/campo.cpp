/*
 * Rounds and marks each assigned value; NaN or infinity throws before the field changes.
 */
#include "regras/campo.h"

#include <cmath>

namespace zmv::regras {

Campo& Campo::operator=(double valor) {
    if (!std::isfinite(valor)) {
        throw ValorInvalido{};
    }
    valor_ = base::arredondar(valor, casas_);
    escrito_ = true;
    return *this;
}

}  // namespace zmv::regras

// Workbook cells into the import's conversions: whatever a cell holds (any
// double, NaN and infinities included, any text), a code is one of the
// product codes' range, a price is one a money field shows exactly, and a
// cell reference names a real cell or none.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "batch/celulas.h"
#include "batch/planilha.h"
#include "forms/formulario.h"
#include "fuzz/exigir.h"

using zmv::fuzz::exigir;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace zmv::batch;
    if (tamanho == 0) {
        return 0;
    }
    const std::string_view resto(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
    ValorCelula celula;
    switch (dados[0] % 3) {
        case 0:
            break;
        case 1: {
            double x = 0;
            std::memcpy(&x, resto.data(), std::min(sizeof x, resto.size()));
            celula = x;
            break;
        }
        default:
            celula = std::string(resto);
            break;
    }

    const std::string texto = textoDaCelula(celula);
    static_cast<void>(celulaEmBranco(celula));
    if (const auto codigo = codigoDaCelula(celula)) {
        exigir(*codigo >= 0 && *codigo <= 2147483647);
    }
    if (const auto preco = precoDaCelula(celula)) {
        exigir(std::isfinite(*preco));
        const std::string mostrado = zmv::base::formatarCasas(*preco, 2, true);
        exigir(zmv::forms::digitosSignificativos(mostrado) <=
               zmv::forms::kMaximoDigitosSignificativos);
        exigir(zmv::base::TextoParaNumero(mostrado) == zmv::base::arredondar(*preco, 2));
    }
    if (const auto d = decimalDoTexto(texto)) {
        exigir(std::isfinite(*d));
    }
    if (const auto e = enderecoDe(resto)) {
        exigir(e->linha >= 1 && e->coluna >= 1);
    }
    return 0;
}

// TextoParaNumero and the number displays: whatever the text, reading gives
// a finite number, and a value shown with a field's decimals reads back as
// exactly that value rounded (what every later step of a calculation sees).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/numbers.h"
#include "fuzz/exigir.h"

namespace {

using zmv::fuzz::exigir;

constexpr std::string_view kPadroes[] = {"#,###,##0",   "#,###,##0.00",  "#,##0.00", "###,##0.00",
                                         "#,###,##0.0", "#,###,###,###", "0.00",     "0.####"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    if (tamanho == 0) {
        return 0;
    }
    const int casas = dados[0] % 5;
    const bool milhar = (dados[0] & 0x80U) != 0;
    const std::string_view texto(reinterpret_cast<const char*>(dados + 1), tamanho - 1);

    const double valor = zmv::base::TextoParaNumero(texto);
    exigir(std::isfinite(valor));

    const std::string mostrado = zmv::base::formatarCasas(valor, casas, milhar);
    exigir(zmv::base::TextoParaNumero(mostrado) == zmv::base::arredondar(valor, casas));
    exigir(zmv::base::arredondarMeioPar(valor, casas) ==
           zmv::base::TextoParaNumero(zmv::base::formatarCasas(
               zmv::base::arredondarMeioPar(valor, casas), casas, milhar)));
    for (const std::string_view padrao : kPadroes) {
        static_cast<void>(zmv::base::formatarNumero(valor, padrao));
    }

    if (const auto inteiro = zmv::base::inteiroDoTexto(texto)) {
        exigir(*inteiro >= INT32_MIN && *inteiro <= INT32_MAX);
    }
    static_cast<void>(zmv::base::SoDigitos(texto));
    return 0;
}

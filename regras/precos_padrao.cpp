#include "regras/precos_padrao.h"

#include <array>
#include <charconv>
#include <optional>
#include <system_error>

#include "base/numbers.h"

namespace zmv::regras {
namespace {

// x as its text with 15 significant digits reads back: the neighbours are
// looked up with that number, so a candidate a rounding error away from a
// standard value finds the value itself.
double comQuinzeDigitos(double x) {
    std::array<char, 64> texto{};
    const auto escrito =
        std::to_chars(texto.data(), texto.data() + texto.size(), x, std::chars_format::general, 15);
    double lido = x;
    if (escrito.ec == std::errc()) {
        std::from_chars(texto.data(), escrito.ptr, lido);
    }
    return lido;
}

}  // namespace

double AjustarPrecoPadrao(std::span<const double> tbPrecosPadrao, bool precoPadrao, double x,
                          double r) {
    if (!precoPadrao || tbPrecosPadrao.empty()) {
        return x;
    }
    if (!(x > tbPrecosPadrao.front()) || !(x < tbPrecosPadrao.back())) {
        return x;
    }
    if (x < r) {
        x = r;
    }
    const double busca = comQuinzeDigitos(x);
    std::optional<double> lo;
    std::optional<double> hi;
    for (const double v : tbPrecosPadrao) {
        if (v <= busca && (!lo || v > *lo)) {
            lo = v;
        }
        if (v >= busca && (!hi || v < *hi)) {
            hi = v;
        }
    }
    if (!hi) {
        return x;
    }
    if (!lo) {  // only when x was raised onto the first value's digits
        lo = hi;
    }
    double s = (x - *lo < *hi - x) ? *lo : *hi;
    if (r != 0 && s == r) {
        if (s != *hi) {
            s = *hi;
        } else {
            std::optional<double> depois;
            for (const double v : tbPrecosPadrao) {
                if (v > *hi && (!depois || v < *depois)) {
                    depois = v;
                }
            }
            s = depois.value_or(*hi);
        }
    }
    return s;
}

std::optional<std::string> RecusaPrecoMinimo(bool precoMinimo, double minimo1, double minimo2,
                                             std::string_view tabela, double p1, double p2,
                                             double p3, double p4) {
    if (!precoMinimo) {
        return std::nullopt;
    }
    // A minimum is a price, compared as the message shows it: to the cent. A
    // single-precision column hands 21,17 back as 21,1700000763…, which would
    // refuse a price of 21,17 with "21,17 < 21,17".
    minimo1 = base::arredondar(minimo1, 2);
    minimo2 = base::arredondar(minimo2, 2);
    if (minimo1 == 0 && minimo2 == 0) {
        return std::nullopt;
    }
    if (minimo2 == 0) {
        minimo2 = minimo1;
    }
    const auto recusa = [&](int preco, double valor, double minimo) {
        return "O preço " + std::to_string(preco) + " da tabela " + std::string(tabela) +
               " não pode ser menor que o preço mínimo: " +
               base::formatarNumero(valor, "###,##0.00") + " < " +
               base::formatarNumero(minimo, "###,##0.00");
    };
    if (p1 < minimo1) {
        return recusa(1, p1, minimo1);
    }
    if (p2 < minimo2) {
        return recusa(2, p2, minimo2);
    }
    if (p3 < minimo2) {
        return recusa(3, p3, minimo2);
    }
    if (p4 < minimo2) {
        return recusa(4, p4, minimo2);
    }
    return std::nullopt;
}

}  // namespace zmv::regras

/*
 * Turns the variant a cell holds into text, a blank test, a decimal, a code or a price. The
 * functions ask which alternative is present and take numbers and texts by separate paths,
 * trimming blanks before a text is parsed. Values that do not qualify come back as nullopt instead
 * of being rounded or clamped.
 */
#include "batch/celulas.h"

#include <cmath>
#include <variant>

#include "base/numbers.h"
#include "base/texto.h"
#include "batch/lista.h"
#include "forms/formulario.h"

namespace zmv::batch {
namespace {

// The largest price a money field (two decimals) shows exactly.
constexpr double kMaiorPreco = 9999999999999.99;

}  // namespace

std::string textoDaCelula(const ValorCelula& v) {
    if (const auto* n = std::get_if<double>(&v)) {
        return numeroCurto(*n);
    }
    if (const auto* t = std::get_if<std::string>(&v)) {
        return *t;
    }
    return {};
}

bool celulaEmBranco(const ValorCelula& v) {
    if (std::holds_alternative<std::monostate>(v)) {
        return true;
    }
    if (const auto* n = std::get_if<double>(&v)) {
        // Negative zero compares equal to 0 and is blank too; NaN does not, so it counts as
        // filled.
        return *n == 0;
    }
    return base::semBrancosNasPontas(std::get<std::string>(v)).empty();
}

std::optional<double> decimalDoTexto(std::string_view texto) {
    const std::string t = base::semBrancosNasPontas(texto);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        ++i;
    }
    bool digitos = false;
    bool virgula = false;
    // So "-,5" and "5," pass this loop, while "1,2,3" and "1.234" are refused at the second comma
    // and at the point.
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') {
            digitos = true;
        } else if (t[i] == ',' && !virgula) {
            virgula = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digitos || forms::digitosSignificativos(t) > forms::kMaximoDigitosSignificativos) {
        return std::nullopt;
    }
    return base::TextoParaNumero(t);
}

std::optional<std::int64_t> codigoDaCelula(const ValorCelula& v) {
    if (const auto* n = std::get_if<double>(&v)) {
        // The range is negated so that NaN, which fails both comparisons, is refused, and it comes
        // before the cast, which is undefined for a double out of range. 12.0 gives 12; 12.5
        // differs from its floor.
        if (!(*n >= 0 && *n <= 2147483647.0) || std::floor(*n) != *n) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(*n);
    }
    if (const auto* t = std::get_if<std::string>(&v)) {
        const auto codigo = base::inteiroDoTexto(base::semBrancosNasPontas(*t));
        if (!codigo || *codigo < 0) {
            return std::nullopt;
        }
        return codigo;
    }
    return std::nullopt;
}

std::optional<double> precoDaCelula(const ValorCelula& v) {
    std::optional<double> preco;
    if (const auto* n = std::get_if<double>(&v)) {
        preco = *n;
    } else if (const auto* t = std::get_if<std::string>(&v)) {
        preco = decimalDoTexto(*t);
    }
    // An empty cell leaves preco unset and ends here; the negated comparison also refuses NaN.
    if (!preco || !(std::fabs(*preco) <= kMaiorPreco)) {
        return std::nullopt;
    }
    return preco;
}

}  // namespace zmv::batch

#include "batch/celulas.h"

#include <cmath>
#include <variant>

#include "base/numbers.h"
#include "batch/lista.h"
#include "forms/formulario.h"

namespace zmv::batch {
namespace {

std::string aparar(std::string_view s) {
    const auto inicio = s.find_first_not_of(" \t\r\n");
    if (inicio == std::string_view::npos) {
        return {};
    }
    const auto fim = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(inicio, fim - inicio + 1));
}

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
        return *n == 0;
    }
    return aparar(std::get<std::string>(v)).empty();
}

std::optional<double> decimalDoTexto(std::string_view texto) {
    const std::string t = aparar(texto);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        ++i;
    }
    bool digitos = false;
    bool virgula = false;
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
        if (!(*n >= 0 && *n <= 2147483647.0) || std::floor(*n) != *n) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(*n);
    }
    if (const auto* t = std::get_if<std::string>(&v)) {
        const auto codigo = base::inteiroDoTexto(aparar(*t));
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
    if (!preco || !(std::fabs(*preco) <= kMaiorPreco)) {
        return std::nullopt;
    }
    return preco;
}

}  // namespace zmv::batch

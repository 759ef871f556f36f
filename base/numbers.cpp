#include "base/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace zmv::base {
namespace {

enum class Desempate { AfastaDoZero, Par };

// A rounded decimal: magnitude digits and sign.
struct Decimal {
    bool negativo = false;
    std::string inteiro;  // without leading zeros; empty when the integer part is 0
    std::string fracao;   // exactly the requested number of decimals
};

bool soZeros(std::string_view digitos) {
    return std::all_of(digitos.begin(), digitos.end(), [](char c) { return c == '0'; });
}

// The rounded magnitude's digits, the last `n` of them decimals, as a
// Decimal; a value that rounds to zero has no sign.
Decimal decimalDe(const std::string& digitos, std::size_t n, bool negativo) {
    Decimal d;
    d.negativo = negativo && !soZeros(digitos);
    d.fracao = digitos.substr(digitos.size() - n);
    const auto fimInteiro = digitos.size() - n;
    const auto primeiro = digitos.find_first_not_of('0');
    if (primeiro != std::string::npos && primeiro < fimInteiro) {
        d.inteiro = digitos.substr(primeiro, fimInteiro - primeiro);
    }
    return d;
}

Decimal arredondarImpresso(double valor, int casas, Desempate desempate);

// The common case without printing: when |valor| x 10^casas stays below
// 2^52, the product and its exact error (fma) tell on which side of the
// half the exact value lies, and the rounded magnitude is one whole number
// of 10^-casas.
struct Escalado {
    std::uint64_t inteiro = 0;
    double escala = 1;  // 10^casas
};
std::optional<Escalado> arredondarEscalado(double valor, int casas, Desempate desempate) {
    static constexpr std::array<double, 16> kPotencias = {
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (casas >= static_cast<int>(kPotencias.size())) {
        return std::nullopt;
    }
    const double escala = kPotencias[static_cast<std::size_t>(casas)];
    const double v = std::fabs(valor);
    const double p = v * escala;
    if (!(p < 4503599627370496.0)) {  // 2^52; also false for NaN
        return std::nullopt;
    }
    const double erro = std::fma(v, escala, -p);  // v x escala = p + erro, exactly
    const double piso = std::floor(p);
    // (p - piso) - 0.5 is exact; adding the error keeps the exact sum's sign.
    const double lado = ((p - piso) - 0.5) + erro;
    bool subir = lado > 0;
    if (lado == 0) {
        subir = desempate == Desempate::AfastaDoZero ||
                std::fmod(piso, 2.0) != 0;  // halves to the even digit
    }
    return Escalado{static_cast<std::uint64_t>(piso) + (subir ? 1u : 0u), escala};
}

std::optional<Decimal> arredondarDireto(double valor, int casas, Desempate desempate) {
    const auto e = arredondarEscalado(valor, casas, desempate);
    if (!e) {
        return std::nullopt;
    }
    std::string digitos = std::to_string(e->inteiro);
    const auto n = static_cast<std::size_t>(casas);
    if (digitos.size() <= n) {
        digitos.insert(0, n + 1 - digitos.size(), '0');
    }
    return decimalDe(digitos, n, std::signbit(valor));
}

Decimal arredondarDecimal(double valor, int casas, Desempate desempate) {
    casas = std::max(casas, 0);
    if (auto direto = arredondarDireto(valor, casas, desempate)) {
        return *direto;
    }
    return arredondarImpresso(valor, casas, desempate);
}

// Rounds |valor| to `casas` decimals from its exact decimal expansion.
// A double is M * 2^(e - 53) with M below 2^53, so it has at most 53 - e
// decimals (1074 for the smallest subnormals); printing that many with
// to_chars gives the exact value, and then the digit right after the last
// kept one decides, with the digits after it telling a true half from a
// value that only lies near one.
Decimal arredondarImpresso(double valor, int casas, Desempate desempate) {
    int expoente = 0;
    std::frexp(valor, &expoente);
    const int exatas = std::clamp(53 - expoente, 0, 1074);
    const int precisao = std::max(exatas, casas + 1);

    std::string buffer(static_cast<std::size_t>(precisao) + 330, '\0');
    const auto [fim, erro] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                           std::fabs(valor), std::chars_format::fixed, precisao);
    buffer.resize(static_cast<std::size_t>(fim - buffer.data()));
    (void)erro;  // the buffer is always large enough

    const auto ponto = buffer.find('.');
    const std::string_view texto(buffer);
    const std::string_view inteiro = texto.substr(0, ponto);
    const std::string_view fracao = texto.substr(ponto + 1);
    const auto n = static_cast<std::size_t>(casas);

    std::string digitos(inteiro);
    digitos.append(fracao.substr(0, n));
    const char seguinte = fracao[n];
    const std::string_view resto = fracao.substr(n + 1);

    bool subir = false;
    if (seguinte > '5') {
        subir = true;
    } else if (seguinte == '5') {
        if (desempate == Desempate::AfastaDoZero || !soZeros(resto)) {
            subir = true;
        } else {
            const int ultimo = digitos.back() - '0';
            subir = (ultimo % 2) != 0;
        }
    }
    if (subir) {
        std::size_t i = digitos.size();
        while (i > 0 && digitos[i - 1] == '9') {
            digitos[--i] = '0';
        }
        if (i == 0) {
            digitos.insert(digitos.begin(), '1');
        } else {
            ++digitos[i - 1];
        }
    }

    return decimalDe(digitos, n, std::signbit(valor));
}

std::string naoFinito(double valor) {
    if (std::isnan(valor)) {
        return "NAN";
    }
    return valor < 0 ? "-INF" : "INF";
}

// Lays a rounded decimal out in pt-BR: at least `minInteiros` integer digits,
// trailing decimal zeros dropped down to `minDecimais`.
std::string montar(const Decimal& d, int minInteiros, bool milhar, int minDecimais) {
    std::string inteiro = d.inteiro;
    if (inteiro.size() < static_cast<std::size_t>(minInteiros)) {
        inteiro.insert(0, static_cast<std::size_t>(minInteiros) - inteiro.size(), '0');
    }
    std::string fracao = d.fracao;
    while (fracao.size() > static_cast<std::size_t>(std::max(minDecimais, 0)) &&
           fracao.back() == '0') {
        fracao.pop_back();
    }

    std::string out;
    out.reserve(inteiro.size() + inteiro.size() / 3 + fracao.size() + 2);
    if (d.negativo) {
        out.push_back('-');
    }
    for (std::size_t i = 0; i < inteiro.size(); ++i) {
        if (milhar && i > 0 && (inteiro.size() - i) % 3 == 0) {
            out.push_back('.');
        }
        out.push_back(inteiro[i]);
    }
    if (!fracao.empty()) {
        out.push_back(',');
        out.append(fracao);
    }
    return out;
}

double lerDecimal(std::string_view texto) {
    double valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (erro != std::errc() || fim != texto.data() + texto.size() || !std::isfinite(valor)) {
        return 0;
    }
    return valor == 0 ? 0.0 : valor;
}

double arredondarCom(double valor, int casas, Desempate desempate) {
    if (!std::isfinite(valor)) {
        return valor;
    }
    casas = std::max(casas, 0);
    // The whole number of 10^-casas and the power of ten are both exact
    // doubles, so their quotient, correctly rounded, is the double nearest to
    // the rounded decimal: what reading its digits back gives.
    if (const auto e = arredondarEscalado(valor, casas, desempate)) {
        if (e->inteiro == 0) {
            return 0.0;
        }
        const double m = static_cast<double>(e->inteiro) / e->escala;
        return std::signbit(valor) ? -m : m;
    }
    const Decimal d = arredondarDecimal(valor, casas, desempate);
    std::string texto;
    if (d.negativo) {
        texto.push_back('-');
    }
    texto.append(d.inteiro.empty() ? "0" : d.inteiro);
    if (!d.fracao.empty()) {
        texto.push_back('.');
        texto.append(d.fracao);
    }
    return lerDecimal(texto);
}

bool branco(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

double arredondar(double valor, int casas) {
    return arredondarCom(valor, casas, Desempate::AfastaDoZero);
}

double arredondarMeioPar(double valor, int casas) {
    return arredondarCom(valor, casas, Desempate::Par);
}

std::string formatarNumero(double valor, std::string_view padrao) {
    if (!std::isfinite(valor)) {
        return naoFinito(valor);
    }
    const auto ponto = padrao.find('.');
    const std::string_view antes = padrao.substr(0, ponto);
    const std::string_view depois =
        ponto == std::string_view::npos ? std::string_view() : padrao.substr(ponto + 1);

    const int minInteiros = static_cast<int>(std::count(antes.begin(), antes.end(), '0'));
    const bool milhar = antes.find(',') != std::string_view::npos;
    int maxDecimais = 0;
    int minDecimais = 0;
    for (const char c : depois) {
        if (c == '0' || c == '#') {
            ++maxDecimais;
            if (c == '0') {
                minDecimais = maxDecimais;
            }
        }
    }
    // With no '0' before the point every integer digit is optional, so a
    // value that rounds to zero prints no digit at all: "#,###,###,###"
    // shows 0 (and 0.4) as "", as Delphi's FormatFloat does, while "#,###,##0"
    // keeps its one mandatory digit and shows "0".
    return montar(arredondarDecimal(valor, maxDecimais, Desempate::AfastaDoZero), minInteiros,
                  milhar, minDecimais);
}

std::string formatarCasas(double valor, int casas, bool milhar) {
    if (!std::isfinite(valor)) {
        return naoFinito(valor);
    }
    casas = std::max(casas, 0);
    return montar(arredondarDecimal(valor, casas, Desempate::AfastaDoZero), 1, milhar, casas);
}

double TextoParaNumero(std::string_view texto) {
    while (!texto.empty() && branco(texto.front())) {
        texto.remove_prefix(1);
    }
    while (!texto.empty() && branco(texto.back())) {
        texto.remove_suffix(1);
    }
    bool negativo = false;
    if (!texto.empty() && (texto.front() == '-' || texto.front() == '+')) {
        negativo = texto.front() == '-';
        texto.remove_prefix(1);
    }

    // A leading "0" keeps ",5" readable as 0.5.
    std::string numero = negativo ? "-0" : "0";
    numero.reserve(texto.size() + 2);
    bool temDigito = false;
    bool temVirgula = false;
    for (const char c : texto) {
        if (c >= '0' && c <= '9') {
            temDigito = true;
            numero.push_back(c);
        } else if (c == '.') {
            // thousands separator
        } else if (c == ',' && !temVirgula) {
            temVirgula = true;
            numero.push_back('.');
        } else {
            return 0;
        }
    }
    if (!temDigito) {
        return 0;
    }
    if (numero.back() == '.') {
        numero.pop_back();
    }
    return lerDecimal(numero);
}

std::string SoDigitos(std::string_view texto) {
    std::string out;
    for (const char c : texto) {
        if (c >= '0' && c <= '9') {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<std::int64_t> inteiroDoTexto(std::string_view t) {
    while (!t.empty() && t.front() == ' ') {
        t.remove_prefix(1);
    }
    while (!t.empty() && t.back() == ' ') {
        t.remove_suffix(1);
    }
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
    }
    std::int32_t v = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || erro != std::errc() || fim != t.data() + t.size()) {
        return std::nullopt;
    }
    return v;
}

}  // namespace zmv::base

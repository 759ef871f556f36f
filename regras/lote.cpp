/*
 * Works out the label and the six prices of a batch row from its code, with no state kept between
 * calls. faixaDe sorts the code into a range, which PromocaoDoLote turns into text and
 * PrecosDerivadosLote into a set of formulas. Derived and given prices alike end in PrecoDoLote,
 * and one that is not above 0 after rounding discards all six.
 */
#include "regras/lote.h"

#include <cmath>

#include "base/numbers.h"

namespace zmv::regras {
namespace {

enum class Faixa { Nenhuma, Normal, T50000, T60000, T70000, T80000, T90000 };

Faixa faixaDe(std::int64_t codigo) {
    if (codigo >= 1'000'000 && codigo <= 4'999'999) {
        return Faixa::Normal;
    }
    if (codigo < 5'000'000 || codigo > 9'999'999) {
        return Faixa::Nenhuma;
    }
    // The checks above leave 5 to 9 as the leading digit, so the index stays within 0 to 4: 7 234
    // 567 gives 7 - 5 = 2, T70000. The order of the entries must follow the code ranges.
    constexpr Faixa kPromocionais[] = {Faixa::T50000, Faixa::T60000, Faixa::T70000, Faixa::T80000,
                                       Faixa::T90000};
    return kPromocionais[codigo / 1'000'000 - 5];
}

struct BandaRD {
    double ate;  // exclusive upper bound of the band
    double fator;
};
// Must stay ascending, because the first bound above the price wins. A price of exactly 10 fails
// the third band and takes 1.2 from the fourth.
constexpr BandaRD kBandasRD[] = {
    {1, 2.0},  {5, 1.5},   {10, 1.3},  {18, 1.2},  {25, 1.13},
    {35, 1.1}, {55, 1.05}, {70, 1.03}, {80, 1.02}, {90, 1.01},
};

}  // namespace

std::string_view PromocaoDoLote(std::int64_t codigo, std::int64_t codRef) {
    // Tested before the range, so a reference code of 5 000 000 or more also gets this label.
    if (codigo == codRef) {
        return "INDICAR";
    }
    switch (faixaDe(codigo)) {
        case Faixa::T50000:
            return "50000";
        case Faixa::T60000:
            return "60000";
        case Faixa::T70000:
            return "70000";
        case Faixa::T80000:
            return "80000";
        case Faixa::T90000:
            return "90000";
        case Faixa::Normal:
        case Faixa::Nenhuma:
            break;
    }
    return "";
}

double PrecoDoLote(double valor) {
    // The cents as the value over 0,01 gives them, halves to the even
    // cent (the default rounding mode); the price is then the double
    // nearest to that decimal, so 19,10 written reads back equal to 19,10
    // typed.
    return std::nearbyint(valor / 0.01) / 100;
}

double FatorBalcaoRD(double x) {
    for (const BandaRD& b : kBandasRD) {
        if (x < b.ate) {
            return b.fator;
        }
    }
    return 1.0;
}

std::optional<SeisPrecos> PrecosDerivadosLote(std::int64_t codigo, double x, bool grupoRD) {
    // Written as a negation so that NaN is refused too.
    if (!(x > 0)) {
        return std::nullopt;
    }
    SeisPrecos p{};
    p[1] = x;
    switch (faixaDe(codigo)) {
        case Faixa::Normal:
        case Faixa::T90000:
            p[0] = x - 0.045 * x;
            p[2] = x + 0.025 * x;
            p[3] = x + 0.05 * x;
            break;
        case Faixa::T50000:
        case Faixa::T80000:
            p[0] = 0.97 * x;
            p[2] = x / 0.985;
            p[3] = p[2] / 0.985;
            break;
        case Faixa::T60000:
            p[0] = x;
            p[2] = x;
            p[3] = x;
            break;
        case Faixa::T70000:
            p[0] = x - 0.01 * x;
            p[2] = 1.01 * x;
            p[3] = 1.01 * p[2];
            break;
        case Faixa::Nenhuma:
            return std::nullopt;
    }
    if (grupoRD) {
        p[4] = x * FatorBalcaoRD(x);
        p[5] = 1.1 * p[4];
    } else {
        p[4] = p[3];
        p[5] = 1.05 * p[3];
    }
    // Rounding waits until all six exist, since some derive from others. For code 5 000 000 and x
    // = 10, price 3 is 10.1523 and price 4 is 10.3069, written 10.31; from a rounded 10.15 it
    // would be 10.30.
    for (double& v : p) {
        v = PrecoDoLote(v);
        if (!(v > 0)) {
            return std::nullopt;  // a price that rounds to nothing is not written
        }
    }
    return p;
}

std::optional<SeisPrecos> PrecosIndividuaisLote(const SeisPrecos& novos, const SeisPrecos& atuais) {
    SeisPrecos q{};
    for (std::size_t i = 0; i < q.size(); ++i) {
        // The choice precedes the rounding: a new price of 0.004 is above 0, so it is taken,
        // rounds to 0 and empties the result instead of falling back on the current price.
        q[i] = PrecoDoLote(novos[i] > 0 ? novos[i] : atuais[i]);
        if (!(q[i] > 0)) {
            return std::nullopt;
        }
    }
    return q;
}

std::int64_t QuantidadeDoLote(std::string_view texto) {
    return base::inteiroDoTexto(texto).value_or(0);
}

}  // namespace zmv::regras

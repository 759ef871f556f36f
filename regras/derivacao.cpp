/*
 * Turns the cash price into a product's other prices. DerivarPrecos picks a chain from the
 * product's flags and a rule from chain and code range, then applies the rule to a copy of the
 * present prices, so a price the rule skips keeps its value and its written mark. Each write
 * rounds, and later prices are computed from the rounded ones.
 */
#include "regras/derivacao.h"

#include <array>

namespace zmv::regras {
namespace {

using Tipo = RegraDerivacao::Tipo;

constexpr RegraDerivacao parcelas(double d2, double d3, double d4, int base4) {
    return RegraDerivacao{Tipo::Parcelas, d2, d3, d4, base4};
}

// The ranges of the promotion tables, by the code's million.
enum class Faixa { Normal, T50000, T60000, T70000, T80000, T90000, Abaixo };

Faixa faixaDe(std::int64_t codigo) {
    if (codigo < 1'000'000) {
        return Faixa::Abaixo;
    }
    if (codigo < 5'000'000) {
        return Faixa::Normal;
    }
    if (codigo < 6'000'000) {
        return Faixa::T50000;
    }
    if (codigo < 7'000'000) {
        return Faixa::T60000;
    }
    if (codigo < 8'000'000) {
        return Faixa::T70000;
    }
    if (codigo < 9'000'000) {
        return Faixa::T80000;
    }
    return Faixa::T90000;  // 9 000 000 and above
}

struct Degrau {
    double ate;  // upper bound, excluded
    double fator;
};

constexpr std::array<Degrau, 10> kFatores = {{
    {1, 2.0},
    {5, 1.5},
    {10, 1.3},
    {18, 1.2},
    {25, 1.13},
    {35, 1.1},
    {55, 1.05},
    {70, 1.03},
    {80, 1.02},
    {90, 1.01},
}};

}  // namespace

Cadeia CadeiaDe(const Produto& p) {
    return p.ProdPneu || p.ProdCamara || p.ProdGraxaOleo || p.ProdBicicletaKit ? Cadeia::Categoria
                                                                               : Cadeia::Comum;
}

RegraDerivacao RegraDerivacaoDe(std::int64_t codigo, Cadeia cadeia) {
    const Faixa faixa = faixaDe(codigo);
    switch (faixa) {
        case Faixa::Abaixo:
            return RegraDerivacao{};
        case Faixa::T60000:
            return RegraDerivacao{Tipo::Tabela60000};
        default:
            break;
    }
    // These two ranges swap divisors between the chains: the pair 0.97, 0.975 serves Categoria
    // elsewhere but Comum here.
    const bool cinquentaOuOitenta = faixa == Faixa::T50000 || faixa == Faixa::T80000;
    if (cadeia == Cadeia::Categoria) {
        return cinquentaOuOitenta ? parcelas(0.99, 0.985, 0.98, 2) : parcelas(0.97, 0.975, 0.95, 2);
    }
    if (faixa == Faixa::Normal) {
        return parcelas(0.97, 0.95, 0.97, 3);
    }
    return cinquentaOuOitenta ? parcelas(0.97, 0.975, 0.95, 2) : parcelas(0.97, 0.95, 0.95, 2);
}

double FatorBalcao(double p) {
    if (p < 0) {
        return 0;
    }
    // The bounds must stay in ascending order because the first one above p wins: p = 5 fails 5 <
    // 5 and takes 1.3 from the next row.
    for (const Degrau& d : kFatores) {
        if (p < d.ate) {
            return d.fator;
        }
    }
    return 1.0;
}

PrecosCalculados DerivarPrecos(std::int64_t codigo, const Produto& produto, bool grupoRD,
                               const PrecosPadrao& padrao, const PrecosCalculados& atuais) {
    PrecosCalculados r = atuais;
    // The names are references into r.precos, so assigning to one rounds and marks that field.
    auto& [p1, p2, p3, p4, b5, b6] = r.precos;
    const Cadeia cadeia = CadeiaDe(produto);
    const RegraDerivacao regra = RegraDerivacaoDe(codigo, cadeia);
    // Computed before the switch because the RD counter prices need it even below 1 000 000, where
    // p1 itself is not written.
    const double p = padrao.ajustar(p1, 0);

    switch (regra.tipo) {
        case RegraDerivacao::Tipo::Tabela60000:
            for (Campo& preco : r.precos) {
                preco = p;
            }
            return r;
        case RegraDerivacao::Tipo::Parcelas:
            p1 = p;
            p2 = padrao.ajustar(p1 / regra.divisor2, p1);
            p3 = padrao.ajustar(p2 / regra.divisor3, p2);
            // With base 3 the discounts compound over three steps: before snapping, 100 gives
            // 103.09, 108.52 and 111.88 for 0.97, 0.95, 0.97.
            p4 = padrao.ajustar((regra.base4 == 3 ? p3 : p2) / regra.divisor4, p3);
            break;
        case RegraDerivacao::Tipo::AbaixoDaNormal:
            break;  // the cash price keeps what was typed
    }

    const double quarto = p4;
    if (!grupoRD) {
        // Both factors apply to price 4, not to each other: 100 gives 103 and 108 before snapping.
        b5 = padrao.ajustar(quarto * 1.03, quarto);
        b6 = padrao.ajustar(quarto * 1.08, b5);
    } else if (cadeia == Cadeia::Categoria) {
        b5 = padrao.ajustar(p * FatorBalcao(p), quarto);
        b6 = padrao.ajustar(quarto * 1.13, b5);
    } else {
        // Here price 6 builds on the rounded price 5, and price 4 plays no part: p = 20 takes
        // factor 1.13, so price 5 is 22.60 before snapping.
        b5 = padrao.ajustar(p * FatorBalcao(p), 0);
        b6 = padrao.ajustar(b5 * 1.13, b5);
    }
    return r;
}

double FatorBalcao6AoEntrar(bool grupoRD) {
    return grupoRD ? 1.1 : 1.05;
}

double MargemDoBalcao(double custo, double preco) {
    // Keeps the division below from running on 0. A cost of 80 at a price of 100 gives 20.
    if (preco == 0) {
        return 0;
    }
    return (1 - custo / preco) * 100;
}

}  // namespace zmv::regras

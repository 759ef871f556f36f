/*
 * Turns the normal product's worksheet values into the six prices and the cost of a variant.
 * PrecosVariante chooses a ladder by table name and builds it in order, since each price starts
 * from or is snapped against one already snapped; only then does it pass the finished cash price
 * to CustoVariante, which takes its expense rate from TaxaDespesa. The result of Preco60000 can
 * serve as the reference for the 70 000 ladder. Nothing is kept between calls.
 */
#include "regras/variantes.h"

namespace zmv::regras {

std::string_view TabelaDoCodigo(std::int64_t codigo) {
    if (codigo < 5'000'000 || codigo > 9'999'999) {
        return "NORMAL";
    }
    static constexpr std::array<std::string_view, 5> kTabelas = {"50000", "60000", "70000", "80000",
                                                                 "90000"};
    // The check above keeps the index within 0 to 4: 7 234 567 / 1 000 000 is 7, less 5 gives 2,
    // "70000".
    return kTabelas[static_cast<std::size_t>(codigo / 1'000'000 - 5)];
}

bool CategoriaEspecial(const Produto& p) {
    return p.ProdPneu || p.ProdCamara || p.ProdGraxaOleo || p.ProdBicicletaKit;
}

double TaxaDespesa(std::string_view tabela, const Produto& produto) {
    struct Taxa {
        std::string_view tabela;
        double comum, especial;
    };
    static constexpr std::array<Taxa, 6> kTaxas = {{
        {"NORMAL", 17, 15},
        {"50000", 13, 10},
        {"60000", 14, 12},
        {"70000", 15, 13},
        {"80000", 16, 13},
        {"90000", 17, 14},
    }};
    // Stays in force for a name without a row.
    double taxa = 17;
    for (const Taxa& t : kTaxas) {
        if (t.tabela == tabela) {
            taxa = t.comum;
        }
    }
    if (produto.ProdBikeUsada) {
        taxa = 10;
    }
    // Must come after the used bicycle's rate to override it: a used kit in NORMAL goes 17, 10,
    // 15.
    if (CategoriaEspecial(produto)) {
        for (const Taxa& t : kTaxas) {
            if (t.tabela == tabela) {
                taxa = t.especial;
            }
        }
    }
    return taxa;
}

double CustoVariante(std::string_view tabela, double preco, const ValoresDaPlanilha& v,
                     const Produto& produto) {
    double f = 1;
    if (v.eCAT < 100) {
        if (v.ePedido == v.eNF) {
            f = 0.5;
        } else if (preco != 0) {
            // Invoice 30 and price 100 give 0.42. The factor has no upper limit, so a low price
            // can push it above 1.
            f = v.eNF * 1.4 / preco;
        }
    }
    // Already an amount, not a rate, so the price plays no part.
    const double ipi = v.vIPI_Saida > 0 ? v.vIPI_Saida * f : 0;
    double icms = 0;
    if (v.eICMS_Saida > 0) {
        const double t = preco * v.eICMS_Saida * 0.01;
        if (t > 0) {
            // The entry amount is taken off unscaled, so the result can be negative.
            icms = t * f - v.vICMS_Entrada;
        }
    }
    // Unlike ICMS, the entry amount comes off even when the price is 0, as long as the rate is
    // positive.
    const auto contribuicao = [&](double taxa, double entrada) {
        if (taxa <= 0) {
            return 0.0;
        }
        double valor = preco * taxa * 0.01 * f;
        if (entrada > 0) {
            valor -= entrada;
        }
        return valor;
    };
    const double pis = contribuicao(v.ePIS_Saida, v.vPIS_Entrada);
    const double cofins = contribuicao(v.eCofins_Saida, v.vCofins_Entrada);
    const double irpj = v.eIRPJ > 0 ? preco * v.eIRPJ * 0.01 * f : 0;
    const double csll = v.eCSLL > 0 ? preco * v.eCSLL * 0.01 * f : 0;
    // The one share of the price that the factor does not scale.
    const double despesa = preco * TaxaDespesa(tabela, produto) * 0.01;
    const double previdencia = v.ePREVIDENCIA > 0 ? preco * v.ePREVIDENCIA * 0.01 * f : 0;
    return v.eValorFabrica + despesa + previdencia + irpj + csll + ipi + icms + pis + cofins;
}

double Preco60000(const ValoresDaPlanilha& v, const PrecosPadrao& padrao) {
    const double v1 = v.precos[0];
    // 100 → 93 → 92.07; the 0 means there is no earlier price to stay clear of.
    return padrao.ajustar((v1 - v1 * 0.07) * 0.99, 0);
}

PrecosDeVariante PrecosVariante(std::string_view tabela, double referencia60,
                                const ValoresDaPlanilha& v, const Produto& produto, bool grupoRD,
                                const PrecosPadrao& padrao) {
    const auto snap = [&](double x, double r) { return padrao.ajustar(x, r); };
    const double g = grupoRD ? 1.13 : 1.08;
    const double v1 = v.precos[0];
    PrecosDeVariante r;
    auto& p = r.precos;
    if (tabela == "50000" || tabela == "80000") {
        const double b = v1 - v1 * 0.07;
        const bool especial = CategoriaEspecial(produto);
        const double d2 = especial ? 0.99 : 0.97;
        const double d3 = especial ? 0.985 : 0.975;
        const double d4 = especial ? 0.98 : 0.95;
        p[0] = snap(b - b * 0.03, 0);
        p[1] = snap(p[0] / d2, p[0]);
        p[2] = snap(p[1] / d3, p[1]);
        // Starts from p[1], not p[2], but is snapped against p[2], its neighbour in the ladder.
        p[3] = snap(p[1] / d4, p[2]);
        p[4] = snap(p[3] * 1.03, p[3]);
        p[5] = snap(p[3] * g, p[3]);
        // 80000 shares these prices but bears the 70000 expense rate: 15 % of 90.21 instead of 13
        // %.
        r.custo = CustoVariante(tabela == "80000" ? "70000" : "50000", p[0], v, produto);
    } else if (tabela == "60000") {
        // The counter prices are equal too, so `grupoRD` has no effect here.
        p.fill(Preco60000(v, padrao));
        r.custo = CustoVariante("60000", p[0], v, produto);
    } else if (tabela == "70000") {
        p[0] = snap(v1 - v1 * 0.07, referencia60);
        p[1] = snap(p[0] * 1.01, p[0]);
        p[2] = snap(p[1] * 1.01, p[1]);
        p[3] = snap(p[2] * 1.01, p[2]);
        p[4] = snap(p[3] * 1.03, p[3]);
        p[5] = snap(p[3] * g, p[4]);
        r.custo = CustoVariante("70000", p[0], v, produto);
    } else {
        // Also reached by "NORMAL" and unknown names; the cost keeps the name given.
        p[0] = snap(v.precos[0], 0);
        for (std::size_t i = 1; i < p.size(); ++i) {
            p[i] = snap(v.precos[i], p[i - 1]);
        }
        r.custo = CustoVariante(tabela, p[0], v, produto);
    }
    return r;
}

}  // namespace zmv::regras

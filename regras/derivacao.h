#pragma once
// The derivation of the instalment and counter prices from the cash price:
// which chain a product follows, how each code range derives prices 2 to 4,
// the counter factors (the RD group has its own) and the counter margins.
#include <array>
#include <cstdint>

#include "regras/campo.h"
#include "regras/precos_padrao.h"
#include "regras/produto.h"

namespace zmv::regras {

enum class Cadeia {
    Categoria,  // tyres, inner tubes, grease and oil, bicycles and KIT MONT
    Comum,
};

Cadeia CadeiaDe(const Produto& p);

// How a code derives its prices.
//  - AbaixoDaNormal (below 1 000 000): no cash or instalment price is
//    written; only the counter prices are derived, from the present price 4.
//  - Tabela60000 (6 000 000 – 6 999 999): the snapped cash price goes into
//    all six prices; no counter step.
//  - Parcelas (every other range): price n = snap(price[base] / divisor,
//    price n − 1) for n = 2, 3, 4, then the counter step.
struct RegraDerivacao {
    enum class Tipo { AbaixoDaNormal, Tabela60000, Parcelas };
    Tipo tipo = Tipo::AbaixoDaNormal;
    double divisor2 = 1;  // price 2 from price 1
    double divisor3 = 1;  // price 3 from price 2
    double divisor4 = 1;  // price 4 from price `base4`
    int base4 = 2;        // 2 or 3
};

RegraDerivacao RegraDerivacaoDe(std::int64_t codigo, Cadeia cadeia);

// The counter factor F of the RD group, by the snapped cash price P (lower
// bound included): below 0 → 0, [0, 1) → 2.0, [1, 5) → 1.5, [5, 10) → 1.3,
// [10, 18) → 1.2, [18, 25) → 1.13, [25, 35) → 1.1, [35, 55) → 1.05,
// [55, 70) → 1.03, [70, 80) → 1.02, [80, 90) → 1.01, 90 and above → 1.0.
double FatorBalcao(double p);

// The "Calculado" column of the price grid: VlCalculado1 … VlCalculado4,
// VlBalcao5, VlBalcao6, money fields.
struct PrecosCalculados {
    std::array<Campo, 6> precos{Campo{2}, Campo{2}, Campo{2}, Campo{2}, Campo{2}, Campo{2}};
};

// DerivarPrecos: from the cash price (precos[0] as the clerk left it), each
// price written (rounded) before the next one is computed from it, each
// snapped with the price before it; `grupoRD` takes the RD group's counter
// factors. What the code's range leaves alone stays unassigned.
PrecosCalculados DerivarPrecos(std::int64_t codigo, const Produto& produto, bool grupoRD,
                               const PrecosPadrao& padrao, const PrecosCalculados& atuais);

// Entering the second counter price sets it this factor above the first one
// (not snapped): 10 % in the RD group, 5 % elsewhere.
double FatorBalcao6AoEntrar(bool grupoRD);

// The margin a counter price leaves over the cost of selling, in percent:
// (1 − custo / preco) × 100; a counter price of 0 leaves a margin of 0.
double MargemDoBalcao(double custo, double preco);

}  // namespace zmv::regras

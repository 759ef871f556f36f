#pragma once
// The prices of a family's promotional variants when the normal product is
// saved: the table of a code, each table's expense rate, a variant's cost
// for its own cash price and each table's price ladder from the normal
// prices on the worksheet. Plain values in, plain values out; prices and
// costs unrounded, as they are stored.
#include <array>
#include <cstdint>
#include <string_view>

#include "regras/precos_padrao.h"
#include "regras/produto.h"

namespace zmv::regras {

// "50000" for 5 000 000 – 5 999 999, "60000", "70000", "80000", "90000"
// likewise up to 9 999 999; "NORMAL" for every other code.
std::string_view TabelaDoCodigo(std::int64_t codigo);

// The expense rate of a table name in percent: NORMAL 17, 50000 13, 60000
// 14, 70000 15, 80000 16, 90000 17, any other name 17; a used bicycle 10;
// the special category (tyres, inner tubes, grease and oil, bicycles and
// assembly kits) 15, 10, 12, 13, 13, 14 for the six names, over the used
// bicycle's rate.
double TaxaDespesa(std::string_view tabela, const Produto& produto);

// The tyre, inner tube, grease and oil, bicycle and assembly kit products.
bool CategoriaEspecial(const Produto& produto);

// What a variant's cost and prices are computed from: the worksheet's
// values at the save.
struct ValoresDaPlanilha {
    std::array<double, 6> precos{};  // VlCalculado1 … 4, VlBalcao5, VlBalcao6
    double eNF = 0, ePedido = 0, eCAT = 0, eValorFabrica = 0;
    double eICMS_Saida = 0, ePIS_Saida = 0, eCofins_Saida = 0, eIRPJ = 0, eCSLL = 0,
           ePREVIDENCIA = 0;
    double vIPI_Saida = 0, vICMS_Entrada = 0, vPIS_Entrada = 0, vCofins_Entrada = 0;
};

// The exit cost of a variant of table `tabela` whose cash price is `preco`:
// factory value, expenses (the table's rate), and social security, IRPJ,
// CSLL, IPI, ICMS, PIS and Cofins scaled by the CAT factor (1 at CAT 100;
// below it 0.5 when the order equals the invoice, else invoice × 1.4 /
// price). A price of 0 cannot scale by the invoice: the factor is then 1, so
// the cost is what a full CAT gives.
double CustoVariante(std::string_view tabela, double preco, const ValoresDaPlanilha& v,
                     const Produto& produto);

struct PrecosDeVariante {
    std::array<double, 6> precos{};
    double custo = 0;
};

// The price set of table "50000", "60000", "70000" or "90000" from the
// normal prices, each price snapped (PrecosPadrao) with the one before it;
// `grupoRD` takes 1.13 for the second counter price instead of 1.08;
// `referencia60` is the 60 000 price the 70 000 cash price follows (0 when
// the save computed none). "80000" has no ladder of its own (it takes the
// 50 000 set); any other name gives the 90 000 ladder's copy of the prices.
PrecosDeVariante PrecosVariante(std::string_view tabela, double referencia60,
                                const ValoresDaPlanilha& v, const Produto& produto, bool grupoRD,
                                const PrecosPadrao& padrao);

// The 60 000 price: the cash price less 7 %, then less 1 %, snapped alone.
double Preco60000(const ValoresDaPlanilha& v, const PrecosPadrao& padrao);

}  // namespace zmv::regras

#pragma once
// The price calculation over plain values: the nineteen steps of Recalcular
// for one product at one store. The worksheet reads its fields into a
// CamposCalculo, calls Calcular and writes back what was assigned, the locks
// and the margin's colour; a batch dry run or a what-if calls it without a
// form.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "regras/campo.h"
#include "regras/lojas.h"
#include "regras/produto.h"

namespace zmv::regras {

// The worksheet's fields the calculation reads and writes, each with its
// decimals: money 2, derived amounts 4, factory value 3, eCAT 2.
struct CamposCalculo {
    // purchase side
    Campo eNF{2}, ePedido{2};
    Campo eIPI_Entrada{2}, vIPI_Entrada{4};
    Campo eSubstituicao{2}, vSubstituicao{4};
    Campo ePIS_Entrada{2}, vPIS_Entrada{4};
    Campo eCofins_Entrada{2}, vCofins_Entrada{4};
    Campo eFrete{2}, vFrete{4};
    Campo eICMS_Entrada{2}, vICMS_Entrada{4};
    Campo eValorFabrica{3};
    // sale side
    Campo eCAT{2};
    Campo eIPI_Saida{2}, vIPI_Saida{4};
    Campo eICMS_Saida{2}, vICMS_Saida{4};
    Campo ePIS_Saida{2}, vPIS_Saida{4};
    Campo eCofins_Saida{2}, vCofins_Saida{4};
    Campo eIRPJ{2}, vIRPJ{4};
    Campo eCSLL{2}, vCSLL{4};
    Campo eDespesas{2}, vDespesas{4};
    Campo ePREVIDENCIA{2}, vPrevidencia{4};
    Campo eFGTS{2}, vFGTS{4};
    Campo eCusto{2}, eLucro{2}, eFilial{2};
    // the cash price, only read
    Campo VlCalculado1{2};

    struct Nome {
        std::string_view nome;
        Campo CamposCalculo::*campo;
    };
    // Every field by the name of its control on the worksheet.
    static const std::array<Nome, 38> kNomes;
};

// The typed rates that survive the rules' resets: the value a field had
// when the clerk entered it and the value it had when the clerk left it.
struct Digitados {
    double IpiEntradaAoEntrar = 0, IpiEntradaDigitado = 0;
    double SubstAoEntrar = 0, SubstDigitado = 0;
    double IcmsEntradaAoEntrar = 0, IcmsEntradaDigitado = 0;
};

enum class CorLucro { Preto, Vermelho, Azul };

struct ResultadoCalculo {
    CamposCalculo campos;
    // The margin's colour, set by step 19 (red below 0, blue above, black at 0).
    std::optional<CorLucro> cor;
    // 0 when all nineteen steps ran; otherwise the step that could not
    // compute its value (a cash price of 0 stops at 19): the fields assigned
    // before keep their new values, the later ones their old values.
    int parouNoPasso = 0;
};

// The nineteen steps for a product with code `codigo` (greater than 0) at
// `loja`. Every assignment rounds, and every later step reads the rounded
// value; each formula is evaluated as written, left to right.
ResultadoCalculo Calcular(const Loja& loja, const Produto& produto, std::int64_t codigo,
                          const Digitados& digitados, const CamposCalculo& campos);

// The margin in percent of the cash price, before rounding: 100 - cost x 100
// / price. A price below 0 sells at a loss of the price and the cost
// together, so its margin is that loss in percent of the price, below zero
// (the formula alone would turn both signs and show a large gain). The
// caller decides what a price of 0 gives.
double MargemDoPreco(double custo, double preco);

// What the operating-expense rate of a product depends on.
struct ProdutoDespesa {
    std::int64_t codigo = 0;
    // ProdPneu, or the description starts with "OLEO" or "BICICLETA".
    bool reduzido = false;
    bool camara = false;     // ProdCamara: replaces both columns
    bool bikeUsada = false;  // 5 % in the normal range
};

// The expense rate of the code's range (step 13); nothing for a code below
// 1 000 000 or from 9 999 999 on, whose rate stays as it was loaded.
std::optional<double> TaxaDespesa(const ProdutoDespesa& p);

// The commission percentage the product record carries, by code range and
// category words ("contains" is a case-sensitive substring test). A code
// below 0 or from 9 999 999 on falls in no range and gets 0.
double ComissaoPorFaixa(std::int64_t codigo, std::string_view nome, std::string_view classe);

}  // namespace zmv::regras

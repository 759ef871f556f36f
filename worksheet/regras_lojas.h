#pragma once
// What each of the chain's thirteen stores decides in the calculation.
//
// Every store difference is here: one row per store (its rule set, the four
// fixed rates, whether the purchase PIS and Cofins enter the landed cost, and
// the store exceptions inside the common steps as named columns), and one
// function per rule set for the sale ICMS (step 9) and the sale PIS and Cofins
// (step 10). Stores that share a rule set share both steps completely.
//
// Two store differences live outside the calculation and are only named
// here: the RD group (RUNDEPAL, RDK-1, RD-PENTOR, stores::ehGrupoRD) derives
// its counter prices with other factors, and MIROLAG edits the out-of-state
// prices of normal codes (1 000 000 – 4 999 999) at loading.
#include <optional>
#include <span>
#include <string_view>

namespace zmv::worksheet {

// The letters are only labels of the table below.
enum class ConjuntoRegras { A, B, C, D, E, F, G, H, I, J };

// Whether vPIS_Entrada and vCofins_Entrada enter eValorFabrica (step 6).
enum class PisCofinsNoCusto { Nunca, Importado, Sempre };

// The CAT percentage step 7 sets.
enum class RegraCat {
    Cem,
    Cinquenta,
    // 50, but 100 for the VIPAL tyres and inner tubes of line "M".
    CinquentaSalvoVipal,
};

struct RegrasLoja {
    std::string_view chave;  // as the store list shows it
    ConjuntoRegras conjunto;
    double taxaFGTS;
    double taxaIRPJ;
    double taxaCSLL;
    double taxaPrevidencia;
    PisCofinsNoCusto pisCofinsNoCusto;

    // ---- store exceptions inside the common steps
    // Step 1: grease and oil are bought without IPI (the field is locked at 0).
    bool graxaOleoSemIpiEntrada = false;
    // Step 2: the ST rate of a bicycle that is not electric is reset to 0.
    bool bicicletaSemSubstituicao = false;
    // Step 5: a positive ICMS entry rate becomes 3.5 unless the product is
    // of line "M" or grease/oil.
    bool icmsEntradaFixoForaDaLinhaM = false;
    // Step 5: grease and oil carry no ICMS entry credit.
    bool graxaOleoSemIcmsEntrada = false;
    // Step 7.
    RegraCat cat = RegraCat::Cem;
    // Step 8: imported products pay half the product's own IPI rate on the
    // sale, less the IPI paid on entry.
    bool ipiSaidaDeImportados = false;
    // Step 18: the sale ICMS of imported products of line "M" is left out of
    // the branch value.
    bool filialSemIcmsImportadoLinhaM = false;
};

// The stores in the order the calculation compares them with the chosen
// store: VARDIN, KELMARO, MIROLAG, RD-MIROLA, DORNAÇA, SOVEL, TIMBALO,
// GAVENTO, RDK-1, RD-PENTOR, RUNDEPAL, RDT-1, TALUSSO.
std::span<const RegrasLoja> regrasDasLojas();

// The row of a store key compared as exact text; nothing for a key without
// calculation rules.
const RegrasLoja* regrasDaLoja(std::string_view chave);

// What steps 9 and 10 look at: the product and what the earlier steps left
// in the fields.
struct SituacaoVenda {
    std::string_view loja;
    std::string_view descricao;  // lblProduto
    std::string_view filo;
    std::string_view cstIcms;
    int origem = 0;
    bool bikeUsada = false;
    bool graxaOleo = false;
    bool pneuCamara = false;
    bool tinta = false;
    bool outros = false;
    double substituicao = 0;  // eSubstituicao
};

// How vICMS_Saida follows from the rate (price is VlCalculado1, rate the
// rate as the field shows it, cat eCAT).
enum class FormulaIcms {
    Nenhuma,             // stays 0
    PrecoVezesTaxa,      // price/100 × rate
    MenosIcmsDaEntrada,  // price/100 × rate − vICMS_Entrada
    ProporcionalAoCat,   // eCAT/100 × price × rate/100
};

// When step 10 locks ePIS_Saida and eCofins_Saida.
enum class TravaPisCofins { Sempre, Nunca, SoPneuCamara };

struct RegrasVenda {
    // Step 9: lock eICMS_Saida, its rate (zeroings applied) and the amount.
    bool travarIcms = true;
    double icms = 0;
    FormulaIcms formulaIcms = FormulaIcms::PrecoVezesTaxa;
    // Step 10: the two rates (exemption applied); each positive one gives
    // price/100 × rate less the matching purchase amount.
    TravaPisCofins travarPisCofins = TravaPisCofins::Sempre;
    double pis = 0;
    double cofins = 0;
};

// Steps 9 and 10 of a rule set.
RegrasVenda regrasDeVenda(ConjuntoRegras conjunto, const SituacaoVenda& s);

}  // namespace zmv::worksheet

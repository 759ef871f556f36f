#pragma once
// The chain's thirteen stores: one row each, with who the store is (its key
// in the store list and in dbconfig.ini, the folder of its database, the
// position of its key in dbconfig.ini, the RD group, its button in the
// footer) and every rule in which it differs from the others. Whoever asks
// where two stores differ compares their two rows in lojas.cpp.
//
// Two stores are spelled differently in the list and in the directory:
// DORNAÇA / DORNACA and MIROLAG / MIROLA. Looking up the directory (and
// handing a store to the batch window) uses the directory form; the rules,
// messages and the footer use the list form.
#include <cstdint>
#include <span>
#include <string_view>

#include "regras/produto.h"

namespace zmv::regras {

// The letters are only labels: stores with the same letter share the sale
// ICMS (step 9) and the sale PIS and Cofins (step 10) completely.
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

// An information dialog loading shows for a product of the store.
struct DicaOrigem {
    bool (*condicao)(const Produto&);
    std::string_view texto;
};

struct Loja {
    // ---- who the store is
    std::string_view chave;           // as shown in the store list (UTF-8)
    std::string_view chaveDiretorio;  // key in dbconfig.ini
    std::string_view pasta;           // folder under d:\zmv\lojas; empty for VARDIN
    int ordemLeitura;                 // position of its key in dbconfig.ini (SUPORTE is 0)
    // LojaGrupoRD is set when this store is chosen; the group derives its
    // counter prices with its own factors (derivacao.h).
    bool grupoRD;
    std::string_view botaoRodape;  // its radio button in the footer
    std::string_view legendaRodape;

    // ---- the calculation
    ConjuntoRegras conjunto;
    double taxaFGTS;
    double taxaIRPJ;
    double taxaCSLL;
    double taxaPrevidencia;
    PisCofinsNoCusto pisCofinsNoCusto;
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
    // Step 9, rule set H: the rate of this store (10.7 for the others).
    double icmsSaidaH = 10.7;
    // Step 18: the sale ICMS of imported products of line "M" is left out of
    // the branch value.
    bool filialSemIcmsImportadoLinhaM = false;

    // ---- loading, derivation, out-of-state values
    // Loading keeps the product's own CAT (a CAT of 0 shows 100); every
    // other store shows 100.
    bool catDoProdutoNaCarga = false;
    // The out-of-state prices of normal codes (1 000 000 – 4 999 999) are
    // editable; everywhere else they are read-only.
    bool editaValoresFora = false;
    // Shown in turn, each whose condition holds, after a product is read.
    std::span<const DicaOrigem> dicasOrigem;
    // ---- saving
    // The first save of a product whose ICMS was paid by substitution (CST
    // ICMS 60, CST PIS 04 or 01) since eDataEntrada was entered goes on to
    // the family's 50 000 variant with the out-of-state prices.
    bool passagemForaAoGravar = false;
    // Every save purges the "NULO" promotion rows, and the "90000" rows too
    // unless the store keeps them.
    bool mantem90000AoGravar = false;
};

// Every store, in the order of the store list; VARDIN, the headquarters,
// first.
std::span<const Loja> lojas();

// The store keys of the list, in list order.
std::span<const std::string_view> chavesDaLista();

// The store of a key in its list form, spelled exactly (as the calculation
// compares the chosen store); nullptr for a key that names no store.
const Loja* lojaDaLista(std::string_view chave);

// The store of a key in either form, list or directory, spelled exactly;
// nullptr for a key that names no store.
const Loja* acharLoja(std::string_view chave);

// What steps 9 and 10 set, by the store's rule set, for the product and the
// ST rate the earlier steps left (eSubstituicao).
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
RegrasVenda regrasDeVenda(const Loja& loja, const Produto& p, double substituicao);

// The headquarters store (VARDIN): its database holds the prices every
// store compares with.
const Loja& matriz();

}  // namespace zmv::regras

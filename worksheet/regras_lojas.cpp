/*
 * Keeps a constant table with one row of rates and exceptions per store, and works out the sale
 * ICMS, PIS and Cofins rates for a product. The row found by regrasDaLoja carries the rule set
 * that regrasDeVenda takes, together with the product's situation, to choose one of the functions
 * below. Those functions share no state: each starts from a default RegrasVenda, and what it does
 * not assign keeps the header's default. Within a function the conditions run in order and a later
 * one overwrites an earlier one, so the zeroings come last.
 */
#include "worksheet/regras_lojas.h"

#include <algorithm>
#include <array>

namespace zmv::worksheet {
namespace {

using C = ConjuntoRegras;
using P = PisCofinsNoCusto;

// Sets only the seven leading columns; the store exceptions stay at their header defaults until
// the table's initializer switches them on by key.
constexpr RegrasLoja loja(std::string_view chave, C conjunto, double fgts, double irpj, double csll,
                          double previdencia, P pisCofins) {
    return RegrasLoja{chave, conjunto, fgts, irpj, csll, previdencia, pisCofins};
}

// clang-format off
const std::array<RegrasLoja, 13> kLojas = [] {
    //                       store        set   FGTS  IRPJ  CSLL  Previd. purchase PIS/Cofins
    std::array<RegrasLoja, 13> t = {{
        loja("VARDIN",    C::A, 0.55, 1.8, 1.2,  2.1,  P::Importado),
        loja("KELMARO",   C::B, 0,    0,   0,    0,    P::Nunca),
        loja("MIROLAG",   C::C, 0.4,  1.3, 1.03, 1.02, P::Importado),
        loja("RD-MIROLA", C::D, 0,    0,   0,    0,    P::Importado),
        loja("DORNAÇA",   C::E, 0.55, 1.8, 1.2,  1.02, P::Sempre),
        loja("SOVEL",     C::F, 0,    0,   0,    0,    P::Nunca),
        loja("TIMBALO",   C::G, 0.38, 1.8, 1.2,  1.1,  P::Importado),
        loja("GAVENTO",   C::G, 0.38, 1.8, 1.2,  1.1,  P::Importado),
        loja("RDK-1",     C::H, 0,    0,   0,    0,    P::Nunca),
        loja("RD-PENTOR", C::H, 0,    0,   0,    0,    P::Nunca),
        loja("RUNDEPAL",  C::H, 0,    0,   0,    0,    P::Nunca),
        loja("RDT-1",     C::I, 0.4,  4,   3,    5,    P::Nunca),
        loja("TALUSSO",   C::J, 0,    1.2, 1.08, 0,    P::Importado),
    }};
    // Finds a row to amend while the table is still being built. The result is dereferenced at
    // once, so each key used below must match a chave above exactly, accents included.
    auto de = [&](std::string_view chave) -> RegrasLoja& {
        return *std::find_if(t.begin(), t.end(),
                             [&](const RegrasLoja& r) { return r.chave == chave; });
    };
    // Store exceptions inside the common steps.
    de("DORNAÇA").graxaOleoSemIpiEntrada = true;             // step 1
    de("MIROLAG").graxaOleoSemIpiEntrada = true;             // step 1
    de("SOVEL").graxaOleoSemIpiEntrada = true;               // step 1
    de("RD-PENTOR").bicicletaSemSubstituicao = true;         // step 2
    de("VARDIN").icmsEntradaFixoForaDaLinhaM = true;         // step 5
    de("MIROLAG").graxaOleoSemIcmsEntrada = true;            // step 5
    de("SOVEL").cat = RegraCat::Cinquenta;                   // step 7
    de("TALUSSO").cat = RegraCat::CinquentaSalvoVipal;       // step 7
    de("SOVEL").ipiSaidaDeImportados = true;                 // step 8
    de("MIROLAG").filialSemIcmsImportadoLinhaM = true;       // step 18
    return t;
}();
// clang-format on

bool linhaM(const SituacaoVenda& s) {
    return s.filo == "M";
}

// Any nonzero ST rate counts, a negative one too.
bool semIcmsPorSubstituicao(const SituacaoVenda& s) {
    return s.bikeUsada || s.substituicao != 0;
}

// ---- steps 9 and 10, one function per rule set ------------------------------

RegrasVenda regrasA(const SituacaoVenda& s) {
    RegrasVenda r;
    r.icms = 0;
    if (s.filo == "B" && !s.graxaOleo) {
        r.icms = 7.1;
    }
    if (linhaM(s) && s.outros) {
        r.icms = 10;
    }
    // Overrides both rates above: a line "M" product marked outros gets 10 and drops back to 0
    // when its CST is "60".
    if (s.cstIcms == "60") {
        r.icms = 0;
    }
    if (semIcmsPorSubstituicao(s)) {
        r.icms = 0;
    }
    r.formulaIcms = FormulaIcms::MenosIcmsDaEntrada;
    r.pis = 1.65;
    r.cofins = 7.6;
    if (s.pneuCamara || s.tinta || s.graxaOleo || s.bikeUsada) {
        r.pis = r.cofins = 0;
    }
    return r;
}

RegrasVenda regrasB(const SituacaoVenda& s) {
    RegrasVenda r;
    r.travarIcms = false;  // editable, but set again at every run
    r.icms = 9;
    if (semIcmsPorSubstituicao(s)) {
        r.icms = 0;
    }
    // Paint is recognised here by the upper-case word in the description, not by the tinta flag.
    // Outside line "M" these products keep the 9.
    if (linhaM(s) &&
        (s.descricao.find("TINTA") != std::string_view::npos || s.graxaOleo || s.pneuCamara)) {
        r.icms = 0;
    }
    return r;
}

RegrasVenda regrasC(const SituacaoVenda& s) {
    RegrasVenda r;
    r.icms = 0;
    if (!linhaM(s) && !s.graxaOleo) {
        r.icms = 4;
    }
    // Line "M" pays only with origin 1; with another origin it keeps the 0 set at the start.
    if (linhaM(s) && s.origem == 1) {
        r.icms = 18.91;
    }
    if (semIcmsPorSubstituicao(s)) {
        r.icms = 0;
    }
    r.pis = 1.65;
    r.cofins = 7.6;
    // Unlike in set A, paint is not exempt here and keeps 1.65 and 7.6.
    if (s.pneuCamara || s.graxaOleo || s.bikeUsada) {
        r.pis = r.cofins = 0;
    }
    return r;
}

// PIS and Cofins are left at the default 0 with their fields locked.
RegrasVenda regrasD(const SituacaoVenda& s) {
    RegrasVenda r;
    r.icms = 10.7;
    if (semIcmsPorSubstituicao(s)) {
        r.icms = 0;
    }
    return r;
}

// E and G: no ICMS on the sale; the reduced PIS and Cofins.
RegrasVenda regrasEouG(const SituacaoVenda& s) {
    RegrasVenda r;
    r.icms = 0;
    r.formulaIcms = FormulaIcms::Nenhuma;
    r.pis = 0.65;
    r.cofins = 3;
    if (s.pneuCamara || s.bikeUsada) {
        r.pis = r.cofins = 0;
    }
    return r;
}

RegrasVenda regrasF(const SituacaoVenda& s) {
    RegrasVenda r;
    r.icms = 19;
    if (s.cstIcms == "60") {
        r.icms = 0;
    }
    if (semIcmsPorSubstituicao(s)) {
        r.icms = 0;
    }
    // The CAT percentage scales the amount: with eCAT 50, a price of 200 and the rate 19, the ICMS
    // is 50/100 × 200 × 19/100 = 19.
    r.formulaIcms = FormulaIcms::ProporcionalAoCat;
    r.travarPisCofins = TravaPisCofins::SoPneuCamara;
    return r;
}

RegrasVenda regrasH(const SituacaoVenda& s) {
    RegrasVenda r;
    // The one rule set that reads the store key, so s.loja must be filled in: RDK-1 gets 9.5, the
    // other stores of the set 10.7.
    r.icms = s.loja == "RDK-1" ? 9.5 : 10.7;
    // Only a positive ST rate zeroes the ICMS here, so the shared helper, which tests for nonzero,
    // is not an exact replacement.
    if (s.bikeUsada || s.substituicao > 0) {
        r.icms = 0;
    }
    return r;
}

// RDT-1 charges ICMS, PIS and Cofins on everything, used bicycles and tyres
// included.
RegrasVenda regrasI(const SituacaoVenda&) {
    RegrasVenda r;
    r.icms = 5;
    r.pis = 1;
    r.cofins = 2;
    return r;
}

RegrasVenda regrasJ(const SituacaoVenda& s) {
    RegrasVenda r;
    r.icms = 0;
    // Line "B" alone pays, and tyres, inner tubes, grease, oil and paint are left out of it.
    if (s.filo == "B" && !s.pneuCamara && !s.graxaOleo && !s.tinta) {
        r.icms = 10;
    }
    if (semIcmsPorSubstituicao(s)) {
        r.icms = 0;
    }
    // Both rates stay 0, but the fields remain open for editing.
    r.travarPisCofins = TravaPisCofins::Nunca;
    return r;
}

}  // namespace

// The span views the static table, so it stays valid after the call and the caller owns nothing.
std::span<const RegrasLoja> regrasDasLojas() {
    return kLojas;
}

const RegrasLoja* regrasDaLoja(std::string_view chave) {
    const auto it = std::find_if(kLojas.begin(), kLojas.end(),
                                 [&](const RegrasLoja& r) { return r.chave == chave; });
    // The pointer leads into the static table; a key that matches no row gives null, which the
    // caller must check for.
    return it == kLojas.end() ? nullptr : &*it;
}

// The switch has no default, so a compiler can warn when a new rule set has no case.
RegrasVenda regrasDeVenda(ConjuntoRegras conjunto, const SituacaoVenda& s) {
    switch (conjunto) {
        case C::A:
            return regrasA(s);
        case C::B:
            return regrasB(s);
        case C::C:
            return regrasC(s);
        case C::D:
            return regrasD(s);
        case C::E:
        case C::G:
            return regrasEouG(s);
        case C::F:
            return regrasF(s);
        case C::H:
            return regrasH(s);
        case C::I:
            return regrasI(s);
        case C::J:
            return regrasJ(s);
    }
    // Reached only by a value outside the enumeration; the result is then the defaults, with all
    // rates 0 and the fields locked.
    return {};
}

}  // namespace zmv::worksheet

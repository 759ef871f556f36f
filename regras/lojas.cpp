/*
 * Holds the fixed table of stores and works out the sale rates for steps 9 and 10. The table is
 * built once during static initialization: every row gets its common values first, then single
 * stores get their exceptions by key. regrasDeVenda reads a store's rule set and hands the product
 * and its substitution value to the matching function, which starts from a base rate and lets
 * later conditions override earlier ones. The lookups return pointers, references or spans into
 * the same constant table, so they stay valid for the whole run, but static initializers in other
 * source files must not count on the table being filled.
 */
#include "regras/lojas.h"

#include <algorithm>
#include <array>

namespace zmv::regras {
namespace {

using C = ConjuntoRegras;
using P = PisCofinsNoCusto;

// ---- origin hints -------------------------------------------------------------

bool foraDaLinhaMSemGraxaOleo(const Produto& p) {
    // The predicates in this group are not mutually exclusive, so a product can fit several rows
    // of a hint table.
    return !p.linhaM() && !p.ProdGraxaOleo;
}
bool linhaMComum(const Produto& p) {
    return p.linhaM() && !p.ProdPneuCamara && !p.ProdGraxaOleo;
}
bool camaraDaLinhaM(const Produto& p) {
    return p.linhaM() && p.ProdCamara;
}
bool pneuDaLinhaM(const Produto& p) {
    return p.linhaM() && p.ProdPneu;
}
bool graxaOleo(const Produto& p) {
    return p.ProdGraxaOleo;
}
bool foraDaLinhaMOuCarroMao(const Produto& p) {
    // A linha M product with CARRO MAO in its description can also satisfy linhaMComum, and a
    // grease product outside linha M satisfies this one and graxaOleo. Keep the row order in mind
    // when adding a hint.
    return !p.linhaM() || p.descricaoContem("CARRO MAO");
}

// clang-format off
constexpr std::array<DicaOrigem, 6> kDicasVardin = {{
    {foraDaLinhaMSemGraxaOleo, "ORIGEM DO PRODUTO\r\rDentro UF - 1,00%\rCrédito 4/7/0 -  3,50%\rCrédito 12 -  3,00%\rImp.Direta - 3,50%\rImp.Nacional -  3,50%"},
    {linhaMComum,              "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE - 3,00%\rS/SE - 3,50%\rImp.Direta - 3,50%\rImp.Nacional - 3,50%"},
    {camaraDaLinhaM,           "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE - 18,73%\rS/SE - 24,94%\rImp.Direta - 0,00%\rImp.Nacional - 28,67%"},
    {pneuDaLinhaM,             "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE - 21,79%\rS/SE - 28,31%\rImp.Direta - 0,00%\rImp.Nacional - 32,17%"},
    {graxaOleo,                "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE - 35,41%\rS/SE - 35,41%"},
    {camaraDaLinhaM,           "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE - 18,73%\rS/SE - 24,94%\rImp.Direta - 0,00%\rImp.Nacional - 28,88%"},
}};
constexpr std::array<DicaOrigem, 5> kDicasMirolag = {{
    {foraDaLinhaMOuCarroMao,   "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE -  2,00%\rS/SE -  3,00%\rImp.Direta - 2,50%\rImp.Nacional -  3,00%"},
    {linhaMComum,              "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE - 9,22%\rS/SE - 9,74%\rImp.Direta - 2,50%\rImp.Nacional - 10,06%"},
    {camaraDaLinhaM,           "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE - 18,73%\rS/SE - 24,94%\rImp.Direta - 2,50%\rImp.Nacional - 28,88%"},
    {pneuDaLinhaM,             "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE - 21,79%\rS/SE - 28,31%\rImp.Direta - 2,50%\rImp.Nacional - 32,17%"},
    {graxaOleo,                "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE - 35,41%\rS/SE - 35,41%"},
}};
// Outside linha M only graxaOleo can match here, so other products there have no row in this
// table.
constexpr std::array<DicaOrigem, 4> kDicasSovel = {{
    {linhaMComum,              "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE - 20,07%\rS/SE - 25,71%\rImp.Direta - 0,00%\rImp.Nacional - 28,71%"},
    {camaraDaLinhaM,           "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE - 16,74\rS/SE - 23,20%\rImp.Direta - 0,00%\rImp.Nacional - 26,88%"},
    {pneuDaLinhaM,             "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE - 19,60%\rS/SE - 26,26%\rImp.Direta - 0,00%\rImp.Nacional - 30,03%"},
    {graxaOleo,                "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE - 35,41%\rS/SE - 35,41%"},
}};
// clang-format on

// ---- the table ------------------------------------------------------------------

Loja loja(std::string_view chave, std::string_view chaveDiretorio, std::string_view pasta,
          int ordemLeitura, std::string_view botaoRodape, std::string_view legendaRodape,
          C conjunto, double fgts, double irpj, double csll, double previdencia, P pisCofins) {
    // Value initialization leaves the fields not passed here, such as the exception flags, at
    // their defaults until the table builder sets them. The rates are adjacent doubles and the
    // names adjacent string views, so swapping two arguments still compiles.
    Loja l{};
    l.chave = chave;
    l.chaveDiretorio = chaveDiretorio;
    l.pasta = pasta;
    l.ordemLeitura = ordemLeitura;
    l.botaoRodape = botaoRodape;
    l.legendaRodape = legendaRodape;
    l.conjunto = conjunto;
    l.taxaFGTS = fgts;
    l.taxaIRPJ = irpj;
    l.taxaCSLL = csll;
    l.taxaPrevidencia = previdencia;
    l.pisCofinsNoCusto = pisCofins;
    return l;
}

// Built in a lambda so the rows can be changed by key before the finished array becomes const. The
// order of the rows is also the order of chavesDaLista.
const std::array<Loja, 13> kLojas = [] {
    // clang-format off
    //        list key     directory    folder       read  footer button  caption      set   FGTS  IRPJ CSLL  Previd. purchase PIS/Cofins
    std::array<Loja, 13> t = {{
        loja("VARDIN",    "VARDIN",    "",          1,  "cVardin",   "Vardin",    C::A, 0.55, 1.8, 1.2,  2.1,  P::Importado),
        loja("KELMARO",   "KELMARO",   "brevanoi",  8,  "cErvandi",  "Kelmaro",   C::B, 0,    0,   0,    0,    P::Nunca),
        loja("DORNAÇA",   "DORNACA",   "dornaca",   3,  "cDornaca",  "Dornaça",   C::E, 0.55, 1.8, 1.2,  1.02, P::Sempre),
        loja("TIMBALO",   "TIMBALO",   "timbalo",   4,  "cTimbalo",  "Timbalo",   C::G, 0.38, 1.8, 1.2,  1.1,  P::Importado),
        loja("MIROLAG",   "MIROLA",    "mirolag",   2,  "cMirola",   "Mirolag",   C::C, 0.4,  1.3, 1.03, 1.02, P::Importado),
        loja("SOVEL",     "SOVEL",     "sovel",     5,  "cSovel",    "Sovel",     C::F, 0,    0,   0,    0,    P::Nunca),
        loja("RUNDEPAL",  "RUNDEPAL",  "rundepal",  6,  "cRundepal", "Rundepal",  C::H, 0,    0,   0,    0,    P::Nunca),
        loja("RD-MIROLA", "RD-MIROLA", "rd-mirola", 9,  "cRdMirola", "RD-Mirola", C::D, 0,    0,   0,    0,    P::Importado),
        loja("RD-PENTOR", "RD-PENTOR", "rd-pentor", 10, "cRdPentor", "RD-Pentor", C::H, 0,    0,   0,    0,    P::Nunca),
        loja("RDK-1",     "RDK-1",     "rdk-1",     7,  "cRDK1",     "RDK-1",     C::H, 0,    0,   0,    0,    P::Nunca),
        loja("RDT-1",     "RDT-1",     "rdt-1",     11, "cRdt1",     "RDT-1",     C::I, 0.4,  4,   3,    5,    P::Nunca),
        loja("GAVENTO",   "GAVENTO",   "gavento",   12, "cGavento",  "Gavento",   C::G, 0.38, 1.8, 1.2,  1.1,  P::Importado),
        loja("TALUSSO",   "TALUSSO",   "talusso",   13, "cTalusso",  "Talusso",   C::J, 0,    1.2, 1.08, 0,    P::Importado),
    }};
    // clang-format on
    auto de = [&](std::string_view chave) -> Loja& {
        // The result is dereferenced without a check, so the key must be in the table. It compares
        // the list key, not the directory key: DORNAÇA is found, DORNACA is not. Renaming a list
        // key means changing the calls below too.
        return *std::find_if(t.begin(), t.end(), [&](const Loja& l) { return l.chave == chave; });
    };
    // The RD group: its own counter prices.
    for (std::string_view chave : {"RUNDEPAL", "RD-PENTOR", "RDK-1"}) {
        // Membership is set by this list alone and not by rule set or prefix: RD-MIROLA stays
        // outside it.
        de(chave).grupoRD = true;
    }
    // Exceptions inside the common steps of the calculation.
    de("DORNAÇA").graxaOleoSemIpiEntrada = true;        // step 1
    de("MIROLAG").graxaOleoSemIpiEntrada = true;        // step 1
    de("SOVEL").graxaOleoSemIpiEntrada = true;          // step 1
    de("RD-PENTOR").bicicletaSemSubstituicao = true;    // step 2
    de("VARDIN").icmsEntradaFixoForaDaLinhaM = true;    // step 5
    de("MIROLAG").graxaOleoSemIcmsEntrada = true;       // step 5
    // SOVEL is also the one store on rule set F, whose ICMS formula is the one proportional to the
    // CAT, so this setting and that formula act on the same store.
    de("SOVEL").cat = RegraCat::Cinquenta;              // step 7
    de("TALUSSO").cat = RegraCat::CinquentaSalvoVipal;  // step 7
    de("SOVEL").ipiSaidaDeImportados = true;            // step 8
    // Only regrasH reads this rate. The other two stores on set H, RUNDEPAL and RD-PENTOR, keep
    // the default from Loja.
    de("RDK-1").icmsSaidaH = 9.5;                       // step 9
    de("MIROLAG").filialSemIcmsImportadoLinhaM = true;  // step 18
    // Loading and the out-of-state prices.
    de("SOVEL").catDoProdutoNaCarga = true;
    de("MIROLAG").editaValoresFora = true;
    de("VARDIN").dicasOrigem = kDicasVardin;
    de("MIROLAG").dicasOrigem = kDicasMirolag;
    de("SOVEL").dicasOrigem = kDicasSovel;
    // Saving.
    de("MIROLAG").passagemForaAoGravar = true;
    de("RDK-1").mantem90000AoGravar = true;
    return t;
}();

// Must stay below kLojas: variables in one source file are initialized in order of definition, and
// this one copies the keys out of the finished table. The copies are views of string literals, so
// they never dangle.
const std::array<std::string_view, kLojas.size()> kChavesDaLista = [] {
    std::array<std::string_view, kLojas.size()> chaves{};
    for (std::size_t i = 0; i < kLojas.size(); ++i) {
        chaves[i] = kLojas[i].chave;
    }
    return chaves;
}();

// ---- steps 9 and 10, one function per rule set ------------------------------

bool semIcmsPorSubstituicao(const Produto& p, double st) {
    // Any substitution value other than 0 clears the ICMS, a negative one included.
    return p.ProdBikeUsada || st != 0;
}

// The ICMS conditions run from weakest to strongest, and the last one that holds decides. A
// product with ProdFilo B in linha M with ProdOutros first gets 7.1, then 10, and ends at 0 if its
// CST is 60 or it has a substitution value.
RegrasVenda regrasA(const Produto& p, double st) {
    RegrasVenda r;
    r.icms = 0;
    if (p.ProdFilo == "B" && !p.ProdGraxaOleo) {
        r.icms = 7.1;
    }
    if (p.linhaM() && p.ProdOutros) {
        r.icms = 10;
    }
    if (p.ProdCstIcms == "60") {
        r.icms = 0;
    }
    if (semIcmsPorSubstituicao(p, st)) {
        r.icms = 0;
    }
    r.formulaIcms = FormulaIcms::MenosIcmsDaEntrada;
    r.pis = 1.65;
    r.cofins = 7.6;
    // PIS and Cofins are cleared by category alone; the substitution value and the CST that zero
    // the ICMS do not touch them.
    if (p.ProdPneuCamara || p.ProdTinta || p.ProdGraxaOleo || p.ProdBikeUsada) {
        r.pis = r.cofins = 0;
    }
    return r;
}

// PIS and Cofins are not assigned here, so they keep the defaults of RegrasVenda.
RegrasVenda regrasB(const Produto& p, double st) {
    RegrasVenda r;
    r.travarIcms = false;  // editable, but set again at every run
    r.icms = 9;
    if (semIcmsPorSubstituicao(p, st)) {
        r.icms = 0;
    }
    // Paint is recognised by the word in the description, not by ProdTinta as in sets A and J. The
    // exemption holds only within linha M: grease outside it keeps 9 unless the substitution test
    // cleared it.
    if (p.linhaM() && (p.descricaoContem("TINTA") || p.ProdGraxaOleo || p.ProdPneuCamara)) {
        r.icms = 0;
    }
    return r;
}

RegrasVenda regrasC(const Produto& p, double st) {
    RegrasVenda r;
    r.icms = 0;
    // This condition and the next exclude each other through linhaM, so their order is free, but
    // both must come before the substitution test that can reset them. A linha M product whose
    // ProdOrigem is not 1 stays at 0.
    if (!p.linhaM() && !p.ProdGraxaOleo) {
        r.icms = 4;
    }
    if (p.linhaM() && p.ProdOrigem == 1) {
        r.icms = 18.91;
    }
    if (semIcmsPorSubstituicao(p, st)) {
        r.icms = 0;
    }
    r.pis = 1.65;
    r.cofins = 7.6;
    // Unlike set A, ProdTinta does not clear the two rates here.
    if (p.ProdPneuCamara || p.ProdGraxaOleo || p.ProdBikeUsada) {
        r.pis = r.cofins = 0;
    }
    return r;
}

// The substitution test is the only exemption: categories such as grease or tyres keep 10.7 while
// the substitution value is 0.
RegrasVenda regrasD(const Produto& p, double st) {
    RegrasVenda r;
    r.icms = 10.7;
    if (semIcmsPorSubstituicao(p, st)) {
        r.icms = 0;
    }
    return r;
}

// E and G: no ICMS on the sale; the reduced PIS and Cofins.
RegrasVenda regrasEouG(const Produto& p) {
    RegrasVenda r;
    r.icms = 0;
    r.formulaIcms = FormulaIcms::Nenhuma;
    r.pis = 0.65;
    r.cofins = 3;
    // Grease and oil are not exempt here, unlike in sets A and C: such a product pays 0.65 and 3
    // unless another flag applies.
    if (p.ProdPneuCamara || p.ProdBikeUsada) {
        r.pis = r.cofins = 0;
    }
    return r;
}

// CST 60 and the substitution test each suffice to bring 19 down to 0. No PIS or Cofins rate is
// assigned, only the way they are locked.
RegrasVenda regrasF(const Produto& p, double st) {
    RegrasVenda r;
    r.icms = 19;
    if (p.ProdCstIcms == "60") {
        r.icms = 0;
    }
    if (semIcmsPorSubstituicao(p, st)) {
        r.icms = 0;
    }
    r.formulaIcms = FormulaIcms::ProporcionalAoCat;
    r.travarPisCofins = TravaPisCofins::SoPneuCamara;
    return r;
}

// Takes the store because the base rate differs within the set: RDK-1 starts at 9.5.
RegrasVenda regrasH(const Loja& loja, const Produto& p, double st) {
    RegrasVenda r;
    r.icms = loja.icmsSaidaH;
    // Tests for a value above 0, so a negative substitution value leaves the rate standing, where
    // semIcmsPorSubstituicao would clear it.
    if (p.ProdBikeUsada || st > 0) {
        r.icms = 0;
    }
    return r;
}

// RDT-1 charges ICMS, PIS and Cofins on everything, used bicycles and tyres
// included.
RegrasVenda regrasI() {
    RegrasVenda r;
    r.icms = 5;
    r.pis = 1;
    r.cofins = 2;
    return r;
}

RegrasVenda regrasJ(const Produto& p, double st) {
    RegrasVenda r;
    r.icms = 0;
    // All four conditions must hold for 10: a ProdFilo B tyre, grease or paint product stays at 0,
    // as does everything with another ProdFilo.
    if (p.ProdFilo == "B" && !p.ProdPneuCamara && !p.ProdGraxaOleo && !p.ProdTinta) {
        r.icms = 10;
    }
    if (semIcmsPorSubstituicao(p, st)) {
        r.icms = 0;
    }
    r.travarPisCofins = TravaPisCofins::Nunca;
    return r;
}

}  // namespace

RegrasVenda regrasDeVenda(const Loja& loja, const Produto& p, double substituicao) {
    switch (loja.conjunto) {
        case C::A:
            return regrasA(p, substituicao);
        case C::B:
            return regrasB(p, substituicao);
        case C::C:
            return regrasC(p, substituicao);
        case C::D:
            return regrasD(p, substituicao);
        case C::E:
        case C::G:
            return regrasEouG(p);
        case C::F:
            return regrasF(p, substituicao);
        case C::H:
            return regrasH(loja, p, substituicao);
        case C::I:
            return regrasI();
        case C::J:
            return regrasJ(p, substituicao);
    }
    // Reached only if conjunto holds a value outside the enumerators. Without a default label,
    // compilers can warn when a new set has no case above.
    return {};
}

std::span<const Loja> lojas() {
    return kLojas;
}

std::span<const std::string_view> chavesDaLista() {
    return kChavesDaLista;
}

// Matches the whole list key, case included, and gives nullptr when nothing fits, so callers must
// test the result. The directory key DORNACA is not found here.
const Loja* lojaDaLista(std::string_view chave) {
    const auto it =
        std::find_if(kLojas.begin(), kLojas.end(), [&](const Loja& l) { return l.chave == chave; });
    return it == kLojas.end() ? nullptr : &*it;
}

// Accepts either key, so DORNAÇA and DORNACA lead to the same row. Comparison is by whole key:
// MIROLA finds MIROLAG through its directory key and never RD-MIROLA. The first row that fits
// wins, so a new key should not repeat another store's key of either kind.
const Loja* acharLoja(std::string_view chave) {
    const auto it = std::find_if(kLojas.begin(), kLojas.end(), [&](const Loja& l) {
        return l.chave == chave || l.chaveDiretorio == chave;
    });
    return it == kLojas.end() ? nullptr : &*it;
}

// Relies on position, not on a flag: the VARDIN row has to stay first in the table.
const Loja& matriz() {
    return kLojas.front();
}

}  // namespace zmv::regras

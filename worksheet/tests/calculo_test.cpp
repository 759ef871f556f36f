// The price calculation through the worksheet: inputs written into the
// fields and the product state, Recalcular run, results read back from the
// fields, as the clerk sees them. Expected values are worked out by hand
// from the rules, with round inputs (invoice and order 100, price 200).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "regras/calculo.h"
#include "regras/lojas.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/tests/ambiente_de_teste.h"

namespace zmv::worksheet {
namespace {

using regras::ComissaoPorFaixa;
using regras::ProdutoDespesa;
using regras::TaxaDespesa;

// Labels for the tests; the form never sees them. aplicar turns a label into product flags and
// descricaoDe into the description text, and montar sets both from the same label so that they
// agree.
enum class Categoria {
    Peca,
    Pneu,
    Camara,
    Graxa,
    Oleo,
    Tinta,
    Bicicleta,
    BicicletaEletrica,
    KitMontagem,
    BicicletaUsada,
};

// The product state loading leaves for each category, and a description
// that goes with it.
void aplicar(TFormPrincipal& f, Categoria c) {
    // Assigns each flag from a comparison, so calling this again with another category also clears
    // what the previous one set.
    f.Produto.ProdBikeUsada = c == Categoria::BicicletaUsada;
    // Grease and oil leave exactly the same flags. The rows still expect different expenses for
    // them under one store (17 for grease, 15 for oil), so the description text is the input that
    // separates the two.
    f.Produto.ProdGraxaOleo = c == Categoria::Graxa || c == Categoria::Oleo;
    f.Produto.ProdBicicletaEletrica = c == Categoria::BicicletaEletrica;
    // Four categories share this flag. Electric and used bicycles have a flag of their own
    // besides; an ordinary bicycle and an assembly kit do not, so those two also differ by
    // description alone.
    f.Produto.ProdBicicletaKit = c == Categoria::Bicicleta || c == Categoria::BicicletaEletrica ||
                                 c == Categoria::KitMontagem || c == Categoria::BicicletaUsada;
    f.Produto.ProdTinta = c == Categoria::Tinta;
    f.Produto.ProdPneu = c == Categoria::Pneu;
    f.Produto.ProdCamara = c == Categoria::Camara;
    // Derived from the two flags just set, so it has to come after them; moved above, it would
    // combine the values of the previous state.
    f.Produto.ProdPneuCamara = f.Produto.ProdPneu || f.Produto.ProdCamara;
    // True for an ordinary part alone: paint, grease and bicycles each have their own flag and are
    // not counted here.
    f.Produto.ProdOutros = c == Categoria::Peca;
}

// The words matter, not just the flags. For grease against oil and for bicycle against kit this
// text is the sole difference montar makes, so rewording an entry can change the expected expense
// rate of its rows.
const char* descricaoDe(Categoria c) {
    switch (c) {
        case Categoria::Peca:
            return "CABO EMBREAGEM BIZ 125 DURALIX";
        case Categoria::Pneu:
            return "PNEU 80/100-18 DIANTEIRO ROTAFLEX";
        case Categoria::Camara:
            return "CAMARA DE AR 90/90-18 ROTAFLEX";
        case Categoria::Graxa:
            return "GRAXA ROLAMENTO 500G MOTORLUB";
        case Categoria::Oleo:
            return "OLEO MOTOR 4T 20W50 1L MOTORLUB";
        case Categoria::Tinta:
            return "TINTA SPRAY PRETO FOSCO 400ML CROMATEC";
        case Categoria::Bicicleta:
            return "BICICLETA ARO 29 21V ALUMINIO VELOZ";
        case Categoria::BicicletaEletrica:
            return "BICICLETA ELETRICA ARO 26 350W EVOLT";
        case Categoria::KitMontagem:
            return "KIT MONTAGEM QUADRO ARO 26 VELOZ";
        case Categoria::BicicletaUsada:
            return "BICICLETA USADA ARO 26 REVISADA DIVERSOS";
    }
    // Reached only by a value outside the enumeration. The switch has no default, which lets
    // compilers that check switches warn when a new category has no text.
    return "";
}

// The values a row starts from before its preparar changes them. The price of 200 keeps hand
// calculation easy: a rate of r percent gives an amount of 2r, so 7.1 becomes 14.2. The code
// 1234567 falls in the lowest expense range, where an ordinary part pays 17.
struct Entradas {
    std::int64_t codigo = 1234567;
    double nf = 100;
    // The landed cost follows this one: the row that lowers it alone to 99.75 expects 99.75 in
    // eValorFabrica, with nf still at 100.
    double pedido = 100;
    double preco = 200;
    // Entry rates in percent, not amounts. They start at 0, so a row that expects a rule to zero
    // one of them must first give it another value, or the check would pass without the rule.
    double ipi = 0, st = 0, pis = 0, cofins = 0, frete = 0, icms = 0;
};

// One row of the table. The members are filled by position, so their order here is the order in
// the rows, and nome also becomes the test's name after nomeDoCaso has reduced it to letters,
// digits and underscores.
struct Caso {
    const char* nome;
    const char* loja;
    Categoria categoria;
    const char* filo;
    int origem;
    // The rest of the product and the worksheet, where a case needs more.
    std::function<void(TFormPrincipal&, Entradas&)> preparar;
    // Field name to the number read back after the run. Fields left out are not checked, so a row
    // can name just the ones its rule affects.
    std::map<std::string, double> esperado;
};

// For rows that need no more preparation. montar calls preparar without testing it, and calling an
// empty std::function throws, so a row must give this rather than leave the member empty.
const auto nada = [](TFormPrincipal&, Entradas&) {};

// Shared steps for the table rows and the single tests: montar fills a form, the test runs
// Recalcular itself, and verificar reads the fields. Keeping the run outside montar lets a test
// change something between filling and running, as the expense test does with its preset rate.
class CalculoTest : public ::testing::Test {
  protected:
    // Finds the store by its exact text in the form's own list and selects it by position, so the
    // tests do not depend on the order of the list.
    void escolherLoja(TFormPrincipal& p, std::string_view loja) {
        const auto& itens = p.c("eLojas").itens;
        for (std::size_t i = 0; i < itens.size(); ++i) {
            if (itens[i] == loja) {
                p.selecionarItem("eLojas", static_cast<int>(i), false);
                return;
            }
        }
        // FAIL returns from this helper alone. The test is marked as failed, but montar carries on
        // with whatever store was selected before, so later mismatches in the same test may just
        // follow from this one.
        FAIL() << "loja " << loja;
    }

    // The order matters. Flags, description, line, origin and CST are set first, then preparar may
    // override them, and the inputs are written last from e. A preparar that writes an input field
    // on the form directly, such as eNF, would see it overwritten; it has to change e instead.
    void montar(TFormPrincipal& p, const Caso& caso) {
        escolherLoja(p, caso.loja);
        aplicar(p, caso.categoria);
        p.definirTexto("lblProduto", descricaoDe(caso.categoria));
        p.Produto.ProdFilo = caso.filo;
        p.Produto.ProdOrigem = caso.origem;
        // The default, set before preparar so that the CST 60 rows can replace it.
        p.Produto.ProdCstIcms = "00";
        Entradas e;
        // Receives both the form and the inputs: product state and description are changed on the
        // form, amounts, rates and the code in e.
        caso.preparar(p, e);
        p.definirTexto("eCodigo", std::to_string(e.codigo));
        p.escrever("eNF", e.nf);
        p.escrever("ePedido", e.pedido);
        p.escrever("VlCalculado1", e.preco);
        p.escrever("eIPI_Entrada", e.ipi);
        p.escrever("eSubstituicao", e.st);
        p.escrever("ePIS_Entrada", e.pis);
        p.escrever("eCofins_Entrada", e.cofins);
        p.escrever("eFrete", e.frete);
        p.escrever("eICMS_Entrada", e.icms);
    }

    // Compares for exact equality, without a tolerance, because the rounding is part of what is
    // tested: 11.12 must not pass as 11.13. EXPECT rather than ASSERT lets one failing row report
    // all its wrong fields, each with the text it shows.
    void verificar(const TFormPrincipal& p, const Caso& caso) {
        for (const auto& [campo, valor] : caso.esperado) {
            EXPECT_EQ(p.ler(campo), valor)
                << caso.nome << ": " << campo << " shows " << p.c(campo).texto;
        }
    }

    // Created anew for each test, so dialogs recorded by one test are not counted in another.
    // Forms are built from amb.ambiente and must not outlive it; as locals of a test body they are
    // gone before the fixture is.
    testing::AmbienteDeTeste amb;
};

// Every rule set and category, one row a case; a failing row shows its name.
const std::vector<Caso>& casosDoCalculo() {
    using K = Categoria;
    // How the first row adds up: the sale amounts 14.2 + 3.3 + 15.2 + 3.6 + 2.4 + 34 + 4.2 + 1.1
    // make 78, the cost is 100 + 78 = 178 and the margin 100 - 178 x 100 / 200 = 11. Its branch
    // value of 127 equals 100, plus half of the 44 that are not expenses, plus 5. Being a local
    // static, the table is built once on first use and can be returned by reference.
    static const std::vector<Caso> casos = {
        // ---- A: VARDIN
        {"VARDIN, ordinary part of line B (the worked example)",
         "VARDIN",
         K::Peca,
         "B",
         0,
         nada,
         {{"eValorFabrica", 100}, {"eCAT", 100},          {"vIPI_Saida", 0},
          {"eICMS_Saida", 7.1},   {"vICMS_Saida", 14.2},  {"ePIS_Saida", 1.65},
          {"vPIS_Saida", 3.3},    {"eCofins_Saida", 7.6}, {"vCofins_Saida", 15.2},
          {"eIRPJ", 1.8},         {"vIRPJ", 3.6},         {"eCSLL", 1.2},
          {"vCSLL", 2.4},         {"eDespesas", 17},      {"vDespesas", 34},
          {"ePREVIDENCIA", 2.1},  {"vPrevidencia", 4.2},  {"eFGTS", 0.55},
          {"vFGTS", 1.1},         {"eCusto", 178},        {"eLucro", 11},
          {"eFilial", 127}}},
        // 100 - 177.75 x 100 / 200 is exactly 11.125: the margin goes to the
        // even cent, where writing a money field would round the half up.
        {"VARDIN, a margin exactly halfway between two cents goes to the even one",
         "VARDIN",
         K::Peca,
         "B",
         0,
         [](TFormPrincipal&, Entradas& e) { e.pedido = 99.75; },
         {{"eValorFabrica", 99.75}, {"eCusto", 177.75}, {"eLucro", 11.12}}},
        {"VARDIN, ordinary part of line M: ICMS 10",
         "VARDIN",
         K::Peca,
         "M",
         0,
         nada,
         {{"eICMS_Saida", 10},
          {"vICMS_Saida", 20},
          {"eCusto", 183.8},
          {"eLucro", 8.1},
          {"eFilial", 129.9}}},
        {"VARDIN, tyre of line M: neither 7.1 nor 10, no PIS/Cofins",
         "VARDIN",
         K::Pneu,
         "M",
         0,
         nada,
         {{"eICMS_Saida", 0},
          {"vICMS_Saida", 0},
          {"ePIS_Saida", 0},
          {"vPIS_Saida", 0},
          {"eCofins_Saida", 0},
          {"vCofins_Saida", 0},
          {"eDespesas", 15},
          {"vDespesas", 30},
          {"eCusto", 141.3},
          {"eLucro", 29.35},
          {"eFilial", 110.65}}},
        {"VARDIN, inner tube of line M",
         "VARDIN",
         K::Camara,
         "M",
         0,
         nada,
         {{"eICMS_Saida", 0}, {"ePIS_Saida", 0}, {"eDespesas", 15}}},
        {"VARDIN, paint: ICMS of line B, no PIS/Cofins",
         "VARDIN",
         K::Tinta,
         "B",
         0,
         nada,
         {{"eICMS_Saida", 7.1},
          {"vICMS_Saida", 14.2},
          {"ePIS_Saida", 0},
          {"eCofins_Saida", 0},
          {"eDespesas", 17}}},
        {"VARDIN, CST 60: no ICMS on the sale",
         "VARDIN",
         K::Peca,
         "B",
         0,
         [](TFormPrincipal& f, Entradas&) { f.Produto.ProdCstIcms = "60"; },
         {{"eICMS_Saida", 0}, {"vICMS_Saida", 0}, {"vPIS_Saida", 3.3}}},
        {"VARDIN, grease: no ICMS, no PIS/Cofins, ordinary expenses",
         "VARDIN",
         K::Graxa,
         "B",
         0,
         nada,
         {{"eICMS_Saida", 0}, {"ePIS_Saida", 0}, {"eDespesas", 17}}},
        {"VARDIN, oil: reduced expenses",
         "VARDIN",
         K::Oleo,
         "B",
         0,
         nada,
         {{"eICMS_Saida", 0}, {"eDespesas", 15}, {"vDespesas", 30}}},
        {"VARDIN, electric bicycle",
         "VARDIN",
         K::BicicletaEletrica,
         "B",
         0,
         nada,
         {{"eICMS_Saida", 7.1}, {"ePIS_Saida", 1.65}, {"eDespesas", 15}}},
        {"VARDIN, assembly kit: ordinary expenses",
         "VARDIN",
         K::KitMontagem,
         "B",
         0,
         nada,
         {{"eICMS_Saida", 7.1}, {"ePIS_Saida", 1.65}, {"eDespesas", 17}}},
        {"VARDIN, used bicycle: every entry rate, ICMS, PIS/Cofins and shares go",
         "VARDIN",
         K::BicicletaUsada,
         "B",
         0,
         [](TFormPrincipal&, Entradas& e) {
             // All six entry rates start above 0 so that the zeros expected below prove the reset.
             // What remains is FGTS 1.1 and expenses of 10, hence a cost of 100 + 1.1 + 10 = 111.1
             // and a margin of 44.45.
             e.ipi = 10;
             e.st = 5;
             e.pis = 1.65;
             e.cofins = 7.6;
             e.frete = 5;
             e.icms = 12;
         },
         {{"eIPI_Entrada", 0}, {"eSubstituicao", 0}, {"ePIS_Entrada", 0},    {"eCofins_Entrada", 0},
          {"eFrete", 0},       {"eICMS_Entrada", 0}, {"eValorFabrica", 100}, {"eICMS_Saida", 0},
          {"ePIS_Saida", 0},   {"eIRPJ", 0},         {"vIRPJ", 0},           {"eCSLL", 0},
          {"ePREVIDENCIA", 0}, {"eFGTS", 0.55},      {"vFGTS", 1.1},         {"eDespesas", 5},
          {"vDespesas", 10},   {"eCusto", 111.1},    {"eLucro", 44.45},      {"eFilial", 105.55}}},
        {"VARDIN, positive ICMS entry of line B becomes 3.5 and lowers the sale ICMS",
         "VARDIN",
         K::Peca,
         "B",
         0,
         [](TFormPrincipal&, Entradas& e) { e.icms = 12; },
         {{"eICMS_Entrada", 3.5},
          {"vICMS_Entrada", 3.5},
          {"eValorFabrica", 103.5},
          {"vICMS_Saida", 10.7}}},
        {"VARDIN, ICMS entry of line M stays",
         "VARDIN",
         K::Peca,
         "M",
         0,
         [](TFormPrincipal&, Entradas& e) { e.icms = 12; },
         {{"eICMS_Entrada", 12},
          {"vICMS_Entrada", 12},
          {"eValorFabrica", 112},
          {"vICMS_Saida", 8}}},
        {"VARDIN, a typed ICMS entry rate wins over the 3.5",
         "VARDIN",
         K::Peca,
         "B",
         0,
         [](TFormPrincipal& f, Entradas& e) {
             // The two memories differ, 6 on entering the field and 12 typed, as after a clerk's
             // change. That keeps the 12 which an earlier row, without the memories, sees turned
             // into 3.5. The sale ICMS is then 14.2 - 12 = 2.2.
             e.icms = 12;
             f.IcmsEntradaAoEntrar = 6;
             f.IcmsEntradaDigitado = 12;
         },
         {{"eICMS_Entrada", 12}, {"vICMS_Entrada", 12}, {"vICMS_Saida", 2.2}}},
        {"VARDIN, IPI, ST, freight and purchase PIS/Cofins",
         "VARDIN",
         K::Peca,
         "B",
         0,
         [](TFormPrincipal&, Entradas& e) {
             // Freight and purchase PIS/Cofins are taken on 100 + 10 + 5 = 115: freight 5.75, PIS
             // 1.8975, Cofins 8.74. The landed cost is 115 + 5.75 = 120.75; PIS and Cofins stay
             // out of it and are deducted on the sale instead, 3.3 - 1.8975 = 1.4025 and 15.2 -
             // 8.74 = 6.46.
             e.ipi = 10;
             e.st = 5;
             e.frete = 5;
             e.pis = 1.65;
             e.cofins = 7.6;
             // Given so that the expected 0 shows the ST removing the entry ICMS. Without ST, this
             // line would have gone to 3.5.
             e.icms = 12;
         },
         {{"vIPI_Entrada", 10},
          {"vSubstituicao", 5},
          {"vFrete", 5.75},
          {"vPIS_Entrada", 1.8975},
          {"vCofins_Entrada", 8.74},
          {"eICMS_Entrada", 0},
          {"vICMS_Entrada", 0},
          {"eValorFabrica", 120.75},
          {"eICMS_Saida", 0},
          {"vPIS_Saida", 1.4025},
          {"vCofins_Saida", 6.46}}},

        // ---- B: KELMARO
        {"KELMARO, part of line M: ICMS 9, nothing else",
         "KELMARO",
         K::Peca,
         "M",
         0,
         nada,
         {{"eICMS_Saida", 9},
          {"vICMS_Saida", 18},
          {"ePIS_Saida", 0},
          {"vIRPJ", 0},
          {"vFGTS", 0},
          {"eCusto", 152},
          {"eLucro", 24},
          {"eFilial", 114}}},
        {"KELMARO, paint of line M", "KELMARO", K::Tinta, "M", 0, nada, {{"eICMS_Saida", 0}}},
        {"KELMARO, grease of line M", "KELMARO", K::Graxa, "M", 0, nada, {{"eICMS_Saida", 0}}},
        {"KELMARO, inner tube of line M", "KELMARO", K::Camara, "M", 0, nada, {{"eICMS_Saida", 0}}},
        {"KELMARO, inner tube of line B",
         "KELMARO",
         K::Camara,
         "B",
         0,
         nada,
         {{"eICMS_Saida", 9}, {"vICMS_Saida", 18}, {"eDespesas", 15}}},
        {"KELMARO, with ST: no ICMS on either side",
         "KELMARO",
         K::Peca,
         "B",
         0,
         [](TFormPrincipal&, Entradas& e) {
             // The ST of 5 enters the landed cost, 100 + 5 = 105. The ICMS of 12 would raise it
             // further if the ST did not set that rate to 0.
             e.st = 5;
             e.icms = 12;
         },
         {{"vSubstituicao", 5}, {"eICMS_Entrada", 0}, {"eValorFabrica", 105}, {"eICMS_Saida", 0}}},

        // ---- C: MIROLAG
        {"MIROLAG, part of line B",
         "MIROLAG",
         K::Peca,
         "B",
         0,
         nada,
         {{"eICMS_Saida", 4},
          {"vICMS_Saida", 8},
          {"vPIS_Saida", 3.3},
          {"vCofins_Saida", 15.2},
          {"vIRPJ", 2.6},
          {"vCSLL", 2.06},
          {"vPrevidencia", 2.04},
          {"vFGTS", 0.8},
          {"eCusto", 168},
          {"eLucro", 16},
          {"eFilial", 122}}},
        {"MIROLAG, imported part of line M: ICMS 18.91, kept out of the branch value",
         "MIROLAG",
         K::Peca,
         "M",
         1,
         [](TFormPrincipal&, Entradas& e) {
             // For this imported part the purchase amounts enter the landed cost, 100 + 2 + 4 =
             // 106, and are also deducted on the sale: 3.3 - 2 = 1.3 and 15.2 - 4 = 11.2. The
             // branch value shows the ICMS left out: 106, plus half of the other 20 without
             // expenses, plus 7.5, is 123.5.
             e.pis = 2;
             e.cofins = 4;
         },
         {{"eValorFabrica", 106},
          {"eICMS_Saida", 18.91},
          {"vICMS_Saida", 37.82},
          {"vPIS_Saida", 1.3},
          {"vCofins_Saida", 11.2},
          {"eCusto", 197.82},
          {"eLucro", 1.09},
          {"eFilial", 123.5}}},
        {"MIROLAG, paint pays PIS/Cofins",
         "MIROLAG",
         K::Tinta,
         "B",
         0,
         nada,
         {{"eICMS_Saida", 4}, {"ePIS_Saida", 1.65}, {"vPIS_Saida", 3.3}, {"eCofins_Saida", 7.6}}},
        {"MIROLAG, grease: no IPI and no ICMS on entry, nothing on the sale",
         "MIROLAG",
         K::Graxa,
         "M",
         0,
         [](TFormPrincipal&, Entradas& e) {
             // Both rates start above 0, so the landed cost of exactly 100 shows that neither was
             // added.
             e.ipi = 10;
             e.icms = 12;
         },
         {{"eIPI_Entrada", 0},
          {"vIPI_Entrada", 0},
          {"eICMS_Entrada", 0},
          {"eValorFabrica", 100},
          {"eICMS_Saida", 0},
          {"ePIS_Saida", 0}}},
        {"MIROLAG, tyre of line M",
         "MIROLAG",
         K::Pneu,
         "M",
         0,
         nada,
         {{"eICMS_Saida", 0}, {"ePIS_Saida", 0}, {"eDespesas", 15}}},

        // ---- D: RD-MIROLA
        {"RD-MIROLA, part: ICMS 10.7",
         "RD-MIROLA",
         K::Peca,
         "M",
         0,
         nada,
         {{"eICMS_Saida", 10.7}, {"vICMS_Saida", 21.4}, {"ePIS_Saida", 0}, {"vIRPJ", 0}}},
        {"RD-MIROLA, imported: purchase PIS/Cofins in the landed cost",
         "RD-MIROLA",
         K::Peca,
         "B",
         1,
         [](TFormPrincipal&, Entradas& e) {
             // Origin 1 puts both amounts into the cost, 100 + 2 + 4 = 106. The next row repeats
             // the inputs with origin 0 and expects 100, so the pair isolates the effect of the
             // origin.
             e.pis = 2;
             e.cofins = 4;
         },
         {{"eValorFabrica", 106}, {"vPIS_Saida", 0}}},
        {"RD-MIROLA, not imported: purchase PIS/Cofins outside",
         "RD-MIROLA",
         K::Peca,
         "B",
         0,
         [](TFormPrincipal&, Entradas& e) {
             e.pis = 2;
             e.cofins = 4;
         },
         {{"eValorFabrica", 100}}},

        // ---- E: DORNAÇA
        {"DORNAÇA, purchase PIS/Cofins always in the cost, negative sale amounts",
         "DORNAÇA",
         K::Peca,
         "B",
         0,
         [](TFormPrincipal&, Entradas& e) {
             // The landed cost is 100 + 1.65 + 7.6 = 109.25. On the sale the rates of 0.65 and 3
             // give 1.3 and 6, less than the purchase amounts, so 1.3 - 1.65 = -0.35 and 6 - 7.6 =
             // -1.6. The negative amounts are not cut off at 0 and lower the cost.
             e.pis = 1.65;
             e.cofins = 7.6;
         },
         {{"eValorFabrica", 109.25},
          {"eICMS_Saida", 0},
          {"vICMS_Saida", 0},
          {"ePIS_Saida", 0.65},
          {"vPIS_Saida", -0.35},
          {"eCofins_Saida", 3},
          {"vCofins_Saida", -1.6},
          {"vPrevidencia", 2.04},
          {"eCusto", 150.44},
          {"eLucro", 24.78}}},
        {"DORNAÇA, tyre: no PIS/Cofins",
         "DORNAÇA",
         K::Pneu,
         "B",
         0,
         nada,
         {{"ePIS_Saida", 0}, {"eCofins_Saida", 0}}},
        {"DORNAÇA, grease: IPI on entry locked at 0",
         "DORNAÇA",
         K::Graxa,
         "B",
         0,
         [](TFormPrincipal&, Entradas& e) { e.ipi = 10; },
         {{"eIPI_Entrada", 0}, {"vIPI_Entrada", 0}, {"ePIS_Saida", 0.65}}},

        // ---- F: SOVEL
        {"SOVEL, part: CAT 50, ICMS 19 on half the price, PIS/Cofins 0",
         "SOVEL",
         K::Peca,
         "M",
         0,
         nada,
         {{"eCAT", 50},
          {"eICMS_Saida", 19},
          {"vICMS_Saida", 19},
          {"ePIS_Saida", 0},
          {"vIRPJ", 0},
          {"eCusto", 153},
          {"eLucro", 23.5},
          {"eFilial", 114.5}}},
        {"SOVEL, price 100: ICMS 9.5",
         "SOVEL",
         K::Peca,
         "M",
         0,
         [](TFormPrincipal&, Entradas& e) { e.preco = 100; },
         {{"vICMS_Saida", 9.5}}},
        // ((50 / 100 x 10.35) x 19) / 100 is 0.98325000000000007 and rounds
        // up; 0.5 x 10.35 x 0.19 would be 0.98324999999999996 and round down.
        {"SOVEL, price 10.35: ICMS evaluated left to right, 0.9833",
         "SOVEL",
         K::Peca,
         "M",
         0,
         [](TFormPrincipal&, Entradas& e) { e.preco = 10.35; },
         {{"vICMS_Saida", 0.9833}}},
        {"SOVEL, imported: half the product's IPI less the entry IPI, halved by CAT",
         "SOVEL",
         K::Peca,
         "B",
         1,
         [](TFormPrincipal& f, Entradas& e) {
             // Half of 10 gives the sale rate of 5, which is 10 on the price of 200. Less the 5
             // paid on entry that leaves 5, and CAT 50 halves it to 2.5. The cost is 105 + 2.5 +
             // 19 + 34 = 160.5.
             f.Produto.ProdIpiSaida = 10;
             e.ipi = 5;
         },
         {{"vIPI_Entrada", 5},
          {"eValorFabrica", 105},
          {"eIPI_Saida", 5},
          {"vIPI_Saida", 2.5},
          {"vICMS_Saida", 19},
          {"eCusto", 160.5},
          {"eLucro", 19.75},
          {"eFilial", 123.25}}},
        {"SOVEL, CST 60: no ICMS",
         "SOVEL",
         K::Peca,
         "B",
         0,
         [](TFormPrincipal& f, Entradas&) { f.Produto.ProdCstIcms = "60"; },
         {{"eICMS_Saida", 0}}},
        {"SOVEL, grease: IPI on entry locked at 0",
         "SOVEL",
         K::Graxa,
         "B",
         0,
         [](TFormPrincipal&, Entradas& e) { e.ipi = 10; },
         {{"eIPI_Entrada", 0}}},

        // ---- G: TIMBALO, GAVENTO
        {"TIMBALO, part",
         "TIMBALO",
         K::Peca,
         "B",
         0,
         nada,
         {{"eICMS_Saida", 0},
          {"vPIS_Saida", 1.3},
          {"vCofins_Saida", 6},
          {"vIRPJ", 3.6},
          {"vCSLL", 2.4},
          {"vPrevidencia", 2.2},
          {"vFGTS", 0.76},
          {"eCusto", 150.26},
          {"eLucro", 24.87},
          {"eFilial", 113.13}}},
        {"GAVENTO, part: the same rule set",
         "GAVENTO",
         K::Peca,
         "B",
         0,
         nada,
         {{"eICMS_Saida", 0},
          {"vPIS_Saida", 1.3},
          {"vCofins_Saida", 6},
          {"eCusto", 150.26},
          {"eLucro", 24.87},
          {"eFilial", 113.13}}},
        {"GAVENTO, used bicycle",
         "GAVENTO",
         K::BicicletaUsada,
         "B",
         0,
         nada,
         {{"ePIS_Saida", 0}, {"vIRPJ", 0}, {"vFGTS", 0.76}, {"eDespesas", 5}}},

        // ---- H: RDK-1, RD-PENTOR, RUNDEPAL
        {"RDK-1, part: ICMS 9.5",
         "RDK-1",
         K::Peca,
         "B",
         0,
         nada,
         {{"eICMS_Saida", 9.5}, {"vICMS_Saida", 19}, {"ePIS_Saida", 0}}},
        {"RD-PENTOR, part: ICMS 10.7",
         "RD-PENTOR",
         K::Peca,
         "B",
         0,
         nada,
         {{"eICMS_Saida", 10.7}, {"vICMS_Saida", 21.4}}},
        {"RUNDEPAL, part: ICMS 10.7",
         "RUNDEPAL",
         K::Peca,
         "B",
         0,
         nada,
         {{"eICMS_Saida", 10.7}, {"vICMS_Saida", 21.4}}},
        {"RDK-1, with ST: no ICMS",
         "RDK-1",
         K::Peca,
         "B",
         0,
         [](TFormPrincipal&, Entradas& e) { e.st = 5; },
         {{"eICMS_Saida", 0}}},
        {"RD-PENTOR, bicycle: its ST goes, so it pays ICMS",
         "RD-PENTOR",
         K::Bicicleta,
         "B",
         0,
         [](TFormPrincipal&, Entradas& e) { e.st = 5; },
         {{"eSubstituicao", 0}, {"vSubstituicao", 0}, {"eICMS_Saida", 10.7}, {"eDespesas", 15}}},
        {"RD-PENTOR, electric bicycle keeps its ST",
         "RD-PENTOR",
         K::BicicletaEletrica,
         "B",
         0,
         [](TFormPrincipal&, Entradas& e) { e.st = 5; },
         {{"eSubstituicao", 5}, {"vSubstituicao", 5}, {"eICMS_Saida", 0}}},

        // ---- I: RDT-1
        {"RDT-1, used bicycle still pays ICMS, PIS and Cofins",
         "RDT-1",
         K::BicicletaUsada,
         "B",
         0,
         nada,
         {{"eICMS_Saida", 5},
          {"vICMS_Saida", 10},
          {"ePIS_Saida", 1},
          {"vPIS_Saida", 2},
          {"eCofins_Saida", 2},
          {"vCofins_Saida", 4},
          {"eIRPJ", 0},
          {"eCSLL", 0},
          {"ePREVIDENCIA", 0},
          {"eFGTS", 0.4},
          {"vFGTS", 0.8},
          {"eDespesas", 5},
          {"eCusto", 126.8},
          {"eLucro", 36.6},
          {"eFilial", 113.4}}},
        {"RDT-1, tyre",
         "RDT-1",
         K::Pneu,
         "M",
         0,
         nada,
         {{"eICMS_Saida", 5},
          {"ePIS_Saida", 1},
          {"eCofins_Saida", 2},
          {"vIRPJ", 8},
          {"vCSLL", 6},
          {"vPrevidencia", 10},
          {"vFGTS", 0.8},
          {"eDespesas", 15}}},

        // ---- J: TALUSSO
        {"TALUSSO, part of line B: CAT 50, IRPJ and CSLL scaled twice",
         "TALUSSO",
         K::Peca,
         "B",
         0,
         nada,
         {{"eCAT", 50},
          {"eICMS_Saida", 10},
          {"vICMS_Saida", 20},
          {"ePIS_Saida", 0},
          {"vIRPJ", 0.6},
          {"vCSLL", 0.54},
          {"vFGTS", 0},
          {"eCusto", 155.14},
          {"eLucro", 22.43},
          {"eFilial", 115.57}}},
        {"TALUSSO, VIPAL tyre of line M: CAT 100",
         "TALUSSO",
         K::Pneu,
         "M",
         0,
         [](TFormPrincipal& f, Entradas&) {
             // Replaces the description montar has already set for the category; the flags stay
             // those of a tyre. The make named in the text raises CAT from 50 to 100, and since
             // CAT applies twice to IRPJ, 2.4 here is 0.6 at CAT 50 (2.4 x 0.5 x 0.5).
             f.definirTexto("lblProduto", "PNEU 90/90-18 TRASEIRO CG VIPAL");
         },
         {{"eCAT", 100}, {"eICMS_Saida", 0}, {"vIRPJ", 2.4}, {"vCSLL", 2.16}}},
        {"TALUSSO, inner tube of another make: CAT 50",
         "TALUSSO",
         K::Camara,
         "M",
         0,
         nada,
         {{"eCAT", 50}, {"vIRPJ", 0.6}}},
        {"TALUSSO, paint of line B: no ICMS",
         "TALUSSO",
         K::Tinta,
         "B",
         0,
         nada,
         {{"eICMS_Saida", 0}}},
    };
    return casos;
}

// GoogleTest finds this overload through the namespace of Caso and uses it when it prints a
// parameter. Without it the output would be the raw bytes of the struct, so it has to stay in the
// same namespace as the type.
void PrintTo(const Caso& caso, std::ostream* os) {
    *os << caso.nome;
}

// Adds the parameter to the existing fixture, which keeps montar, verificar and amb available to
// the table rows and the TEST_F cases alike.
class CalculoCasoTest : public CalculoTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(CalculoCasoTest, EveryRuleSetAndCategory) {
    const Caso& caso = GetParam();
    // A new form for each row, so rates remembered or left in fields by one row cannot reach the
    // next.
    TFormPrincipal p{amb.ambiente};
    montar(p, caso);
    p.Recalcular();
    verificar(p, caso);
}

// The row's description as a test name: letters and digits, the rest one "_".
std::string nomeDoCaso(const ::testing::TestParamInfo<Caso>& info) {
    // GoogleTest wants test names that are not empty, are unique and use plain characters. "RDK-1,
    // part: ICMS 9.5" becomes "RDK_1_part_ICMS_9_5". Two rows that differ in punctuation alone
    // would end up with the same name, so their wording must differ in letters or digits.
    std::string nome;
    for (const char ch : std::string_view(info.param.nome)) {
        // Compares against ASCII ranges rather than using isalnum, so the result does not depend
        // on the locale. The bytes of an accented letter fall outside the ranges and together
        // become a single underscore.
        const bool alnum =
            (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (alnum) {
            nome.push_back(ch);
        } else if (!nome.empty() && nome.back() != '_') {
            nome.push_back('_');
        }
    }
    // A row ending in punctuation leaves an underscore behind. A leading one cannot occur, since
    // nothing is added while the name is still empty.
    while (!nome.empty() && nome.back() == '_') {
        nome.pop_back();
    }
    return nome;
}

// ValuesIn copies the rows, and nomeDoCaso is called for each to name its test. A new row in the
// table is therefore run without any further change here.
INSTANTIATE_TEST_SUITE_P(Tabela, CalculoCasoTest, ::testing::ValuesIn(casosDoCalculo()),
                         nomeDoCaso);

TEST_F(CalculoTest, TheMarginIsColouredAndLockedAndTheRulesLockWhatTheyCompute) {
    TFormPrincipal p{amb.ambiente};
    const Caso caso{"", "VARDIN", Categoria::Peca, "B", 0, nada, {}};
    montar(p, caso);
    p.Recalcular();
    // Checks the text as shown, with decimal comma and two places, where the table rows compare
    // numbers.
    EXPECT_EQ(p.c("eLucro").texto, "11,00");
    EXPECT_EQ(p.c("eLucro").cor, forms::Cor::Azul);
    for (const char* campo :
         {"eCAT", "eIPI_Saida", "eICMS_Saida", "ePIS_Saida", "eCofins_Saida", "eIRPJ", "eCSLL",
          "eDespesas", "ePREVIDENCIA", "eCusto", "eFilial", "eLucro"}) {
        EXPECT_TRUE(p.c(campo).travado) << campo;
    }
    // The entry rate remains open because the clerk types it. That holds for this ordinary part;
    // rows for grease expect a rule to fix it at 0.
    EXPECT_FALSE(p.c("eIPI_Entrada").travado);

    // The sale amounts depend on the price and stay at 78, so the cost rises to 250 + 78 = 328 and
    // the margin falls to 100 - 164 = -64, which turns the field red.
    p.escrever("eNF", 250);
    p.escrever("ePedido", 250);
    p.Recalcular();
    EXPECT_EQ(p.c("eLucro").cor, forms::Cor::Vermelho);
    EXPECT_LT(p.ler("eLucro"), 0);

    // KELMARO leaves the sale ICMS editable; SOVEL and TALUSSO leave the
    // sale PIS/Cofins editable (SOVEL locks them for tyres and inner tubes).
    struct Trava {
        const char* loja;
        Categoria categoria;
        // Expected lock states, true meaning locked. The second covers PIS and Cofins together,
        // which are checked against the same value below.
        bool icms, pisCofins;
    };
    for (const Trava& t :
         {Trava{"KELMARO", Categoria::Peca, false, true},
          Trava{"SOVEL", Categoria::Peca, true, false}, Trava{"SOVEL", Categoria::Pneu, true, true},
          Trava{"TALUSSO", Categoria::Peca, true, false}}) {
        TFormPrincipal q{amb.ambiente};
        montar(q, Caso{"", t.loja, t.categoria, "B", 0, nada, {}});
        q.Recalcular();
        EXPECT_EQ(q.c("eICMS_Saida").travado, t.icms) << t.loja;
        EXPECT_EQ(q.c("ePIS_Saida").travado, t.pisCofins) << t.loja;
        EXPECT_EQ(q.c("eCofins_Saida").travado, t.pisCofins) << t.loja;
    }
}

// The margin divides by the price, so a price of 0 has no margin. The first run is needed to leave
// a known 11,00 in blue; without it, an untouched field could not be told from one that was
// written.
TEST_F(CalculoTest, APriceOfZeroEndsTheRunSilentlyAndTheMarginStays) {
    TFormPrincipal p{amb.ambiente};
    montar(p, Caso{"", "VARDIN", Categoria::Peca, "B", 0, nada, {}});
    p.Recalcular();
    ASSERT_EQ(p.c("eLucro").texto, "11,00");

    p.escrever("VlCalculado1", 0);
    p.Recalcular();
    // Everything before the margin ran on the new price.
    EXPECT_EQ(p.c("vICMS_Saida").texto, "0,0000");
    // With a price of 0 every sale amount is 0, which leaves the landed cost of 100 in both the
    // cost and the branch value.
    EXPECT_EQ(p.c("eCusto").texto, "100,00");
    EXPECT_EQ(p.c("eFilial").texto, "100,00");
    EXPECT_EQ(p.c("eLucro").texto, "11,00");
    EXPECT_EQ(p.c("eLucro").cor, forms::Cor::Azul);
    // No dialog of any kind may have been recorded, in either of the two runs.
    EXPECT_TRUE(amb.dialogos.registros.empty());
}

// A negative cash price (the minus key slipped) sells at a loss of the price
// and the cost together: the margin is that loss in percent of the price,
// below zero and red, never the large positive number the formula alone
// would give (100 - cost x 100 / price with both signs turned).
TEST_F(CalculoTest, ANegativePriceGivesANegativeMargin) {
    TFormPrincipal p{amb.ambiente};
    montar(p, Caso{"", "VARDIN", Categoria::Peca, "B", 0, nada, {}});
    // Written after montar, replacing the 200 it put there. The sale amounts change sign with the
    // price, so the cost becomes 100 - 78 = 22.
    p.escrever("VlCalculado1", -200);
    p.Recalcular();
    const double custo = p.ler("eCusto");
    ASSERT_EQ(p.c("eCusto").texto, "22,00");
    // Selling for -200 what cost 22 loses 222, 111 % of the price.
    EXPECT_EQ(custo, 22);
    EXPECT_EQ(p.c("eLucro").texto, "-111,00");
    EXPECT_EQ(p.c("eLucro").cor, forms::Cor::Vermelho);
}

// Tests the expense rates through the whole worksheet, at both ends of the code ranges: 4999999
// still gives 17 and 5000000 already 13. The used bicycle's rate of 5 belongs to the lowest range;
// at 8000000 it pays 13.
TEST_F(CalculoTest, ExpenseRowsByCodeRange) {
    struct CasoDespesa {
        std::int64_t codigo;
        Categoria categoria;
        double esperado;  // eDespesas after the run
    };
    const std::vector<CasoDespesa> casos = {
        {4999999, Categoria::Peca, 17},
        {4999999, Categoria::Pneu, 15},
        {5000000, Categoria::Peca, 13},
        {5000000, Categoria::Pneu, 10},
        {5999999, Categoria::Camara, 10},
        {6000000, Categoria::Peca, 14},
        {6543210, Categoria::Oleo, 12},
        {7000000, Categoria::Peca, 15},
        {7000000, Categoria::Bicicleta, 13},
        {8999999, Categoria::Peca, 15},
        {8000000, Categoria::BicicletaUsada, 13},
        {9000000, Categoria::Peca, 17},
        {9999998, Categoria::Pneu, 15},
        {9999998, Categoria::Camara, 14},
        {1000000, Categoria::BicicletaUsada, 5},
        {1000000, Categoria::Graxa, 17},
        {1000000, Categoria::Oleo, 15},
        {1000000, Categoria::KitMontagem, 17},
        // No row: the rate stays as loaded (8 here).
        {9999999, Categoria::Peca, 8},
        {999999, Categoria::Pneu, 8},
    };
    for (const CasoDespesa& caso : casos) {
        TFormPrincipal p{amb.ambiente};
        // The lambda captures caso by reference, which is fine because montar calls it before
        // returning and nothing keeps it afterwards.
        montar(p, Caso{"",
                       "KELMARO",
                       caso.categoria,
                       "B",
                       0,
                       [&](TFormPrincipal&, Entradas& e) { e.codigo = caso.codigo; },
                       {}});
        // Must stand between montar and the run. It plays the rate loaded with the product, and 8
        // matches none of the table's rates, so a code without a row is recognised by the 8 still
        // being there.
        p.escrever("eDespesas", 8);
        p.Recalcular();
        EXPECT_EQ(p.ler("eDespesas"), caso.esperado) << caso.codigo;
        // The amount is twice the rate because the price is 200. It is checked for codes without a
        // row as well, where the loaded 8 still yields 16.
        EXPECT_EQ(p.ler("vDespesas"), caso.esperado * 2) << caso.codigo;
    }
}

// Calls the rate function directly, without a form, to reach combinations of flags that the
// categories do not produce. With all three flags set, 4999999 gives 15 and not 5, so the third
// does not win over the others; alone it gives 5 there, but at 5000000 just the ordinary 13.
TEST_F(CalculoTest, TheExpenseRateTable) {
    struct CasoTaxa {
        ProdutoDespesa p;
        // Empty means that no row covers the code, which is not the same as a rate of 0: the
        // worksheet then leaves the loaded rate alone.
        std::optional<double> esperado;
    };
    const std::vector<CasoTaxa> casos = {
        {{4999999, false, false, false}, 17},
        {{4999999, true, false, false}, 15},
        {{4999999, false, false, true}, 5},
        {{4999999, true, true, true}, 15},
        {{5000000, false, false, false}, 13},
        {{6999999, true, false, false}, 12},
        {{7999999, false, true, false}, 13},
        {{8000000, false, false, false}, 15},
        {{9000000, true, false, false}, 15},
        {{9999998, false, true, false}, 14},
        {{5000000, false, false, true}, 13},
        {{9999999, false, false, false}, std::nullopt},
        {{999999, true, false, false}, std::nullopt},
    };
    for (const CasoTaxa& c : casos) {
        EXPECT_EQ(TaxaDespesa(c.p), c.esperado) << c.p.codigo;
    }
}

TEST_F(CalculoTest, NothingRunsWithoutACodeAndAStoreWithoutRulesIsToldOnce) {
    TFormPrincipal p{amb.ambiente};
    montar(p, Caso{"",
                   "VARDIN",
                   Categoria::Peca,
                   "B",
                   0,
                   [](TFormPrincipal&, Entradas& e) { e.codigo = 0; },
                   {}});
    // A value no run would leave here. It becomes 0 even though the code is missing, which shows
    // that the rates are cleared before the run stops.
    p.TaxaIRPJ = 9;
    p.Recalcular();
    EXPECT_EQ(p.TaxaIRPJ, 0);
    EXPECT_EQ(p.c("eCusto").texto, "0,00");

    // Text that is not a whole number is no code either.
    p.definirTexto("eCodigo", "12,5");
    p.Recalcular();
    EXPECT_EQ(p.c("eCusto").texto, "0,00");

    // Takes a copy of the list, adds a store that has no rules and writes the list back, so the
    // store can be chosen like any other while the rules know nothing of it.
    auto itens = p.c("eLojas").itens;
    itens.push_back("NOVA LOJA");
    p.definirItens("eLojas", itens);
    escolherLoja(p, "NOVA LOJA");
    // A valid code again; with the one left from the step before, the run would end before it
    // looks for the store's rules.
    p.definirTexto("eCodigo", "1234567");
    p.Recalcular();
    const auto mensagens = amb.dialogos.doTipo("plain");
    // The count covers all three runs of this test, so it also shows that the two without a code
    // gave no such message.
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].texto,
              "Não foi definido cálculos para essa loja.... \rFavor entrar em contato com TI");
    EXPECT_EQ(p.c("eCusto").texto, "0,00");
    EXPECT_EQ(p.c("eCAT").texto, "0,00");
}

// Checks both directions. Each key in the list must find its rules under exactly the same
// spelling, and the equal counts rule out a rule entry that the list does not offer.
TEST_F(CalculoTest, EveryStoreOfTheListHasItsRules) {
    TFormPrincipal p{amb.ambiente};
    for (const std::string& chave : p.c("eLojas").itens) {
        const regras::Loja* r = regras::lojaDaLista(chave);
        ASSERT_NE(r, nullptr) << chave;
        EXPECT_EQ(r->chave, chave);
    }
    EXPECT_EQ(regras::lojas().size(), p.c("eLojas").itens.size());
    EXPECT_EQ(regras::lojaDaLista("DORNACA"), nullptr);  // the directory form is not a list key
}

// ---- the field triggers, as the clerk moves through the worksheet ------------

class GatilhosTest : public CalculoTest {
  protected:
    // A bicycle under this store has its ST set to 0 at each run unless a typed rate is
    // remembered, which makes the effect of the memories visible. The run gives the tests a
    // calculated worksheet to start from, with eValorFabrica at 100,000.
    void SetUp() override {
        montar(f, Caso{"", "RD-PENTOR", Categoria::Bicicleta, "B", 0, nada, {}});
        f.Recalcular();
    }
    // Moving the focus also leaves the field that had it, and most tests below depend on that
    // leaving trigger. A refused focus stops this helper alone, not the test that called it.
    void focar(const std::string& campo) { ASSERT_TRUE(f.usuarioFoca(campo)) << campo; }
    void digitar(const std::string& texto) { ASSERT_TRUE(f.usuarioDigita(texto)); }

    // Declared in the derived fixture, so it is built after amb in the base class and destroyed
    // before it.
    TFormPrincipal f{amb.ambiente};
};

TEST_F(GatilhosTest, ATypedStRateSurvivesTheResetUntilTheNextProduct) {
    // Focus first, then type: the memories compare the rate on entering with the one typed, so
    // writing the field directly would not protect it from the reset.
    focar("eSubstituicao");
    digitar("5");
    focar("eNF");  // leaving ST recalculates
    EXPECT_EQ(f.c("eSubstituicao").texto, "5,00");
    EXPECT_EQ(f.c("vSubstituicao").texto, "5,0000");
    // Follows from the surviving ST: with ST in force this store charges no sale ICMS, where the
    // run in SetUp had 10.7.
    EXPECT_EQ(f.c("eICMS_Saida").texto, "0,00");
    EXPECT_TRUE(f.CalculoEditado);
    focar("ePedido");  // another recalculation: still in force
    EXPECT_EQ(f.c("eSubstituicao").texto, "5,00");

    // A new product clears the memories: the rule resets the rate again.
    f.SubstAoEntrar = 0;
    f.SubstDigitado = 0;
    f.Recalcular();
    EXPECT_EQ(f.c("eSubstituicao").texto, "0,00");
}

TEST_F(GatilhosTest, EnteringAndLeavingTheRateFields) {
    // Entering the freight with ST on the invoice drops the ICMS entry
    // rate before recalculating; the bicycle rule then drops the ST too.
    f.escrever("eSubstituicao", 5);
    f.escrever("eICMS_Entrada", 4);
    focar("eFrete");
    EXPECT_EQ(f.c("eSubstituicao").texto, "0,00");
    EXPECT_EQ(f.c("eICMS_Entrada").texto, "0,00");
    EXPECT_EQ(f.c("vICMS_Entrada").texto, "0,0000");

    // The ICMS sale rate typed last is shown again when the field is
    // entered; the rule set sets its own at every run.
    focar("eICMS_Saida");
    EXPECT_EQ(f.c("eICMS_Saida").texto, "10,70");
    // The rule sets lock sale rates they compute, so the field is released before the clerk's
    // typing is simulated.
    f.LiberarCampo("eICMS_Saida");
    digitar("12");
    focar("eNF");
    EXPECT_EQ(f.IcmsSaidaDigitado, 12);
    // Leaving the field has recalculated and the rule set put its own 10.7 back, while the typed
    // 12 lives on in the memory alone until the field is entered again.
    EXPECT_EQ(f.c("eICMS_Saida").texto, "10,70");
    focar("eICMS_Saida");
    EXPECT_EQ(f.c("eICMS_Saida").texto, "12,00");

    // Entering the arrival date takes the ST rate as the field shows it.
    focar("eIRPJ");  // leaving eIRPJ runs nothing
    // Written while the focus is on a field whose leaving runs nothing, so no recalculation can
    // drop the 7 before the arrival date is entered.
    f.escrever("eSubstituicao", 7);
    focar("eDataEntrada");
    EXPECT_EQ(f.SubstDigitado, 7);
    EXPECT_EQ(f.c("eSubstituicao").texto, "7,00");

    // IPI: the value on entry is remembered, the typed one kept on leave.
    focar("eIPI_Entrada");
    EXPECT_EQ(f.IpiEntradaAoEntrar, 0);
    // An entry rate of 10 on the invoice of 100 gives the amount of 10,0000 checked below.
    digitar("10");
    focar("eIRPJ");
    EXPECT_EQ(f.IpiEntradaDigitado, 10);
    EXPECT_EQ(f.c("vIPI_Entrada").texto, "10,0000");
    EXPECT_TRUE(f.CalculoEditado);
}

TEST_F(GatilhosTest, LeavingAStoredPriceRecalculatesOnlyWithExibirCalculado) {
    // Writing the fields does not recalculate, so eValorFabrica keeps the 100 from SetUp until a
    // trigger runs. That makes it the sign, throughout this test, of whether a run took place.
    f.escrever("eNF", 150);
    f.escrever("ePedido", 150);
    // Reset so that the true checked below can come only from leaving the stored price.
    f.CalculoEditado = false;
    f.marcar("chCalculado", false);
    EXPECT_TRUE(f.c("btCalcular").visivel);
    focar("vlAtual1");
    focar("vlVardin2");
    EXPECT_TRUE(f.CalculoEditado);
    EXPECT_EQ(f.c("eValorFabrica").texto, "100,000");  // not recalculated

    f.marcar("chCalculado", true);
    EXPECT_FALSE(f.c("btCalcular").visivel);
    // Leaves vlVardin2 with the box ticked, and this time the waiting 150 reaches the landed cost.
    focar("VlVardin6");
    EXPECT_EQ(f.c("eValorFabrica").texto, "150,000");

    // Leaving CSLL runs nothing; "Calcular" recalculates.
    f.LiberarCampo("eCSLL");
    focar("eCSLL");
    f.escrever("eNF", 200);
    f.escrever("ePedido", 200);
    focar("eIRPJ");
    EXPECT_EQ(f.c("eValorFabrica").texto, "150,000");
    f.ClicarCalcular();
    EXPECT_EQ(f.c("eValorFabrica").texto, "200,000");

    // Leaving the cash price derives the other prices, then recalculates.
    f.escrever("eNF", 100);
    f.escrever("ePedido", 100);
    f.marcar("chPrecoPadrao", false);
    focar("VlCalculado1");
    digitar("100");
    // A single move of the focus does both steps. VlCalculado2 shows that the other prices were
    // derived, the ICMS amount that the run used the new price.
    focar("eIRPJ");
    EXPECT_EQ(f.c("VlCalculado2").texto, "103,09");
    EXPECT_EQ(f.c("eValorFabrica").texto, "100,000");
    EXPECT_EQ(f.c("vICMS_Saida").texto, "10,7000");  // 10,7 % of the new price
}

// Calls the commission function directly with code, name and class. The rows sit on the range
// limits: 0 and 9999998 still earn a commission, -1 and 9999999 do not. An inner tube gets 3, 0.5,
// 1 and 2 as the code rises, so a higher code does not mean a higher rate.
TEST(ComissaoPorFaixa, ByCodeRangeAndCategoryWords) {
    struct CasoComissao {
        std::int64_t codigo;
        const char* nome;
        const char* classe;
        double esperado;
    };
    const std::vector<CasoComissao> casos = {
        {1234567, "PASTILHA FREIO", "FREIOS", 5},
        {5000000, "PASTILHA FREIO", "FREIOS", 1},
        {7999999, "PASTILHA FREIO", "FREIOS", 3},
        {9999998, "PASTILHA FREIO", "FREIOS", 5},
        {1234567, "PNEU 90/90-18", "PNEUS", 3},
        {5500000, "PNEU 90/90-18", "PNEUS", 0.5},
        {6000000, "PNEU 90/90-18", "PNEUS", 1},
        {8000000, "PNEU 90/90-18", "PNEUS", 3},
        {1234567, "BICICLETA ARO 29", "BICICLETAS", 3},
        {1234567, "BICICLETA ARO 29", "KIT", 3},
        {1234567, "BICICLETA ARO 29", "ACESSORIOS", 5},  // the class must say so too
        {1234567, "bicicleta aro 29", "BICICLETAS", 5},  // case-sensitive
        {1234567, "CAMARA DE AR", "CAMARAS", 3},
        {5000000, "CAMARA DE AR", "CAMARAS", 0.5},
        {6999999, "CAMARA DE AR", "CAMARAS", 1},
        {7000000, "CAMARA DE AR", "CAMARAS", 2},
        {9999998, "CAMARA DE AR", "CAMARAS", 2},
        {0, "PASTILHA FREIO", "FREIOS", 5},
        // Outside every range: no commission.
        {9999999, "PASTILHA FREIO", "FREIOS", 0},
        {-1, "CAMARA DE AR", "CAMARAS", 0},
        {12000000, "PNEU", "PNEUS", 0},
    };
    for (const CasoComissao& c : casos) {
        EXPECT_EQ(ComissaoPorFaixa(c.codigo, c.nome, c.classe), c.esperado)
            << c.codigo << " " << c.nome << " / " << c.classe;
    }
}

}  // namespace
}  // namespace zmv::worksheet

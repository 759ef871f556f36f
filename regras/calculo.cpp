/*
 * Works out the price of one product in nineteen ordered steps, from entry taxes and landed cost
 * to sale taxes, cost, branch value and margin. Calcular copies the caller's fields and runs
 * Passos over the copy, each step reading amounts that earlier ones left there, so the order is
 * part of the result. ValorInvalido ends a run early, and the fields then hold what was reached.
 * Expense and commission rates come from tables of code ranges that need no run, and a table of
 * names gives access to the fields by name.
 */
#include "regras/calculo.h"

#include <cmath>

#include "base/numbers.h"

namespace zmv::regras {
namespace {

// substr cuts at the end of the text, so a text shorter than inicio compares unequal instead of
// throwing.
bool comeca(std::string_view texto, std::string_view inicio) {
    return texto.substr(0, inicio.size()) == inicio;
}

// Compares byte by byte, so case counts: the upper-case words searched for below do not match
// lower-case text.
bool contem(std::string_view texto, std::string_view parte) {
    return texto.find(parte) != std::string_view::npos;
}

// One object serves one run. It holds references to its inputs and to the fields it changes in
// place, so it must not outlive them; Calcular uses it within a single expression. Writing to a
// Campo is more than a store, as the field keeps a rounded copy.
class Passos {
  public:
    Passos(const Loja& loja, const Produto& produto, std::int64_t codigo, const Digitados& d,
           CamposCalculo& campos)
        : r_(loja), p_(produto), codigo_(codigo), d_(d), c_(campos) {}

    // The number of the step that was running when a value could not be
    // written; 0 when all ran.
    int executar(std::optional<CorLucro>& cor) {
        // The comma runs passo(n) before the step itself, so passo_ already names the step if it
        // throws. With a price of 0, steps 1 to 18 have written their fields, step 19 throws, 19
        // is returned and cor is left as it was.
        try {
            passo(1), ipiEntrada();
            passo(2), substituicao();
            passo(3), pisCofinsEntrada();
            passo(4), frete();
            passo(5), icmsEntrada();
            passo(6), valorFabrica();
            passo(7), cat();
            passo(8), ipiSaida();
            // Needs the substitution settled in step 2, and is asked once so that steps 9 and 10
            // work from the same rule set.
            const RegrasVenda venda = regrasDeVenda(r_, p_, c_.eSubstituicao);
            passo(9), icmsSaida(venda);
            passo(10), pisCofinsSaida(venda);
            passo(11), parcelaComCat(c_.eIRPJ, c_.vIRPJ, r_.taxaIRPJ);
            passo(12), parcelaComCat(c_.eCSLL, c_.vCSLL, r_.taxaCSLL);
            passo(13), despesas();
            passo(14), previdencia();
            passo(15), fgts();
            passo(16), reducaoCat();
            passo(17), custo();
            passo(18), filial();
            passo(19), lucro();
            // Judged on the rounded field: a margin of 0.004 has become 0.00 and is Preto, not
            // Azul.
            cor = c_.eLucro < 0   ? CorLucro::Vermelho
                  : c_.eLucro > 0 ? CorLucro::Azul
                                  : CorLucro::Preto;
            return 0;
        } catch (const ValorInvalido&) {
            return passo_;
        }
    }

  private:
    void passo(int n) { passo_ = n; }
    double preco() const { return c_.VlCalculado1; }

    // 1. IPI on entry.
    void ipiEntrada() {
        // The fields may come in locked from an earlier run, so the lock is lifted before this
        // product's own case is decided.
        c_.eIPI_Entrada.liberar();
        c_.vIPI_Entrada = 0;
        if ((p_.ProdGraxaOleo && r_.graxaOleoSemIpiEntrada) || p_.ProdBikeUsada) {
            c_.eIPI_Entrada.travar();
            c_.eIPI_Entrada = 0;
        }
        // A typed rate counts only if it differs from the one on entering the field, and then it
        // wins over the exemption above. With 5 on entering and 8 typed, an exempt product gets 8,
        // and an eNF of 200 gives 16; with 5 and 5 it keeps the 0.
        if (d_.IpiEntradaDigitado != d_.IpiEntradaAoEntrar) {
            c_.eIPI_Entrada = d_.IpiEntradaDigitado;
        }
        if (c_.eIPI_Entrada > 0) {
            c_.vIPI_Entrada = c_.eIPI_Entrada / 100 * c_.eNF;
        }
    }

    // 2. Tax substitution.
    void substituicao() {
        if (p_.ProdBikeUsada) {
            c_.eSubstituicao = 0;
        }
        if (r_.bicicletaSemSubstituicao && p_.descricaoContem("BICICLETA") &&
            !p_.ProdBicicletaEletrica) {
            c_.eSubstituicao = 0;
        }
        // Comes after both exemptions so that a changed entry beats them. The rate left here also
        // decides whether step 5 charges ICMS.
        if (d_.SubstDigitado != d_.SubstAoEntrar) {
            c_.eSubstituicao = d_.SubstDigitado;
        }
        const double st = c_.eSubstituicao;
        c_.vSubstituicao = st > 0 ? st / 100 * c_.eNF : 0;
    }

    // 3. PIS and Cofins on entry.
    void pisCofinsEntrada() {
        c_.vPIS_Entrada = 0;
        c_.vCofins_Entrada = 0;
        if (p_.ProdBikeUsada) {
            c_.ePIS_Entrada = 0;
            c_.eCofins_Entrada = 0;
        }
        // The base takes in the amounts of steps 1 and 2, so those must have run: eNF 100, IPI 10
        // and substitution 20 give 130, and a rate of 1 gives 1.30.
        const double base = c_.eNF + c_.vIPI_Entrada + c_.vSubstituicao;
        if (c_.ePIS_Entrada > 0) {
            c_.vPIS_Entrada = c_.ePIS_Entrada / 100 * base;
        }
        if (c_.eCofins_Entrada > 0) {
            c_.vCofins_Entrada = c_.eCofins_Entrada / 100 * base;
        }
    }

    // 4. Freight; the one step that catches its own failure.
    void frete() {
        if (p_.ProdBikeUsada) {
            c_.eFrete = 0;
        }
        const double v = c_.eFrete / 100 * (c_.ePedido + c_.vSubstituicao + c_.vIPI_Entrada);
        // An infinite or undefined result becomes 0 here, so the run goes on to step 5 instead of
        // ending.
        c_.vFrete = std::isfinite(v) ? v : 0;
    }

    // 5. ICMS on entry.
    void icmsEntrada() {
        c_.vICMS_Entrada = 0;
        // Replaces only a rate that is already positive; a product that came in with 0 stays at 0.
        // The tests that follow can still overrule the 3.5, and a changed entry comes last and
        // overrules them all.
        if (r_.icmsEntradaFixoForaDaLinhaM && !p_.linhaM() && !p_.ProdGraxaOleo &&
            c_.eICMS_Entrada > 0) {
            c_.eICMS_Entrada = 3.5;
        }
        if (r_.graxaOleoSemIcmsEntrada && p_.ProdGraxaOleo) {
            c_.eICMS_Entrada = 0;
        }
        if (p_.ProdBikeUsada || c_.eSubstituicao != 0) {
            c_.eICMS_Entrada = 0;
        }
        if (d_.IcmsEntradaDigitado != d_.IcmsEntradaAoEntrar) {
            c_.eICMS_Entrada = d_.IcmsEntradaDigitado;
        }
        if (c_.eICMS_Entrada > 0) {
            c_.vICMS_Entrada = c_.eICMS_Entrada / 100 * (c_.eNF + c_.vIPI_Entrada);
        }
    }

    // 6. Landed cost.
    void valorFabrica() {
        const bool comPisCofins =
            r_.pisCofinsNoCusto == PisCofinsNoCusto::Sempre ||
            (r_.pisCofinsNoCusto == PisCofinsNoCusto::Importado && p_.ProdOrigem == 1);
        // Starts from ePedido, although the IPI, ICMS and substitution added to it were worked out
        // on eNF. With 100 for the order, IPI 10, ICMS 7, no substitution and freight 5 the result
        // is 122; with PIS 1 and Cofins 3 let in it is 126.
        double v = c_.ePedido + c_.vIPI_Entrada + c_.vICMS_Entrada;
        if (comPisCofins) {
            v = v + c_.vPIS_Entrada + c_.vCofins_Entrada;
        }
        v = v + c_.vSubstituicao + c_.vFrete;
        c_.eValorFabrica = v;
    }

    // 7. CAT; what loading put in the field is overwritten.
    void cat() {
        c_.eCAT.travar();
        c_.eCAT = 100;
        switch (r_.cat) {
            case RegraCat::Cem:
                break;
            case RegraCat::Cinquenta:
                c_.eCAT = 50;
                break;
            case RegraCat::CinquentaSalvoVipal:
                c_.eCAT = 50;
                // All the conditions are needed: a VIPAL product of linhaM that is neither tyre
                // nor tube stays at 50.
                if (p_.descricaoContem("VIPAL") && p_.linhaM() && (p_.ProdPneu || p_.ProdCamara)) {
                    c_.eCAT = 100;
                }
                break;
        }
    }

    // 8. IPI on sale.
    void ipiSaida() {
        c_.eIPI_Saida.travar();
        c_.eIPI_Saida = 0;
        c_.vIPI_Saida = 0;
        if (r_.ipiSaidaDeImportados && p_.ProdOrigem == 1) {
            // Half the product's rate is charged, less the IPI paid on entry: 15 gives 7.5, which
            // on a price of 200 is 15, and with 4 paid on entry 11 remains. The result may fall
            // below 0 and is kept so.
            const double taxa = p_.ProdIpiSaida / 2;
            c_.eIPI_Saida = taxa;
            if (taxa > 0) {
                // From the rate itself, not from the field's rounded copy.
                c_.vIPI_Saida = preco() * taxa / 100 - c_.vIPI_Entrada;
            }
        }
    }

    // 9. ICMS on sale, by the store's rule set.
    void icmsSaida(const RegrasVenda& v) {
        if (v.travarIcms) {
            c_.eICMS_Saida.travar();
        }
        c_.vICMS_Saida = 0;
        c_.eICMS_Saida = v.icms;
        // Read back from the field, so the amount follows the rate as the field holds it, unlike
        // in step 8. At 0 or below the amount stays 0 under every formula.
        const double taxa = c_.eICMS_Saida;
        if (taxa <= 0) {
            return;
        }
        const double p = preco();
        switch (v.formulaIcms) {
            case FormulaIcms::Nenhuma:
                break;
            case FormulaIcms::PrecoVezesTaxa:
                c_.vICMS_Saida = p / 100 * taxa;
                break;
            case FormulaIcms::MenosIcmsDaEntrada:
                c_.vICMS_Saida = p / 100 * taxa - c_.vICMS_Entrada;
                break;
            case FormulaIcms::ProporcionalAoCat:
                // CAT is already a factor here, so step 16 must not apply it again: CAT 50, price
                // 200 and rate 18 give 18, not 36.
                c_.vICMS_Saida = c_.eCAT / 100 * p * taxa / 100;
                break;
        }
    }

    // 10. PIS and Cofins on sale, by the store's rule set.
    void pisCofinsSaida(const RegrasVenda& v) {
        const bool travar =
            v.travarPisCofins == TravaPisCofins::Sempre ||
            (v.travarPisCofins == TravaPisCofins::SoPneuCamara && p_.ProdPneuCamara);
        if (travar) {
            c_.ePIS_Saida.travar();
            c_.eCofins_Saida.travar();
        }
        c_.vPIS_Saida = 0;
        c_.vCofins_Saida = 0;
        c_.ePIS_Saida = v.pis;
        c_.eCofins_Saida = v.cofins;
        // The entry credit is taken off only when there is a rate; at 0 the amount stays 0 instead
        // of turning into minus the credit. Price 200 at 2 with 1.30 from entry gives 2.70.
        if (c_.ePIS_Saida > 0) {
            c_.vPIS_Saida = preco() / 100 * c_.ePIS_Saida - c_.vPIS_Entrada;
        }
        if (c_.eCofins_Saida > 0) {
            c_.vCofins_Saida = preco() / 100 * c_.eCofins_Saida - c_.vCofins_Entrada;
        }
    }

    // 11 and 12: a share of the price scaled by CAT.
    void parcelaComCat(Campo& taxa, Campo& valor, double taxaDaLoja) {
        taxa.travar();
        valor = 0;
        taxa = taxaDaLoja;
        if (p_.ProdBikeUsada) {
            taxa = 0;
        }
        // Price 200, CAT 50 and a rate of 4.8 give 4.80; step 16 then halves that again to 2.40.
        valor = preco() * c_.eCAT * 0.01 * taxa * 0.01;
    }

    // 13. Operating expenses.
    void despesas() {
        c_.eDespesas.travar();
        c_.vDespesas = 0;
        ProdutoDespesa d;
        d.codigo = codigo_;
        // OLEO and BICICLETA have to open the description; a product that merely mentions a
        // bicycle further on pays the common rate.
        d.reduzido =
            p_.ProdPneu || comeca(p_.descricao, "OLEO") || comeca(p_.descricao, "BICICLETA");
        d.camara = p_.ProdCamara;
        d.bikeUsada = p_.ProdBikeUsada;
        // A code outside every range leaves eDespesas with the value it came in with, and the
        // amount is worked out from that.
        if (const auto taxa = TaxaDespesa(d)) {
            c_.eDespesas = *taxa;
        }
        if (c_.eDespesas > 0) {
            c_.vDespesas = c_.eDespesas / 100 * preco();
        }
    }

    // 14. Social security, without the CAT factor.
    void previdencia() {
        c_.ePREVIDENCIA.travar();
        c_.vPrevidencia = 0;
        c_.ePREVIDENCIA = r_.taxaPrevidencia;
        if (p_.ProdBikeUsada) {
            c_.ePREVIDENCIA = 0;
        }
        if (c_.ePREVIDENCIA > 0) {
            c_.vPrevidencia = c_.ePREVIDENCIA / 100 * preco();
        }
    }

    // 15. FGTS, for used bicycles too.
    void fgts() {
        c_.eFGTS = r_.taxaFGTS;
        c_.vFGTS = preco() * c_.eCAT * 0.01 * c_.eFGTS * 0.01;
    }

    // 16. Below CAT 100 the positive sale amounts shrink by the CAT factor,
    // IRPJ and CSLL for the second time; ICMS, expenses and FGTS do not.
    void reducaoCat() {
        const double cat = c_.eCAT;
        if (cat >= 100) {
            return;
        }
        const double fator = cat / 100;
        // Works through pointers to change the fields themselves. It has to come after the steps
        // that fill them and before steps 17 and 18, which add them up.
        for (Campo* campo : {&c_.vIPI_Saida, &c_.vPIS_Saida, &c_.vCofins_Saida, &c_.vCSLL,
                             &c_.vIRPJ, &c_.vPrevidencia}) {
            // A negative amount, where the entry credit was larger than the tax, keeps its full
            // size: at CAT 50, 2.70 becomes 1.35 but -3 stays -3.
            if (*campo > 0) {
                *campo = *campo * fator;
            }
        }
    }

    // 17. Cost of selling.
    void custo() {
        c_.eCusto.travar();
        c_.eCusto = c_.eValorFabrica + c_.vDespesas + c_.vPrevidencia + c_.vIRPJ + c_.vCSLL +
                    c_.vIPI_Saida + c_.vICMS_Saida + c_.vPIS_Saida + c_.vCofins_Saida + c_.vFGTS;
    }

    // 18. Branch value; the expenses do not enter.
    void filial() {
        c_.eFilial.travar();
        double icms = c_.vICMS_Saida;
        const double k = p_.ProdOrigem == 1 ? 0.075 : 0.05;
        if (r_.filialSemIcmsImportadoLinhaM && p_.linhaM() && p_.ProdOrigem == 1) {
            // Only the local copy is cleared; vICMS_Saida and the cost of step 17 keep the ICMS.
            icms = 0;
        }
        const double s = c_.vIPI_Saida + c_.vPIS_Saida + c_.vCofins_Saida + icms + c_.vPrevidencia +
                         c_.vCSLL + c_.vFGTS + c_.vIRPJ;
        // Half of the price share and the sale taxes goes on top of the landed cost: cost 100,
        // price 200 at 0.05 and taxes of 30 give 100 + (10 + 30) / 2 = 120.
        c_.eFilial = c_.eValorFabrica + (preco() * k + s) / 2;
    }

    // 19. Margin, halves to even; a price of 0 ends the run here and the
    // margin stays.
    void lucro() {
        c_.eLucro.travar();
        const double p = preco();
        if (p == 0) {
            throw ValorInvalido{};
        }
        const double margem = MargemDoPreco(c_.eCusto, p);
        // Catches an infinite or undefined cost or quotient before it reaches the field and the
        // colour.
        if (!std::isfinite(margem)) {
            throw ValorInvalido{};
        }
        // With halves to even, 0.125 becomes 0.12 and 0.375 becomes 0.38.
        c_.eLucro = base::arredondarMeioPar(margem, 2);
    }

    const Loja& r_;
    const Produto& p_;
    std::int64_t codigo_;
    const Digitados& d_;
    CamposCalculo& c_;
    int passo_ = 0;
};

}  // namespace

using C = CamposCalculo;
// The count is written by hand: a new field needs its row here and a larger number. Too many rows
// do not compile, while too few leave empty entries at the end.
const std::array<C::Nome, 38> C::kNomes = {{
    {"eIPI_Entrada", &C::eIPI_Entrada},
    {"vIPI_Entrada", &C::vIPI_Entrada},
    {"eNF", &C::eNF},
    {"ePedido", &C::ePedido},
    {"eSubstituicao", &C::eSubstituicao},
    {"vSubstituicao", &C::vSubstituicao},
    {"vPIS_Entrada", &C::vPIS_Entrada},
    {"vCofins_Entrada", &C::vCofins_Entrada},
    {"ePIS_Entrada", &C::ePIS_Entrada},
    {"eCofins_Entrada", &C::eCofins_Entrada},
    {"eFrete", &C::eFrete},
    {"vFrete", &C::vFrete},
    {"vICMS_Entrada", &C::vICMS_Entrada},
    {"eICMS_Entrada", &C::eICMS_Entrada},
    {"eValorFabrica", &C::eValorFabrica},
    {"eCAT", &C::eCAT},
    {"eIPI_Saida", &C::eIPI_Saida},
    {"vIPI_Saida", &C::vIPI_Saida},
    {"eICMS_Saida", &C::eICMS_Saida},
    {"vICMS_Saida", &C::vICMS_Saida},
    {"ePIS_Saida", &C::ePIS_Saida},
    {"eCofins_Saida", &C::eCofins_Saida},
    {"vPIS_Saida", &C::vPIS_Saida},
    {"vCofins_Saida", &C::vCofins_Saida},
    {"eIRPJ", &C::eIRPJ},
    {"vIRPJ", &C::vIRPJ},
    {"eCSLL", &C::eCSLL},
    {"vCSLL", &C::vCSLL},
    {"eDespesas", &C::eDespesas},
    {"vDespesas", &C::vDespesas},
    {"ePREVIDENCIA", &C::ePREVIDENCIA},
    {"vPrevidencia", &C::vPrevidencia},
    {"eFGTS", &C::eFGTS},
    {"vFGTS", &C::vFGTS},
    {"eCusto", &C::eCusto},
    {"eFilial", &C::eFilial},
    {"eLucro", &C::eLucro},
    {"VlCalculado1", &C::VlCalculado1},
}};

// The caller's fields stay as they were, since the run works on the copy in r. The colour is empty
// unless the last step finished, so parouNoPasso has to be looked at before the colour is used.
ResultadoCalculo Calcular(const Loja& loja, const Produto& produto, std::int64_t codigo,
                          const Digitados& digitados, const CamposCalculo& campos) {
    ResultadoCalculo r{campos, std::nullopt, 0};
    r.parouNoPasso = Passos(loja, produto, codigo, digitados, r.campos).executar(r.cor);
    return r;
}

// Cost 80 at price 100 gives 20. For a negative price the sign is turned: cost 80 at -100 gives
// 180 from the formula and -180 as the result. The price must not be 0; lucro sees to that before
// it calls.
double MargemDoPreco(double custo, double preco) {
    const double margem = 100 - custo * 100 / preco;
    return preco < 0 ? -margem : margem;
}

// Both ends of a range belong to it and the ranges do not overlap, so the first match is the only
// one. Codes below 1000000 or above 9999998 have no rate, which is told as nullopt and not as 0.
std::optional<double> TaxaDespesa(const ProdutoDespesa& p) {
    struct Faixa {
        std::int64_t de, ate;
        double reduzido, comum, camara;
    };
    static constexpr std::array<Faixa, 6> kFaixas = {{
        {1000000, 4999999, 15, 17, 15},
        {5000000, 5999999, 10, 13, 10},
        {6000000, 6999999, 12, 14, 12},
        {7000000, 7999999, 13, 15, 13},
        {8000000, 8999999, 13, 15, 13},
        {9000000, 9999998, 15, 17, 14},
    }};
    for (std::size_t i = 0; i < kFaixas.size(); ++i) {
        const Faixa& f = kFaixas[i];
        if (p.codigo < f.de || p.codigo > f.ate) {
            continue;
        }
        double taxa = p.reduzido ? f.reduzido : f.comum;
        // The 5 for used bicycles holds in the first range only; elsewhere the flag changes
        // nothing. The tube rate is set after it and wins over both: code 9000000 gives 17, 15
        // when reduced and 14 for a tube.
        if (i == 0 && p.bikeUsada) {
            taxa = 5;
        }
        if (p.camara) {
            taxa = f.camara;
        }
        return taxa;
    }
    return std::nullopt;
}

double ComissaoPorFaixa(std::int64_t codigo, std::string_view nome, std::string_view classe) {
    struct Faixa {
        std::int64_t de, ate;
        double comissao;
    };
    static constexpr std::array<Faixa, 4> kPneuBicicleta = {{
        {0, 4999999, 3},
        {5000000, 5999999, 0.5},
        {6000000, 7999999, 1},
        {8000000, 9999998, 3},
    }};
    static constexpr std::array<Faixa, 4> kDemais = {{
        {0, 4999999, 5},
        {5000000, 5999999, 1},
        {6000000, 7999999, 3},
        {8000000, 9999998, 5},
    }};
    static constexpr std::array<Faixa, 4> kCamara = {{
        {0, 4999999, 3},
        {5000000, 5999999, 0.5},
        {6000000, 6999999, 1},
        {7000000, 9999998, 2},
    }};
    const auto naFaixa = [codigo](const std::array<Faixa, 4>& faixas, double fora) {
        for (const Faixa& f : faixas) {
            if (codigo >= f.de && codigo <= f.ate) {
                return f.comissao;
            }
        }
        return fora;
    };
    // BICICLETA in the name is not enough: the class must hold BICICLETA or KIT as well, or the
    // higher rates of kDemais apply. PNEU needs no such support.
    const bool pneuOuBicicleta =
        contem(nome, "PNEU") ||
        (contem(nome, "BICICLETA") && (contem(classe, "BICICLETA") || contem(classe, "KIT")));
    double r = naFaixa(pneuOuBicicleta ? kPneuBicicleta : kDemais, 0);
    if (contem(nome, "CAMARA")) {
        // Tubes have the last word, even over PNEU in the same name: code 7500000 gets 1 from the
        // tyre table and then 2 from this one. Passing r as the fallback keeps the first result
        // where kCamara has no range; outside 0 to 9999998 that is 0.
        r = naFaixa(kCamara, r);
    }
    return r;
}

}  // namespace zmv::regras

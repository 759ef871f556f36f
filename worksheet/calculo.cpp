// The price calculation: Recalcular's nineteen steps over the worksheet's
// fields and the field triggers that run it.
//
// Every value a step writes is rounded to its field's decimals on writing,
// and every later step reads the rounded value back from the field; the
// order of the writes below therefore decides the last digits.
#include "worksheet/calculo.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/regras_lojas.h"

namespace zmv::worksheet {
namespace {

constexpr std::string_view kLojaSemRegras =
    "Não foi definido cálculos para essa loja.... \rFavor entrar em contato com TI";

bool contem(std::string_view texto, std::string_view parte) {
    return texto.find(parte) != std::string_view::npos;
}

bool comeca(std::string_view texto, std::string_view inicio) {
    return texto.substr(0, inicio.size()) == inicio;
}

// A step that cannot compute its value (a division by zero, an overflow)
// ends the run; the fields written before keep their new values.
struct FalhaDeCalculo {};

class Passos {
  public:
    Passos(TFormPrincipal& f, const RegrasLoja& regras)
        : f_(f), r_(regras), descricao_(f.c("lblProduto").texto) {}

    void executar() {
        ipiEntrada();
        substituicao();
        pisCofinsEntrada();
        frete();
        icmsEntrada();
        valorFabrica();
        cat();
        ipiSaida();
        const RegrasVenda venda = regrasDeVenda(r_.conjunto, situacao());
        icmsSaida(venda);
        pisCofinsSaida(venda);
        irpj();
        csll();
        despesas();
        previdencia();
        fgts();
        reducaoCat();
        custo();
        filial();
        lucro();
    }

  private:
    double le(std::string_view campo) const { return f_.ler(campo); }
    void poe(std::string_view campo, double valor) {
        if (!std::isfinite(valor)) {
            throw FalhaDeCalculo{};
        }
        f_.escrever(campo, valor);
    }
    double preco() const { return le("VlCalculado1"); }
    bool linhaM() const { return f_.ProdFilo == "M"; }

    // 1. IPI on entry.
    void ipiEntrada() {
        f_.LiberarCampo("eIPI_Entrada");
        poe("vIPI_Entrada", 0);
        if ((f_.ProdGraxaOleo && r_.graxaOleoSemIpiEntrada) || f_.ProdBikeUsada) {
            f_.TravarCampo("eIPI_Entrada");
            poe("eIPI_Entrada", 0);
        }
        if (f_.IpiEntradaDigitado != f_.IpiEntradaAoEntrar) {
            poe("eIPI_Entrada", f_.IpiEntradaDigitado);
        }
        if (le("eIPI_Entrada") > 0) {
            poe("vIPI_Entrada", le("eIPI_Entrada") / 100 * le("eNF"));
        }
    }

    // 2. Tax substitution.
    void substituicao() {
        if (f_.ProdBikeUsada) {
            poe("eSubstituicao", 0);
        }
        if (r_.bicicletaSemSubstituicao && contem(descricao_, "BICICLETA") &&
            !f_.ProdBicicletaEletrica) {
            poe("eSubstituicao", 0);
        }
        if (f_.SubstDigitado != f_.SubstAoEntrar) {
            poe("eSubstituicao", f_.SubstDigitado);
        }
        const double st = le("eSubstituicao");
        poe("vSubstituicao", st > 0 ? st / 100 * le("eNF") : 0);
    }

    // 3. PIS and Cofins on entry.
    void pisCofinsEntrada() {
        poe("vPIS_Entrada", 0);
        poe("vCofins_Entrada", 0);
        if (f_.ProdBikeUsada) {
            poe("ePIS_Entrada", 0);
            poe("eCofins_Entrada", 0);
        }
        const double base = le("eNF") + le("vIPI_Entrada") + le("vSubstituicao");
        if (le("ePIS_Entrada") > 0) {
            poe("vPIS_Entrada", le("ePIS_Entrada") / 100 * base);
        }
        if (le("eCofins_Entrada") > 0) {
            poe("vCofins_Entrada", le("eCofins_Entrada") / 100 * base);
        }
    }

    // 4. Freight; the one step that catches its own failure.
    void frete() {
        if (f_.ProdBikeUsada) {
            poe("eFrete", 0);
        }
        const double v =
            le("eFrete") / 100 * (le("ePedido") + le("vSubstituicao") + le("vIPI_Entrada"));
        poe("vFrete", std::isfinite(v) ? v : 0);
    }

    // 5. ICMS on entry.
    void icmsEntrada() {
        poe("vICMS_Entrada", 0);
        if (r_.icmsEntradaFixoForaDaLinhaM && !linhaM() && !f_.ProdGraxaOleo &&
            le("eICMS_Entrada") > 0) {
            poe("eICMS_Entrada", 3.5);
        }
        if (r_.graxaOleoSemIcmsEntrada && f_.ProdGraxaOleo) {
            poe("eICMS_Entrada", 0);
        }
        if (f_.ProdBikeUsada || le("eSubstituicao") != 0) {
            poe("eICMS_Entrada", 0);
        }
        if (f_.IcmsEntradaDigitado != f_.IcmsEntradaAoEntrar) {
            poe("eICMS_Entrada", f_.IcmsEntradaDigitado);
        }
        if (le("eICMS_Entrada") > 0) {
            poe("vICMS_Entrada", le("eICMS_Entrada") / 100 * (le("eNF") + le("vIPI_Entrada")));
        }
    }

    // 6. Landed cost.
    void valorFabrica() {
        const bool comPisCofins =
            r_.pisCofinsNoCusto == PisCofinsNoCusto::Sempre ||
            (r_.pisCofinsNoCusto == PisCofinsNoCusto::Importado && f_.ProdOrigem == 1);
        double v = le("ePedido") + le("vIPI_Entrada") + le("vICMS_Entrada");
        if (comPisCofins) {
            v = v + le("vPIS_Entrada") + le("vCofins_Entrada");
        }
        v = v + le("vSubstituicao") + le("vFrete");
        poe("eValorFabrica", v);
    }

    // 7. CAT; what loading put in the field is overwritten.
    void cat() {
        f_.TravarCampo("eCAT");
        poe("eCAT", 100);
        switch (r_.cat) {
            case RegraCat::Cem:
                break;
            case RegraCat::Cinquenta:
                poe("eCAT", 50);
                break;
            case RegraCat::CinquentaSalvoVipal:
                poe("eCAT", 50);
                if (contem(descricao_, "VIPAL") && linhaM() && (f_.ProdPneu || f_.ProdCamara)) {
                    poe("eCAT", 100);
                }
                break;
        }
    }

    // 8. IPI on sale.
    void ipiSaida() {
        f_.TravarCampo("eIPI_Saida");
        poe("eIPI_Saida", 0);
        poe("vIPI_Saida", 0);
        if (r_.ipiSaidaDeImportados && f_.ProdOrigem == 1) {
            const double taxa = f_.ProdIpiSaida / 2;
            poe("eIPI_Saida", taxa);
            if (taxa > 0) {
                // From the rate itself, not from the field's rounded copy.
                poe("vIPI_Saida", preco() * taxa / 100 - le("vIPI_Entrada"));
            }
        }
    }

    SituacaoVenda situacao() const {
        SituacaoVenda s;
        s.loja = r_.chave;
        s.descricao = descricao_;
        s.filo = f_.ProdFilo;
        s.cstIcms = f_.ProdCstIcms;
        s.origem = f_.ProdOrigem;
        s.bikeUsada = f_.ProdBikeUsada;
        s.graxaOleo = f_.ProdGraxaOleo;
        s.pneuCamara = f_.ProdPneuCamara;
        s.tinta = f_.ProdTinta;
        s.outros = f_.ProdOutros;
        s.substituicao = le("eSubstituicao");
        return s;
    }

    // 9. ICMS on sale, by the store's rule set.
    void icmsSaida(const RegrasVenda& v) {
        if (v.travarIcms) {
            f_.TravarCampo("eICMS_Saida");
        }
        poe("vICMS_Saida", 0);
        poe("eICMS_Saida", v.icms);
        const double taxa = le("eICMS_Saida");
        if (taxa <= 0) {
            return;
        }
        const double p = preco();
        switch (v.formulaIcms) {
            case FormulaIcms::Nenhuma:
                break;
            case FormulaIcms::PrecoVezesTaxa:
                poe("vICMS_Saida", p / 100 * taxa);
                break;
            case FormulaIcms::MenosIcmsDaEntrada:
                poe("vICMS_Saida", p / 100 * taxa - le("vICMS_Entrada"));
                break;
            case FormulaIcms::ProporcionalAoCat:
                poe("vICMS_Saida", le("eCAT") / 100 * p * taxa / 100);
                break;
        }
    }

    // 10. PIS and Cofins on sale, by the store's rule set.
    void pisCofinsSaida(const RegrasVenda& v) {
        const bool travar =
            v.travarPisCofins == TravaPisCofins::Sempre ||
            (v.travarPisCofins == TravaPisCofins::SoPneuCamara && f_.ProdPneuCamara);
        if (travar) {
            f_.TravarCampo("ePIS_Saida");
            f_.TravarCampo("eCofins_Saida");
        }
        poe("vPIS_Saida", 0);
        poe("vCofins_Saida", 0);
        poe("ePIS_Saida", v.pis);
        poe("eCofins_Saida", v.cofins);
        if (le("ePIS_Saida") > 0) {
            poe("vPIS_Saida", preco() / 100 * le("ePIS_Saida") - le("vPIS_Entrada"));
        }
        if (le("eCofins_Saida") > 0) {
            poe("vCofins_Saida", preco() / 100 * le("eCofins_Saida") - le("vCofins_Entrada"));
        }
    }

    // 11 and 12: a share of the price scaled by CAT.
    void parcelaComCat(std::string_view taxa, std::string_view valor, double taxaDaLoja) {
        f_.TravarCampo(taxa);
        poe(valor, 0);
        poe(taxa, taxaDaLoja);
        if (f_.ProdBikeUsada) {
            poe(taxa, 0);
        }
        poe(valor, preco() * le("eCAT") * 0.01 * le(taxa) * 0.01);
    }
    void irpj() { parcelaComCat("eIRPJ", "vIRPJ", f_.TaxaIRPJ); }
    void csll() { parcelaComCat("eCSLL", "vCSLL", f_.TaxaCSLL); }

    // 13. Operating expenses.
    void despesas() {
        f_.TravarCampo("eDespesas");
        poe("vDespesas", 0);
        ProdutoDespesa p;
        p.codigo = f_.CodigoDigitado();
        p.reduzido = f_.ProdPneu || comeca(descricao_, "OLEO") || comeca(descricao_, "BICICLETA");
        p.camara = f_.ProdCamara;
        p.bikeUsada = f_.ProdBikeUsada;
        if (const auto taxa = TaxaDespesa(p)) {
            poe("eDespesas", *taxa);
        }
        if (le("eDespesas") > 0) {
            poe("vDespesas", le("eDespesas") / 100 * preco());
        }
    }

    // 14. Social security, without the CAT factor.
    void previdencia() {
        f_.TravarCampo("ePREVIDENCIA");
        poe("vPrevidencia", 0);
        poe("ePREVIDENCIA", f_.TaxaPrevidencia);
        if (f_.ProdBikeUsada) {
            poe("ePREVIDENCIA", 0);
        }
        if (le("ePREVIDENCIA") > 0) {
            poe("vPrevidencia", le("ePREVIDENCIA") / 100 * preco());
        }
    }

    // 15. FGTS, for used bicycles too.
    void fgts() {
        poe("eFGTS", f_.TaxaFGTS);
        poe("vFGTS", preco() * le("eCAT") * 0.01 * le("eFGTS") * 0.01);
    }

    // 16. Below CAT 100 the positive sale amounts shrink by the CAT factor,
    // IRPJ and CSLL for the second time; ICMS, expenses and FGTS do not.
    void reducaoCat() {
        const double cat = le("eCAT");
        if (cat >= 100) {
            return;
        }
        const double fator = cat / 100;
        for (std::string_view campo :
             {"vIPI_Saida", "vPIS_Saida", "vCofins_Saida", "vCSLL", "vIRPJ", "vPrevidencia"}) {
            if (le(campo) > 0) {
                poe(campo, le(campo) * fator);
            }
        }
    }

    // 17. Cost of selling; the text change updates the counter margins.
    void custo() {
        f_.TravarCampo("eCusto");
        poe("eCusto", le("eValorFabrica") + le("vDespesas") + le("vPrevidencia") + le("vIRPJ") +
                          le("vCSLL") + le("vIPI_Saida") + le("vICMS_Saida") + le("vPIS_Saida") +
                          le("vCofins_Saida") + le("vFGTS"));
    }

    // 18. Branch value; the expenses do not enter.
    void filial() {
        f_.TravarCampo("eFilial");
        double icms = le("vICMS_Saida");
        const double k = f_.ProdOrigem == 1 ? 0.075 : 0.05;
        if (r_.filialSemIcmsImportadoLinhaM && linhaM() && f_.ProdOrigem == 1) {
            icms = 0;
        }
        const double s = le("vIPI_Saida") + le("vPIS_Saida") + le("vCofins_Saida") + icms +
                         le("vPrevidencia") + le("vCSLL") + le("vFGTS") + le("vIRPJ");
        poe("eFilial", le("eValorFabrica") + (preco() * k + s) / 2);
    }

    // 19. Margin; a price of 0 ends the run here and the margin stays.
    void lucro() {
        f_.TravarCampo("eLucro");
        const double p = preco();
        if (p == 0) {
            throw FalhaDeCalculo{};
        }
        const double margem = 100 - le("eCusto") * 100 / p;
        if (!std::isfinite(margem)) {
            throw FalhaDeCalculo{};
        }
        poe("eLucro", base::arredondarMeioPar(margem, 2));
        f_.ColorirLucro();  // also when the text did not change
    }

    TFormPrincipal& f_;
    const RegrasLoja& r_;
    std::string descricao_;
};

}  // namespace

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
    const bool pneuOuBicicleta =
        contem(nome, "PNEU") ||
        (contem(nome, "BICICLETA") && (contem(classe, "BICICLETA") || contem(classe, "KIT")));
    double r = naFaixa(pneuOuBicicleta ? kPneuBicicleta : kDemais, 0);
    if (contem(nome, "CAMARA")) {
        r = naFaixa(kCamara, r);
    }
    return r;
}

void TFormPrincipal::Recalcular() {
    TaxaFGTS = 0;
    TaxaIRPJ = 0;
    TaxaCSLL = 0;
    TaxaPrevidencia = 0;
    if (CodigoDigitado() <= 0) {
        return;
    }
    const RegrasLoja* regras = regrasDaLoja(c("eLojas").texto);
    if (regras == nullptr) {
        ambiente_.dialogos.mensagem(titulo(), kLojaSemRegras);
        return;
    }
    TaxaFGTS = regras->taxaFGTS;
    TaxaIRPJ = regras->taxaIRPJ;
    TaxaCSLL = regras->taxaCSLL;
    TaxaPrevidencia = regras->taxaPrevidencia;
    try {
        Passos(*this, *regras).executar();
    } catch (const FalhaDeCalculo&) {  // NOLINT(bugprone-empty-catch): the run ends silently
    }
}

// ---- field triggers -------------------------------------------------------------

void TFormPrincipal::SairCampoCusto() {
    CalculoEditado = true;
    Recalcular();
}

void TFormPrincipal::EntrarIpiEntrada() {
    IpiEntradaAoEntrar = ler("eIPI_Entrada");
}

void TFormPrincipal::SairIpiEntrada() {
    IpiEntradaDigitado = ler("eIPI_Entrada");
    CalculoEditado = true;
    Recalcular();
}

void TFormPrincipal::EntrarSubstituicao() {
    SubstAoEntrar = ler("eSubstituicao");
}

void TFormPrincipal::SairSubstituicao() {
    SubstDigitado = ler("eSubstituicao");
    CalculoEditado = true;
    Recalcular();
}

void TFormPrincipal::EntrarIcmsEntrada() {
    IcmsEntradaAoEntrar = ler("eICMS_Entrada");
}

void TFormPrincipal::SairIcmsEntrada() {
    IcmsEntradaDigitado = ler("eICMS_Entrada");
    CalculoEditado = true;
    Recalcular();
}

void TFormPrincipal::EntrarIcmsSaida() {
    if (IcmsSaidaDigitado > 0) {
        escrever("eICMS_Saida", IcmsSaidaDigitado);
    }
}

void TFormPrincipal::SairIcmsSaida() {
    IcmsSaidaDigitado = ler("eICMS_Saida");
    CalculoEditado = true;
    Recalcular();
}

void TFormPrincipal::EntrarDataEntrada() {
    SubstDigitado = ler("eSubstituicao");
}

void TFormPrincipal::EntrarFrete() {
    if (ler("eSubstituicao") > 0) {
        escrever("eICMS_Entrada", 0);
    }
    Recalcular();
}

void TFormPrincipal::SairData() {
    CalculoEditado = true;
    if (c("chCalculado").marcado) {
        Recalcular();
    }
}

void TFormPrincipal::ClicarCalcular() {
    Recalcular();
}

void TFormPrincipal::ColorirLucro() {
    const double margem = ler("eLucro");
    definirCor("eLucro", margem < 0   ? forms::Cor::Vermelho
                         : margem > 0 ? forms::Cor::Azul
                                      : forms::Cor::Preto);
}

void TFormPrincipal::ClicarExibirCalculado() {
    mostrar("btCalcular", !c("chCalculado").marcado);
    AtualizarBotoes();
}

}  // namespace zmv::worksheet

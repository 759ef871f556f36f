// Recalcular over the worksheet's fields (the steps themselves are
// regras::Calcular) and the field triggers that run it.
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/datetime.h"
#include "regras/calculo.h"
#include "regras/lojas.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/areas.h"

namespace zmv::worksheet {
namespace {

// Shown by Recalcular when the text in eLojas matches no entry of the rules' store list; the \r
// breaks the message into two lines.
constexpr std::string_view kLojaSemRegras =
    "Não foi definido cálculos para essa loja.... \rFavor entrar em contato com TI";

}  // namespace

// Hands the rules a copy of the product whose description is the header text now on screen; the
// member Produto itself stays as it was. Recalcular and MostrarDicasOrigem both go through here,
// so the steps and the tips judge the same text.
regras::Produto TFormPrincipal::ProdutoDasRegras() const {
    regras::Produto p = Produto;
    p.descricao = c("lblProduto").texto;
    return p;
}

// The four rates are zeroed before any check, so a run that returns early leaves zeros and not the
// rates of the store used before.
void TFormPrincipal::Recalcular() {
    TaxaFGTS = 0;
    TaxaIRPJ = 0;
    TaxaCSLL = 0;
    TaxaPrevidencia = 0;
    // Tested before the store, so an empty or unreadable code ends quietly instead of raising the
    // store message.
    if (CodigoDigitado() <= 0) {
        return;
    }
    const regras::Loja* loja = regras::lojaDaLista(c("eLojas").texto);
    if (loja == nullptr) {
        ambiente_.dialogos.mensagem(titulo(), kLojaSemRegras);
        return;
    }
    TaxaFGTS = loja->taxaFGTS;
    TaxaIRPJ = loja->taxaIRPJ;
    TaxaCSLL = loja->taxaCSLL;
    TaxaPrevidencia = loja->taxaPrevidencia;

    // Read the fields, calculate, write back what the steps assigned (a run
    // that stopped leaves the later fields as they were) and the locks.
    regras::CamposCalculo campos;
    // Every input is copied before the first step runs. The same name table drives this loop and
    // the write-back, so a field added to kNomes is both read and written.
    for (const auto& [nome, campo] : regras::CamposCalculo::kNomes) {
        (campos.*campo).carregar(ler(nome));
    }
    // Positional: for IPI, ST and ICMS in turn, the value on entering the field and then the value
    // typed. The order must follow the members of regras::Digitados.
    const regras::Digitados digitados{IpiEntradaAoEntrar, IpiEntradaDigitado,  SubstAoEntrar,
                                      SubstDigitado,      IcmsEntradaAoEntrar, IcmsEntradaDigitado};
    const regras::ResultadoCalculo r =
        regras::Calcular(*loja, ProdutoDasRegras(), CodigoDigitado(), digitados, campos);
    // Lock and text are independent results: a step may change one and leave the other.
    for (const auto& [nome, campo] : regras::CamposCalculo::kNomes) {
        const regras::Campo& valor = r.campos.*campo;
        switch (valor.trava()) {
            case regras::Campo::Trava::Mantida:
                break;
            case regras::Campo::Trava::Travada:
                TravarCampo(nome);
                break;
            case regras::Campo::Trava::Liberada:
                LiberarCampo(nome);
                break;
        }
        if (valor.escrito()) {
            escrever(nome, valor);
        }
    }
    // Comes after the writes, so the colour chosen by the steps stands over one that ColorirLucro,
    // the change trigger of eLucro, may have set.
    if (r.cor) {  // also when the text did not change
        definirCor("eLucro", *r.cor == regras::CorLucro::Vermelho ? forms::Cor::Vermelho
                             : *r.cor == regras::CorLucro::Azul   ? forms::Cor::Azul
                                                                  : forms::Cor::Preto);
    }
}

// ---- field triggers -------------------------------------------------------------

void TFormPrincipal::SairCampoCusto() {
    // Set even when the value did not change; EntrarCodigo and LinhaUltimoCalculo clear it.
    CalculoEditado = true;
    Recalcular();
}

// Half of a pair with SairIpiEntrada: the rules receive both the value found on entry and the
// value left on exit. ST and ICMS work the same way.
void TFormPrincipal::EntrarIpiEntrada() {
    IpiEntradaAoEntrar = ler("eIPI_Entrada");
}

void TFormPrincipal::SairIpiEntrada() {
    // Must be taken before Recalcular, which passes it to the rules and may then write the field.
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

// Puts back the rate last typed, whatever has been written to the field since. Zero means none was
// typed: after typing 12, a field now showing 18 returns to 12.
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
    // Takes the ST rate on screen as if typed; it counts from the next Recalcular, since none runs
    // here.
    SubstDigitado = ler("eSubstituicao");
    PassagemForaFeita = false;
}

namespace {

// DolarAoEntrar is indexed by position in kCotacoes, so a quote added there needs a slot here.
static_assert(std::tuple_size_v<decltype(TFormPrincipal::DolarAoEntrar)> == kCotacoes.size());

// The quote whose value or date field is `campo`.
std::size_t cotacaoDe(std::string_view campo) {
    // A quote's value field and its date field give the same index, which lets EntrarDataCotacao
    // find what EntrarCotacao stored.
    for (std::size_t i = 0; i < kCotacoes.size(); ++i) {
        if (kCotacoes[i].campo == campo || kCotacoes[i].data == campo) {
            return i;
        }
    }
    // Reached only if a trigger is attached to a control that belongs to no quote.
    throw std::logic_error("campo fora das cotações: " + std::string(campo));
}

}  // namespace

void TFormPrincipal::EntrarCotacao() {
    const std::size_t i = cotacaoDe(nomeDoFoco());
    DolarAoEntrar[i] = ler(kCotacoes[i].campo);
}

void TFormPrincipal::EntrarDataCotacao() {
    const std::size_t i = cotacaoDe(nomeDoFoco());
    // The date moves to today only when the quote differs from its value on entry: 5,10 changed to
    // 5,25 gets today's date, while 5,10 left alone keeps its own.
    if (ler(kCotacoes[i].campo) != DolarAoEntrar[i]) {
        definirTexto(kCotacoes[i].data, base::formatarData(base::hoje()));
    }
}

void TFormPrincipal::EntrarFrete() {
    // With an ST rate above zero the incoming ICMS is dropped before the calculation reads it.
    if (ler("eSubstituicao") > 0) {
        escrever("eICMS_Entrada", 0);
    }
    Recalcular();
}

void TFormPrincipal::SairData() {
    CalculoEditado = true;
    // With calculated prices switched off, the change is only noted and the prices stay as loaded.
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
    // The button is offered only while the box is off; with it on, loading and leaving the date
    // recalculate by themselves.
    mostrar("btCalcular", !c("chCalculado").marcado);
    AtualizarBotoes();
}

}  // namespace zmv::worksheet

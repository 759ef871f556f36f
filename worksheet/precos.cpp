// The worksheet's prices beyond the calculation itself: the standard values
// and the minimum prices, the derivation of the instalment and counter
// prices with the counter margins, the out-of-state values and the
// permissions read at activation.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "schema/produtos.h"
#include "schema/suporte.h"
#include "stores/permissoes.h"
#include "stores/trocar_banco.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/derivacao.h"
#include "worksheet/grade_precos.h"
#include "worksheet/precos_padrao.h"
#include "worksheet/valores_fora.h"

namespace zmv::worksheet {
namespace {}  // namespace

// ---- standard values and minimum prices -----------------------------------------

void TFormPrincipal::CarregarPrecosPadrao() {
    db::Connection& conexao = ambiente_.AIBZMV;
    stores::TrocarBanco(conexao, ambiente_.diretorio.conexao(stores::kSuporte), BancoRetorno, [&] {
        const db::Rows linhas = schema::suporte::selecionarValoresPadrao(conexao);
        tbPrecosPadrao.clear();
        for (const db::Row& linha : linhas) {
            // A row without a value is no price.
            if (const auto valor = linha.number("VALOR")) {
                tbPrecosPadrao.push_back(*valor);
            }
        }
    });
}

double TFormPrincipal::AjustarPrecoPadrao(double candidato, double referencia) const {
    return worksheet::AjustarPrecoPadrao(tbPrecosPadrao, c("chPrecoPadrao").marcado, candidato,
                                         referencia);
}

bool TFormPrincipal::VerificarPrecoMinimo(std::string_view tabela, double p1, double p2, double p3,
                                          double p4) {
    const std::optional<std::string> recusa = RecusaPrecoMinimo(
        c("ePrecoMinimo").marcado, ProdPrecoMinimo, ProdPrecoMinimo2, tabela, p1, p2, p3, p4);
    if (!recusa) {
        return true;
    }
    ambiente_.dialogos.mensagem(titulo(), *recusa);
    return false;
}

// ---- derivation ----------------------------------------------------------------

void TFormPrincipal::DerivarPrecos() {
    const Cadeia cadeia = CadeiaDe(ProdPneu, ProdCamara, ProdGraxaOleo, ProdBicicletaKit);
    const RegraDerivacao regra = RegraDerivacaoDe(CodigoDigitado(), cadeia);
    const double p = AjustarPrecoPadrao(ler("VlCalculado1"), 0);

    switch (regra.tipo) {
        case RegraDerivacao::Tipo::Tabela60000:
            for (std::string_view campo : kPrecosCalculados) {
                escrever(campo, p);
            }
            return;
        case RegraDerivacao::Tipo::Parcelas: {
            // Each price is written, and read back rounded, before the next.
            escrever("VlCalculado1", p);
            const double p1 = ler("VlCalculado1");
            escrever("VlCalculado2", AjustarPrecoPadrao(p1 / regra.divisor2, p1));
            const double p2 = ler("VlCalculado2");
            escrever("VlCalculado3", AjustarPrecoPadrao(p2 / regra.divisor3, p2));
            const double p3 = ler("VlCalculado3");
            const double base4 = regra.base4 == 3 ? p3 : p2;
            escrever("VlCalculado4", AjustarPrecoPadrao(base4 / regra.divisor4, p3));
            break;
        }
        case RegraDerivacao::Tipo::AbaixoDaNormal:
            break;  // the cash price keeps what was typed
    }

    const double p4 = ler("VlCalculado4");
    if (!LojaGrupoRD()) {
        escrever("VlBalcao5", AjustarPrecoPadrao(p4 * 1.03, p4));
        escrever("VlBalcao6", AjustarPrecoPadrao(p4 * 1.08, ler("VlBalcao5")));
    } else if (cadeia == Cadeia::Categoria) {
        escrever("VlBalcao5", AjustarPrecoPadrao(p * FatorBalcao(p), p4));
        escrever("VlBalcao6", AjustarPrecoPadrao(p4 * 1.13, ler("VlBalcao5")));
    } else {
        escrever("VlBalcao5", AjustarPrecoPadrao(p * FatorBalcao(p), 0));
        const double b5 = ler("VlBalcao5");
        escrever("VlBalcao6", AjustarPrecoPadrao(b5 * 1.13, b5));
    }
}

void TFormPrincipal::MargemBalcao() {
    const double custo = ler("eCusto");
    escrever("eDifBalcao1", MargemDoBalcao(custo, ler("VlBalcao5")));
    escrever("eDifBalcao2", MargemDoBalcao(custo, ler("VlBalcao6")));
}

void TFormPrincipal::SairVlCalculado1() {
    DerivarPrecos();
    Recalcular();
}

// Hand edits of the instalment prices: snapped with the price before them;
// cost and margin depend on the cash price only, so nothing is recalculated.
void TFormPrincipal::SairVlCalculado2() {
    CalculoEditado = true;
    escrever("VlCalculado2", AjustarPrecoPadrao(ler("VlCalculado2"), ler("VlCalculado1")));
}

void TFormPrincipal::SairVlCalculado3() {
    escrever("VlCalculado3", AjustarPrecoPadrao(ler("VlCalculado3"), ler("VlCalculado2")));
}

void TFormPrincipal::SairVlCalculado4() {
    escrever("VlCalculado4", AjustarPrecoPadrao(ler("VlCalculado4"), ler("VlCalculado3")));
}

// Entering the second counter price (or its margin): a fixed step above the
// first one, not snapped.
void TFormPrincipal::EntrarBalcao6() {
    escrever("VlBalcao6", ler("VlBalcao5") * (LojaGrupoRD() ? 1.1 : 1.05));
}

// ---- out-of-state values --------------------------------------------------------

void TFormPrincipal::SairVlrFora2() {
    const ValoresFora v = DerivarValoresFora(ler("vlrFora2"));
    escrever("vlrFora1", v.fora1);
    escrever("vlrFora3", v.fora3);
    escrever("vlrFora4", v.fora4);
}

void TFormPrincipal::LiberarValoresFora() {
    const bool editaveis = ValoresForaEditaveis(c("eLojas").texto, CodigoDigitado());
    for (std::string_view campo : kValoresFora) {
        if (editaveis) {
            LiberarCampo(campo);
        } else {
            TravarCampo(campo);
        }
    }
}

void TFormPrincipal::ExibirValoresFora() {
    // Without a product on screen there is no family to show.
    const std::optional<std::int64_t> referencia = base::inteiroDoTexto(c("lblCodigo").texto);
    if (!referencia) {
        return;
    }
    const db::Rows linhas =
        schema::produtos::precosDaFamilia(ambiente_.AIBZMV, *referencia, c("chFora").marcado);
    for (const db::Row& linha : linhas) {
        const std::int64_t codigo = linha.integer("Codigo").value_or(0);
        const DestinoFora* destino = DestinoForaDe(codigo);
        if (destino == nullptr) {
            continue;
        }
        definirTexto(destino->rotulo, std::to_string(codigo));
        escrever(destino->preco1, linha.number("Preco1").value_or(0));
        if (!destino->preco2.empty()) {
            escrever(destino->preco2, linha.number("Preco2").value_or(0));
        }
    }
}

// ---- permissions ----------------------------------------------------------------

void TFormPrincipal::LerPermissoes() {
    stores::Permissoes lidas;
    const auto guardar = [&] {
        PermissaoCalculo50000 = lidas.calculo50000;
        PermissaoCalculo = lidas.calculo;
        PermissaoCalculoPromocoes = lidas.promocoes;
        PermissaoCalculoNegativo = lidas.negativo;
        ListaPromocoesRestritas = lidas.promocoesRestritas;
    };
    try {
        stores::LerPermissoes(ambiente_.AIBZMV, ambiente_.diretorio.conexao(stores::kSuporte),
                              BancoRetorno, UsuarioAtual, lidas);
    } catch (...) {
        guardar();  // what was read before the failure
        throw;
    }
    guardar();
}

void TFormPrincipal::AplicarRestricaoPromocoes() {
    const bool liberados = stores::PrecosLiberados(
        c("ePromoNumerica").texto, ListaPromocoesRestritas, PermissaoCalculoPromocoes);
    for (std::string_view campo : kPrecosCalculados) {
        habilitar(campo, liberados);
    }
    habilitar("ePromoNumerica", liberados);
    habilitar("ePromoComissao", liberados);
}

}  // namespace zmv::worksheet

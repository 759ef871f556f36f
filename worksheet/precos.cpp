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
#include "regras/derivacao.h"
#include "regras/precos_padrao.h"
#include "regras/valores_fora.h"
#include "schema/produtos.h"
#include "schema/suporte.h"
#include "stores/permissoes.h"
#include "stores/trocar_banco.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/areas.h"

namespace zmv::worksheet {
regras::PrecosPadrao TFormPrincipal::PrecosPadraoDaPlanilha() const {
    return regras::PrecosPadrao{tbPrecosPadrao, c("chPrecoPadrao").marcado};
}

// ---- standard values and minimum prices -----------------------------------------

void TFormPrincipal::CarregarPrecosPadrao() {
    db::Connection& conexao = ambiente_.AIBZMV;
    stores::TrocarBanco(conexao, ambiente_.diretorio.conexao(stores::kSuporte), BancoRetorno, [&] {
        const db::Rows linhas = schema::suporte::selecionarValoresPadrao(conexao);
        tbPrecosPadrao.clear();
        for (const db::Row& linha : linhas) {
            // A row without a value is no price.
            const auto valor = linha.number("VALOR");
            if (!valor) {
                continue;
            }
            // A standard value is a price as a money field holds it, to the
            // cent: a single-precision column keeps 12,90 as 12,8999996…,
            // which no price field ever equals, and then no derived price
            // would move past the one before it.
            const double preco = base::arredondar(*valor, 2);
            if (tbPrecosPadrao.empty() || tbPrecosPadrao.back() != preco) {
                tbPrecosPadrao.push_back(preco);
            }
        }
    });
}

double TFormPrincipal::AjustarPrecoPadrao(double candidato, double referencia) const {
    return PrecosPadraoDaPlanilha().ajustar(candidato, referencia);
}

bool TFormPrincipal::VerificarPrecoMinimo(std::string_view tabela, double p1, double p2, double p3,
                                          double p4) {
    const std::optional<std::string> recusa =
        regras::RecusaPrecoMinimo(c("ePrecoMinimo").marcado, Produto.ProdPrecoMinimo,
                                  Produto.ProdPrecoMinimo2, tabela, p1, p2, p3, p4);
    if (!recusa) {
        return true;
    }
    ambiente_.dialogos.mensagem(titulo(), *recusa);
    return false;
}

// ---- derivation ----------------------------------------------------------------

void TFormPrincipal::DerivarPrecos() {
    regras::PrecosCalculados precos;
    for (std::size_t i = 0; i < kPrecosCalculados.size(); ++i) {
        precos.precos.at(i).carregar(ler(kPrecosCalculados[i]));
    }
    const regras::PrecosCalculados derivados = regras::DerivarPrecos(
        CodigoDigitado(), ProdutoDasRegras(), LojaGrupoRD(), PrecosPadraoDaPlanilha(), precos);
    // In grid order, as each was derived from the one before.
    for (std::size_t i = 0; i < kPrecosCalculados.size(); ++i) {
        if (derivados.precos.at(i).escrito()) {
            escrever(kPrecosCalculados[i], derivados.precos.at(i));
        }
    }
}

void TFormPrincipal::MargemBalcao() {
    const double custo = ler("eCusto");
    escrever("eDifBalcao1", regras::MargemDoBalcao(custo, ler("VlBalcao5")));
    escrever("eDifBalcao2", regras::MargemDoBalcao(custo, ler("VlBalcao6")));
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
    escrever("VlBalcao6", ler("VlBalcao5") * regras::FatorBalcao6AoEntrar(LojaGrupoRD()));
}

// ---- out-of-state values --------------------------------------------------------

void TFormPrincipal::SairVlrFora2() {
    // Read-only, the four stay as loaded: a click into the field and out
    // again must not change prices the clerk may not edit, which the save
    // writes into the product.
    if (c("vlrFora2").travado) {
        return;
    }
    const regras::ValoresFora v = regras::DerivarValoresFora(ler("vlrFora2"));
    escrever("vlrFora1", v.fora1);
    escrever("vlrFora3", v.fora3);
    escrever("vlrFora4", v.fora4);
}

void TFormPrincipal::LiberarValoresFora() {
    const bool editaveis = regras::ValoresForaEditaveis(c("eLojas").texto, CodigoDigitado());
    for (std::string_view campo : kValoresFora) {
        if (editaveis) {
            LiberarCampo(campo);
        } else {
            TravarCampo(campo);
        }
    }
}

void TFormPrincipal::ExibirValoresFora() {
    // Without a product on screen there is no family to show. Once the code
    // field is entered again the sheet is cleared but the header still
    // names the family before, which must not come back.
    const std::optional<std::int64_t> referencia = base::inteiroDoTexto(c("lblCodigo").texto);
    if (!referencia || !CargaCompleta) {
        return;
    }
    const db::Rows linhas =
        schema::produtos::precosDaFamilia(ambiente_.AIBZMV, *referencia, c("chFora").marcado);
    for (const db::Row& linha : linhas) {
        const std::int64_t codigo = linha.integer("Codigo").value_or(0);
        const AreaTabela* destino = areaDoCodigo(codigo);
        if (destino == nullptr) {
            continue;
        }
        definirTexto(destino->rotuloCodigo, std::to_string(codigo));
        escrever(destino->valores[0], linha.number("Preco1").value_or(0));
        if (!destino->valores[1].empty()) {
            escrever(destino->valores[1], linha.number("Preco2").value_or(0));
        }
    }
}

// ---- permissions ----------------------------------------------------------------

void TFormPrincipal::LerPermissoes() {
    // What was read before a failure stays; the rest is not granted.
    stores::LerPermissoes(ambiente_.AIBZMV, ambiente_.diretorio.conexao(stores::kSuporte),
                          BancoRetorno, UsuarioAtual, Permissoes);
}

void TFormPrincipal::AplicarRestricaoPromocoes() {
    const bool liberados =
        stores::PrecosLiberados(c("ePromoNumerica").texto, Permissoes.ListaPromocoesRestritas,
                                Permissoes.PermissaoCalculoPromocoes);
    for (std::string_view campo : kPrecosCalculados) {
        habilitar(campo, liberados);
    }
    habilitar("ePromoNumerica", liberados);
    habilitar("ePromoComissao", liberados);
}

}  // namespace zmv::worksheet

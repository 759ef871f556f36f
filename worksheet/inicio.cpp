// The worksheet's life cycle: creation, opening, activation and closing, the
// keys the form sees first and the choice of a store.
#include <algorithm>
#include <array>
#include <string_view>

#include "worksheet/TFormPrincipal.h"

namespace zmv::worksheet {
namespace {

constexpr std::string_view kBotoesDeGravar[] = {"btGravar", "btRepetir", "Button5"};

}  // namespace

void TFormPrincipal::Criar() {
    definirTexto("lblProduto", "");
    definirTexto("lblItens", "");
    definirTexto("lblCodigo", "");
    // eCodigo reads right to left (declared so in the table).
    TravarPromocoes();
}

void TFormPrincipal::Abrir(const std::string& titulo, const std::string& banco,
                           const std::string& usuario, const std::string& senha) {
    definirTitulo(titulo);
    definirTexto("FCaption", titulo);
    UsuarioAtual = usuario;

    db::Connection& conexao = ambiente_.AIBZMV;
    conexao.disconnect();
    conexao.setConnectionString(banco);
    conexao.setCredentials({usuario, senha});
    conexao.connect();
    BancoRetorno = banco;

    // Where Grupo and panCompras sit is the view's layout.
    LimparRodape();
    LoteEmExecucao = false;
    MarcaLote = false;
    definirTexto("Label57", "");
    definirTexto("Label8", "");
    definirTexto("LabelLucroVardin", "");

    // VARDIN shows in the list, but the connection stays on the launcher's
    // database until a store is chosen.
    selecionarItem("eLojas", 0, false);
    focar("eLojas");
    selecao_.definirLojaAtual(c("eLojas").texto);
    focar("eCodigo");
    exibido_ = true;
}

void TFormPrincipal::Ativar() {
    // Every permission is read anew; one not read is not granted.
    Permissoes = {};
    // The reads below come back to BancoRetorno. It is recorded here, as a
    // load records it before leaving the store's database: a store chosen
    // since the last load would otherwise be left for the launcher's
    // database, and the next load and save would run on another store's
    // data under this store's name. A connection that is down (a store
    // that could not be reached, nor the one before it) has nothing to
    // come back to.
    if (ambiente_.AIBZMV.connected()) {
        BancoRetorno = ambiente_.AIBZMV.connectionString();
    }

    ambiente_.diretorio.LerDiretorioLojas(ambiente_.pastaConfig);
    try {
        CarregarPrecosPadrao();
        LerPermissoes();
    } catch (...) {
        // The activation stops here; buttons that an earlier activation
        // showed must not stay in reach of a user now without the
        // permission.
        if (!Permissoes.PermissaoCalculo) {
            for (std::string_view botao : kBotoesDeGravar) {
                mostrar(botao, false);
            }
        }
        throw;
    }
    for (std::string_view botao : kBotoesDeGravar) {
        mostrar(botao, Permissoes.PermissaoCalculo);
    }
    marcar("ePrecoMinimo", true);
}

void TFormPrincipal::Fechar() {
    ambiente_.AIBZMV.disconnect();
}

// The keys go on to the focused control afterwards, as with any key.
void TFormPrincipal::TeclaDoFormulario(forms::Tecla& tecla) {
    using C = forms::Tecla::Codigo;
    switch (tecla.codigo) {
        case C::Esc:
            focar("eCodigo");
            break;
        case C::F5:
            MarcaLote = false;
            if (Permissoes.PermissaoCalculo && CalculoEditado && c("btGravar").visivel) {
                // A field typed into and not yet left is left first, as a
                // click on "Gravar (F5)" leaves it: its leave handler
                // derives and calculates what was typed, so a price still
                // being typed is not saved with the other prices, the cost
                // and the margin of the price before it. Values the program
                // put on the sheet (the out-of-state pass) stay as they are.
                if (editadoNoFoco() && c("btGravar").habilitado) {
                    focar("btGravar");
                }
                GravarCalculo();
            }
            break;
        case C::F6:
            if (Permissoes.PermissaoCalculo) {
                clicar("btRepetir");  // the button carries no action
            }
            break;
        default:
            break;
    }
}

// A store whose database cannot be opened is not chosen: the list shows the
// store the worksheet is still on, so that its rules are the ones the next
// calculation uses and picking the failed store again retries the switch.
// When even the way back failed, the worksheet is on no store at all, with
// the sheet cleared, rather than on one store's rules and no database.
void TFormPrincipal::SelecionarLoja() {
    const forms::Controle& lista = c("eLojas");
    std::string_view destino;
    try {
        destino = selecao_.selecionar(lista.texto, lista.selecionado >= 0);
    } catch (...) {
        const auto& itens = c("eLojas").itens;
        const auto atual = std::find(itens.begin(), itens.end(), selecao_.LojaAtual());
        if (ambiente_.AIBZMV.connected() && atual != itens.end()) {
            selecionarItem("eLojas", static_cast<int>(atual - itens.begin()), false);
        } else {
            selecionarItem("eLojas", -1, false);
            selecao_.definirLojaAtual("");
            LimparPlanilha();
            definirTexto("lblProduto", "");
        }
        throw;
    }
    focar(destino);
}

void TFormPrincipal::MostrarStatus(std::string_view texto) {
    mostrar("Panel1", true);
    definirTexto("Panel1", std::string(texto));
    ambiente_.dialogos.status(texto);
}

}  // namespace zmv::worksheet

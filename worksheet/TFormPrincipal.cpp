/*
 * Builds the worksheet's controls from the descriptor table, then repeats some of them in each
 * store block of the footer under names and tab positions of their own. Both passes go through the
 * same local function, which adds the control, its caption label and its event handlers. The
 * constructor then checks that the names used by the screen areas and the calculation exist, and
 * stops with std::logic_error on a mismatch. The last two methods handle keys in numeric fields
 * and keep the save buttons in step with permission and tick box.
 */
#include "worksheet/TFormPrincipal.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "base/numbers.h"
#include "regras/calculo.h"
#include "stores/lojas.h"
#include "worksheet/area_rodape.h"
#include "worksheet/areas.h"
#include "worksheet/descritores.h"
#include "worksheet/lote.h"

namespace zmv::worksheet {
namespace {

// Copies in the store blocks take tab positions after every control of the
// worksheet itself, block by block.
constexpr int kTabBlocos = 1000;
// Block 0 counts from 1000 and block 1 from 1100, so more than 100 copies with a tab position in
// one block would run into the next block's range.
constexpr int kTabPorBloco = 100;

const Descritor& descritorDe(std::string_view nome) {
    const auto linhas = Descritores();
    const auto it = std::find_if(linhas.begin(), linhas.end(),
                                 [&](const Descritor& d) { return d.nome == nome; });
    if (it == linhas.end()) {
        throw std::logic_error("cópia de um controle sem descritor: " + std::string(nome));
    }
    return *it;
}

forms::Controle controleDe(const Descritor& d, std::string nome, std::string_view pai,
                           int ordemTab) {
    forms::Controle c;
    c.nome = std::move(nome);
    c.tipo = d.tipo;
    c.casas = d.formato.casas;
    c.milhar = d.formato.milhar;
    // A numeric control without a text of its own starts as a zero formatted with its own decimal
    // places and thousands setting, rather than blank.
    if (d.tipo == forms::Tipo::Numero && d.texto.empty()) {
        c.texto = base::formatarCasas(0, c.casas, c.milhar);
    } else {
        c.texto = std::string(d.texto);
    }
    c.dica = std::string(d.dica);
    c.habilitado = d.habilitado;
    c.travado = d.travado;
    c.visivel = d.visivel;
    c.marcado = d.marcado;
    c.itens.assign(d.itens.begin(), d.itens.end());
    c.cor = d.cor;
    c.ordemTab = ordemTab;
    c.pai = std::string(pai);
    c.direitaParaEsquerda = d.direitaParaEsquerda;
    c.atendeOcupado = d.atendeOcupado;
    return c;
}

}  // namespace

TFormPrincipal::TFormPrincipal(Ambiente& ambiente)
    : Formulario("TFormPrincipal"),
      ambiente_(ambiente),
      selecao_(ambiente.AIBZMV, ambiente.diretorio) {
    // A null member pointer becomes an empty std::function, so an absent handler can be told from
    // a bound one and is never called through a null pointer.
    const auto acao = [this](Acao a) -> std::function<void()> {
        if (a == nullptr) {
            return {};
        }
        return [this, a] { (this->*a)(); };
    };
    // Declares one control, preceded by its caption label when the descriptor has one. The name is
    // passed separately because a block's copy shares the descriptor but not the name.
    const auto declarar = [&](const Descritor& d, std::string nome, std::string_view pai,
                              int ordemTab) {
        if (!d.legenda.empty()) {
            adicionar(controleDe(rotulo(NomeDaLegenda(nome), d.legenda), NomeDaLegenda(nome), pai,
                                 SemTab))
                .rotulado = nome;
        }
        // The name is read back from the stored control, since the local string has been moved
        // from.
        const std::string& declarado =
            adicionar(controleDe(d, std::move(nome), pai, ordemTab)).nome;

        const bool temEvento = d.entrar != nullptr || d.sair != nullptr || d.clique != nullptr ||
                               d.mudou != nullptr || d.apertar != nullptr || d.soltar != nullptr ||
                               d.tecla != nullptr || d.tecladoNumerico;
        if (!temEvento) {
            return;
        }
        forms::Eventos& ev = eventos(declarado);
        ev.entrar = acao(d.entrar);
        ev.sair = acao(d.sair);
        ev.clique = acao(d.clique);
        ev.mudou = acao(d.mudou);
        ev.apertar = acao(d.apertar);
        ev.soltar = acao(d.soltar);
        if (d.tecla != nullptr || d.tecladoNumerico) {
            // The pointers are captured by value because a store block's descriptor is a local
            // copy that is gone when the key arrives. The control's own handler runs first and can
            // keep the common one from running by consuming the key.
            ev.tecla = [this, propria = d.tecla, comum = d.tecladoNumerico](forms::Tecla& t) {
                if (propria != nullptr) {
                    (this->*propria)(t);
                }
                if (comum && !t.consumida) {
                    TeclaCampoNumerico(t);
                }
            };
        }
    };

    for (const Descritor& d : Descritores()) {
        declarar(d, std::string(d.nome), d.pai, d.ordemTab);
    }

    int bloco = 0;
    for (const BlocoRodape& b : BlocosRodape()) {
        int posicao = kTabBlocos + bloco * kTabPorBloco;
        for (std::string_view origem : CopiasNoBloco()) {
            // A copy, so that dropping the caption and enabling the control leaves the worksheet's
            // own descriptor untouched.
            Descritor copia = descritorDe(origem);
            copia.legenda = {};
            copia.habilitado = true;
            // The counter advances only for controls that take part in the tab order, so those
            // without a position leave no gaps.
            const int tab = copia.ordemTab == SemTab ? SemTab : posicao++;
            declarar(copia, NomeNoBloco(origem, b), b.grupo, tab);
        }
        ++bloco;
    }

    // The screen areas name only declared controls.
    const auto declarado = [this](std::string_view nome) {
        if (!existe(nome)) {
            throw std::logic_error("área da planilha com um controle sem descritor: " +
                                   std::string(nome));
        }
    };
    paraCadaNomeDasAreas(declarado);
    paraCadaNomeDoRodape(declarado);
    // The calculation rounds each of its values as the field shows it.
    for (const auto& [nome, campo] : regras::CamposCalculo::kNomes) {
        declarado(nome);
        // If the decimal places differed, a result rounded by the calculation would not equal the
        // value its field shows, and reading the field back would change it.
        if (c(nome).casas != (regras::CamposCalculo{}.*campo).casas()) {
            throw std::logic_error("campo do cálculo com outras casas decimais que o controle: " +
                                   std::string(nome));
        }
    }

    const auto chaves = stores::chavesDaLista();
    definirItens("eLojas", std::vector<std::string>(chaves.begin(), chaves.end()));
    definirPreviaDeTecla([this](forms::Tecla& t) { TeclaDoFormulario(t); });
    definirAoRecusarTecla([this] { ambiente_.dialogos.bipe(forms::Som::Padrao); });
    LigarLote(*this);
}

// Both conditions are needed: ticking the box without the calculate permission leaves all three
// buttons disabled.
void TFormPrincipal::AtualizarBotoes() {
    const bool gravar = Permissoes.PermissaoCalculo && c("chCalculado").marcado;
    habilitar("btGravar", gravar);
    habilitar("btRepetir", gravar);
    habilitar("Button5", gravar);
}

void TFormPrincipal::TeclaCampoNumerico(forms::Tecla& tecla) {
    using C = forms::Tecla::Codigo;
    // Done before the switch because focarProximo may run leave and enter handlers, which should
    // find the buttons up to date.
    AtualizarBotoes();
    switch (tecla.codigo) {
        case C::Caractere:
            if (tecla.caractere == ".") {
                // The key is changed in place and not consumed, so typing "1.5" enters "1,5".
                tecla.caractere = ",";
            }
            break;
        case C::Enter:
            tecla.consumida = true;
            focarProximo(true);
            break;
        case C::Backspace:
            // Consumed so that the key moves the focus back without also deleting a character.
            tecla.consumida = true;
            focarProximo(false);
            break;
        default:
            break;
    }
}

}  // namespace zmv::worksheet

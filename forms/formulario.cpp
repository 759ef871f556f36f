/*
 * Holds a form's controls and runs its behaviour apart from any view: a change is stored,
 * observers are told, and then handlers registered under the control's name may run. Program calls
 * such as definirTexto act directly, while the usuario calls first check whether input can be
 * taken and then run inside protegido, which catches what handlers throw. Both paths share the
 * focus state, and a generation counter reveals when a handler has moved the focus in the middle
 * of another move.
 */
#include "forms/formulario.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "base/numbers.h"

namespace zmv::forms {

const char* nomeDaCor(Cor cor) {
    // Without a default label the compiler can warn when a new colour has no case; a value that
    // matches none gives black.
    switch (cor) {
        case Cor::Vermelho:
            return "red";
        case Cor::Azul:
            return "blue";
        case Cor::Branco:
            return "white";
        case Cor::Preto:
            break;
    }
    return "black";
}

bool Controle::editavel() const {
    return tipo == Tipo::Texto || tipo == Tipo::Numero || tipo == Tipo::Data;
}

bool Controle::aceitaFoco() const {
    switch (tipo) {
        case Tipo::Rotulo:
        case Tipo::Grupo:
        case Tipo::Progresso:
            return false;
        default:
            return true;
    }
}

int digitosSignificativos(std::string_view texto) {
    int n = 0;
    for (const char ch : texto) {
        // A zero counts only after a non-zero digit, and separators are skipped: "0.012" counts 2
        // and "1.050" counts 4.
        const bool significativo = (ch >= '1' && ch <= '9') || (ch == '0' && n > 0);
        if (significativo) {
            ++n;
        }
    }
    return n;
}

// Counts the digits the number takes once its decimals are filled up to `casas`. With casas 2,
// "12,5" gives 2 + max(2, 1) = 4, and "12" also gives 4. Without a non-zero integer digit only the
// decimals count, so "0,05" gives 1.
int digitosNoCampo(std::string_view texto, int casas) {
    const auto virgula = texto.find(',');
    const std::string_view inteira = texto.substr(0, virgula);
    const std::string_view decimais =
        virgula == std::string_view::npos ? std::string_view() : texto.substr(virgula + 1);
    const int digitosInteiros = digitosSignificativos(inteira);
    if (digitosInteiros == 0) {
        return digitosSignificativos(decimais);
    }
    // Every decimal digit counts here, zeros included, because a significant digit already stands
    // before the comma.
    const auto digitados = static_cast<int>(std::count_if(
        decimais.begin(), decimais.end(), [](char ch) { return ch >= '0' && ch <= '9'; }));
    return digitosInteiros + std::max(casas, digitados);
}

Formulario::Formulario(std::string nome) : nome_(std::move(nome)) {}

Controle& Formulario::adicionar(Controle c) {
    if (porNome_.count(c.nome) != 0) {
        throw std::logic_error("controle declarado duas vezes: " + c.nome);
    }
    // Each control has its own allocation, so the returned reference and the pointers in porNome_
    // and foco_ stay valid when the vector grows.
    controles_.push_back(std::make_unique<Controle>(std::move(c)));
    Controle& novo = *controles_.back();
    porNome_.emplace(novo.nome, &novo);
    return novo;
}

bool Formulario::existe(std::string_view nome) const {
    return porNome_.find(nome) != porNome_.end();
}

const Controle& Formulario::c(std::string_view nome) const {
    auto it = porNome_.find(nome);
    if (it == porNome_.end()) {
        throw std::out_of_range("controle inexistente: " + std::string(nome));
    }
    return *it->second;
}

Controle& Formulario::mut(std::string_view nome) {
    // Reuses the lookup of c(), including its exception for an unknown name; the cast only removes
    // the const that c() added.
    return const_cast<Controle&>(c(nome));
}

Eventos& Formulario::eventos(std::string_view nome) {
    // Throws for an unknown control, so a misspelt name cannot register handlers that would never
    // run.
    static_cast<void>(c(nome));
    auto it = eventos_.find(nome);
    if (it == eventos_.end()) {
        it = eventos_.emplace(std::string(nome), Eventos{}).first;
    }
    return it->second;
}

void Formulario::avisar(const Controle& c) {
    for (Observador* o : observadores_) {
        o->controleMudou(c);
    }
}

void Formulario::definirTexto(std::string_view nome, std::string texto) {
    Controle& c = mut(nome);
    // Equal text ends here with no notice and no handler, which also stops a change handler that
    // writes the same text back from calling itself again.
    if (c.texto == texto) {
        return;
    }
    c.texto = std::move(texto);
    // The next typed key must add to text set by the program, not replace it.
    c.textoSelecionado = false;
    avisar(c);
    if (auto it = eventos_.find(nome); it != eventos_.end()) {
        executar(it->second.mudou);
    }
}

void Formulario::definirDica(std::string_view nome, std::string dica) {
    Controle& c = mut(nome);
    c.dica = std::move(dica);
    avisar(c);
}

void Formulario::habilitar(std::string_view nome, bool sim) {
    Controle& c = mut(nome);
    if (c.habilitado != sim) {
        c.habilitado = sim;
        avisar(c);
    }
}

void Formulario::mostrar(std::string_view nome, bool sim) {
    Controle& c = mut(nome);
    if (c.visivel != sim) {
        c.visivel = sim;
        avisar(c);
    }
}

void Formulario::definirCor(std::string_view nome, Cor cor) {
    Controle& c = mut(nome);
    if (c.cor != cor) {
        c.cor = cor;
        avisar(c);
    }
}

void Formulario::definirItens(std::string_view nome, std::vector<std::string> itens) {
    Controle& c = mut(nome);
    c.itens = std::move(itens);
    // A selection beyond the end of the new list is dropped with its text: with three items, index
    // 3 is cleared and index 2 stays. No change handler runs for this.
    if (c.selecionado >= static_cast<int>(c.itens.size())) {
        c.selecionado = -1;
        c.texto.clear();
    }
    avisar(c);
}

void Formulario::definirProgresso(std::string_view nome, int posicao, int maximo) {
    Controle& c = mut(nome);
    c.posicao = posicao;
    c.maximo = maximo;
    avisar(c);
}

void Formulario::marcar(std::string_view nome, bool sim, bool disparar) {
    Controle& c = mut(nome);
    if (c.marcado == sim) {
        return;
    }
    c.marcado = sim;
    avisar(c);
    // The click handler runs only on request, so the program can set a state without acting as the
    // user.
    if (disparar) {
        if (auto it = eventos_.find(nome); it != eventos_.end()) {
            executar(it->second.clique);
        }
    }
}

void Formulario::selecionarItem(std::string_view nome, int indice, bool disparar) {
    Controle& c = mut(nome);
    // An index of -1 is valid and clears the selection. Unlike definirTexto, choosing the current
    // item again still tells the observers and can run the change handler.
    if (indice < -1 || indice >= static_cast<int>(c.itens.size())) {
        throw std::out_of_range("item inexistente na lista " + c.nome);
    }
    c.selecionado = indice;
    c.texto = indice < 0 ? std::string() : c.itens[static_cast<std::size_t>(indice)];
    avisar(c);
    if (disparar) {
        if (auto it = eventos_.find(nome); it != eventos_.end()) {
            executar(it->second.mudou);
        }
    }
}

void Formulario::clicar(std::string_view nome) {
    static_cast<void>(c(nome));
    if (auto it = eventos_.find(nome); it != eventos_.end()) {
        executar(it->second.clique);
    }
}

bool Formulario::visivelDeFato(const Controle& c) const {
    // A hidden container hides what it holds at any depth. The chain of `pai` names must end at a
    // control with an empty one, and a name that matches no control throws.
    const Controle* atual = &c;
    while (atual != nullptr) {
        if (!atual->visivel) {
            return false;
        }
        atual = atual->pai.empty() ? nullptr : &this->c(atual->pai);
    }
    return true;
}

// ---- numeric fields ----------------------------------------------------------

double Formulario::ler(std::string_view nome) const {
    return base::TextoParaNumero(c(nome).texto);
}

void Formulario::escrever(std::string_view nome, double valor) {
    const Controle& campo = c(nome);
    // Goes through definirTexto, so a value that formats to the text already shown causes no
    // change event.
    definirTexto(nome, base::formatarCasas(valor, campo.casas, campo.milhar));
}

std::int64_t Formulario::lerInteiro(std::string_view nome) const {
    const double v = ler(nome);
    // The cast truncates, so half is added away from zero first: 2.5 becomes 3 and -2.5 becomes
    // -3.
    return static_cast<std::int64_t>(v < 0 ? v - 0.5 : v + 0.5);
}

void Formulario::TravarCampo(std::string_view nome) {
    Controle& c = mut(nome);
    if (!c.travado) {
        c.travado = true;
        avisar(c);
    }
}

void Formulario::LiberarCampo(std::string_view nome) {
    Controle& c = mut(nome);
    if (c.travado) {
        c.travado = false;
        avisar(c);
    }
}

// ---- focus -------------------------------------------------------------------

bool Formulario::recebeEntrada(const Controle& c) const {
    // A locked field still passes, so it can be focused by a call or a click; focarProximo leaves
    // it out by itself.
    return c.habilitado && visivelDeFato(c) && c.aceitaFoco();
}

bool Formulario::focar(std::string_view nome) {
    Controle& alvo = mut(nome);
    if (!recebeEntrada(alvo)) {
        return false;
    }
    if (foco_ == &alvo) {
        return true;
    }
    Controle* velho = foco_;
    // A leave handler that moves the focus does not leave its control twice.
    if (velho != nullptr && velho != saindo_) {
        // The number taken here is compared after the leave handler. If it was 5 and the handler
        // moved the focus, the counter is now at least 6, and this move gives way to the handler's
        // choice.
        const std::uint64_t geracao = ++geracaoFoco_;
        // The earlier value is put back on both ways out because these calls can nest. A value
        // left behind by an exception would keep that control's leave handler from running later.
        Controle* antes = std::exchange(saindo_, velho);
        try {
            if (auto it = eventos_.find(velho->nome); it != eventos_.end()) {
                executar(it->second.sair);
            }
        } catch (...) {
            saindo_ = antes;
            throw;
        }
        saindo_ = antes;
        if (geracaoFoco_ != geracao) {
            return foco_ == &alvo;  // the leave handler moved the focus itself
        }
    }
    // Focus state and observers are brought up to date before the enter handler runs, since that
    // handler may itself read or move the focus.
    foco_ = &alvo;
    ++geracaoFoco_;
    editadoNoFoco_ = false;
    alvo.textoSelecionado = true;
    for (Observador* o : observadores_) {
        o->focoMudou(foco_);
    }
    if (auto it = eventos_.find(alvo.nome); it != eventos_.end()) {
        executar(it->second.entrar);
    }
    return true;
}

// Skips the leave and enter handlers and the check that the control can take input, but still
// tells the observers. Raising the counter makes a focar() in progress give way if its leave
// handler called this.
void Formulario::focarSemEventos(std::string_view nome) {
    foco_ = &mut(nome);
    foco_->textoSelecionado = true;
    ++geracaoFoco_;
    editadoNoFoco_ = false;
    for (Observador* o : observadores_) {
        o->focoMudou(foco_);
    }
}

void Formulario::focarProximo(bool avancar) {
    std::vector<Controle*> paradas;
    for (const auto& c : controles_) {
        if (c->ordemTab >= 0 && !c->travado && recebeEntrada(*c)) {
            paradas.push_back(c.get());
        }
    }
    if (paradas.empty()) {
        return;
    }
    // The stable sort keeps declaration order between controls that share a tab position.
    std::stable_sort(paradas.begin(), paradas.end(), [](const Controle* a, const Controle* b) {
        return a->ordemTab < b->ordemTab;
    });
    // The search goes by position, so it also works when the focused control is not a stop itself.
    // With stops 1, 3 and 5 and the focus at 2, forward gives 3 and backward 1; forward from 5
    // wraps to 1. With no focus the position is -1, so forward gives the first stop and backward
    // the last.
    const int atual = foco_ == nullptr ? -1 : foco_->ordemTab;
    Controle* destino = nullptr;
    if (avancar) {
        auto it = std::find_if(paradas.begin(), paradas.end(),
                               [&](const Controle* c) { return c->ordemTab > atual; });
        destino = it == paradas.end() ? paradas.front() : *it;
    } else {
        auto it = std::find_if(paradas.rbegin(), paradas.rend(),
                               [&](const Controle* c) { return c->ordemTab < atual; });
        destino = it == paradas.rend() ? paradas.back() : *it;
    }
    focar(destino->nome);
}

// ---- user input --------------------------------------------------------------

void Formulario::definirAmpulheta(bool sim) {
    if (ampulheta_ == sim) {
        return;
    }
    ampulheta_ = sim;
    for (Observador* o : observadores_) {
        o->ampulhetaMudou(sim);
    }
}

void Formulario::abrirModal() {
    modalAberto_ = true;
    // Clears the result of an earlier showing.
    resultadoModal_ = 0;
}

void Formulario::fecharModal(int resultado) {
    // Only the first close after an opening counts. The flag falls before the callbacks run, so a
    // callback that closes again returns here and cannot change the result.
    if (!modalAberto_) {
        return;
    }
    modalAberto_ = false;
    resultadoModal_ = resultado;
    aoFechar();
    executar(aoFecharModal_);
}

// Hands an exception to the error handler, when one is set, instead of letting it reach the view
// that forwarded the input. The rest of the action is abandoned, but changes made before the
// exception remain.
void Formulario::protegido(const std::function<void()>& acao) {
    try {
        acao();
    } catch (...) {
        if (tratadorDeErro_) {
            tratadorDeErro_(std::current_exception());
        }
    }
}

bool Formulario::usuarioFoca(std::string_view nome) {
    if (ocupado()) {
        return false;
    }
    // This check is outside protegido, so an unknown name throws to the caller. A true result
    // means the request was accepted; a leave handler may still have sent the focus elsewhere.
    if (!recebeEntrada(c(nome))) {
        return false;
    }
    protegido([&] { focar(nome); });
    return true;
}

void Formulario::digitarCaractere(Controle& c, const std::string& caractere) {
    // Records typing in the focused control; once set, it stays so until the focus changes.
    editadoNoFoco_ = editadoNoFoco_ || &c == foco_;
    if (c.textoSelecionado) {
        c.texto = caractere;
        c.textoSelecionado = false;
    } else {
        // There is no caret position, so typed characters go to the end.
        c.texto += caractere;
    }
    avisar(c);
    if (auto it = eventos_.find(c.nome); it != eventos_.end()) {
        executar(it->second.mudou);
    }
}

void Formulario::apagarCaractere(Controle& c) {
    editadoNoFoco_ = editadoNoFoco_ || &c == foco_;
    if (c.textoSelecionado) {
        c.texto.clear();
        c.textoSelecionado = false;
    } else if (!c.texto.empty()) {
        // Drop one UTF-8 character: its continuation bytes and its lead byte.
        std::size_t n = c.texto.size();
        // For "aé", three bytes long, the loop steps n from 3 to 2 over the continuation byte, and
        // the resize to 1 removes the lead byte and leaves "a".
        while (n > 0 && (static_cast<unsigned char>(c.texto[n - 1]) & 0xC0) == 0x80) {
            --n;
        }
        c.texto.resize(n > 0 ? n - 1 : 0);
    }
    // Observers and the change handler run even when the text was already empty.
    avisar(c);
    if (auto it = eventos_.find(c.nome); it != eventos_.end()) {
        executar(it->second.mudou);
    }
}

bool Formulario::usuarioTecla(Tecla tecla) {
    if (ocupado() || foco_ == nullptr) {
        return false;
    }
    protegido([&] {
        // A key passes through the form's preview, then the control's own handler, then the
        // default action. Remembering the control shows after each step whether the focus has
        // moved, so that the key does not act on a control it was not meant for.
        Controle* alvo = foco_;
        if (previa_) {
            previa_(tecla);
        }
        // A preview that took the key, or moved the focus, ends it here.
        if (tecla.consumida || foco_ != alvo) {
            return;
        }
        if (auto it = eventos_.find(alvo->nome); it != eventos_.end() && it->second.tecla) {
            it->second.tecla(tecla);
        }
        if (tecla.consumida || foco_ != alvo) {
            return;
        }
        using C = Tecla::Codigo;
        switch (tecla.codigo) {
            case C::Tab:
                focarProximo(true);
                break;
            case C::ShiftTab:
                focarProximo(false);
                break;
            case C::Caractere:
                if (alvo->editavel() && !alvo->travado) {
                    // Selected text is about to be replaced, so it does not count towards the
                    // digit limit; otherwise a full field could not be retyped.
                    const std::string_view antes =
                        alvo->textoSelecionado ? std::string_view() : alvo->texto;
                    if (alvo->tipo == Tipo::Numero &&
                        digitosNoCampo(std::string(antes) + tecla.caractere, alvo->casas) >
                            kMaximoDigitosSignificativos) {
                        // The refused key leaves the text untouched and runs no change handler.
                        executar(aoRecusarTecla_);
                        break;
                    }
                    digitarCaractere(*alvo, tecla.caractere);
                }
                break;
            case C::Backspace:
                if (alvo->editavel() && !alvo->travado) {
                    apagarCaractere(*alvo);
                }
                break;
            default:
                break;
        }
    });
    return true;
}

bool Formulario::usuarioDigita(std::string_view texto) {
    if (ocupado() || foco_ == nullptr) {
        return false;
    }
    if (foco_->travado || !foco_->editavel()) {
        return false;
    }
    // Makes the first character replace the old content. An empty `texto` leaves the content as it
    // was.
    foco_->textoSelecionado = true;
    std::size_t i = 0;
    while (i < texto.size()) {
        std::size_t n = 1;
        const auto b = static_cast<unsigned char>(texto[i]);
        // The lead byte gives the character's length, so "ç" (C3 A7) goes as one key of two bytes;
        // substr shortens a sequence cut off at the end.
        if (b >= 0xF0) {
            n = 4;
        } else if (b >= 0xE0) {
            n = 3;
        } else if (b >= 0xC0) {
            n = 2;
        }
        // Each character is a full key press, so a handler may take it, and if one moves the focus
        // the remaining characters go to the newly focused control.
        usuarioTecla(Tecla::letra(std::string(texto.substr(i, n))));
        i += n;
    }
    return true;
}

bool Formulario::usuarioClica(std::string_view nome) {
    return acionar(nome, true);
}

bool Formulario::usuarioAciona(std::string_view nome) {
    return acionar(nome, false);
}

// Shared by a mouse click and an activation without the mouse; only the former runs the press and
// release handlers.
bool Formulario::acionar(std::string_view nome, bool comMouse) {
    Controle& alvo = mut(nome);
    if (ocupado() && !alvo.atendeOcupado) {
        return false;
    }
    if (!alvo.habilitado || !visivelDeFato(alvo)) {
        return false;
    }
    protegido([&] {
        Eventos* ev = nullptr;
        if (auto it = eventos_.find(nome); it != eventos_.end()) {
            ev = &it->second;
        }
        if (alvo.aceitaFoco() && alvo.tipo != Tipo::Rotulo && !alvo.atendeOcupado &&
            foco_ != &alvo) {
            focar(nome);
        }
        // As with a real button: pressed, then the click happens while the
        // button is let go, then the release handler sees the new state.
        if (ev != nullptr && comMouse) {
            executar(ev->apertar);
        }
        if (alvo.tipo == Tipo::Caixa) {
            // marcar runs the click handler itself, so check boxes and radio buttons do not reach
            // the plain click branch below.
            marcar(nome, !alvo.marcado, true);
        } else if (alvo.tipo == Tipo::Opcao) {
            if (!alvo.marcado) {
                // Radio buttons of one container exclude each other.
                for (const auto& outro : controles_) {
                    if (outro->tipo == Tipo::Opcao && outro->pai == alvo.pai &&
                        outro.get() != &alvo && outro->marcado) {
                        // The others are cleared first and without their click handlers, so the
                        // handler of the chosen button finds the group already settled. Clicking a
                        // button that is already marked runs no click handler.
                        outro->marcado = false;
                        avisar(*outro);
                    }
                }
                marcar(nome, true, true);
            }
        } else if (ev != nullptr) {
            executar(ev->clique);
        }
        if (ev != nullptr && comMouse) {
            executar(ev->soltar);
        }
    });
    return true;
}

bool Formulario::usuarioEscolhe(std::string_view nome, std::string_view item) {
    if (ocupado()) {
        return false;
    }
    const Controle& lista = c(nome);
    if (!lista.habilitado || !visivelDeFato(lista)) {
        return false;
    }
    // With duplicate items the first match is chosen; text that is not in the list is refused.
    auto it = std::find(lista.itens.begin(), lista.itens.end(), item);
    if (it == lista.itens.end()) {
        return false;
    }
    const int indice = static_cast<int>(it - lista.itens.begin());
    protegido([&] {
        // Focus moves first, so the previous control's leave handler runs before the selection
        // changes.
        if (foco_ != &lista) {
            focar(nome);
        }
        selecionarItem(nome, indice, true);
    });
    return true;
}

void Formulario::observar(Observador* o) {
    // Only the pointer is kept, so an observer must be removed before it is destroyed.
    observadores_.push_back(o);
}

void Formulario::deixarDeObservar(Observador* o) {
    // Removes every entry for this observer, even if it was added more than once; an unknown one
    // is ignored.
    observadores_.erase(std::remove(observadores_.begin(), observadores_.end(), o),
                        observadores_.end());
}

}  // namespace zmv::forms

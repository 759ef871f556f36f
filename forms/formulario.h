#pragma once
// The form model: named controls, the focus and the tab order, and the
// events the behaviour reacts to. Views mirror it and forward user input to
// the usuario...() entry points; behaviour reads and writes it directly.
//
// Rules every form shares:
// - Moving the focus runs the leave handler of the old control, then the
//   enter handler of the new one; a leave handler that moves the focus itself
//   wins.
// - Numeric fields round on write (halves away from zero) and read back the
//   text, so later steps see the rounded value; unreadable text reads as 0.
//   Typing stops where the field would show more than
//   kMaximoDigitosSignificativos digits with its decimals: the key past them
//   is refused (the form's refusal handler beeps), so a field never shows
//   digits nobody typed nor turns a long number into another.
// - A locked field is read-only and out of the tab order; disabled or hidden
//   controls (or controls inside a hidden group) take no focus and no input.
// - While an operation runs (Ocupado), user input is ignored, so no second
//   operation can start inside the first while the status banner lets
//   pending events run; only a button declared atendeOcupado (a stop
//   button) takes a click then.
// - An exception escaping a handler started by user input goes to the
//   form's error handler; it never reaches the view.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "forms/controle.h"

namespace zmv::forms {

// A numeric field shows at most this many significant digits, what a
// double shows exactly: a key that would take it past them is refused.
inline constexpr int kMaximoDigitosSignificativos = 15;

// The significant digits of a text: its digits from the first one that is
// not 0 on.
int digitosSignificativos(std::string_view texto);

// The significant digits a numeric field of `casas` decimals shows for the
// typed text once it writes it: the integer digits and the decimals, at
// least `casas` of them ("999" in a money field shows as 999,00: five).
int digitosNoCampo(std::string_view texto, int casas);

struct Tecla {
    // Cima and Baixo are the arrow keys Up and Down.
    enum class Codigo { Caractere, Enter, Esc, Tab, ShiftTab, Backspace, F5, F6, Cima, Baixo };
    Codigo codigo = Codigo::Caractere;
    std::string caractere;   // one UTF-8 character, for Codigo::Caractere
    bool consumida = false;  // a handler took the key: no default action

    static Tecla de(Codigo c) { return Tecla{c, {}, false}; }
    static Tecla letra(std::string c) { return Tecla{Codigo::Caractere, std::move(c), false}; }
};

struct Eventos {
    std::function<void()> entrar;
    std::function<void()> sair;
    std::function<void()> clique;
    std::function<void()> mudou;    // text changed or another list item selected
    std::function<void()> apertar;  // mouse button pressed
    std::function<void()> soltar;   // mouse button released
    std::function<void(Tecla&)> tecla;
};

class Observador {
  public:
    virtual ~Observador() = default;
    virtual void controleMudou(const Controle& c) = 0;
    virtual void focoMudou(const Controle* novo) = 0;
    // The form shows the busy (hourglass) mouse cursor, or the normal one.
    virtual void ampulhetaMudou(bool /*ampulheta*/) {}
};

class Formulario {
  public:
    explicit Formulario(std::string nome);
    virtual ~Formulario() = default;
    Formulario(const Formulario&) = delete;
    Formulario& operator=(const Formulario&) = delete;

    const std::string& nome() const { return nome_; }
    const std::string& titulo() const { return titulo_; }
    void definirTitulo(std::string titulo) { titulo_ = std::move(titulo); }

    // ---- declaration
    Controle& adicionar(Controle c);
    bool existe(std::string_view nome) const;
    // Throws std::out_of_range for an unknown name: a typo is a bug.
    const Controle& c(std::string_view nome) const;
    Eventos& eventos(std::string_view nome);
    // Every control, in declaration order.
    const std::vector<std::unique_ptr<Controle>>& controles() const { return controles_; }

    // ---- properties (observers are told of every change)
    void definirTexto(std::string_view nome, std::string texto);
    void definirDica(std::string_view nome, std::string dica);
    void habilitar(std::string_view nome, bool sim);
    void mostrar(std::string_view nome, bool sim);
    void definirCor(std::string_view nome, Cor cor);
    void definirItens(std::string_view nome, std::vector<std::string> itens);
    void definirProgresso(std::string_view nome, int posicao, int maximo);
    // Ticking or unticking a check box runs its click handler when the
    // state changes, unless `disparar` is false.
    void marcar(std::string_view nome, bool sim, bool disparar = true);
    // Selects a list item (-1: none); `disparar` runs the change handler.
    void selecionarItem(std::string_view nome, int indice, bool disparar = true);
    bool visivelDeFato(const Controle& c) const;
    // Runs a control's click handler as the program does (Click()).
    void clicar(std::string_view nome);

    // ---- numeric fields
    double ler(std::string_view nome) const;
    void escrever(std::string_view nome, double valor);
    std::int64_t lerInteiro(std::string_view nome) const;
    void TravarCampo(std::string_view nome);
    void LiberarCampo(std::string_view nome);

    // ---- focus
    const Controle* foco() const { return foco_; }
    std::string nomeDoFoco() const { return foco_ == nullptr ? std::string() : foco_->nome; }
    // Moves the focus as the program does (SetFocus): leave, then enter.
    // A disabled or hidden control cannot take it: false, nothing runs.
    bool focar(std::string_view nome);
    // The next (or previous) tab stop after the focused control.
    void focarProximo(bool avancar = true);
    // Gives the focus without running any handler (form start).
    void focarSemEventos(std::string_view nome);
    // The person typed into (or erased in) the focused control since it
    // took the focus: an edit its leave handler has not seen yet. What the
    // program writes into the control does not count.
    bool editadoNoFoco() const { return editadoNoFoco_; }

    // ---- user input, as the views deliver it; false when refused
    bool usuarioFoca(std::string_view nome);
    // A key on the focused control: the form's key preview first, then the
    // control's key handler, then the default action (typing, Tab).
    bool usuarioTecla(Tecla tecla);
    // Selects the focused control's text and types `texto` key by key.
    bool usuarioDigita(std::string_view texto);
    // A mouse click: the focus comes first, then the press handler, the
    // click (a check box toggles, a radio button ticks), the release handler.
    bool usuarioClica(std::string_view nome);
    // The same from the keyboard (Space on a button, check box or radio
    // button, an arrow key in a group of radio buttons): no mouse, so the
    // press and release handlers do not run.
    bool usuarioAciona(std::string_view nome);
    bool usuarioEscolhe(std::string_view nome, std::string_view item);

    // ---- the mouse cursor over the form: the hourglass while an operation
    // the clerk waits for runs
    void definirAmpulheta(bool sim);
    bool ampulheta() const { return ampulheta_; }

    // ---- modal forms
    // A modal form is open from Dialogos::exibirModal until it closes itself
    // (a "Fechar" button, a result) or the person closes its window; closing
    // runs aoFechar() first. The result is 0 when closed without one.
    void abrirModal();
    void fecharModal(int resultado = 0);
    bool modalAberto() const { return modalAberto_; }
    int resultadoModal() const { return resultadoModal_; }
    // Whoever shows the form learns here that it closed.
    void definirAoFecharModal(std::function<void()> f) { aoFecharModal_ = std::move(f); }

    // ---- the operation guard
    class Ocupado {
      public:
        explicit Ocupado(Formulario& f) : f_(f) { ++f_.ocupado_; }
        ~Ocupado() { --f_.ocupado_; }
        Ocupado(const Ocupado&) = delete;
        Ocupado& operator=(const Ocupado&) = delete;

      private:
        Formulario& f_;
    };
    bool ocupado() const { return ocupado_ > 0; }

    // Runs a piece of behaviour started by the user: exceptions go to the
    // error handler.
    void protegido(const std::function<void()>& acao);
    void definirTratadorDeErro(std::function<void(std::exception_ptr)> tratador) {
        tratadorDeErro_ = std::move(tratador);
    }
    // Runs when the form itself refuses a typed key (a numeric field that
    // would show more than kMaximoDigitosSignificativos digits): forms beep
    // there.
    void definirAoRecusarTecla(std::function<void()> f) { aoRecusarTecla_ = std::move(f); }
    // Keys reach this first (the form's key preview).
    void definirPreviaDeTecla(std::function<void(Tecla&)> previa) { previa_ = std::move(previa); }

    void observar(Observador* o);
    void deixarDeObservar(Observador* o);

  protected:
    // What the form does whenever it closes (writes its list, releases...).
    virtual void aoFechar() {}
    Controle& mut(std::string_view nome);
    void avisar(const Controle& c);

  private:
    void executar(const std::function<void()>& f) const {
        if (f) {
            f();
        }
    }
    void digitarCaractere(Controle& c, const std::string& caractere);
    void apagarCaractere(Controle& c);
    bool recebeEntrada(const Controle& c) const;
    bool acionar(std::string_view nome, bool comMouse);

    std::string nome_;
    std::string titulo_;
    std::vector<std::unique_ptr<Controle>> controles_;
    // Looked up by name on every read and write of a field: hashed, and
    // found from a string_view without making a string.
    struct HashDoNome {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, Controle*, HashDoNome, std::equal_to<>> porNome_;
    std::unordered_map<std::string, Eventos, HashDoNome, std::equal_to<>> eventos_;
    Controle* foco_ = nullptr;
    Controle* saindo_ = nullptr;  // control whose leave handler is running
    std::uint64_t geracaoFoco_ = 0;
    bool editadoNoFoco_ = false;
    int ocupado_ = 0;
    bool ampulheta_ = false;
    bool modalAberto_ = false;
    int resultadoModal_ = 0;
    std::function<void()> aoFecharModal_;
    std::function<void(std::exception_ptr)> tratadorDeErro_;
    std::function<void(Tecla&)> previa_;
    std::function<void()> aoRecusarTecla_;
    std::vector<Observador*> observadores_;
};

}  // namespace zmv::forms

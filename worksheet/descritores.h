#pragma once
// The worksheet's controls, declared once. Every control of TFormPrincipal is
// one row of the descriptor table: what the form model needs to declare it
// (kind, decimals, caption or start text, locking, tab position, container,
// start state) and which member functions of the form handle its events. The
// form's constructor declares and wires the controls from these rows; the
// view binding reads the same rows.
//
// Rows are built with the small constexpr helpers below, so one row reads as
// one line of data:
//
//     numero("eNF", Dinheiro).comLegenda("Nota Fiscal").tab(100).teclado(),
//     numero("vIPI_Entrada", Valor).trava().tab(121),
//     caixa("chCalculado", "Exibir calculado").ticada().tab(962),
//
// and a handler is one more modifier on its row, e.g.
// `.aoSair(&TFormPrincipal::SairCampoCusto)` or `.aoTeclar(&TFormPrincipal::TeclaCodigo)`.
//
// Start texts: a numeric field starts showing the text of 0 in its format
// ("0,00", "0,0000", "0,000", "0"), the same text a write of 0 produces, so
// a fresh worksheet and a cleared one look alike. A row's `texto` overrides
// it only where a field starts with something else.
#include <span>
#include <string>
#include <string_view>

#include "forms/controle.h"
#include "forms/formulario.h"
#include "worksheet/area_rodape.h"

namespace zmv::worksheet {

class TFormPrincipal;

using Acao = void (TFormPrincipal::*)();
using AcaoTecla = void (TFormPrincipal::*)(forms::Tecla&);

// Decimals and thousands points of a numeric field.
struct Formato {
    int casas = 0;
    bool milhar = false;
};

inline constexpr Formato Dinheiro{2, true};       // amounts, prices, typed percentages
inline constexpr Formato Taxa{2, false};          // eCAT
inline constexpr Formato Valor{4, false};         // the derived amounts v…
inline constexpr Formato ValorFabrica{3, false};  // eValorFabrica
inline constexpr Formato Inteiro{0, false};       // quantities, flags, eCodigo

inline constexpr int SemTab = -1;

struct Descritor {
    std::string_view nome;
    forms::Tipo tipo = forms::Tipo::Rotulo;
    Formato formato;
    // Caption of a label, button, check box or group; a field's start text.
    std::string_view texto;
    // Caption shown beside a field: declared as its own label, named by
    // NomeDaLegenda(nome), in the same container.
    std::string_view legenda;
    std::string_view dica;
    bool travado = false;
    int ordemTab = SemTab;
    std::string_view pai;
    bool visivel = true;
    bool habilitado = true;
    bool marcado = false;
    std::span<const std::string_view> itens;
    // The worksheet's common key handling (TeclaCampoNumerico): "." typed
    // as ",", Enter and Backspace move along the tab order, every key
    // refreshes the save buttons. A row's own key handler runs first and
    // may consume the key.
    bool tecladoNumerico = false;
    bool direitaParaEsquerda = false;
    // Answers a click while an operation runs and takes no focus.
    bool atendeOcupado = false;
    forms::Cor cor = forms::Cor::Preto;

    Acao entrar = nullptr;
    Acao sair = nullptr;
    AcaoTecla tecla = nullptr;
    Acao clique = nullptr;
    Acao mudou = nullptr;
    Acao apertar = nullptr;
    Acao soltar = nullptr;

    // ---- row modifiers
    constexpr Descritor comTexto(std::string_view t) const {
        Descritor d = *this;
        d.texto = t;
        return d;
    }
    constexpr Descritor comLegenda(std::string_view l) const {
        Descritor d = *this;
        d.legenda = l;
        return d;
    }
    constexpr Descritor comDica(std::string_view h) const {
        Descritor d = *this;
        d.dica = h;
        return d;
    }
    constexpr Descritor trava() const {
        Descritor d = *this;
        d.travado = true;
        return d;
    }
    constexpr Descritor tab(int posicao) const {
        Descritor d = *this;
        d.ordemTab = posicao;
        return d;
    }
    constexpr Descritor em(std::string_view container) const {
        Descritor d = *this;
        d.pai = container;
        return d;
    }
    constexpr Descritor oculto() const {
        Descritor d = *this;
        d.visivel = false;
        return d;
    }
    constexpr Descritor desabilitado() const {
        Descritor d = *this;
        d.habilitado = false;
        return d;
    }
    constexpr Descritor ticada() const {
        Descritor d = *this;
        d.marcado = true;
        return d;
    }
    constexpr Descritor teclado() const {
        Descritor d = *this;
        d.tecladoNumerico = true;
        return d;
    }
    constexpr Descritor duranteOperacao() const {
        Descritor d = *this;
        d.atendeOcupado = true;
        return d;
    }
    constexpr Descritor daDireitaParaEsquerda() const {
        Descritor d = *this;
        d.direitaParaEsquerda = true;
        return d;
    }
    constexpr Descritor naCor(forms::Cor c) const {
        Descritor d = *this;
        d.cor = c;
        return d;
    }
    constexpr Descritor aoEntrar(Acao a) const {
        Descritor d = *this;
        d.entrar = a;
        return d;
    }
    constexpr Descritor aoSair(Acao a) const {
        Descritor d = *this;
        d.sair = a;
        return d;
    }
    constexpr Descritor aoTeclar(AcaoTecla a) const {
        Descritor d = *this;
        d.tecla = a;
        return d;
    }
    constexpr Descritor aoClicar(Acao a) const {
        Descritor d = *this;
        d.clique = a;
        return d;
    }
    constexpr Descritor aoMudar(Acao a) const {
        Descritor d = *this;
        d.mudou = a;
        return d;
    }
    constexpr Descritor aoApertar(Acao a) const {
        Descritor d = *this;
        d.apertar = a;
        return d;
    }
    constexpr Descritor aoSoltar(Acao a) const {
        Descritor d = *this;
        d.soltar = a;
        return d;
    }
};

// ---- row makers, one per kind of control
constexpr Descritor numero(std::string_view nome, Formato f) {
    Descritor d;
    d.nome = nome;
    d.tipo = forms::Tipo::Numero;
    d.formato = f;
    return d;
}
constexpr Descritor data(std::string_view nome) {
    Descritor d;
    d.nome = nome;
    d.tipo = forms::Tipo::Data;
    return d;
}
constexpr Descritor lista(std::string_view nome, std::span<const std::string_view> itens) {
    Descritor d;
    d.nome = nome;
    d.tipo = forms::Tipo::Lista;
    d.itens = itens;
    return d;
}
constexpr Descritor rotulo(std::string_view nome, std::string_view texto = {}) {
    Descritor d;
    d.nome = nome;
    d.tipo = forms::Tipo::Rotulo;
    d.texto = texto;
    return d;
}
constexpr Descritor botao(std::string_view nome, std::string_view texto) {
    Descritor d;
    d.nome = nome;
    d.tipo = forms::Tipo::Botao;
    d.texto = texto;
    return d;
}
constexpr Descritor caixa(std::string_view nome, std::string_view texto) {
    Descritor d;
    d.nome = nome;
    d.tipo = forms::Tipo::Caixa;
    d.texto = texto;
    return d;
}
constexpr Descritor opcao(std::string_view nome, std::string_view texto) {
    Descritor d;
    d.nome = nome;
    d.tipo = forms::Tipo::Opcao;
    d.texto = texto;
    return d;
}
constexpr Descritor grupo(std::string_view nome, std::string_view texto = {}) {
    Descritor d;
    d.nome = nome;
    d.tipo = forms::Tipo::Grupo;
    d.texto = texto;
    return d;
}
constexpr Descritor progresso(std::string_view nome) {
    Descritor d;
    d.nome = nome;
    d.tipo = forms::Tipo::Progresso;
    return d;
}

// Every control of the worksheet itself, in declaration order.
std::span<const Descritor> Descritores();

// The general footer's store blocks (area_rodape.h).
std::span<const BlocoRodape> BlocosRodape();
// Names of the rows each block copies.
std::span<const std::string_view> CopiasNoBloco();

std::string NomeNoBloco(std::string_view nome, const BlocoRodape& bloco);
std::string NomeDaLegenda(std::string_view nome);

}  // namespace zmv::worksheet

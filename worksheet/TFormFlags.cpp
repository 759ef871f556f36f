/*
 * Builds the flags dialog from a table of descriptors and moves values between its fields and a
 * Flags structure. The constructor declares the controls and binds their handlers, Mostrar writes
 * a structure into the fields and Digitados reads one back. Between the two, the key handlers
 * limit what can be typed, and the buttons close the dialog with a result code. The fields
 * themselves are the only state, so nothing typed reaches the caller until it calls Digitados.
 */
#include "worksheet/TFormFlags.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers.h"

namespace zmv::worksheet {
namespace {

using Acao = void (TFormFlags::*)();
using AcaoTecla = void (TFormFlags::*)(forms::Tecla&);

// One control of the dialog, with its handlers.
struct DescritorFlags {
    std::string_view nome;
    forms::Tipo tipo;
    std::string_view texto;
    int ordemTab;
    AcaoTecla tecla = nullptr;
    Acao clique = nullptr;
};

constexpr int kSemTab = -1;
constexpr std::size_t kMaximoDigitos = 3;

// The position here is the index into Flags::valores for both Mostrar and Digitados, so reordering
// the names would attach values to other fields. The first name also receives the initial focus.
constexpr std::array<std::string_view, 6> kCamposFlag = {"eFlag1", "eFlag2", "eFlag3",
                                                         "eFlag4", "eFlag5", "eFlag6"};

constexpr DescritorFlags kDescritores[] = {
    {"lblFlag1", forms::Tipo::Rotulo, "Flag 1", kSemTab},
    {"eFlag1", forms::Tipo::Texto, "", 10, &TFormFlags::TeclaFlag},
    {"lblFlag2", forms::Tipo::Rotulo, "Flag 2", kSemTab},
    {"eFlag2", forms::Tipo::Texto, "", 20, &TFormFlags::TeclaFlag},
    {"lblFlag3", forms::Tipo::Rotulo, "Flag 3", kSemTab},
    {"eFlag3", forms::Tipo::Texto, "", 30, &TFormFlags::TeclaFlag},
    {"lblFlag4", forms::Tipo::Rotulo, "Flag 4", kSemTab},
    {"eFlag4", forms::Tipo::Texto, "", 40, &TFormFlags::TeclaFlag},
    {"lblFlag5", forms::Tipo::Rotulo, "Flag 5", kSemTab},
    {"eFlag5", forms::Tipo::Texto, "", 50, &TFormFlags::TeclaFlag},
    {"lblFlag6", forms::Tipo::Rotulo, "Flag 6", kSemTab},
    {"eFlag6", forms::Tipo::Texto, "", 60, &TFormFlags::TeclaFlag},
    {"lblFlagAbc", forms::Tipo::Rotulo, "Flag ABC", kSemTab},
    {"eFlagAbc", forms::Tipo::Lista, "", 70, &TFormFlags::TeclaAbc},
    {"btOk", forms::Tipo::Botao, "Ok", 80, nullptr, &TFormFlags::ClicarOk},
    {"Button2", forms::Tipo::Botao, "Cancelar", 90, nullptr, &TFormFlags::ClicarCancelar},
};

// The class list: an empty entry, then "A" to "Z".
std::vector<std::string> itensAbc() {
    // The empty entry takes index 0, which puts the letters at 1 to 26: "C" is entry 3. Digitados
    // relies on this to tell a class from no class.
    std::vector<std::string> itens{""};
    for (char letra = 'A'; letra <= 'Z'; ++letra) {
        itens.emplace_back(1, letra);
    }
    return itens;
}

}  // namespace

TFormFlags::TFormFlags() : Formulario("TFormFlags") {
    definirTitulo("Flags");
    // Each label is declared right before the field it stands beside.
    for (std::size_t i = 0; i < std::size(kDescritores); ++i) {
        const DescritorFlags& d = kDescritores[i];
        forms::Controle c;
        c.nome = std::string(d.nome);
        c.tipo = d.tipo;
        c.texto = std::string(d.texto);
        c.ordemTab = d.ordemTab;
        // The label takes the name of the next row, so lblFlag1 points to eFlag1; the bound check
        // keeps a label in the last row from reading past the table.
        if (d.tipo == forms::Tipo::Rotulo && i + 1 < std::size(kDescritores)) {
            c.rotulado = std::string(kDescritores[i + 1].nome);
        }
        adicionar(std::move(c));
        if (d.tecla != nullptr) {
            // The member pointer is copied into the closure and called on this form, so the
            // binding does not depend on the loop's variables.
            eventos(d.nome).tecla = [this, a = d.tecla](forms::Tecla& t) { (this->*a)(t); };
        }
        if (d.clique != nullptr) {
            eventos(d.nome).clique = [this, a = d.clique] { (this->*a)(); };
        }
    }
    definirItens("eFlagAbc", itensAbc());
    focarSemEventos(kCamposFlag.front());
}

void TFormFlags::Mostrar(const ProdutoCarregado::Flags& flags) {
    for (std::size_t i = 0; i < kCamposFlag.size(); ++i) {
        definirTexto(kCamposFlag[i], std::to_string(flags.valores[i]));
    }
    const auto& itens = c("eFlagAbc").itens;
    // Stays -1 when no entry equals the class. An empty class matches entry 0 and "B" matches
    // entry 2.
    int indice = -1;
    for (std::size_t i = 0; i < itens.size(); ++i) {
        if (itens[i] == flags.abc) {
            indice = static_cast<int>(i);
        }
    }
    selecionarItem("eFlagAbc", indice, false);
    // The first field shows its text selected, as when the dialog opens.
    mut(kCamposFlag.front()).textoSelecionado = true;
}

ProdutoCarregado::Flags TFormFlags::Digitados() const {
    ProdutoCarregado::Flags r;
    for (std::size_t i = 0; i < kCamposFlag.size(); ++i) {
        r.valores[i] = base::inteiroDoTexto(c(kCamposFlag[i]).texto).value_or(0);
    }
    const forms::Controle& abc = c("eFlagAbc");
    // Both -1 (nothing selected) and 0 (the empty entry) leave r.abc as the structure initialises
    // it.
    if (abc.selecionado > 0) {
        r.abc = abc.itens[static_cast<std::size_t>(abc.selecionado)];
    }
    return r;
}

// Consuming a key is how this handler refuses it; a key left unconsumed goes on to the field. It
// reads the focused control, so it must run only while one of the flag fields has the focus.
void TFormFlags::TeclaFlag(forms::Tecla& tecla) {
    using C = forms::Tecla::Codigo;
    switch (tecla.codigo) {
        case C::Caractere: {
            const forms::Controle& campo = *foco();
            const bool digito = tecla.caractere.size() == 1 && tecla.caractere[0] >= '0' &&
                                tecla.caractere[0] <= '9';
            // With "125" in the field a further digit is refused, unless the text is selected,
            // because typing then replaces it. Only typing is limited: a longer value written by
            // Mostrar stays whole.
            const bool cheio = !campo.textoSelecionado && campo.texto.size() >= kMaximoDigitos;
            if (!digito || cheio) {
                tecla.consumida = true;
            }
            break;
        }
        case C::Enter:
            tecla.consumida = true;
            focarProximo(true);
            break;
        case C::Backspace:
        case C::Tab:
        case C::ShiftTab:
            break;
        default:
            tecla.consumida = true;
            break;
    }
}

// Keys other than Enter stay unconsumed, which leaves them to the list.
void TFormFlags::TeclaAbc(forms::Tecla& tecla) {
    if (tecla.codigo == forms::Tecla::Codigo::Enter) {
        tecla.consumida = true;
        focarProximo(true);
    }
}

void TFormFlags::ClicarOk() {
    fecharModal(kOk);
}

void TFormFlags::ClicarCancelar() {
    fecharModal(kCancelar);
}

}  // namespace zmv::worksheet

#pragma once
// The "Flags" dialog: the six numeric promotion flags and the ABC class of
// a product family. The dialog only edits; the worksheet fills it, shows it
// modally and stores what it holds when it closes with "Ok".
#include "forms/formulario.h"
#include "worksheet/produto_carregado.h"

namespace zmv::worksheet {

class TFormFlags : public forms::Formulario {
  public:
    // The results the dialog closes with.
    static constexpr int kOk = 1;
    static constexpr int kCancelar = 2;

    TFormFlags();

    // The six values in decimal and the list entry equal to the class
    // (none selected when no entry is equal).
    void Mostrar(const ProdutoCarregado::Flags& flags);
    // What the fields hold: an empty field or one that is not a number
    // gives 0; the class is the selected entry's letter, empty for the
    // empty entry or no selection.
    ProdutoCarregado::Flags Digitados() const;

    // At most three characters, digits, Backspace and Enter only; Enter
    // moves on.
    void TeclaFlag(forms::Tecla& tecla);
    // Enter moves on.
    void TeclaAbc(forms::Tecla& tecla);
    void ClicarOk();
    void ClicarCancelar();
};

}  // namespace zmv::worksheet

#pragma once
// The "Flags" dialog on screen: the six flag fields and the class list, each
// with its caption on the left, and the "Ok" and "Cancelar" buttons below.
// A fixed frame without system buttons, centred on the window it opens from.
#include "ui/vista_formulario.h"

namespace zmv::ui {

class VistaFlags final : public VistaFormulario {
  public:
    // `janela` is the dialog window the view fills (nullptr in tests).
    VistaFlags(forms::Formulario& flags, QWidget* janela);

  protected:
    void montar() override;
    void showEvent(QShowEvent* evento) override;
};

}  // namespace zmv::ui

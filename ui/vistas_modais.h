#pragma once
// The views of the modal forms (the batch window, the flags, the column
// map), found by the form's name when a form asks to be shown modally.
#include <memory>

#include "ui/vista_formulario.h"

namespace zmv::ui {

// The view of a modal form; throws std::logic_error for a form that has none.
std::unique_ptr<VistaFormulario> criarVistaModal(forms::Formulario& form, QWidget* pai);

}  // namespace zmv::ui

#include "ui/vistas_modais.h"

#include <stdexcept>

namespace zmv::ui {

std::unique_ptr<VistaFormulario> criarVistaModal(forms::Formulario& form, QWidget* /*pai*/) {
    throw std::logic_error("formulário sem vista: " + form.nome());
}

}  // namespace zmv::ui

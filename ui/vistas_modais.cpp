#include "ui/vistas_modais.h"

#include <stdexcept>

#include "ui/vista_flags.h"

namespace zmv::ui {

std::unique_ptr<VistaFormulario> criarVistaModal(forms::Formulario& form, QWidget* pai) {
    if (form.nome() == "TFormFlags") {
        return std::make_unique<VistaFlags>(form, pai);
    }
    throw std::logic_error("formulário sem vista: " + form.nome());
}

}  // namespace zmv::ui

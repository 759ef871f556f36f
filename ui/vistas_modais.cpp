/*
 * Picks the view for a modal form, by its dynamic type for the batch window and the column map and
 * by its reported name for the flags.
 */
#include "ui/vistas_modais.h"

#include <stdexcept>

#include "batch/TFormConfig.h"
#include "batch/TFrmLote.h"
#include "ui/vista_flags.h"
#include "ui/vista_lote.h"

namespace zmv::ui {

std::unique_ptr<VistaFormulario> criarVistaModal(forms::Formulario& form, QWidget* pai) {
    if (auto* lote = dynamic_cast<batch::TFrmLote*>(&form)) {
        auto vista = std::make_unique<VistaLote>(*lote, pai);
        vista->resize(1100, 600);
        return vista;
    }
    if (auto* config = dynamic_cast<batch::TFormConfig*>(&form)) {
        return std::make_unique<VistaConfig>(*config, pai);
    }
    if (form.nome() == "TFormFlags") {
        return std::make_unique<VistaFlags>(form, pai);
    }
    // A form that matches none of the tests above throws, so the caller never receives a null
    // view.
    throw std::logic_error("formulário sem vista: " + form.nome());
}

}  // namespace zmv::ui

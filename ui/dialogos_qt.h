#pragma once
// The forms' dialogs on the desktop: Qt's message boxes and file dialogs,
// the desktop's sounds, and the status banner's "let pending events run". Qt's
// own texts (Sim, Não, Abrir, Cancelar) come from its Brazilian Portuguese
// translation (instalarTraducoes).
#include <optional>
#include <string>
#include <string_view>

#include "forms/dialogs.h"

class QString;

namespace zmv::ui {

class DialogosQt final : public forms::Dialogos {
  public:
    void informacao(std::string_view titulo, std::string_view texto) override;
    void erro(std::string_view titulo, std::string_view texto) override;
    void mensagem(std::string_view titulo, std::string_view texto) override;
    bool perguntar(std::string_view titulo, std::string_view texto, bool simPadrao) override;
    std::optional<std::string> abrirArquivo(std::string_view titulo, std::string_view filtro,
                                            std::string_view pastaInicial) override;
    std::optional<std::string> salvarArquivo(std::string_view titulo, std::string_view filtro,
                                             std::string_view pastaInicial) override;
    void bipe(forms::Som som) override;
    // The banner itself is a control of the form; here the pending events
    // (its repaint among them) run.
    void status(std::string_view texto) override;
    void processarEventos() override;
    // The form's view in a dialog window over the active one; closing the
    // window closes the form without a result.
    int exibirModal(forms::Formulario& form) override;
};

// The desktop's sound for a kind of beep: the freedesktop sound theme's
// event played by the desktop's player, when the platform has sound and
// the player is installed.
struct SomDaArea {
    std::string programa;
    std::string evento;
};
std::optional<SomDaArea> somDaArea(forms::Som som, std::string_view plataforma);

// Loads Qt's Brazilian Portuguese translation into the running application,
// unless its texts are Portuguese already. Returns whether they are now.
bool instalarTraducoes();

// Text of the forms (which break lines with CR, as the original system
// did) as a message box shows it.
QString textoDeMensagem(std::string_view texto);

}  // namespace zmv::ui

#pragma once
// The module's platform on the desktop: the worksheet's window is a Qt view
// embedded in the launcher's window, dialogs are Qt's, the launcher is told
// through its SetLibOpen.
#include <QPointer>
#include <QWidget>

#include <map>

#include "plugin/modulo.h"
#include "ui/dialogos_qt.h"

namespace zmv::plugin {

class HospedeiroQt final : public Hospedeiro {
  public:
    forms::Dialogos& dialogos() override { return dialogos_; }
    // The launcher's folder.
    std::filesystem::path pastaConfig() override;
    void criarJanela(worksheet::TFormPrincipal& planilha, std::uintptr_t pai) override;
    void notificarAbertura(std::int32_t idModulo) override { notificarSetLibOpen(idModulo); }
    // With a screen, the desktop's application for the file opens it.
    void abrirNoAplicativo(const std::filesystem::path& arquivo) override;

    // Shows the window made for `planilha` (an opening that got to its end);
    // the view runs the activation step once it is on screen.
    void mostrar(worksheet::TFormPrincipal& planilha);

  private:
    ui::DialogosQt dialogos_;
    std::map<const worksheet::TFormPrincipal*, QPointer<QWidget>> janelas_;
};

}  // namespace zmv::plugin

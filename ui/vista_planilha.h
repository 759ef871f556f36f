#pragma once
// The price worksheet on screen: a caption band with the status banner, the
// product header, then the body (purchase side, sale side, price grid,
// promotion tables, flags, options and buttons, dollar quotes) above the
// sales and stock footer. The general footer panel (panCompras) covers the
// body when it is shown. White background, Arial 8 points, locked fields
// grey. Beside the footer's numbers a bar chart of its quantities; under
// the margin a picture of where the cash price goes. Everything is centred in the window and
// scrolls when the window is smaller than the worksheet.
#include <vector>

#include "ui/vista_formulario.h"

class QScrollArea;

namespace zmv::ui {

class GraficoRodape;
class QuadroPreco;

class VistaPlanilha final : public VistaFormulario {
  public:
    explicit VistaPlanilha(forms::Formulario& planilha, QWidget* pai = nullptr);

  protected:
    QWidget* criarWidget(const forms::Controle& c) override;
    void montar() override;
    void focoNaTela(QWidget* w) override;
    void espelhou(const forms::Controle& c, QWidget* w) override;

  private:
    QScrollArea* rolagem_ = nullptr;
    // The footer's charts (main footer, then each store block) and the
    // picture of where the price goes: drawn from the cells they read.
    std::vector<GraficoRodape*> graficos_;
    QuadroPreco* quadro_ = nullptr;
};

}  // namespace zmv::ui

#pragma once
// The batch window on screen: the option bar, the list as a grid (a Qt
// item model over the form's rows, its columns shown as the form says), the
// insert panel, the import's progress and the bottom bar; and the column
// map editor as a modal dialog.
#include "ui/vista_formulario.h"

namespace zmv::batch {
class TFrmLote;
class TFormConfig;
}  // namespace zmv::batch

class QTableView;

namespace zmv::ui {

class ModeloLote;

class VistaLote final : public VistaFormulario {
  public:
    explicit VistaLote(batch::TFrmLote& lote, QWidget* pai = nullptr);
    ~VistaLote() override;
    VistaLote(const VistaLote&) = delete;
    VistaLote& operator=(const VistaLote&) = delete;

    QTableView* grade() const { return grade_; }

  protected:
    QWidget* criarWidget(const forms::Controle& c) override;
    void montar() override;
    void espelhou(const forms::Controle& c, QWidget* w) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    batch::TFrmLote& lote_;
    QTableView* grade_ = nullptr;
    ModeloLote* modelo_ = nullptr;
};

class VistaConfig final : public VistaFormulario {
  public:
    explicit VistaConfig(batch::TFormConfig& config, QWidget* pai = nullptr);

  protected:
    void montar() override;
    // Disabled entries are grey, as locked fields are.
    void espelhou(const forms::Controle& c, QWidget* w) override;
};

}  // namespace zmv::ui

#pragma once
// Where the price goes: the cash price as one bar split into the parts the
// calculation left in the worksheet's fields (factory value, each sale tax,
// expenses, social charges, margin), the purchase's credits as a strip of
// their own below it, the amounts in the tooltip. A negative margin shows as
// the cost running past the price, in red. It reads the fields only.
#include <QWidget>

#include <string_view>

#include "forms/formulario.h"

namespace zmv::ui {

class QuadroPreco final : public QWidget {
  public:
    explicit QuadroPreco(const forms::Formulario& planilha, QWidget* pai = nullptr);

    // The fields the picture reads.
    static bool le(std::string_view nome);
    // Draws again and rewrites the tooltip.
    void atualizar();

  protected:
    void paintEvent(QPaintEvent* evento) override;

  private:
    const forms::Formulario& planilha_;
};

}  // namespace zmv::ui

#include "ui/incorporar.h"

#include <QEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace zmv::ui {
namespace {

// Keeps an embedded native window as large as the foreign window around it.
class Acompanhante final : public QObject {
  public:
    Acompanhante(QWindow* estrangeira, QWidget* janela) : QObject(janela), janela_(janela) {
        estrangeira->installEventFilter(this);
        QObject::connect(estrangeira, &QWindow::widthChanged, this,
                         [this, estrangeira] { ajustar(estrangeira); });
        QObject::connect(estrangeira, &QWindow::heightChanged, this,
                         [this, estrangeira] { ajustar(estrangeira); });
        ajustar(estrangeira);
    }

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Resize) {
            ajustar(static_cast<QWindow*>(objeto));
        }
        return QObject::eventFilter(objeto, evento);
    }

  private:
    // Some platforms do not tell a foreign window's size (X11 with Qt 6.4
    // reports 0 x 0): then the window takes the screen, as a maximised
    // window would, and the foreign window clips it.
    void ajustar(QWindow* estrangeira) {
        QSize tamanho = estrangeira->size();
        if (tamanho.isEmpty() && janela_->screen() != nullptr) {
            tamanho = janela_->screen()->availableSize();
        }
        janela_->setGeometry(QRect(QPoint(0, 0), tamanho));
    }
    QWidget* janela_;
};

}  // namespace

Incorporacao incorporar(QWidget* janela, WId pai) {
    if (pai == 0) {
        return Incorporacao::Sozinha;
    }
    if (QWidget* container = QWidget::find(pai)) {
        janela->setParent(container);
        QLayout* layout = container->layout();
        if (layout == nullptr) {
            layout = new QVBoxLayout(container);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        layout->addWidget(janela);
        // Shown by whoever made it, when it is ready; not by the layout.
        janela->hide();
        return Incorporacao::NoPrograma;
    }
    QWindow* estrangeira = QWindow::fromWinId(pai);
    if (estrangeira == nullptr) {
        return Incorporacao::Sozinha;
    }
    janela->setAttribute(Qt::WA_NativeWindow);
    janela->winId();
    QWindow* propria = janela->windowHandle();
    if (propria == nullptr) {
        delete estrangeira;
        return Incorporacao::Sozinha;
    }
    // The wrapper of the foreign window lives as long as the window in it.
    QObject::connect(janela, &QObject::destroyed, estrangeira,
                     [estrangeira] { estrangeira->deleteLater(); });
    propria->setParent(estrangeira);
    new Acompanhante(estrangeira, janela);
    return Incorporacao::Estrangeira;
}

}  // namespace zmv::ui

#pragma once
// Tests run without a person: whatever message box opens is written down
// and answered with its default button, so a dialog never hangs a test and
// the test can say which dialogs appeared.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace zmv::ui::testing {

class VigiaDeDialogos {
  public:
    struct Visto {
        std::string titulo;
        std::string texto;
    };

    VigiaDeDialogos() {
        QObject::connect(&relogio_, &QTimer::timeout, [this] { olhar(); });
        relogio_.start(10);
    }

    std::vector<Visto> vistos;

  private:
    void olhar() {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (caixa == nullptr || !caixa->isVisible()) {
            return;
        }
        vistos.push_back({caixa->windowTitle().toStdString(), caixa->text().toStdString()});
        if (QPushButton* padrao = caixa->defaultButton()) {
            padrao->click();
        } else {
            caixa->reject();
        }
    }
    QTimer relogio_;
};

}  // namespace zmv::ui::testing

// The Flags dialog on screen, shown modally through the Qt dialogs from the
// same form model the worksheet uses.
#include "ui/vista_flags.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/dialogos_qt.h"
#include "worksheet/TFormFlags.h"

namespace zmv::ui {
namespace {

// Runs `agir` on the next dialog window that opens.
void naProximaJanela(const std::function<void(QDialog&)>& agir) {
    // The timer has no parent and deletes itself once a dialog has been found. It has to be
    // started before the modal call, which blocks the test while its event loop lets the timer
    // fire.
    auto* relogio = new QTimer;
    // The action is captured by value because this function returns before the first tick.
    QObject::connect(relogio, &QTimer::timeout, [relogio, agir] {
        if (auto* janela = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Stopped before acting, since input sent by the action may process events and a
            // second tick would run it again. Deletion is deferred because this code is running
            // inside the timer's own signal.
            relogio->stop();
            relogio->deleteLater();
            agir(*janela);
        }
    });
    relogio->start(5);
}

TEST(VistaFlags, TheDialogEditsTheModelAndOkClosesItWithItsResult) {
    worksheet::TFormFlags flags;
    // The second flag starts at 15, so the check further down also proves that typing replaced the
    // old value.
    flags.Mostrar({{1, 15, 0, 0, 0, 0}, "B"});
    DialogosQt dialogos;
    std::string titulo;
    bool semFechar = false;
    std::string abc;
    naProximaJanela([&](QDialog& janela) {
        titulo = janela.windowTitle().toStdString();
        // Read while the dialog is open, as the window is reachable just during the modal call.
        semFechar = !janela.windowFlags().testFlag(Qt::WindowCloseButtonHint) &&
                    !janela.windowFlags().testFlag(Qt::WindowSystemMenuHint);
        auto* flag2 = janela.findChild<QLineEdit*>(QStringLiteral("eFlag2"));
        ASSERT_NE(flag2, nullptr);
        QTest::mouseClick(flag2, Qt::LeftButton);
        QTest::keyClicks(flag2, QStringLiteral("7x2345"));
        QTest::keyClick(flag2, Qt::Key_Return);
        abc = janela.findChild<QComboBox*>(QStringLiteral("eFlagAbc"))->currentText().toStdString();
        janela.grab().save(QStringLiteral("flags.png"));
        QTest::mouseClick(janela.findChild<QPushButton*>(QStringLiteral("btOk")), Qt::LeftButton);
    });
    const int resultado = dialogos.exibirModal(flags);
    EXPECT_EQ(resultado, worksheet::TFormFlags::kOk);
    EXPECT_EQ(titulo, "Flags");
    EXPECT_TRUE(semFechar);
    EXPECT_EQ(abc, "B");
    // From 7x2345 the letter is dropped and the digits after the third are refused, which leaves
    // 723 in place of 15.
    EXPECT_EQ(flags.c("eFlag2").texto, "723");
    EXPECT_EQ(flags.Digitados().valores[1], 723);
    EXPECT_FALSE(flags.modalAberto());
}

TEST(VistaFlags, CancelarClosesWithoutOk) {
    worksheet::TFormFlags flags;
    flags.Mostrar({});
    DialogosQt dialogos;
    // Nothing is typed here; the button alone must end the modal call with the cancel result.
    naProximaJanela([](QDialog& janela) {
        QTest::mouseClick(janela.findChild<QPushButton*>(QStringLiteral("Button2")),
                          Qt::LeftButton);
    });
    EXPECT_EQ(dialogos.exibirModal(flags), worksheet::TFormFlags::kCancelar);
}

}  // namespace
}  // namespace zmv::ui

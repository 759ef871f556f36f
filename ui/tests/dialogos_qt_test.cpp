// The desktop dialogs: Qt's message boxes in Portuguese, answered through
// their buttons.
#include "ui/dialogos_qt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "db/tests/test_database.h"

namespace zmv::ui {
namespace {

// Runs `olhar` on the next message box that opens.
void naProximaCaixa(const std::function<void(QMessageBox&)>& olhar) {
    // The dialogs block inside exec(), so the test must arm this watcher before the call; it fires
    // from the box's own event loop. The timer outlives this function and holds a copy of olhar,
    // but whatever olhar captured by reference must still exist when the box opens.
    auto* relogio = new QTimer;
    QObject::connect(relogio, &QTimer::timeout, [relogio, olhar] {
        if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before olhar runs, so one watcher serves one box only. deleteLater is needed
            // because this code is running inside the timer's own signal; the lambda and its
            // captures last until control is back in the event loop.
            relogio->stop();
            relogio->deleteLater();
            olhar(*caixa);
        }
    });
    relogio->start(5);
}

std::vector<std::string> textosDosBotoes(const QMessageBox& caixa) {
    std::vector<std::string> textos;
    for (QAbstractButton* b : caixa.buttons()) {
        // The '&' marks the keyboard shortcut and is not shown, so "&Sim" compares as "Sim".
        textos.push_back(b->text().remove(QLatin1Char('&')).toStdString());
    }
    return textos;
}

TEST(DialogosQt, QuestionsAskInPortugueseWithTheDefaultButtonTheFormChose) {
    // Without the translation the button texts compared below would be English, so the test stops
    // here.
    ASSERT_TRUE(instalarTraducoes());
    EXPECT_TRUE(instalarTraducoes());  // a second time changes nothing
    DialogosQt d;
    std::vector<std::string> botoes;
    std::string padrao;
    std::string texto;
    naProximaCaixa([&](QMessageBox& caixa) {
        botoes = textosDosBotoes(caixa);
        padrao = caixa.defaultButton()->text().remove(QLatin1Char('&')).toStdString();
        texto = caixa.text().toStdString();
        // The click ends exec() inside perguntar; without it the test would hang.
        caixa.defaultButton()->click();
    });
    EXPECT_FALSE(d.perguntar("Confirmação", "Gravar?\rSim ou não", false));
    EXPECT_EQ(padrao, "Não");
    EXPECT_EQ(texto, "Gravar?\nSim ou não");  // the forms' CR breaks the line
    // The order of the buttons depends on the platform's style, so only the set of texts is
    // compared.
    std::sort(botoes.begin(), botoes.end());
    EXPECT_EQ(botoes, (std::vector<std::string>{"Não", "Sim"}));

    naProximaCaixa([](QMessageBox& caixa) { caixa.defaultButton()->click(); });
    EXPECT_TRUE(d.perguntar("Confirmação", "Gravar?", true));
    // Yes is clicked while No is the default, which shows that the answer follows the click and
    // not simPadrao.
    naProximaCaixa([](QMessageBox& caixa) { caixa.button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(d.perguntar("Confirmação", "Gravar?", false));
}

TEST(DialogosQt, MessagesShowTheirKindCaptionAndText) {
    DialogosQt d;
    std::vector<std::string> vistos;
    // Puts icon, caption and text into one string per box, so a single comparison at the end also
    // checks the order. It has to be armed again before each message, since a watcher is used up
    // by its first box.
    const auto anotar = [&](QMessageBox& caixa) {
        vistos.push_back(std::to_string(static_cast<int>(caixa.icon())) + " " +
                         caixa.windowTitle().toStdString() + ": " + caixa.text().toStdString());
        caixa.button(QMessageBox::Ok)->click();
    };
    naProximaCaixa(anotar);
    d.informacao("Cálculo de Preços", "Código não encontrado");
    naProximaCaixa(anotar);
    // The two CRs must arrive as two line breaks, keeping the empty line between the sentences.
    d.erro("Cálculo de Preços", "Escolha uma loja\r\rPara mais informações");
    naProximaCaixa(anotar);
    d.mensagem("Lote", "Fim");
    EXPECT_EQ(vistos, (std::vector<std::string>{
                          std::to_string(QMessageBox::Information) +
                              " Cálculo de Preços: Código não encontrado",
                          std::to_string(QMessageBox::Critical) +
                              " Cálculo de Preços: Escolha uma loja\n\nPara mais informações",
                          std::to_string(QMessageBox::NoIcon) + " Lote: Fim"}));
}

TEST(SomDaArea, TheDesktopsPlayerGivesEachKindItsThemeSoundWhereThereIsSound) {
    db::testing::TempFolder pasta;
    const std::filesystem::path tocador = pasta.path() / "canberra-gtk-play";
    // The temporary stream is closed at the end of this statement, so the file exists when its
    // permissions are set. Its content is never run: somDaArea only finds the player.
    std::ofstream(tocador) << "#!/bin/sh\n";
    // findExecutable passes over files without the execute permission.
    std::filesystem::permissions(tocador, std::filesystem::perms::owner_all);
    const QByteArray caminhoAntes = qgetenv("PATH");
    // With this folder as the whole PATH, a player installed on the machine cannot be found
    // instead. The old value is saved first because the environment is shared by every test in the
    // process.
    qputenv("PATH", QByteArray::fromStdString(pasta.path().string()));

    struct Caso {
        forms::Som som;
        const char* evento;
    };
    for (const Caso& caso :
         {Caso{forms::Som::Asterisco, "dialog-information"}, Caso{forms::Som::Erro, "dialog-error"},
          Caso{forms::Som::Padrao, "bell"}}) {
        // The platform is just a string argument, so "xcb" needs no X display here.
        const auto som = somDaArea(caso.som, "xcb");
        // An assertion, because the next lines dereference the optional.
        ASSERT_TRUE(som) << caso.evento;
        EXPECT_EQ(som->programa, tocador.string());
        EXPECT_EQ(som->evento, caso.evento);
    }
    // No display with sound, or no player: Qt's beep instead.
    EXPECT_FALSE(somDaArea(forms::Som::Asterisco, "offscreen"));
    // The platform stays "xcb" for the check below, so the missing player alone accounts for the
    // empty result.
    std::filesystem::remove(tocador);
    EXPECT_FALSE(somDaArea(forms::Som::Asterisco, "xcb"));
    qputenv("PATH", caminhoAntes);
}

}  // namespace
}  // namespace zmv::ui

/*
 * Answers the forms' requests for messages, questions, file names, sounds and modal forms with Qt
 * windows placed over the window active at that moment. The boxes, file dialogs and modal forms
 * block the caller while a nested event loop runs, so timers and other events are still handled
 * meanwhile. Text comes in as string views, is turned into QString for display, and chosen paths
 * go back as UTF-8. instalarTraducoes needs the application object to exist and should run before
 * the first box whose buttons are to be in Portuguese.
 */
#include "ui/dialogos_qt.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTranslator>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <string>

#include "forms/formulario.h"
#include "ui/vista_formulario.h"
#include "ui/vistas_modais.h"

namespace zmv::ui {
namespace {

// A modal widget comes first, so that a box opened from a modal form sits over that form and not
// behind it. With neither a modal nor an active window the result is null, and the new dialog has
// no parent.
QWidget* janelaAtiva() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return QApplication::activeWindow();
}

void caixa(QMessageBox::Icon icone, std::string_view titulo, std::string_view texto) {
    // The parameter texto hides the conversion function of the same name, hence ui::texto.
    QMessageBox m(icone, ui::texto(titulo), textoDeMensagem(texto), QMessageBox::Ok, janelaAtiva());
    // By default Qt guesses the format, and text that looks like HTML would be rendered as such.
    // Plain text shows "<b>" as typed.
    m.setTextFormat(Qt::PlainText);
    m.exec();
}

}  // namespace

QString textoDeMensagem(std::string_view t) {
    QString s = texto(t);
    // The pair must go before the single CR. The other way round, "a\r\nb" would become "a\n\nb",
    // with an empty line too many; two CRs in a row do stay two breaks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void DialogosQt::informacao(std::string_view titulo, std::string_view t) {
    caixa(QMessageBox::Information, titulo, t);
}

void DialogosQt::erro(std::string_view titulo, std::string_view t) {
    caixa(QMessageBox::Critical, titulo, t);
}

void DialogosQt::mensagem(std::string_view titulo, std::string_view t) {
    caixa(QMessageBox::NoIcon, titulo, t);
}

bool DialogosQt::perguntar(std::string_view titulo, std::string_view t, bool simPadrao) {
    QMessageBox m(QMessageBox::Question, texto(titulo), textoDeMensagem(t),
                  QMessageBox::Yes | QMessageBox::No, janelaAtiva());
    m.setTextFormat(Qt::PlainText);
    m.setDefaultButton(simPadrao ? QMessageBox::Yes : QMessageBox::No);
    // Escape or closing the box counts as No, even when simPadrao made Yes the default button.
    m.setEscapeButton(QMessageBox::No);
    return m.exec() == QMessageBox::Yes;
}

std::optional<std::string> DialogosQt::abrirArquivo(std::string_view titulo,
                                                    std::string_view filtro,
                                                    std::string_view pastaInicial) {
    const QString escolhido = QFileDialog::getOpenFileName(janelaAtiva(), texto(titulo),
                                                           texto(pastaInicial), texto(filtro));
    // Qt returns an empty name when the user cancels. The caller gets nullopt, so a value always
    // holds a path.
    if (escolhido.isEmpty()) {
        return std::nullopt;
    }
    return utf8(escolhido);
}

std::optional<std::string> DialogosQt::salvarArquivo(std::string_view titulo,
                                                     std::string_view filtro,
                                                     std::string_view pastaInicial) {
    const QString escolhido = QFileDialog::getSaveFileName(janelaAtiva(), texto(titulo),
                                                           texto(pastaInicial), texto(filtro));
    if (escolhido.isEmpty()) {
        return std::nullopt;
    }
    return utf8(escolhido);
}

std::optional<SomDaArea> somDaArea(forms::Som som, std::string_view plataforma) {
    if (plataforma == "offscreen" || plataforma == "minimal") {
        return std::nullopt;  // no one to hear it
    }
    // The player is looked up in PATH on each call, so installing or removing it takes effect
    // without a restart.
    const QString tocador = QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play"));
    if (tocador.isEmpty()) {
        return std::nullopt;
    }
    const char* nome = som == forms::Som::Asterisco ? "dialog-information"
                       : som == forms::Som::Erro    ? "dialog-error"
                                                    : "bell";
    return SomDaArea{utf8(tocador), nome};
}

void DialogosQt::bipe(forms::Som som) {
    // The desktop's own sound of that kind, from its sound theme; Qt's beep
    // where the desktop has no player for it.
    const auto area = somDaArea(som, utf8(QGuiApplication::platformName()));
    // The player runs detached, so the form does not wait for the sound to end. The beep steps in
    // when there is no player or it cannot be started; a player that starts and fails later goes
    // unnoticed.
    if (!area || !QProcess::startDetached(texto(area->programa),
                                          {QStringLiteral("-i"), texto(area->evento)})) {
        QApplication::beep();
    }
}

void DialogosQt::status(std::string_view) {
    processarEventos();
}

void DialogosQt::processarEventos() {
    // User input is among these events, so a handler of the form may run before this returns.
    // Callers must be in a state that bears that.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int DialogosQt::exibirModal(forms::Formulario& form) {
    QDialog janela(janelaAtiva());
    janela.setWindowTitle(texto(form.titulo()));
    auto* layout = new QVBoxLayout(&janela);
    layout->setContentsMargins(0, 0, 0, 0);
    // Declared after the dialog, so it is destroyed first and takes itself off the dialog's
    // children. In the opposite order the dialog would delete the view and the unique_ptr would
    // delete it again.
    std::unique_ptr<VistaFormulario> vista = criarVistaModal(form, &janela);
    layout->addWidget(vista.get());
    form.abrirModal();
    // The two ends are tied together: a form that closes itself ends exec(), and a window
    // dismissed by the user closes the form.
    form.definirAoFecharModal([&janela] { janela.done(QDialog::Accepted); });
    QObject::connect(&janela, &QDialog::rejected, [&form] { form.fecharModal(); });
    janela.exec();
    form.fecharModal();
    // The callback holds a reference to the local dialog, so it must be cleared before this
    // function returns.
    form.definirAoFecharModal({});
    // The answer comes from the form. The dialog's own code is ignored, since Accepted here means
    // only that the form closed.
    return form.resultadoModal();
}

bool instalarTraducoes() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return false;
    }
    const auto portugues = [] {
        // translate gives the source text back when no installed translator knows it, so a
        // different text shows that a translation is active.
        return QCoreApplication::translate("QPlatformTheme", "&Yes") != QLatin1String("&Yes");
    };
    if (portugues()) {
        return true;
    }
    // installTranslator does not take ownership. The application as parent keeps the translator
    // alive as long as it is in use; when loading fails it is deleted at once.
    auto* traducao = new QTranslator(app);
    if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    QCoreApplication::installTranslator(traducao);
    // Asked again because a file that loads need not contain this text.
    return portugues();
}

}  // namespace zmv::ui

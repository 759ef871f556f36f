// zmv-launcher: the desktop that the modules live in. It logs the clerk in,
// lists the modules of its plugins/ folder and opens them inside its window.
//
//   zmv-launcher [--database STRING] [--user NAME] [--settings FILE]
//                [--screenshot FILE [--code CODE]]
//
// The login window comes filled with the connection string and user name
// given (or those of the last login) and, for the demo, the password in
// ZMV_DEMO_PASSWORD. With --screenshot it logs in with them by itself,
// opens the first module of "Cálculos", types CODE and Enter into it,
// saves a picture of the window to FILE and quits: what ./run does when
// there is no screen. The last login and the window's geometry are kept in
// zmv-launcher.ini beside the executable, or in the FILE of --settings.
#include <QApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "base/paths.h"
#include "launcher/janela_principal.h"
#include "launcher/login.h"
#include "launcher/modulos.h"

// Modules call this back, by name, in the launcher's own executable.
extern "C" __attribute__((visibility("default"))) int SetLibOpen(std::int32_t idModulo) {
    if (zmv::launcher::JanelaPrincipal* j = zmv::launcher::janelaAtual()) {
        j->moduloAberto(idModulo);
    }
    return 1;
}

namespace {

using namespace zmv::launcher;

struct Opcoes {
    std::optional<QString> banco;
    std::optional<QString> usuario;
    QString foto;
    QString codigo;
    std::optional<QString> lembranca;
};

std::optional<Opcoes> lerOpcoes(const QStringList& args) {
    Opcoes o;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool temValor = i + 1 < args.size();
        if (a == QLatin1String("--database") && temValor) {
            o.banco = args[++i];
        } else if (a == QLatin1String("--user") && temValor) {
            o.usuario = args[++i];
        } else if (a == QLatin1String("--screenshot") && temValor) {
            o.foto = args[++i];
        } else if (a == QLatin1String("--code") && temValor) {
            o.codigo = args[++i];
        } else if (a == QLatin1String("--settings") && temValor) {
            o.lembranca = args[++i];
        } else {
            std::cerr
                << "zmv-launcher: argumento inválido: " << a.toStdString() << "\n"
                << "uso: zmv-launcher [--database BANCO] [--user USUARIO] [--settings ARQUIVO] "
                   "[--screenshot ARQUIVO.png [--code CODIGO]]\n";
            return std::nullopt;
        }
    }
    return o;
}

void traduzir(QApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto* qt = new QTranslator(&app);
    if (qt->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(qt);
    }
}

// A key as the keyboard gives it, to whatever has the focus.
void teclar(QWidget* janela, int tecla, const QString& texto) {
    QWidget* alvo = janela->focusWidget() != nullptr ? janela->focusWidget() : janela;
    QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(alvo, &aperta);
    QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(alvo, &solta);
}

void esperar(int ms) {
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}

// Without a person, message boxes are written down and answered with
// their default button.
void responderSozinho(QApplication& app) {
    auto* relogio = new QTimer(&app);
    QObject::connect(relogio, &QTimer::timeout, [] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (caixa == nullptr || !caixa->isVisible()) {
            return;
        }
        std::cout << "zmv-launcher: mensagem \"" << caixa->windowTitle().toStdString()
                  << "\": " << caixa->text().toStdString() << "\n";
        if (QPushButton* padrao = caixa->defaultButton()) {
            padrao->click();
        } else {
            caixa->reject();
        }
    });
    relogio->start(20);
}

int fotografar(QApplication& app, const Login& login, const Descoberta& d, const Opcoes& o,
               const std::filesystem::path& lembranca) {
    responderSozinho(app);
    if (const auto erro = verificarNoBanco(login)) {
        std::cerr << "zmv-launcher: não foi possível entrar: " << erro->toStdString() << "\n";
        return 1;
    }
    JanelaPrincipal janela(login, d.modulos);
    janela.mostrar(lembranca);
    // Offscreen there is no screen to fill: the picture takes a common
    // desktop's size.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        janela.showNormal();
        janela.resize(1366, 768);
    }
    esperar(50);
    const Modulo* calculo = nullptr;
    for (const Modulo& m : janela.modulos()) {
        if (calculo == nullptr && m.categoria == QStringLiteral("Cálculos")) {
            calculo = &m;
        }
    }
    if (calculo == nullptr) {
        std::cerr << "zmv-launcher: nenhum módulo de Cálculos em plugins/\n";
        return 1;
    }
    if (janela.abrir(*calculo) == nullptr) {
        std::cerr << "zmv-launcher: o módulo não abriu\n";
        return 1;
    }
    esperar(300);
    if (!o.codigo.isEmpty()) {
        for (const QChar c : o.codigo) {
            teclar(&janela, c.unicode(), QString(c));
        }
        teclar(&janela, Qt::Key_Return, QStringLiteral("\r"));
        esperar(1500);
    }
    if (!janela.grab().save(o.foto)) {
        std::cerr << "zmv-launcher: não foi possível gravar " << o.foto.toStdString() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    traduzir(app);
    const auto opcoes = lerOpcoes(QApplication::arguments());
    if (!opcoes) {
        return 2;
    }
    try {
        const auto pasta = zmv::base::pastaDoExecutavel();
        const std::filesystem::path lembranca =
            opcoes->lembranca ? std::filesystem::path(opcoes->lembranca->toStdString())
                              : pasta / "zmv-launcher.ini";
        Login inicial = lembrado(lembranca);
        if (opcoes->banco) {
            inicial.banco = *opcoes->banco;
        }
        if (opcoes->usuario) {
            inicial.usuario = *opcoes->usuario;
        }
        inicial.senha = senhaDaDemo();

        const Descoberta d = descobrirModulos(pasta / "plugins");
        for (const std::string& f : d.falhas) {
            std::cerr << "zmv-launcher: " << f << "\n";
        }
        if (!opcoes->foto.isEmpty()) {
            return fotografar(app, inicial, d, *opcoes, lembranca);
        }

        JanelaLogin entrada(inicial, verificarNoBanco);
        if (entrada.exec() != QDialog::Accepted) {
            return 0;
        }
        const Login login = entrada.login();
        lembrar(lembranca, login);
        JanelaPrincipal janela(login, d.modulos);
        janela.mostrar(lembranca);
        return QApplication::exec();
    } catch (const std::exception& e) {
        std::cerr << "zmv-launcher: " << e.what() << "\n";
        return 1;
    }
}

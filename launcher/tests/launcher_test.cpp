// The launcher's part: finding the modules, logging in without the password
// ever reaching a file, and opening a module inside a page of its window,
// told back through SetLibOpen.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/paths.h"
#include "db/tests/test_database.h"
#include "launcher/janela_principal.h"
#include "launcher/login.h"
#include "launcher/modulos.h"
#include "schema/esquema.h"
#include "ui/tests/vigia_de_dialogos.h"

// This program is the launcher the module calls back.
extern "C" __attribute__((visibility("default"))) int SetLibOpen(std::int32_t idModulo) {
    // Null when no window exists; the report is then dropped, but the module still gets 1.
    if (zmv::launcher::JanelaPrincipal* j = zmv::launcher::janelaAtual()) {
        j->moduloAberto(idModulo);
    }
    return 1;
}

namespace zmv::launcher {
namespace {

// A file that cannot be opened reads as an empty string.
std::string conteudo(const std::filesystem::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Three files give one module and one failure: the text file is passed over by its extension and
// shows up in neither list.
TEST(DescobrirModulos, ListsTheLibrariesWithTheFiveExportsAndSaysWhyOthersAreLeftOut) {
    db::testing::TempFolder pasta;
    // The module is linked under a name of the test's choosing, so the real library stays where it
    // was built.
    std::filesystem::create_symlink(ZMV_BIBLIOTECA, pasta.path() / "libcalculo_precos.so");
    std::ofstream(pasta.path() / "lixo.so") << "não é uma biblioteca";
    std::ofstream(pasta.path() / "leia-me.txt") << "nem olhado";
    const Descoberta d = descobrirModulos(pasta.path());
    ASSERT_EQ(d.modulos.size(), 1u);
    EXPECT_EQ(d.modulos[0].descricao, "Cálculo de Preços");
    EXPECT_EQ(d.modulos[0].categoria, "Cálculos");
    EXPECT_EQ(d.modulos[0].icone, 1);
    EXPECT_EQ(d.modulos[0].iconeCategoria, 1);
    ASSERT_EQ(d.falhas.size(), 1u);
    // rfind() from position 0 tests for a prefix. The words after it come from the system's loader
    // and are not compared.
    EXPECT_EQ(d.falhas[0].rfind("lixo.so: ", 0), 0u) << d.falhas[0];
    // A folder that does not exist counts as one without modules and does not throw.
    EXPECT_TRUE(descobrirModulos(pasta.path() / "nao_ha").modulos.empty());
}

TEST(Login, TheDemosPasswordLeavesTheEnvironmentSoNoChildInheritsIt) {
    // A distinctive value, so that finding it in the child's output could not be a coincidence.
    const QString senha = QStringLiteral("senha-da-demo-4711");
    qputenv("ZMV_DEMO_PASSWORD", senha.toUtf8());
    EXPECT_EQ(senhaDaDemo(), senha);
    EXPECT_FALSE(qEnvironmentVariableIsSet("ZMV_DEMO_PASSWORD"));
    // A process started afterwards, as the desktop's application is.
    QProcess filho;
    // env without arguments prints the environment it inherited.
    filho.start(QStringLiteral("/usr/bin/env"), {});
    ASSERT_TRUE(filho.waitForFinished(30000));
    const QByteArray ambiente = filho.readAllStandardOutput();
    // Without this check, empty output would satisfy the two negative checks below.
    EXPECT_TRUE(ambiente.contains("PATH=")) << "the child printed its environment";
    EXPECT_FALSE(ambiente.contains(senha.toUtf8()));
    EXPECT_FALSE(ambiente.contains("ZMV_DEMO_PASSWORD"));
    // Without the variable there is no password.
    EXPECT_EQ(senhaDaDemo(), QString());
}

TEST(Login, ThePasswordIsHiddenKeptInMemoryAndNeverWrittenDown) {
    db::testing::TempFolder pasta;
    const auto arquivo = pasta.path() / "zmv-launcher.ini";
    // Counts calls of the check, to show that each accept() with filled fields asks it exactly
    // once.
    int tentativas = 0;
    JanelaLogin janela({"/bancos/vardin.fdb", "DEMO", "s3gr3d0-da-demo"},
                       [&](const Login& l) -> std::optional<QString> {
                           ++tentativas;
                           if (l.senha != "s3gr3d0-da-demo") {
                               return QStringLiteral("senha errada");
                           }
                           return std::nullopt;
                       });
    auto* senha = janela.findChild<QLineEdit*>("senha");
    ASSERT_NE(senha, nullptr);
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);

    // A refused login keeps the window open and says why.
    ui::testing::VigiaDeDialogos vigia;
    senha->setText("outra");
    janela.show();
    // Called directly, as the Entrar button would do; the dialog is shown without exec(), so the
    // test keeps control.
    janela.accept();
    EXPECT_TRUE(janela.isVisible());
    ASSERT_EQ(vigia.vistos.size(), 1u);
    // Searched for as a part, since accept() puts its own sentence before the reason.
    EXPECT_NE(vigia.vistos[0].texto.find("senha errada"), std::string::npos);
    senha->setText("s3gr3d0-da-demo");
    janela.accept();
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    // One refused attempt plus one accepted.
    EXPECT_EQ(tentativas, 2);

    lembrar(arquivo, janela.login());
    const std::string gravado = conteudo(arquivo);
    EXPECT_NE(gravado.find("vardin.fdb"), std::string::npos);
    EXPECT_NE(gravado.find("DEMO"), std::string::npos);
    // Looks for just the start of the password, so a partly written one would be caught too.
    EXPECT_EQ(gravado.find("s3gr3d0"), std::string::npos) << gravado;
    // Reads the file back through the launcher's own code: the full path must survive, and the
    // password must come back empty.
    const Login volta = lembrado(arquivo);
    EXPECT_EQ(volta.banco, "/bancos/vardin.fdb");
    EXPECT_EQ(volta.usuario, "DEMO");
    EXPECT_TRUE(volta.senha.isEmpty());
}

// Gives each test two databases, a configuration file naming them and the module already loaded.
// Tests choose the database to log in to through sessao(), so a bad one can be passed as easily as
// loja.
class AbrirModulo : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            auto c = suporte.connect();
            schema::criarEsquemaSuporte(*c);
        }
        // Truncated on every SetUp, so the file names the databases of the current test and not
        // those of the one before. The stream closes when SetUp ends, before a test opens the
        // module.
        std::ofstream ini(base::pastaDoExecutavel() / "dbconfig.ini",
                          std::ios::binary | std::ios::trunc);
        ini << "[DB]\r\nSUPORTE=" << suporte.connectionString()
            << "\r\nVARDIN=" << loja.connectionString() << "\r\n";
        // Local to SetUp: the library is loaded by the time descobrirModulos() returns, so later
        // calls go through callProc and do not need the link.
        db::testing::TempFolder plugins;
        std::filesystem::create_symlink(ZMV_BIBLIOTECA, plugins.path() / "libcalculo_precos.so");
        modulos = descobrirModulos(plugins.path()).modulos;
        ASSERT_EQ(modulos.size(), 1u);
    }
    Login sessao(const std::string& banco) const {
        const auto& cred = db::testing::testCredentials();
        return {QString::fromStdString(banco), QString::fromStdString(cred.user),
                QString::fromStdString(cred.password)};
    }

    db::testing::TestDatabase suporte{"suporte"};
    db::testing::TestDatabase loja{"loja"};
    std::vector<Modulo> modulos;
};

TEST_F(AbrirModulo, TheWorksheetEmbedsInThePageWhoseIdWasHandedOverAndSaysItIsOpen) {
    ui::testing::VigiaDeDialogos vigia;
    JanelaPrincipal janela(sessao(loja.connectionString()), modulos);
    janela.resize(1366, 768);
    janela.show();
    // The window has to be on screen first, since the visibility and geometry checks below depend
    // on it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    QWidget* pagina = janela.abrir(janela.modulos()[0]);
    ASSERT_NE(pagina, nullptr);
    QTest::qWait(50);
    EXPECT_EQ(janela.paginas()->currentWidget(), pagina);
    // Tab 0 is the start page, so the first module opened sits at 1.
    EXPECT_EQ(janela.paginas()->tabText(1), "Cálculo de Preços");
    auto* planilha = pagina->findChild<QWidget*>("TFormPrincipal");
    ASSERT_NE(planilha, nullptr);
    EXPECT_EQ(planilha->parentWidget(), pagina);
    EXPECT_TRUE(planilha->isVisible());
    // In the page's own coordinates, equality means the worksheet fills it from corner to corner.
    EXPECT_EQ(planilha->geometry(), pagina->rect());
    EXPECT_EQ(planilha->findChild<QLabel*>("FCaption")->text(), "Cálculo de Preços");
    // The id went round the whole circle: abrir() passed 1 to the module, which gave it to
    // SetLibOpen above, which passed it to the window.
    EXPECT_EQ(janela.abertos(), std::vector<std::int32_t>{1});

    // Typing goes into it: the code field has the focus.
    janela.activateWindow();
    // Focus belongs to the active window, so focusWidget() means nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    auto* codigo = planilha->findChild<QLineEdit*>("eCodigo");
    EXPECT_EQ(QApplication::focusWidget(), codigo);
    QTest::keyClicks(QApplication::focusWidget(), "123");
    EXPECT_EQ(codigo->text(), "123");

    // A second opening is a second worksheet with the next id; closing its
    // page takes the worksheet with it.
    QWidget* segunda = janela.abrir(janela.modulos()[0]);
    ASSERT_NE(segunda, nullptr);
    EXPECT_EQ(janela.abertos(), (std::vector<std::int32_t>{1, 2}));
    // The start page and two worksheets.
    EXPECT_EQ(janela.paginas()->count(), 3);
    // A QPointer turns null when its object is destroyed, which lets the test see the worksheet go
    // without touching freed memory.
    QPointer<QWidget> segundaPlanilha = segunda->findChild<QWidget*>("TFormPrincipal");
    ASSERT_FALSE(segundaPlanilha.isNull());
    // fecharPagina() is private, so the test sends the signal that a click on the close button
    // would send. Index 2 is the second worksheet.
    emit janela.paginas()->tabCloseRequested(2);
    EXPECT_EQ(janela.paginas()->count(), 2);
    EXPECT_TRUE(segundaPlanilha.isNull());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(vigia.vistos.empty()) << vigia.vistos.front().texto;
}

TEST_F(AbrirModulo, AModuleThatDoesNotComeUpLeavesNoPageBehind) {
    ui::testing::VigiaDeDialogos vigia;
    // The session names a database file that is not there, so the module itself loads but cannot
    // bring up its worksheet.
    JanelaPrincipal janela(sessao((base::pastaDoExecutavel() / "nao_ha.fdb").string()), modulos);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    EXPECT_EQ(janela.abrir(janela.modulos()[0]), nullptr);
    EXPECT_EQ(janela.paginas()->count(), 1);  // the start page only
    ASSERT_EQ(vigia.vistos.size(), 1u);
    // The one message seen must name the file, so that the user can tell which database was meant.
    EXPECT_NE(vigia.vistos[0].texto.find("nao_ha.fdb"), std::string::npos);
}

// The first start fills the available screen; afterwards the window opens
// as it last closed; the worksheet always takes its whole page.
TEST_F(AbrirModulo, TheWindowFillsTheScreenFirstThenReopensAsItClosedAndTheWorksheetFollows) {
    ui::testing::VigiaDeDialogos vigia;
    db::testing::TempFolder pasta;
    const auto lembranca = pasta.path() / "zmv-launcher.ini";
    {
        JanelaPrincipal janela(sessao(loja.connectionString()), modulos);
        // The settings file does not exist yet, so mostrar() takes the path that fills the screen.
        janela.mostrar(lembranca);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        EXPECT_EQ(janela.frameGeometry().size(), janela.screen()->availableGeometry().size());
        QWidget* pagina = janela.abrir(janela.modulos()[0]);
        ASSERT_NE(pagina, nullptr);
        auto* planilha = pagina->findChild<QWidget*>("TFormPrincipal");
        ASSERT_NE(planilha, nullptr);
        QTest::qWait(50);
        EXPECT_EQ(planilha->geometry(), pagina->rect());
        const QSize antes = pagina->size();

        // Leaves the maximised state first, so that the geometry set next is the window's normal
        // one.
        janela.showNormal();
        janela.setGeometry(40, 30, 700, 500);
        QTest::qWait(50);
        EXPECT_EQ(planilha->geometry(), pagina->rect());
        // Shows that the page really shrank; otherwise the equality above could hold with nothing
        // resized.
        EXPECT_LT(pagina->height(), antes.height());
        // closeEvent() writes the geometry to lembranca, where the second window finds it.
        janela.close();
    }
    JanelaPrincipal janela(sessao(loja.connectionString()), modulos);
    janela.mostrar(lembranca);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // Exactly the rectangle set before closing, not the size of the screen.
    EXPECT_EQ(janela.geometry(), QRect(40, 30, 700, 500));
    EXPECT_TRUE(vigia.vistos.empty()) << vigia.vistos.front().texto;
}

}  // namespace
}  // namespace zmv::launcher

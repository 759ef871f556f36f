// libcalculo_precos.so as the least of launchers sees it: a Qt program
// that loads the library, reads its four describing exports and opens the
// worksheet with CallProc inside a window of its own, twice. This program
// has no SetLibOpen: the worksheet must work without it, and say nothing.
#include <dlfcn.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "base/paths.h"
#include "base/win1252.h"
#include "db/tests/test_database.h"
#include "plugin/exports.h"
#include "schema/carga.h"
#include "schema/esquema.h"
#include "ui/tests/vigia_de_dialogos.h"

namespace zmv::plugin {
namespace {

namespace ex = exportacoes;

struct Biblioteca {
    Biblioteca() {
        handle = dlopen(ZMV_BIBLIOTECA, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            return;
        }
        description = reinterpret_cast<ex::Description>(dlsym(handle, ex::kDescription));
        category = reinterpret_cast<ex::Category>(dlsym(handle, ex::kCategory));
        selectIcon = reinterpret_cast<ex::SelectIcon>(dlsym(handle, ex::kSelectIcon));
        categoryIcon = reinterpret_cast<ex::CategoryIcon>(dlsym(handle, ex::kCategoryIcon));
        callProc = reinterpret_cast<ex::CallProc>(dlsym(handle, ex::kCallProc));
    }
    // Never unloaded: the module keeps its worksheets for its lifetime.
    void* handle = nullptr;
    ex::Description description = nullptr;
    ex::Category category = nullptr;
    ex::SelectIcon selectIcon = nullptr;
    ex::CategoryIcon categoryIcon = nullptr;
    ex::CallProc callProc = nullptr;
};

Biblioteca& biblioteca() {
    static Biblioteca b;
    return b;
}

// The host's databases: the one it hands over and, through dbconfig.ini in
// the host's folder, the support database the activation reads.
class HospedeiroMinimo : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(biblioteca().handle, nullptr) << dlerror();
        {
            auto conexao = suporte.connect();
            schema::criarEsquemaSuporte(*conexao);
            // The host's user may calculate: the activation shows the save
            // buttons once the worksheet is on screen.
            conexao->execute(schema::carga::kInserirPropriedade,
                             {{"ID", std::int64_t{1}},
                              {"NOME", std::string("PERMISSAO_CALCULO")},
                              {"VALOR", db::testing::testCredentials().user}});
        }
        const auto pasta = base::pastaDoExecutavel();
        std::ofstream ini(pasta / "dbconfig.ini", std::ios::binary | std::ios::trunc);
        ini << "[DB]\r\nSUPORTE=" << suporte.connectionString()
            << "\r\nVARDIN=" << loja.connectionString() << "\r\n";
    }

    // A window of the host with a container, as a launcher would give.
    QWidget* container(QWidget& janela) {
        auto* c = new QWidget;
        auto* l = new QVBoxLayout(&janela);
        l->addWidget(c);
        janela.resize(1366, 740);
        janela.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&janela));
        return c;
    }

    void abrir(QWidget* c, std::int32_t id, const std::string& titulo, const std::string& banco) {
        const auto& cred = db::testing::testCredentials();
        const std::string tituloAnsi = base::paraWin1252(titulo);
        biblioteca().callProc(tituloAnsi.c_str(), static_cast<std::uintptr_t>(c->winId()), id, -1,
                              banco.c_str(), cred.user.c_str(), cred.password.c_str(), nullptr);
        QTest::qWait(50);  // the activation runs once the window is on screen
    }

    db::testing::TestDatabase suporte{"suporte"};
    db::testing::TestDatabase loja{"loja"};
};

TEST(Exportacoes, DescribeTheModuleForTheLaunchersMenu) {
    ASSERT_NE(biblioteca().handle, nullptr) << dlerror();
    ASSERT_NE(biblioteca().description, nullptr);
    ASSERT_NE(biblioteca().category, nullptr);
    ASSERT_NE(biblioteca().selectIcon, nullptr);
    ASSERT_NE(biblioteca().categoryIcon, nullptr);
    ASSERT_NE(biblioteca().callProc, nullptr);
    EXPECT_EQ(QString::fromUtf16(biblioteca().description()), "Cálculo de Preços");
    EXPECT_EQ(QString::fromUtf16(biblioteca().category()), "Cálculos");
    EXPECT_EQ(biblioteca().selectIcon(), 1);
    EXPECT_EQ(biblioteca().categoryIcon(), 1);
}

TEST_F(HospedeiroMinimo, CallProcTwiceGivesTwoWorkingWorksheetsInTheirWindowsWithoutSetLibOpen) {
    ASSERT_EQ(dlsym(dlopen(nullptr, RTLD_NOW), ex::kSetLibOpen), nullptr)
        << "this host must not export SetLibOpen";
    ui::testing::VigiaDeDialogos vigia;
    QWidget janela1;
    QWidget janela2;
    QWidget* c1 = container(janela1);
    QWidget* c2 = container(janela2);
    abrir(c1, 11, "Cálculo de Preços", loja.connectionString());
    abrir(c2, 12, "Preços — segunda", loja.connectionString());
    EXPECT_TRUE(vigia.vistos.empty()) << vigia.vistos.front().texto;

    auto* planilha1 = c1->findChild<QWidget*>("TFormPrincipal");
    auto* planilha2 = c2->findChild<QWidget*>("TFormPrincipal");
    ASSERT_NE(planilha1, nullptr);
    ASSERT_NE(planilha2, nullptr);
    EXPECT_NE(planilha1, planilha2);
    EXPECT_TRUE(planilha1->isVisible());
    EXPECT_EQ(planilha1->geometry(), c1->rect());  // fills the host's container
    // The captions came in Windows-1252.
    EXPECT_EQ(planilha1->findChild<QLabel*>("FCaption")->text(), "Cálculo de Preços");
    EXPECT_EQ(planilha2->findChild<QLabel*>("FCaption")->text(), "Preços — segunda");
    // Opened as the launcher asked: VARDIN in the list, the code field ready.
    EXPECT_EQ(planilha1->findChild<QComboBox*>("eLojas")->currentText(), "VARDIN");
    EXPECT_EQ(janela1.focusWidget(), planilha1->findChild<QLineEdit*>("eCodigo"));
    // Each ran its activation when it came on screen.
    EXPECT_TRUE(planilha1->findChild<QPushButton*>("btGravar")->isVisible());
    EXPECT_TRUE(planilha2->findChild<QPushButton*>("btGravar")->isVisible());

    // Each one works on its own.
    janela1.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela1));
    auto* nf1 = planilha1->findChild<QLineEdit*>("eNF");
    QTest::mouseClick(nf1, Qt::LeftButton);
    QTest::keyClicks(nf1, "25.5");
    EXPECT_EQ(nf1->text(), "25,5");
    EXPECT_EQ(planilha2->findChild<QLineEdit*>("eNF")->text(), "0,00");
    EXPECT_TRUE(vigia.vistos.empty());
}

TEST_F(HospedeiroMinimo, ADatabaseThatCannotBeOpenedIsToldAndNoWorksheetShows) {
    ui::testing::VigiaDeDialogos vigia;
    QWidget janela;
    QWidget* c = container(janela);
    const std::string faltando = (base::pastaDoExecutavel() / "nao_existe.fdb").string();
    abrir(c, 13, "Cálculo de Preços", faltando);
    ASSERT_EQ(vigia.vistos.size(), 1u);
    EXPECT_EQ(vigia.vistos[0].titulo, "Cálculo de Preços");
    EXPECT_NE(vigia.vistos[0].texto.find("nao_existe.fdb"), std::string::npos);
    auto* planilha = c->findChild<QWidget*>("TFormPrincipal");
    ASSERT_NE(planilha, nullptr);  // made at the first step, never shown
    EXPECT_FALSE(planilha->isVisible());
}

TEST(Exportacoes, CallProcWithNoTextsAtAllReturns) {
    ASSERT_NE(biblioteca().callProc, nullptr);
    ui::testing::VigiaDeDialogos vigia;
    biblioteca().callProc(nullptr, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    QTest::qWait(20);
    ASSERT_EQ(vigia.vistos.size(), 1u);  // the empty database path fails to connect
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "TFormPrincipal") {
            EXPECT_FALSE(w->isVisible());
        }
    }
}

}  // namespace
}  // namespace zmv::plugin

// A batch run on screen: between rows the worksheet shows "registro i/N"
// and the progress bar, and "Parar" clicked with the mouse ends the run
// after the row in progress.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "batch/TFrmLote.h"
#include "db/firebird.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"
#include "schema/carga.h"
#include "schema/esquema.h"
#include "schema/lote.h"
#include "stores/diretorio.h"
#include "ui/vista_planilha.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/lote.h"

namespace zmv::ui {
namespace {

using batch::C;
using batch::ItemLote;

// Runs a three-row batch against a real Firebird test database with the worksheet visible, and
// checks both the screen and the stored prices. Scripted callbacks stand in for the user: one
// fills the batch window the first time it is shown and reads the results the second time, the
// other runs on status texts and clicks the stop button from inside the run. The form model and
// its view are built in SetUp in that order and released in reverse. The callbacks must be in
// place before AbrirLote is called, because the whole run happens within that call.
class ExecucaoLoteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto c = loja.connect();
        schema::criarEsquemaLoja(*c);
        for (std::int64_t codigo : {1000101, 1000102, 1000103}) {
            db::Params p;
            // The insert statement names more columns than the test cares about. All of its
            // parameters are bound to null first and the few needed ones are then overwritten, so
            // the order of these two steps matters.
            for (const std::string& nome :
                 db::parseNamedParameters(schema::carga::kInserirProduto).names) {
                p.setNull(nome);
            }
            p.setInt("Codigo", codigo).setInt("Codigo_Referencia", codigo);
            p.setText("Nome", "CABO").setDouble("Vardin2", 10);
            c->execute(schema::carga::kInserirProduto, p);
        }
        planilha = std::make_unique<worksheet::TFormPrincipal>(ambiente);
        planilha->Criar();
        planilha->Abrir("Cálculo de Preços", loja.connectionString(), "DEMO",
                        loja.credentials().password);
        vista = std::make_unique<VistaPlanilha>(*planilha);
        vista->resize(1366, 720);
        vista->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vista.get()));
    }
    void TearDown() override {
        // The view was constructed on the form, so it goes first.
        vista.reset();
        planilha.reset();
    }

    QWidget* w(std::string_view nome) const { return vista->widget(nome); }

    db::testing::TestDatabase loja{"loja"};
    db::testing::TempFolder pasta;
    db::FirebirdConnection conexao;
    forms::testing::DialogosGravados dialogos;
    stores::DiretorioLojas diretorio;
    // Members are initialised in declaration order, so this has to stay below the connection,
    // dialogs, store directory and folder it is built from.
    worksheet::Ambiente ambiente{conexao, dialogos, diretorio, pasta.path(),
                                 pasta.path() / "ListaCalculo"};
    std::unique_ptr<worksheet::TFormPrincipal> planilha;
    std::unique_ptr<VistaPlanilha> vista;
};

TEST_F(ExecucaoLoteTest, TheScreenShowsEachRowAndPararEndsTheRunAfterTheRowInProgress) {
    // Price-only rows of the headquarters, the store the worksheet opens on.
    std::vector<ItemLote> lista;
    for (std::int64_t codigo : {1000101, 1000102, 1000103}) {
        ItemLote i;
        i.definirInteiro(C::Codigo, codigo);
        i.definirInteiro(C::CodRef, codigo);
        i.definirTexto(C::Empresa, "VARDIN");
        i.definirReal(C::NovoPreco1, 20);
        lista.push_back(i);
    }
    std::vector<std::string> resultados;
    // Counts how often a modal form has been shown: 0 is the visit that starts the run, a later
    // one is the visit that reads the outcome.
    int janela = 0;
    dialogos.respostas.push_back(true);
    dialogos.aoExibirModal = [&](forms::Formulario& form) {
        auto& lote = dynamic_cast<batch::TFrmLote&>(form);
        if (janela++ == 0) {
            lote.csDados = lista;
            lote.ListaComPrecos = true;
            lote.marcar("eNaoCalcular", true);
            lote.clicar("btExecutar");
            return;
        }
        for (const ItemLote& i : lote.csDados) {
            resultados.push_back(i.texto(C::Calculado));
        }
    };
    // One entry per status text, in order, combining label, bar position and visibility, so a
    // missing or extra row shows up in the comparison.
    std::vector<std::string> vistos;
    auto* parar = qobject_cast<QPushButton*>(w("btPararLote"));
    ASSERT_NE(parar, nullptr);
    EXPECT_FALSE(parar->isVisible());
    const std::string focoAntes = planilha->nomeDoFoco();
    // The banner lets pending events run, as on the desktop; the test looks
    // at the screen then.
    dialogos.aoStatus = [&](std::string_view texto) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const auto* rotulo = qobject_cast<QLabel*>(w("Label8"));
        const auto* barra = qobject_cast<QProgressBar*>(w("eProgressBar"));
        vistos.push_back(rotulo->text().toStdString() + " | " + std::to_string(barra->value()) +
                         "/" + std::to_string(barra->maximum()) +
                         (barra->isVisible() && parar->isVisible() ? " na tela" : ""));
        // The click lands while row 2 is still being processed. That row therefore finishes with
        // its new price, and row 3 is not started.
        if (texto == "Definindo preços para o código 1000102 registro 2/3") {
            QTest::mouseClick(parar, Qt::LeftButton);
        }
    };
    planilha->protegido([&] { worksheet::AbrirLote(*planilha); });

    EXPECT_EQ(vistos, (std::vector<std::string>{
                          "Definindo preços para o código 1000101 registro 1/3 | 1/3 na tela",
                          "Definindo preços para o código 1000102 registro 2/3 | 2/3 na tela",
                      }));
    // The third row keeps an empty result, which tells a row that was not reached from one that
    // was processed.
    EXPECT_EQ(resultados, (std::vector<std::string>{"SIM", "SIM", ""}));
    // The product is dereferenced at once, so this works just for codes inserted in SetUp. The
    // seeded price is 10 and the batch asks for 20, so the number alone tells whether a row was
    // written.
    const auto precoDe = [&](std::int64_t codigo) {
        return schema::lote::produto(conexao, codigo)->number("Vardin2");
    };
    EXPECT_EQ(precoDe(1000102), 20);
    EXPECT_EQ(precoDe(1000103), 10);  // never reached
    EXPECT_FALSE(parar->isVisible());
    EXPECT_FALSE(w("eProgressBar")->isVisible());
    EXPECT_EQ(qobject_cast<QLabel*>(w("Label8"))->text().toStdString(), "");
    // Guards the next check: the stop button did not hold the focus before the run, and clicking
    // it must not leave the focus there.
    EXPECT_NE(focoAntes, "btPararLote");
    EXPECT_EQ(planilha->nomeDoFoco(), "eCodigo");
}

}  // namespace
}  // namespace zmv::ui

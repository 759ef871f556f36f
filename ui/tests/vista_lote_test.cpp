// The batch window on screen: the grid shows the form's rows and visible
// columns, the insert panel takes the keyboard and hides when the grid gets
// the focus; the column map editor turns typed letters into upper case.
#include "ui/vista_lote.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "batch/TFormConfig.h"
#include "batch/TFrmLote.h"
#include "db/firebird.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"

namespace zmv::ui {
namespace {

using batch::C;

// Puts the batch window on screen with three in-memory rows and drives it through real mouse and
// key events, then compares the widgets with the form's state. Input goes from widget to form, and
// the grid's model shows the rows, filter and columns the form currently has. SetUp fills the rows
// before the view is built and shows the optional columns afterwards, so column numbers in the
// tests refer to that full layout. The last test does the same for the column map editor, without
// this fixture.
class VistaLoteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lote = std::make_unique<batch::TFrmLote>(amb);
        lote->DefinirLoja("VARDIN");
        for (int i = 0; i < 3; ++i) {
            batch::ItemLote item;
            // Codes run from 1000101 to 1000103, so a code read from the grid identifies its row.
            item.definirInteiro(C::Codigo, 1000101 + i);
            item.definirInteiro(C::CodRef, 1000101 + i);
            item.definirTexto(C::Produto, "PASTILHA FREIO DIANTEIRA PEÇA " + std::to_string(i));
            item.definirTexto(C::Empresa, "VARDIN");
            item.definirReal(C::Preco2, 30.9 + i);
            item.definirReal(C::NovoPreco1, 35.5);
            // Just the middle row is marked as not calculated, which gives the filter test exactly
            // one match.
            item.definirTexto(C::Calculado, i == 1 ? "NÃO" : "SIM");
            lote->csDados.push_back(item);
        }
        vista = std::make_unique<VistaLote>(*lote);
        vista->resize(1200, 500);
        vista->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vista.get()));
        vista->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(vista.get()));
        // Called with the view already up, so the grid has to pick up the change of columns. Tests
        // that use column 9 for Preco2 depend on it.
        lote->OcultarColunas(true);
    }
    void TearDown() override {
        // The view was constructed on the form and has to go before it.
        vista.reset();
        lote.reset();
    }
    // Header texts from the grid's model, left to right; hidden columns must be missing from the
    // model itself for the comparisons to hold.
    QStringList titulos() const {
        QStringList t;
        auto* m = vista->grade()->model();
        for (int i = 0; i < m->columnCount(); ++i) {
            t << m->headerData(i, Qt::Horizontal).toString();
        }
        return t;
    }

    db::testing::TempFolder pasta;
    db::FirebirdConnection conexao;
    forms::testing::DialogosGravados dialogos;
    batch::PlanilhasEmArquivo planilhas;
    std::string ultima;
    // Built from the members above, so it must stay below them in declaration order.
    batch::AmbienteLote amb{conexao, dialogos, planilhas, pasta.path(), pasta.path() / "lista",
                            ultima,  {}};
    std::unique_ptr<batch::TFrmLote> lote;
    std::unique_ptr<VistaLote> vista;
};

TEST_F(VistaLoteTest, TheGridShowsTheRowsAndTheVisibleColumns) {
    QTableView* grade = vista->grade();
    EXPECT_EQ(grade->model()->rowCount(), 3);
    // Without a column map only the price columns are there besides the
    // ones that always are.
    EXPECT_EQ(titulos(), (QStringList{"Código",       "Cod Ref",      "Produto",      "Empresa",
                                      "Perc",         "Custo",        "Lucro",        "Calculado",
                                      "Preco1",       "Preco2",       "Preco3",       "Preco4",
                                      "Preco5",       "Preco6",       "Novo Preço 1", "NovoPreco2",
                                      "NovoPreco3",   "NovoPreco4",   "NovoPreco5",   "NovoPreco6",
                                      "Preço Mínimo", "Preço Mínimo2"}));
    // Row 1 holds 30.9 + 1, shown with two decimals and a comma.
    EXPECT_EQ(grade->model()->index(1, 9).data().toString(), QStringLiteral("31,90"));
    EXPECT_EQ(grade->columnWidth(2), 341);
    lote->OcultarColunas(false);
    // The price columns go, and Perc, Custo and Lucro with them; six columns remain.
    EXPECT_EQ(titulos(), (QStringList{"Código", "Cod Ref", "Produto", "Empresa", "Calculado",
                                      "Preço Mínimo2"}));
    vista->grab().save(QStringLiteral("lote.png"));
}

TEST_F(VistaLoteTest, TheFilterMenuFiltersTheGrid) {
    lote->usuarioEscolhe("pmFiltrar", "Não calculado");
    // The filter narrows what the grid shows. The remaining row is 1000102, and the button keeps
    // its own caption instead of taking over the chosen item.
    EXPECT_EQ(vista->grade()->model()->rowCount(), 1);
    EXPECT_EQ(vista->grade()->model()->index(0, 0).data().toString(), QStringLiteral("1000102"));
    EXPECT_EQ(qobject_cast<QPushButton*>(vista->widget("pmFiltrar"))->text(),
              QStringLiteral("Filtrar"));
}

TEST_F(VistaLoteTest, TirarTabelaIsAButtonWithItsMenuOnClickAndOnRightClick) {
    // The store set here is the one named in the confirmation question at the end.
    lote->DefinirLojaAtual("DORNAÇA");
    auto* botao = qobject_cast<QPushButton*>(vista->widget("pmTirarTabela"));
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->text(), QStringLiteral("Tirar Tabela"));
    EXPECT_TRUE(botao->isEnabled());
    QMenu* menu = botao->menu();
    ASSERT_NE(menu, nullptr);
    QStringList itens;
    for (QAction* a : menu->actions()) {
        itens << a->text();
    }
    EXPECT_EQ(itens, (QStringList{"TODAS", "50.000", "60.000", "70.000", "80.000", "90.000"}));

    // A right-click shows the same menu where the mouse is.
    QContextMenuEvent clique(QContextMenuEvent::Mouse, QPoint(5, 5),
                             botao->mapToGlobal(QPoint(5, 5)));
    // sendEvent delivers at once, which allows an event on the stack and means the menu is already
    // open on the next line.
    QApplication::sendEvent(botao, &clique);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    // A pick goes to the form, which asks first (No: nothing is removed).
    dialogos.respostas = {false};
    // Position 2 is 60.000, counting from TODAS at 0, and the question must name that table.
    menu->actions().at(2)->trigger();
    const auto perguntas = dialogos.doTipo("question");
    ASSERT_EQ(perguntas.size(), 1U);
    EXPECT_EQ(perguntas[0].texto,
              "Deseja remover estes produtos da tabela 60.000 na empresa DORNAÇA?");
}

TEST_F(VistaLoteTest, TheInsertPanelTakesTheKeysAndHidesWhenTheGridIsClicked) {
    QTest::mouseClick(vista->widget("btInserir"), Qt::LeftButton);
    EXPECT_TRUE(vista->widget("panInserir")->isVisible());
    EXPECT_EQ(lote->nomeDoFoco(), "eCodigo");
    auto* codigo = qobject_cast<QLineEdit*>(vista->widget("eCodigo"));
    QTest::keyClicks(codigo, "12a3");
    // The letter is refused and the digits around it are kept.
    EXPECT_EQ(codigo->text(), QStringLiteral("123"));
    vista->grab().save(QStringLiteral("lote_inserir.png"));
    // A table view receives its mouse events on the viewport, and visualRect gives coordinates
    // relative to it. Clicking the centre of row 2 also moves the form's cursor there.
    QTest::mouseClick(vista->grade()->viewport(), Qt::LeftButton, {},
                      vista->grade()->visualRect(vista->grade()->model()->index(2, 0)).center());
    EXPECT_FALSE(vista->widget("panInserir")->isVisible());
    EXPECT_EQ(lote->nomeDoFoco(), "DBGrid1");
    EXPECT_EQ(lote->cursor(), 2U);
}

TEST_F(VistaLoteTest, TheArrowKeysStepThePercentageAndStillWalkTheGrid) {
    auto* perc = qobject_cast<QLineEdit*>(vista->widget("ePerc"));
    QTest::mouseClick(perc, Qt::LeftButton);
    ASSERT_EQ(lote->nomeDoFoco(), "ePerc");
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(perc, Qt::Key_Up);
    }
    QTest::keyClick(perc, Qt::Key_Down);
    // Three steps up and one down end at 2, in the widget and in the model.
    EXPECT_EQ(perc->text(), QStringLiteral("2"));
    EXPECT_EQ(lote->c("ePerc").texto, "2");

    QTableView* grade = vista->grade();
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                      grade->visualRect(grade->model()->index(0, 0)).center());
    ASSERT_EQ(lote->nomeDoFoco(), "DBGrid1");
    // The same key now belongs to the grid: the cursor goes from row 0 to row 1 and the percentage
    // stays at 2.
    QTest::keyClick(grade, Qt::Key_Down);
    EXPECT_EQ(lote->cursor(), 1U);
    EXPECT_EQ(lote->c("ePerc").texto, "2");
}

TEST_F(VistaLoteTest, AnEditedCellGoesToTheListThroughTheForm) {
    auto* m = vista->grade()->model();
    // Text is read in the Brazilian format, with the dot for thousands and the comma for decimals,
    // so this becomes 1234.5.
    EXPECT_TRUE(m->setData(m->index(0, 9), QStringLiteral("1.234,5")));
    EXPECT_EQ(lote->csDados[0].real(C::Preco2), 1234.5);
    // Text that is not a number makes setData return false and leaves the earlier value in the
    // list.
    EXPECT_FALSE(m->setData(m->index(0, 9), QStringLiteral("doze")));
    EXPECT_EQ(lote->csDados[0].real(C::Preco2), 1234.5);
    EXPECT_FALSE(m->flags(m->index(0, 0)).testFlag(Qt::ItemIsEditable));  // Código
}

TEST(VistaConfigTest, ColumnLettersAreUpperCaseAndAtMostFour) {
    db::testing::TempFolder pasta;
    forms::testing::DialogosGravados dialogos;
    batch::TFormConfig config(dialogos, pasta.path() / "config_columns.ini");
    // The form is filled with an empty column map before the view is created on it.
    config.Preencher(batch::MapaColunas{});
    VistaConfig vista(config);
    vista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));
    vista.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&vista));
    // Typed keys go to the control the model has in focus, so the focus is set there rather than
    // on the widget.
    config.focar("eCodigo");
    QTest::keyClicks(vista.widget("eCodigo"), "abcde");
    // The fifth letter is refused, not shifted in: the first four stay.
    EXPECT_EQ(config.c("eCodigo").texto, "ABCD");
    EXPECT_EQ(qobject_cast<QLineEdit*>(vista.widget("eCodigo"))->text(), QStringLiteral("ABCD"));
    // These two combinations of price and table must come up disabled.
    EXPECT_FALSE(vista.widget("ePreco2_NORMAL")->isEnabled());
    EXPECT_FALSE(vista.widget("ePreco1_60000")->isEnabled());
    vista.grab().save(QStringLiteral("config.png"));
}

}  // namespace
}  // namespace zmv::ui

// The worksheet on screen: its keyboard as the clerk uses it, and a layout
// in which every field is there, beside its caption, out of the way of the
// others, in the price grid's rows and columns.
#include "ui/vista_planilha.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "worksheet/TFormPrincipal.h"
#include "worksheet/descritores.h"
#include "worksheet/tests/ambiente_de_teste.h"

namespace zmv::ui {
namespace {

using forms::Controle;
using forms::Tipo;

// Each test drives a real TFormPrincipal and the view built on it. Members are destroyed in
// reverse order, so amb, which the form is constructed from, outlives both pointers.
class VistaPlanilhaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        planilha = std::make_unique<worksheet::TFormPrincipal>(amb.ambiente);
        planilha->Criar();
        vista = std::make_unique<VistaPlanilha>(*planilha);
        // The layout tests measure at this size; the small-window test resizes again for itself.
        vista->resize(1366, 720);
        vista->show();
        // QApplication::focusWidget() is null until one of the program's windows is active, so
        // foco() would return an empty string without these two waits. A failed ASSERT here also
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vista.get()));
        vista->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(vista.get()));
    }
    void TearDown() override {
        // The view was constructed on a reference to the form, so it has to go first.
        vista.reset();
        planilha.reset();
    }

    QWidget* w(std::string_view nome) const { return vista->widget(nome); }
    // Gives nullptr when the widget is not a line edit, for instance a label or a button.
    QLineEdit* campo(std::string_view nome) const { return qobject_cast<QLineEdit*>(w(nome)); }
    std::string foco() const {
        QWidget* x = QApplication::focusWidget();
        return x == nullptr ? std::string() : x->objectName().toStdString();
    }
    // Where a widget is, in the view's coordinates.
    QRect onde(std::string_view nome) const {
        QWidget* x = w(nome);
        return QRect(x->mapTo(vista.get(), QPoint(0, 0)), x->size());
    }
    // Not every control has a caption, so the layout test asks the form whether one exists before
    // measuring it.
    bool temLegenda(const Controle& c) const {
        return planilha->existe(worksheet::NomeDaLegenda(c.nome));
    }

    worksheet::testing::AmbienteDeTeste amb;
    std::unique_ptr<worksheet::TFormPrincipal> planilha;
    std::unique_ptr<VistaPlanilha> vista;
};

TEST_F(VistaPlanilhaTest, TabEnterAndBackspaceWalkTheFieldsSkippingLockedOnes) {
    planilha->focar("eIPI_Entrada");
    EXPECT_EQ(foco(), "eIPI_Entrada");
    // The keys are sent to the widget, not to the form, so each step covers the whole way from the
    // Qt event to the model and back to the screen focus. The walk is eIPI_Entrada, eSubstituicao,
    // ePIS_Entrada, then back over the same two fields.
    QTest::keyClick(campo("eIPI_Entrada"), Qt::Key_Tab);  // vIPI_Entrada is locked
    EXPECT_EQ(planilha->nomeDoFoco(), "eSubstituicao");
    EXPECT_EQ(foco(), "eSubstituicao");
    QTest::keyClick(campo("eSubstituicao"), Qt::Key_Return);  // the numeric fields' Enter
    EXPECT_EQ(foco(), "ePIS_Entrada");
    QTest::keyClick(campo("ePIS_Entrada"), Qt::Key_Backspace);  // and Backspace
    EXPECT_EQ(foco(), "eSubstituicao");
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the test sends that pair.
    QTest::keyClick(campo("eSubstituicao"), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(foco(), "eIPI_Entrada");
}

TEST_F(VistaPlanilhaTest, TypingReachesTheFieldThroughTheWorksheetsKeyHandling) {
    planilha->focar("eNF");
    // The four characters arrive as separate key presses; the typed dot has to come out as the
    // decimal comma, both in the model and in the widget.
    QTest::keyClicks(campo("eNF"), "12.5");
    EXPECT_EQ(planilha->c("eNF").texto, "12,5");
    EXPECT_EQ(campo("eNF")->text(), "12,5");
    // Here the value goes through the form's own formatting: 1234.5 gains a thousands dot, a
    // decimal comma and a second decimal.
    planilha->escrever("eNF", 1234.5);  // and back: the model writes, the screen shows
    EXPECT_EQ(campo("eNF")->text(), "1.234,50");
}

TEST_F(VistaPlanilhaTest, F5AndEscReachTheFormWideKeysFromAnyField) {
    planilha->focar("eNF");
    // Set beforehand so that the effect of F5 can be seen.
    planilha->MarcaLote = true;
    QTest::keyClick(campo("eNF"), Qt::Key_F5);
    EXPECT_FALSE(planilha->MarcaLote);  // F5 clears it before anything else
    QTest::keyClick(campo("eNF"), Qt::Key_Escape);
    EXPECT_EQ(planilha->nomeDoFoco(), "eCodigo");
    EXPECT_EQ(foco(), "eCodigo");
}

TEST_F(VistaPlanilhaTest, LockedFieldsAreGreyAndReadOnlyTheOthersWhite) {
    const QColor cinza(kCinzaTravado, kCinzaTravado, kCinzaTravado);
    int travados = 0;
    for (const auto& c : planilha->controles()) {
        // Locked fields still count as editavel(), which is why the loop meets both kinds and can
        // compare their colours.
        if (!c->editavel()) {
            continue;
        }
        QLineEdit* e = campo(c->nome);
        ASSERT_NE(e, nullptr) << c->nome;
        EXPECT_EQ(e->isReadOnly(), c->travado) << c->nome;
        EXPECT_EQ(e->palette().color(QPalette::Base), c->travado ? cinza : QColor(Qt::white))
            << c->nome;
        travados += c->travado ? 1 : 0;
    }
    // Guards against a loop that passes because it met hardly any locked field.
    EXPECT_GT(travados, 20);
    EXPECT_EQ(vista->font().family(), "Arial");
    EXPECT_EQ(vista->font().pointSize(), 8);
    EXPECT_EQ(vista->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(VistaPlanilhaTest, EveryVisibleFieldIsOnScreenBesideItsCaptionAndOverlapsNoOther) {
    std::vector<const Controle*> vistos;
    for (const auto& c : planilha->controles()) {
        QWidget* x = w(c->nome);
        // Groups are left out because they contain other controls and would overlap them by
        // design.
        if (!x->isVisible() || c->tipo == Tipo::Grupo) {
            continue;
        }
        vistos.push_back(c.get());
        // At 1366 wide nothing needs the horizontal scroll bar.
        EXPECT_TRUE(vista->rect().contains(onde(c->nome))) << c->nome;
        EXPECT_GT(x->width(), 0) << c->nome;
        EXPECT_GT(x->height(), 0) << c->nome;
        if (temLegenda(*c)) {
            const QRect legenda = onde(worksheet::NomeDaLegenda(c->nome));
            const QRect proprio = onde(c->nome);
            // QRect::right() is left + width - 1: a caption at x = 10 that is 50 wide ends at 59,
            // so its field may not start before 59.
            EXPECT_LE(legenda.right(), proprio.left()) << c->nome;
            // Centres may differ by up to 3 pixels, since a caption and its field need not have
            // the same height.
            EXPECT_LE(std::abs(legenda.center().y() - proprio.center().y()), 3) << c->nome;
            // A label narrower than its size hint would cut its text; one pixel is allowed for
            // rounding.
            EXPECT_GE(legenda.width(), w(worksheet::NomeDaLegenda(c->nome))->sizeHint().width() - 1)
                << "caption cut: " << c->nome;
        }
    }
    EXPECT_GT(vistos.size(), 150u);
    // Each pair is compared once, j starting after i. Captions that are visible take part too, so
    // a field may not cover another field's caption either.
    for (std::size_t i = 0; i < vistos.size(); ++i) {
        for (std::size_t j = i + 1; j < vistos.size(); ++j) {
            EXPECT_FALSE(onde(vistos[i]->nome).intersects(onde(vistos[j]->nome)))
                << vistos[i]->nome << " / " << vistos[j]->nome;
        }
    }
}

TEST_F(VistaPlanilhaTest, ThePriceGridKeepsItsRowsAndColumns) {
    // Each row holds its caption at index 0 and its cells at 1 to 4. The last two rows end in
    // eDifBalcao1 and eDifBalcao2, which are held to their row but not to the column above.
    const std::vector<std::vector<std::string>> linhas = {
        {"lblLinha1", "VlCalculado1", "vlAtual1", "vlVardin1", "vlrFora1"},
        {"lblLinha2", "VlCalculado2", "vlAtual2", "vlVardin2", "vlrFora2"},
        {"lblLinha3", "VlCalculado3", "vlAtual3", "vlVardin3", "vlrFora3"},
        {"lblLinha4", "VlCalculado4", "vlAtual4", "vlVardin4", "vlrFora4"},
        {"lblLinha5", "VlBalcao5", "VlAtual5", "VlVardin5", "eDifBalcao1"},
        {"lblLinha6", "VlBalcao6", "VlAtual6", "VlVardin6", "eDifBalcao2"},
    };
    // Index 0 is a filler that keeps the headings on the same indexes as the cells; the loop
    // starts at k = 1 and does not look it up.
    const std::vector<std::string> colunas = {"", "lblColCalculado", "lblColAtual", "lblColVardin",
                                              "lblColFora"};
    for (std::size_t r = 0; r < linhas.size(); ++r) {
        for (std::size_t k = 1; k < linhas[r].size(); ++k) {
            const QRect x = onde(linhas[r][k]);
            // The first cell of the row is the reference for the vertical centre of the others.
            EXPECT_EQ(x.center().y(), onde(linhas[r][1]).center().y()) << linhas[r][k];
            EXPECT_LT(onde(linhas[r][k - 1]).right(), x.left()) << linhas[r][k];
            if (r > 0) {
                EXPECT_GT(x.top(), onde(linhas[r - 1][k]).bottom()) << linhas[r][k];
            }
            // Leaves out just k = 4 in rows r = 4 and 5, the two eDifBalcao cells, from the
            // alignment with the heading and the first row.
            if (k < 4 || r < 4) {
                EXPECT_EQ(x.left(), onde(linhas[0][k]).left()) << linhas[r][k];
                EXPECT_LT(onde(colunas[k]).bottom(), onde(linhas[0][k]).top());
                EXPECT_EQ(onde(colunas[k]).center().x(), x.center().x()) << colunas[k];
            }
        }
    }
}

TEST_F(VistaPlanilhaTest, TheGeneralFooterCoversTheBodyButNotTheCodeField) {
    planilha->mostrar("panCompras", true);
    QWidget* painel = w("panCompras");
    ASSERT_TRUE(painel->isVisible());
    // Runs the event loop briefly so that pending layout and painting are done before positions
    // are read.
    QTest::qWait(20);
    vista->grab().save(QStringLiteral("rodape_geral.png"));
    for (const char* coberto : {"eNF", "VlCalculado1", "eCusto", "Label32", "cb50000"}) {
        // The covered fields keep their geometry under the panel, so their centres are still good
        // probes. childAt() returns the topmost visible child there, which must be the panel or
        // something inside it.
        const QPoint meio = onde(coberto).center();
        QWidget* emCima = vista->childAt(meio);
        EXPECT_TRUE(emCima == painel || painel->isAncestorOf(emCima)) << coberto;
    }
    QWidget* codigo = vista->childAt(onde("eCodigo").center());
    EXPECT_EQ(codigo, w("eCodigo"));
    // Its five store blocks are there to scroll through.
    for (const worksheet::BlocoRodape& b : worksheet::BlocosRodape()) {
        // isVisible() stays true for a widget scrolled out of sight, so this checks that the block
        // is shown, not that it is within the current scroll position.
        EXPECT_TRUE(w(b.grupo)->isVisible()) << b.grupo;
        EXPECT_TRUE(painel->isAncestorOf(w(worksheet::NomeNoBloco("eVlr50", b))));
    }
    // Hiding the panel must give the same point back to the field beneath.
    planilha->mostrar("panCompras", false);
    EXPECT_EQ(vista->childAt(onde("eNF").center()), w("eNF"));
}

TEST_F(VistaPlanilhaTest, ASmallWindowScrollsTheFocusedFieldIntoView) {
    vista->resize(640, 360);
    QTest::qWait(20);
    // Direct children only, so that a scroll area nested deeper in the view is not picked up
    // instead.
    auto* rolagem = vista->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(rolagem, nullptr);
    for (const char* nome : {"VlBalcao6", "eFilial", "ePrecoMinimo", "eCodigo"}) {
        planilha->focar(nome);
        QWidget* x = w(nome);
        // The position is taken relative to the viewport, whose own rect starts at (0, 0); a field
        // scrolled out would have coordinates outside it.
        const QRect naJanela(x->mapTo(rolagem->viewport(), QPoint(0, 0)), x->size());
        EXPECT_TRUE(rolagem->viewport()->rect().contains(naJanela)) << nome;
    }
}

TEST_F(VistaPlanilhaTest, TheScreenshotShowsTheCaptionBandOnTheWhiteWorksheet) {
    planilha->definirTexto("FCaption", "Cálculo de Preços");
    planilha->MostrarStatus("Carregando produto...");
    planilha->definirTexto("Label8", "3 de 10");
    planilha->mostrar("eProgressBar", true);
    planilha->definirProgresso("eProgressBar", 3, 10);
    QTest::qWait(20);
    // The banner shows in the caption band, over none of the fields.
    EXPECT_TRUE(w("Panel1")->isVisible());
    EXPECT_LT(onde("Panel1").bottom(), onde("eCodigo").top());
    EXPECT_EQ(qobject_cast<QLabel*>(w("Panel1"))->text(), "Carregando produto...");
    const QImage imagem = vista->grab().toImage();
    ASSERT_FALSE(imagem.isNull());
    imagem.save(QStringLiteral("planilha.png"));
    // A point near the top left corner lies in the dark blue caption band.
    EXPECT_EQ(imagem.pixelColor(2, 2), QColor(0, 51, 102));
    const QRect vazio = onde("Grupo");
    // Three pixels left of the field there is no control, so the worksheet's white background must
    // show.
    EXPECT_EQ(imagem.pixelColor(vazio.left() - 3, vazio.center().y()), QColor(Qt::white));
    EXPECT_EQ(qobject_cast<QLabel*>(w("FCaption"))->text(), "Cálculo de Preços");
}

}  // namespace
}  // namespace zmv::ui

// The binding of a form model to Qt widgets, on a small form of every kind
// of control: input reaches the model through its entry points, and only
// what the model then holds shows on screen.
#include "ui/vista_formulario.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zmv::ui {
namespace {

using forms::Controle;
using forms::Formulario;
using forms::Tecla;
using forms::Tipo;

// Every control in one column; a group's controls inside the group.
class VistaSimples final : public VistaFormulario {
  public:
    // The second argument names one control to leave out of the layout, which lets a test provoke
    // the check for forgotten controls. Empty means that none is left out.
    explicit VistaSimples(Formulario& f, std::string esquecido = {})
        : VistaFormulario(f, nullptr), esquecido_(std::move(esquecido)) {
        // Building waits for this constructor's body because montar() is virtual and reads
        // esquecido_. During the base constructor neither the override nor the member would be
        // available.
        construir();
    }

  protected:
    void montar() override {
        auto* raiz = new QVBoxLayout(this);
        std::map<std::string, QVBoxLayout*> dentro;
        for (const auto& c : formulario().controles()) {
            if (c->nome == esquecido_) {
                continue;
            }
            // A group must come before its controls in the form: at() throws when the parent has
            // no layout yet. The fixture adds grp ahead of r1 and r2 for this reason.
            QVBoxLayout* destino = c->pai.empty() ? raiz : dentro.at(c->pai);
            destino->addWidget(widget(c->nome));
            if (c->tipo == Tipo::Grupo) {
                dentro[c->nome] = new QVBoxLayout(widget(c->nome));
            }
        }
    }

  private:
    std::string esquecido_;
};

// The defaults describe a control outside the tab order, placed directly in the form.
Controle controle(const char* nome, Tipo tipo, int ordemTab = -1, const char* pai = "") {
    Controle c;
    c.nome = nome;
    c.tipo = tipo;
    c.ordemTab = ordemTab;
    c.pai = pai;
    return c;
}

class VistaFormularioTest : public ::testing::Test {
  protected:
    VistaFormularioTest() {
        f.adicionar(controle("eA", Tipo::Texto, 1));
        // Locked from the start and with two decimals, so the tests can check refused typing, the
        // grey background and the formatting of 3.5 as 3,50.
        Controle travado = controle("eTravado", Tipo::Numero, 2);
        travado.travado = true;
        travado.casas = 2;
        f.adicionar(travado);
        f.adicionar(controle("eB", Tipo::Texto, 3));
        Controle lista = controle("lista", Tipo::Lista, 4);
        lista.itens = {"SIM", "NAO"};
        f.adicionar(lista);
        f.adicionar(controle("cx", Tipo::Caixa, 5));
        f.adicionar(controle("grp", Tipo::Grupo));
        f.adicionar(controle("r1", Tipo::Opcao, 6, "grp"));
        f.adicionar(controle("r2", Tipo::Opcao, 7, "grp"));
        f.adicionar(controle("bt", Tipo::Botao, 8));
        f.adicionar(controle("rotulo", Tipo::Rotulo));
        f.adicionar(controle("barra", Tipo::Progresso));
        // These controls log press, click and release separately, so a test can tell a mouse
        // click, which gives three entries, from a keyboard click, which gives one.
        for (const char* n : {"cx", "r1", "r2", "bt", "rotulo"}) {
            const std::string nome = n;
            forms::Eventos& ev = f.eventos(nome);
            // The name is captured by value because the handlers run long after the loop has
            // ended.
            ev.apertar = [this, nome] { vistos.push_back("apertar " + nome); };
            ev.clique = [this, nome] { vistos.push_back("clique " + nome); };
            ev.soltar = [this, nome] { vistos.push_back("soltar " + nome); };
        }
        // Logs the text the model holds when the event fires, so the entry also proves that the
        // model was updated before the handler ran.
        f.eventos("lista").mudou = [this] { vistos.push_back("escolheu " + f.c("lista").texto); };
        // The key is passed by reference, and what the handler leaves in it is what gets typed.
        f.eventos("eB").tecla = [](Tecla& t) {
            if (t.codigo == Tecla::Codigo::Caractere && t.caractere == ".") {
                t.caractere = ",";
            }
        };
        // The view comes after all controls are added, since montar() walks the form's list just
        // once.
        vista = std::make_unique<VistaSimples>(f);
        vista->resize(300, 500);
        vista->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(vista.get()));
        // Qt reports a focus widget for the application just while one of its windows is active,
        // so foco() would return an empty name without this wait.
        vista->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(vista.get()));
        // Common starting point: both the model's focus and the screen's are on eA.
        f.focar("eA");
    }

    // Fetches a control's widget as a given Qt class, so a test also checks that the kind of
    // control was mapped to the right widget.
    template <typename W>
    W* w(const char* nome) const {
        auto* x = qobject_cast<W*>(vista->widget(nome));
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    // Name of the widget that has Qt's focus, or empty when none has. Tests compare it with
    // nomeDoFoco() to see that screen and model agree.
    std::string foco() const {
        QWidget* x = QApplication::focusWidget();
        return x == nullptr ? std::string() : x->objectName().toStdString();
    }

    // Declared before the view so that it is destroyed after it; the view was built on this form.
    Formulario f{"TTeste"};
    std::vector<std::string> vistos;
    std::unique_ptr<VistaSimples> vista;
};

TEST_F(VistaFormularioTest, EveryControlHasAWidgetNamedAfterItAndAPlaceOnScreen) {
    for (const auto& c : f.controles()) {
        QWidget* x = vista->findChild<QWidget*>(QString::fromStdString(c->nome));
        ASSERT_NE(x, nullptr) << c->nome;
        EXPECT_EQ(x, vista->widget(c->nome));
    }
    // Being inside the group box is what makes the group's visibility apply to its options.
    EXPECT_TRUE(vista->widget("grp")->isAncestorOf(vista->widget("r1")));
    // A view that forgets a control does not come up with a hole in it.
    EXPECT_THROW(VistaSimples(f, "eB"), std::logic_error);
}

TEST_F(VistaFormularioTest, TypedKeysGoThroughTheModelAndTheWidgetShowsWhatItHolds) {
    QTest::keyClicks(w<QLineEdit>("eB"), "x");  // Qt focus is on eA: the model's focus decides
    EXPECT_EQ(f.c("eA").texto, "x");
    EXPECT_EQ(w<QLineEdit>("eA")->text(), "x");
    EXPECT_EQ(f.c("eB").texto, "");

    f.focar("eB");
    EXPECT_EQ(foco(), "eB");
    QTest::keyClicks(w<QLineEdit>("eB"), "12.5");
    EXPECT_EQ(f.c("eB").texto, "12,5");  // the field's key handler turned "." into ","
    EXPECT_EQ(w<QLineEdit>("eB")->text(), "12,5");
    // Backspace takes the last character from the model's text, and the widget is then expected to
    // match.
    QTest::keyClick(w<QLineEdit>("eB"), Qt::Key_Backspace);
    EXPECT_EQ(f.c("eB").texto, "12,");
    EXPECT_EQ(w<QLineEdit>("eB")->text(), "12,");
    // Keys the model does not know change nothing, not even on screen.
    QTest::keyClick(w<QLineEdit>("eB"), Qt::Key_Left);
    QTest::keyClick(w<QLineEdit>("eB"), Qt::Key_Delete);
    // A QLineEdit of its own accord would undo on Ctrl+Z and bring back text the model no longer
    // has.
    QTest::keyClick(w<QLineEdit>("eB"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.c("eB").texto, "12,");
    EXPECT_EQ(w<QLineEdit>("eB")->text(), "12,");
}

TEST_F(VistaFormularioTest, NothingIsTypedIntoALockedFieldOrWhileAnOperationRuns) {
    f.focar("eTravado");
    EXPECT_EQ(foco(), "eTravado");  // a locked field takes the focus...
    QTest::keyClicks(w<QLineEdit>("eTravado"), "55");
    EXPECT_EQ(f.c("eTravado").texto, "");  // ...but no typing
    EXPECT_EQ(w<QLineEdit>("eTravado")->text(), "");

    f.focar("eA");
    {
        // The form counts as busy for as long as this object lives. The checks come after the
        // block, so they also prove that the refused input is not applied later, once the form is
        // free again.
        Formulario::Ocupado op(f);
        QTest::keyClicks(w<QLineEdit>("eA"), "abc");
        QTest::mouseClick(w<QCheckBox>("cx"), Qt::LeftButton);
        // A click in another field must not move the focus either, neither in the model nor on
        // screen.
        QTest::mouseClick(w<QLineEdit>("eB"), Qt::LeftButton);
    }
    EXPECT_EQ(f.c("eA").texto, "");
    EXPECT_EQ(w<QLineEdit>("eA")->text(), "");
    EXPECT_FALSE(f.c("cx").marcado);
    EXPECT_FALSE(w<QCheckBox>("cx")->isChecked());
    EXPECT_EQ(f.nomeDoFoco(), "eA");
    EXPECT_EQ(foco(), "eA");
    EXPECT_TRUE(vistos.empty());
}

TEST_F(VistaFormularioTest, ModelChangesReachTheWidgets) {
    f.definirTexto("eA", "abc");
    EXPECT_EQ(w<QLineEdit>("eA")->text(), "abc");
    // A number is written with the field's two decimals and a decimal comma, so 3.5 becomes 3,50.
    // The lock stops typing, not writes made by the program.
    f.escrever("eTravado", 3.5);
    EXPECT_EQ(w<QLineEdit>("eTravado")->text(), "3,50");

    // A lock shows in two ways, read-only state and grey background, and both have to change
    // together in each direction.
    const QColor cinza(kCinzaTravado, kCinzaTravado, kCinzaTravado);
    EXPECT_TRUE(w<QLineEdit>("eTravado")->isReadOnly());
    EXPECT_EQ(w<QLineEdit>("eTravado")->palette().color(QPalette::Base), cinza);
    f.LiberarCampo("eTravado");
    EXPECT_FALSE(w<QLineEdit>("eTravado")->isReadOnly());
    EXPECT_EQ(w<QLineEdit>("eTravado")->palette().color(QPalette::Base), QColor(Qt::white));
    f.TravarCampo("eA");
    EXPECT_TRUE(w<QLineEdit>("eA")->isReadOnly());
    EXPECT_EQ(w<QLineEdit>("eA")->palette().color(QPalette::Base), cinza);

    f.habilitar("bt", false);
    EXPECT_FALSE(vista->widget("bt")->isEnabled());
    f.mostrar("grp", false);  // hiding a container hides what is in it
    EXPECT_FALSE(vista->widget("r1")->isVisible());
    f.mostrar("grp", true);
    EXPECT_TRUE(vista->widget("r1")->isVisible());
    f.mostrar("rotulo", false);
    EXPECT_FALSE(vista->widget("rotulo")->isVisible());

    f.definirTexto("rotulo", "Lucro: 12,0");
    f.definirCor("rotulo", forms::Cor::Vermelho);
    EXPECT_EQ(w<QLabel>("rotulo")->text(), "Lucro: 12,0");
    EXPECT_EQ(w<QLabel>("rotulo")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    f.definirTexto("bt", "Gravar (F5)");
    f.definirDica("bt", "Grava o cálculo");
    EXPECT_EQ(w<QPushButton>("bt")->text(), "Gravar (F5)");
    EXPECT_EQ(w<QPushButton>("bt")->toolTip(), "Grava o cálculo");
    f.definirTexto("grp", "Lojas");
    EXPECT_EQ(w<QGroupBox>("grp")->title(), "Lojas");

    // From here on values are set by the program, not by input, and the widgets must still follow.
    f.marcar("cx", true, false);
    EXPECT_TRUE(w<QCheckBox>("cx")->isChecked());
    f.selecionarItem("lista", 1, false);
    // Index 1 of SIM, NAO, counting from zero.
    EXPECT_EQ(w<QComboBox>("lista")->currentText(), "NAO");
    // The new items replace the old two, so the count is 3 and not 5.
    f.definirItens("lista", {"A", "B", "C"});
    EXPECT_EQ(w<QComboBox>("lista")->count(), 3);
    // An index of -1 stands for no selection, in the model as in QComboBox.
    f.selecionarItem("lista", -1, false);
    EXPECT_EQ(w<QComboBox>("lista")->currentIndex(), -1);
    // The position comes first and the maximum second: 3 of 8.
    f.definirProgresso("barra", 3, 8);
    EXPECT_EQ(w<QProgressBar>("barra")->maximum(), 8);
    EXPECT_EQ(w<QProgressBar>("barra")->value(), 3);
}

TEST_F(VistaFormularioTest, TheFocusFollowsTheModelBothWays) {
    // The model moves it: the screen follows, with the text selected so
    // that the next key replaces it.
    f.definirTexto("eB", "77");
    f.focar("eB");
    EXPECT_EQ(foco(), "eB");
    EXPECT_EQ(w<QLineEdit>("eB")->selectedText(), "77");
    QTest::keyClicks(w<QLineEdit>("eB"), "8");
    EXPECT_EQ(f.c("eB").texto, "8");

    // A click moves it through the model, leave and enter handlers included.
    std::vector<std::string> trocas;
    // Both handlers write to one list, so the comparison checks their order as well: leaving the
    // old field comes before entering the new one.
    f.eventos("eB").sair = [&] { trocas.push_back("sair eB"); };
    f.eventos("eA").entrar = [&] { trocas.push_back("entrar eA"); };
    QTest::mouseClick(w<QLineEdit>("eA"), Qt::LeftButton);
    EXPECT_EQ(f.nomeDoFoco(), "eA");
    EXPECT_EQ(foco(), "eA");
    EXPECT_EQ(trocas, (std::vector<std::string>{"sair eB", "entrar eA"}));

    // A leave handler that sends the focus elsewhere wins on screen too.
    f.eventos("eA").sair = [&] { f.focar("eTravado"); };
    // The click asks for eB, but leaving eA runs the handler that moves the focus to eTravado. The
    // screen must end there too, not on the field that was clicked.
    QTest::mouseClick(w<QLineEdit>("eB"), Qt::LeftButton);
    EXPECT_EQ(f.nomeDoFoco(), "eTravado");
    EXPECT_EQ(foco(), "eTravado");
}

TEST_F(VistaFormularioTest, TabAndShiftTabWalkTheModelsTabOrderSkippingLockedFields) {
    // By tab order the next field would be eTravado at 2. It is locked, so the step goes from eA
    // at 1 to eB at 3.
    QTest::keyClick(w<QLineEdit>("eA"), Qt::Key_Tab);
    EXPECT_EQ(f.nomeDoFoco(), "eB");
    EXPECT_EQ(foco(), "eB");
    QTest::keyClick(w<QLineEdit>("eB"), Qt::Key_Tab);
    EXPECT_EQ(foco(), "lista");
    // Qt reports Shift+Tab as its own key, Backtab. Two steps lead back from lista through eB to
    // eA, skipping the locked field in this direction as well.
    QTest::keyClick(w<QComboBox>("lista"), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(w<QLineEdit>("eB"), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(f.nomeDoFoco(), "eA");
    EXPECT_EQ(foco(), "eA");
}

TEST_F(VistaFormularioTest, AMouseClickPressesClicksAndReleasesThroughTheModel) {
    QTest::mouseClick(w<QCheckBox>("cx"), Qt::LeftButton);
    EXPECT_TRUE(f.c("cx").marcado);
    EXPECT_TRUE(w<QCheckBox>("cx")->isChecked());
    EXPECT_EQ(foco(), "cx");
    // Both options share the group grp, so choosing r2 must clear r1.
    QTest::mouseClick(w<QRadioButton>("r1"), Qt::LeftButton);
    QTest::mouseClick(w<QRadioButton>("r2"), Qt::LeftButton);
    EXPECT_FALSE(w<QRadioButton>("r1")->isChecked());  // excluded by the model
    EXPECT_TRUE(w<QRadioButton>("r2")->isChecked());
    QTest::mouseClick(w<QPushButton>("bt"), Qt::LeftButton);
    QTest::mouseClick(w<QLabel>("rotulo"), Qt::LeftButton);
    // Five controls were clicked and each gives press, click and release in that order, fifteen
    // entries with none doubled by Qt's own click handling.
    EXPECT_EQ(vistos,
              (std::vector<std::string>{"apertar cx", "clique cx", "soltar cx", "apertar r1",
                                        "clique r1", "soltar r1", "apertar r2", "clique r2",
                                        "soltar r2", "apertar bt", "clique bt", "soltar bt",
                                        "apertar rotulo", "clique rotulo", "soltar rotulo"}));
    EXPECT_EQ(foco(), "bt");  // a label takes no focus

    // A button the model disabled does nothing, whatever the screen does.
    vistos.clear();
    // The log is emptied first, so an empty list afterwards means that not even the press handler
    // ran.
    f.habilitar("bt", false);
    QTest::mouseClick(w<QPushButton>("bt"), Qt::LeftButton);
    EXPECT_TRUE(vistos.empty());
}

TEST_F(VistaFormularioTest, TheKeyboardClicksWithoutTheMouseHandlers) {
    f.focar("cx");
    // Space toggles the box through the model; a single click entry is expected, with no press or
    // release.
    QTest::keyClick(w<QCheckBox>("cx"), Qt::Key_Space);
    EXPECT_TRUE(f.c("cx").marcado);
    EXPECT_TRUE(w<QCheckBox>("cx")->isChecked());
    f.focar("r1");
    QTest::keyClick(w<QRadioButton>("r1"), Qt::Key_Space);
    QTest::keyClick(w<QRadioButton>("r1"), Qt::Key_Down);  // to the next one, ticking it
    EXPECT_EQ(f.nomeDoFoco(), "r2");
    EXPECT_EQ(foco(), "r2");
    EXPECT_FALSE(f.c("r1").marcado);
    EXPECT_TRUE(f.c("r2").marcado);
    // r2 is the last option of the group, so Down wraps to r1 and ticks it, which logs a second
    // click for r1.
    QTest::keyClick(w<QRadioButton>("r2"), Qt::Key_Down);  // and around
    EXPECT_EQ(f.nomeDoFoco(), "r1");
    EXPECT_EQ(vistos,
              (std::vector<std::string>{"clique cx", "clique r1", "clique r2", "clique r1"}));
}

TEST_F(VistaFormularioTest, AChoiceInAListIsTheModelsChoice) {
    f.focar("lista");
    QTest::keyClick(w<QComboBox>("lista"), Qt::Key_Down);
    EXPECT_EQ(f.c("lista").texto, "SIM");  // nothing was selected: the first item
    QTest::keyClick(w<QComboBox>("lista"), Qt::Key_Down);
    // The selection is already on the last item, so nothing changes and no event is raised. This
    // is why NAO appears once in the log although Down was pressed twice after SIM.
    QTest::keyClick(w<QComboBox>("lista"), Qt::Key_Down);  // already the last
    EXPECT_EQ(f.c("lista").texto, "NAO");
    EXPECT_EQ(w<QComboBox>("lista")->currentText(), "NAO");
    // A pick in the open list.
    emit w<QComboBox>("lista")->activated(0);
    EXPECT_EQ(f.c("lista").texto, "SIM");
    EXPECT_EQ(vistos, (std::vector<std::string>{"escolheu SIM", "escolheu NAO", "escolheu SIM"}));

    // Refused by the model: the screen goes back to what the model holds.
    f.habilitar("lista", true);
    {
        Formulario::Ocupado op(f);
        // setCurrentIndex changes the widget without emitting activated, so the signal is sent by
        // hand to imitate a user's pick. The widget shows NAO for a moment, and the view must put
        // it back to SIM once the busy model has refused.
        w<QComboBox>("lista")->setCurrentIndex(1);
        emit w<QComboBox>("lista")->activated(1);
    }
    EXPECT_EQ(f.c("lista").texto, "SIM");
    EXPECT_EQ(w<QComboBox>("lista")->currentText(), "SIM");
}

TEST_F(VistaFormularioTest, TheFormsKeysArriveFromAnyOfItsWidgets) {
    std::vector<std::string> previa;
    // The handler notes the focused control along with the key, which shows that the form sees its
    // keys from a text field and from a check box alike.
    f.definirPreviaDeTecla([&](Tecla& t) {
        if (t.codigo == Tecla::Codigo::F5) {
            previa.push_back("F5 em " + f.nomeDoFoco());
        } else if (t.codigo == Tecla::Codigo::Esc) {
            previa.push_back("Esc em " + f.nomeDoFoco());
            f.focar("eB");
        }
    });
    QTest::keyClick(w<QLineEdit>("eA"), Qt::Key_F5);
    f.focar("cx");
    QTest::keyClick(w<QCheckBox>("cx"), Qt::Key_F5);
    // The entry is written before the handler moves the focus, so it reads cx while the screen
    // ends on eB.
    QTest::keyClick(w<QCheckBox>("cx"), Qt::Key_Escape);
    EXPECT_EQ(previa, (std::vector<std::string>{"F5 em eA", "F5 em cx", "Esc em cx"}));
    EXPECT_EQ(foco(), "eB");
}

}  // namespace
}  // namespace zmv::ui

// Mouse clicks and their keyboard counterpart: which handlers run, in which
// order, and what state each of them sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/formulario.h"

namespace zmv::forms {
namespace {

// Each test starts with the focus on eA, which has no recording handlers, so an entry naming
// another control in its focus part proves that the focus moved before that handler ran.
class AcionarTest : public ::testing::Test {
  protected:
    AcionarTest() {
        declarar("eA", Tipo::Texto, "");
        declarar("cx", Tipo::Caixa, "");
        declarar("r1", Tipo::Opcao, "grp");
        declarar("r2", Tipo::Opcao, "grp");
        declarar("bt", Tipo::Botao, "");
        declarar("grp", Tipo::Grupo, "");
        for (const char* n : {"cx", "r1", "r2", "bt"}) {
            // The handlers run long after this loop ends, so each lambda keeps its own copy of the
            // name.
            const std::string nome = n;
            Eventos& ev = f.eventos(nome);
            ev.apertar = [this, nome] { registrar("apertar", nome); };
            ev.clique = [this, nome] { registrar("clique", nome); };
            ev.soltar = [this, nome] { registrar("soltar", nome); };
        }
        f.focar("eA");
    }

    void declarar(const char* nome, Tipo tipo, const char* pai) {
        Controle c;
        c.nome = nome;
        c.tipo = tipo;
        c.pai = pai;
        f.adicionar(c);
    }
    // What a handler saw: its event, the control, whether the control was
    // ticked and which control had the focus.
    void registrar(const std::string& evento, const std::string& nome) {
        // The text is built while the handler runs, so it freezes the state of that moment: an
        // unticked r2 gives "apertar r2 foco r2", a ticked one "clique r2 marcado foco r2".
        vistos.push_back(evento + " " + nome + (f.c(nome).marcado ? " marcado" : "") + " foco " +
                         f.nomeDoFoco());
    }

    Formulario f{"T"};
    std::vector<std::string> vistos;
};

TEST_F(AcionarTest, AMouseClickPressesClicksAndReleasesWithTheNewStateSeenOnRelease) {
    ASSERT_TRUE(f.usuarioClica("r2"));
    // The tick falls between press and click: the press handler still sees r2 unticked, though the
    // focus is already there.
    EXPECT_EQ(vistos, (std::vector<std::string>{"apertar r2 foco r2", "clique r2 marcado foco r2",
                                                "soltar r2 marcado foco r2"}));
    vistos.clear();
    ASSERT_TRUE(f.usuarioClica("cx"));
    ASSERT_TRUE(f.usuarioClica("bt"));
    EXPECT_EQ(vistos, (std::vector<std::string>{"apertar cx foco cx", "clique cx marcado foco cx",
                                                "soltar cx marcado foco cx", "apertar bt foco bt",
                                                "clique bt foco bt", "soltar bt foco bt"}));
}

TEST_F(AcionarTest, TheKeyboardClicksWithoutPressOrRelease) {
    ASSERT_TRUE(f.usuarioAciona("r1"));
    ASSERT_TRUE(f.usuarioAciona("r2"));
    ASSERT_TRUE(f.usuarioAciona("cx"));
    ASSERT_TRUE(f.usuarioAciona("bt"));
    // Ticking r2 unticks r1 silently: r1 gets no second click entry, so four calls leave four
    // entries.
    EXPECT_EQ(vistos,
              (std::vector<std::string>{"clique r1 marcado foco r1", "clique r2 marcado foco r2",
                                        "clique cx marcado foco cx", "clique bt foco bt"}));
    EXPECT_FALSE(f.c("r1").marcado);
    EXPECT_TRUE(f.c("r2").marcado);
}

TEST_F(AcionarTest, TheKeyboardIsRefusedWhereTheMouseIs) {
    f.habilitar("bt", false);
    f.mostrar("grp", false);
    EXPECT_FALSE(f.usuarioAciona("bt"));
    EXPECT_FALSE(f.usuarioAciona("r1"));  // inside a hidden group
    {
        // Nothing but the guard can refuse cx, which is enabled and visible; the braces end the
        // guard before the checks below.
        Formulario::Ocupado op(f);
        EXPECT_FALSE(f.usuarioAciona("cx"));
    }
    EXPECT_TRUE(vistos.empty());
    EXPECT_FALSE(f.c("cx").marcado);
    // A refusal comes before any focus move, so eA keeps the focus through all three attempts.
    EXPECT_EQ(f.nomeDoFoco(), "eA");
}

TEST_F(AcionarTest, AStopButtonTakesAClickWhileAnOperationRunsAndLeavesTheFocusAlone) {
    Controle parar;
    parar.nome = "btParar";
    parar.tipo = Tipo::Botao;
    parar.atendeOcupado = true;
    f.adicionar(parar);
    Eventos& ev = f.eventos("btParar");
    ev.apertar = [this] { registrar("apertar", "btParar"); };
    ev.clique = [this] { registrar("clique", "btParar"); };
    ev.soltar = [this] { registrar("soltar", "btParar"); };
    {
        Formulario::Ocupado op(f);
        EXPECT_FALSE(f.usuarioClica("bt"));
        EXPECT_TRUE(f.usuarioClica("btParar"));
    }
    // No operation runs by now, yet the focus still stays on eA: that depends on the button's
    // declaration, not on the form being busy.
    ASSERT_TRUE(f.usuarioAciona("btParar"));
    // Disabling outranks atendeOcupado. The refused click adds no entry, so the list holds three
    // from the mouse and one from the keyboard.
    f.habilitar("btParar", false);
    EXPECT_FALSE(f.usuarioClica("btParar"));
    EXPECT_EQ(vistos,
              (std::vector<std::string>{"apertar btParar foco eA", "clique btParar foco eA",
                                        "soltar btParar foco eA", "clique btParar foco eA"}));
}

}  // namespace
}  // namespace zmv::forms

/*
 * Drives the form model without a view, through the same calls that views and behaviour use, and
 * checks the resulting text, focus and handler runs. The shared fixture holds numeric fields that
 * differ in whether they can take the focus, and logs enter and leave handlers in one string, so
 * the order of a focus move can be compared whole. Tests that need other controls add them or
 * build their own form. Numeric formatting, edit tracking and the digit limit are checked from
 * tables, one row for each situation.
 */
#include "forms/formulario.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace zmv::forms {
namespace {

// Thousands separators go only with two decimals: 1234.5 shows as "1.234,50" in such a field,
// while fields of 0 or 4 decimals are declared without them.
Controle campo(std::string nome, int tab, int casas = 2) {
    Controle c;
    c.nome = std::move(nome);
    c.tipo = Tipo::Numero;
    c.casas = casas;
    c.milhar = casas == 2;
    c.ordemTab = tab;
    return c;
}

// Only eA, eB and eC are tab stops; the three fields between them are each blocked for a different
// reason: locked, disabled, or inside a hidden group. The log gets "+name" on entering a field and
// "-name" on leaving it.
class FormularioTest : public ::testing::Test {
  protected:
    FormularioTest() : f("Teste") {
        f.adicionar(campo("eA", 0));
        f.adicionar(campo("eTravado", 1)).travado = true;
        f.adicionar(campo("eDesabilitado", 2)).habilitado = false;
        Controle grupo;
        grupo.nome = "grupo";
        grupo.tipo = Tipo::Grupo;
        grupo.visivel = false;
        f.adicionar(grupo);
        // The field's own visibility is left alone, so only its parent can make it hidden.
        f.adicionar(campo("eNoGrupoOculto", 3)).pai = "grupo";
        f.adicionar(campo("eB", 4));
        f.adicionar(campo("eC", 5, 4));
        for (const char* n : {"eA", "eTravado", "eB", "eC"}) {
            f.eventos(n).entrar = [this, n] { log += std::string("+") + n; };
            f.eventos(n).sair = [this, n] { log += std::string("-") + n; };
        }
    }
    Formulario f;
    std::string log;
};

TEST_F(FormularioTest, TabSkipsLockedDisabledAndHiddenAndWraps) {
    f.focar("eA");
    // Drops the "+eA" that the starting focus wrote, so the log holds only the moves made by keys.
    log.clear();
    f.usuarioTecla(Tecla::de(Tecla::Codigo::Tab));
    EXPECT_EQ(f.nomeDoFoco(), "eB");
    f.usuarioTecla(Tecla::de(Tecla::Codigo::Tab));
    EXPECT_EQ(f.nomeDoFoco(), "eC");
    f.usuarioTecla(Tecla::de(Tecla::Codigo::Tab));
    EXPECT_EQ(f.nomeDoFoco(), "eA");
    f.usuarioTecla(Tecla::de(Tecla::Codigo::ShiftTab));
    EXPECT_EQ(f.nomeDoFoco(), "eC");
    // Three Tabs go eA, eB, eC and wrap to eA, then ShiftTab wraps back to eC. In each step the
    // leave entry precedes the enter entry.
    EXPECT_EQ(log, "-eA+eB-eB+eC-eC+eA-eA+eC");
}

TEST_F(FormularioTest, ClickFocusReachesLockedButNotDisabledOrHidden) {
    f.focar("eA");
    // Tab passes over this field, but a direct focus by the person reaches it: locked means
    // read-only, not unreachable.
    EXPECT_TRUE(f.usuarioFoca("eTravado"));
    EXPECT_EQ(f.nomeDoFoco(), "eTravado");
    EXPECT_FALSE(f.usuarioFoca("eDesabilitado"));
    EXPECT_FALSE(f.usuarioFoca("eNoGrupoOculto"));
    EXPECT_EQ(f.nomeDoFoco(), "eTravado");
    // Typing into the locked field types nothing.
    EXPECT_FALSE(f.usuarioDigita("12"));
    EXPECT_EQ(f.c("eTravado").texto, "");
}

TEST_F(FormularioTest, LeaveHandlerThatMovesTheFocusWins) {
    // This replaces the fixture's leave handler, so it has to write its own "-eA" to keep the log
    // comparable.
    f.eventos("eA").sair = [this] {
        log += "-eA";
        f.focar("eC");
    };
    f.focar("eA");
    log.clear();
    f.focar("eB");
    EXPECT_EQ(f.nomeDoFoco(), "eC");
    // The inner move to eC happens while eA is still being left. A single "-eA" shows that the
    // leave handler is not run again for the inner move, which would otherwise recurse; the
    // missing "+eB" shows that the outer move gives up.
    EXPECT_EQ(log, "-eA+eC");
}

struct CasoNumero {
    const char* campo;
    double escrito;
    const char* texto;
    double lido;
};

TEST_F(FormularioTest, NumericFieldsRoundOnWriteAndReadTheTextBack) {
    // 0.125 is exact in binary, a true half, and rounds away from zero to 0,13. The double nearest
    // to 2.675 lies slightly below it, so it gives 2,67 and not 2,68. A small negative that rounds
    // to zero shows no minus sign.
    const CasoNumero casos[] = {
        {"eA", 0.125, "0,13", 0.13},        {"eA", 2.675, "2,67", 2.67},
        {"eA", 1234.5, "1.234,50", 1234.5}, {"eA", -0.004, "0,00", 0.0},
        {"eC", 1.23456, "1,2346", 1.2346},
    };
    for (const auto& caso : casos) {
        f.escrever(caso.campo, caso.escrito);
        EXPECT_EQ(f.c(caso.campo).texto, caso.texto) << caso.escrito;
        // The comparison is exact, with no tolerance: reading must give the same double as the
        // literal in the table, not the value written before rounding.
        EXPECT_EQ(f.ler(caso.campo), caso.lido) << caso.escrito;
    }
    // definirTexto puts the text in as it stands, so these rows test reading alone: dots are
    // skipped as thousands separators, a trailing comma is harmless, and a lone sign, empty text
    // or letters read as 0.
    for (const char* texto : {"1.234,5", "-", "12,", "", "abc"}) {
        f.definirTexto("eA", texto);
        const double esperado = std::string(texto) == "1.234,5" ? 1234.5
                                : std::string(texto) == "12,"   ? 12.0
                                                                : 0.0;
        EXPECT_EQ(f.ler("eA"), esperado) << texto;
    }
}

TEST_F(FormularioTest, TypingReplacesTheSelectedTextThenAppends) {
    f.escrever("eA", 5);
    f.focar("eA");
    // The field shows "5,00" at this point; usuarioDigita selects that text first, so the digits
    // replace it. The single keys below have no such selection and work at the end of the text.
    f.usuarioDigita("100");
    EXPECT_EQ(f.c("eA").texto, "100");  // stays as typed until written
    f.usuarioTecla(Tecla::letra("5"));
    EXPECT_EQ(f.c("eA").texto, "1005");
    f.usuarioTecla(Tecla::de(Tecla::Codigo::Backspace));
    EXPECT_EQ(f.c("eA").texto, "100");
}

// Whether the focused control holds an edit of the person's that its leave
// handler has not seen: typing or erasing sets it, the program's writes do
// not, and a focus move starts it over.
TEST_F(FormularioTest, AnEditCountsUntilTheFocusMoves) {
    struct Caso {
        const char* nome;
        std::function<void()> fazer;
        bool editado;
    };
    // The rows run in order on one form and the text in eA carries over: the erasing row finds the
    // 7 typed by the row before it.
    const Caso casos[] = {
        {"only focused", [] {}, false},
        {"a key typed", [this] { f.usuarioTecla(Tecla::letra("7")); }, true},
        {"a character erased", [this] { f.usuarioTecla(Tecla::de(Tecla::Codigo::Backspace)); },
         true},
        {"written by the program", [this] { f.escrever("eA", 9); }, false},
        {"typed, then left and entered again",
         [this] {
             f.usuarioDigita("12");
             f.focar("eB");
             f.focar("eA");
         },
         false},
        {"typed into another control, then focused here",
         [this] {
             f.focar("eB");
             f.usuarioDigita("12");
             f.focar("eA");
         },
         false},
        {"a key the preview took",
         [this] {
             // A consumed key never gets to the typing step, so pressing it does not count as an
             // edit.
             f.definirPreviaDeTecla([](Tecla& t) { t.consumida = true; });
             f.usuarioTecla(Tecla::letra("7"));
         },
         false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Removes a preview an earlier row may have installed, which would swallow the keys of the
        // rows after it.
        f.definirPreviaDeTecla(nullptr);
        // Passing through eC makes the next call a real focus move whatever the last row left
        // focused, so the edit flag starts out false.
        f.focar("eC");
        f.focar("eA");
        caso.fazer();
        EXPECT_EQ(f.editadoNoFoco(), caso.editado);
    }
}

TEST_F(FormularioTest, KeyPreviewAndControlHandlerComeBeforeTheDefault) {
    std::string ordem;
    f.definirPreviaDeTecla([&](Tecla& t) {
        ordem += "form;";
        if (t.codigo == Tecla::Codigo::Esc) {
            t.consumida = true;
        }
    });
    f.eventos("eA").tecla = [&](Tecla& t) {
        ordem += "campo;";
        // The key is passed by reference, so changing it here changes what the default action
        // types: "1.5" arrives as "1,5".
        if (t.caractere == ".") {
            t.caractere = ",";
        }
    };
    f.focar("eA");
    f.usuarioDigita("1.5");
    EXPECT_EQ(f.c("eA").texto, "1,5");
    ordem.clear();
    f.usuarioTecla(Tecla::de(Tecla::Codigo::Esc));
    // The preview consumed Esc, so the field's own handler is not reached and adds no "campo;".
    EXPECT_EQ(ordem, "form;");
}

TEST_F(FormularioTest, InputIsIgnoredWhileAnOperationRuns) {
    f.focar("eA");
    int cliques = 0;
    Controle b;
    b.nome = "bt";
    b.tipo = Tipo::Botao;
    f.adicionar(b);
    f.eventos("bt").clique = [&] { ++cliques; };
    {
        Formulario::Ocupado op(f);
        EXPECT_FALSE(f.usuarioClica("bt"));
        EXPECT_FALSE(f.usuarioDigita("9"));
        EXPECT_FALSE(f.usuarioFoca("eB"));
    }
    EXPECT_EQ(cliques, 0);
    EXPECT_EQ(f.c("eA").texto, "");
    // The same click works once the guard is gone, which proves that the zero above came from the
    // guard and not from an unconnected handler.
    EXPECT_TRUE(f.usuarioClica("bt"));
    EXPECT_EQ(cliques, 1);
}

TEST_F(FormularioTest, ExceptionsFromHandlersReachTheErrorHandler) {
    std::string visto;
    // An exception_ptr cannot be inspected directly; rethrowing it inside the try gives access to
    // its message.
    f.definirTratadorDeErro([&](const std::exception_ptr& e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            visto = ex.what();
        }
    });
    f.eventos("eB").entrar = [] { throw std::runtime_error("falhou ao entrar"); };
    f.focar("eA");
    // The call still returns true: the focus request was accepted, and the failure of the enter
    // handler is reported only through the error handler.
    EXPECT_TRUE(f.usuarioFoca("eB"));
    EXPECT_EQ(visto, "falhou ao entrar");
}

// Both radio buttons have an empty parent name, and sharing it is enough to make them one group;
// no group control is needed.
TEST(FormularioOpcoes, RadioButtonsOfOneGroupExcludeEachOtherAndCheckBoxesToggle) {
    Formulario f("T");
    for (const char* n : {"r1", "r2"}) {
        Controle r;
        r.nome = n;
        r.tipo = Tipo::Opcao;
        r.pai = "";
        f.adicionar(r);
    }
    Controle cx;
    cx.nome = "cx";
    cx.tipo = Tipo::Caixa;
    f.adicionar(cx);
    int cliquesCaixa = 0;
    f.eventos("cx").clique = [&] { ++cliquesCaixa; };
    f.usuarioClica("r1");
    f.usuarioClica("r2");
    EXPECT_FALSE(f.c("r1").marcado);
    EXPECT_TRUE(f.c("r2").marcado);
    f.usuarioClica("cx");
    f.usuarioClica("cx");
    EXPECT_FALSE(f.c("cx").marcado);
    EXPECT_EQ(cliquesCaixa, 2);
    // Ticking from the program runs the click handler too, unless told not to.
    f.marcar("cx", true);
    f.marcar("cx", false, false);
    // Two user clicks left the box unticked, so ticking it is a change and brings the count to
    // three. Unticking is a change too, but its last argument keeps the handler from running.
    EXPECT_EQ(cliquesCaixa, 3);
}

// Typing into a numeric field stops where the field would show more than
// 15 significant digits, what a double shows exactly, with its decimals: a
// money field (two decimals) takes 13 integer digits. The key past them is
// refused and the form's refusal handler runs (the forms beep there).
// Leading zeros do not count; decimals typed past the field's do.
struct Digitacao {
    // Becomes part of the test's name in googletest, so it must be unique and hold no spaces or
    // punctuation.
    const char* nome;
    int casas;
    std::string antes;  // the field's text before; selected when empty
    std::string digitado;
    std::string depois;
    int recusadas;
};

class LimiteDeDigitosTest : public ::testing::TestWithParam<Digitacao> {};

TEST_P(LimiteDeDigitosTest, ATeclaAlemDoLimiteERecusada) {
    const Digitacao& d = GetParam();
    Formulario f("Teste");
    f.adicionar(campo("eCampo", 0, d.casas));
    int recusadas = 0;
    f.definirAoRecusarTecla([&] { ++recusadas; });
    f.focar("eCampo");
    // usuarioDigita would replace the existing text, so rows that start from a full field send
    // single keys, which add to its end.
    if (d.antes.empty()) {
        f.usuarioDigita(d.digitado);
    } else {
        f.definirTexto("eCampo", d.antes);
        for (const char ch : d.digitado) {
            f.usuarioTecla(Tecla::letra(std::string(1, ch)));
        }
    }
    EXPECT_EQ(f.c("eCampo").texto, d.depois);
    EXPECT_EQ(recusadas, d.recusadas);
    // What the field then shows once written has 15 digits at most.
    f.escrever("eCampo", f.ler("eCampo"));
    EXPECT_LE(digitosSignificativos(f.c("eCampo").texto), kMaximoDigitosSignificativos)
        << f.c("eCampo").texto;
}

// The limit leaves 15 minus the field's decimals for integer digits. With two decimals, 20 nines
// keep 13 and refuse 7, and a 1 with 308 zeros is 309 keys, of which 13 stay and 296 are refused.
// With four decimals the twelfth digit is refused. Thirteen nines with ",99" fill the field, so a
// third decimal would be the sixteenth digit. "0,0000123" counts as three digits, since zeros
// before the first other digit do not count. A sign is not a digit, so even a full field takes it.
INSTANTIATE_TEST_SUITE_P(
    Casos, LimiteDeDigitosTest,
    ::testing::Values(
        Digitacao{"InteiroTomaQuinze", 0, "", std::string(15, '9'), std::string(15, '9'), 0},
        Digitacao{"InteiroRecusaODecimoSexto", 0, "", std::string(16, '9'), std::string(15, '9'),
                  1},
        Digitacao{"DinheiroTomaTreze", 2, "", std::string(13, '9'), std::string(13, '9'), 0},
        Digitacao{"VinteNovesNoDinheiroParamEmTreze", 2, "", std::string(20, '9'),
                  std::string(13, '9'), 7},
        Digitacao{"QuatrocentosNovesParamEmTreze", 2, "", std::string(400, '9'),
                  std::string(13, '9'), 387},
        Digitacao{"UmSeguidoDe308Zeros", 2, "", "1" + std::string(308, '0'),
                  "1" + std::string(12, '0'), 296},
        Digitacao{"ValorDeQuatroCasasTomaOnze", 4, "", std::string(12, '8'), std::string(11, '8'),
                  1},
        Digitacao{"DecimaisDoCampoCabem", 2, "", "9999999999999,99", "9999999999999,99", 0},
        Digitacao{"DecimaisAlemDosDoCampoContam", 2, "", "9999999999999,999", "9999999999999,99",
                  1},
        Digitacao{"ZerosAEsquerdaNaoContam", 0, "", "000" + std::string(15, '7'),
                  "000" + std::string(15, '7'), 0},
        Digitacao{"ZerosDepoisDaVirgulaAntesDoPrimeiroDigito", 4, "", "0,0000123", "0,0000123", 0},
        Digitacao{"PontosEVirgulaNaoSaoDigitos", 2, "", "12.345.678.901,23", "12.345.678.901,23",
                  0},
        Digitacao{"LetrasNaoSaoDigitos", 2, "", "1e308", "1e308", 0},
        Digitacao{"NoFimDeUmTextoCheio", 0, std::string(15, '5'), "12", std::string(15, '5'), 2},
        Digitacao{"UmTextoCheioAindaTomaUmSinal", 0, std::string(15, '5'), "-",
                  std::string(15, '5') + "-", 0}),
    [](const auto& i) { return std::string(i.param.nome); });

// The limit belongs to numeric fields only: forty nines, far past 15, stay in a text field and the
// refusal handler is not called.
TEST(LimiteDeDigitos, CamposDeTextoNaoTemLimite) {
    Formulario f("Teste");
    Controle c;
    c.nome = "eTexto";
    c.tipo = Tipo::Texto;
    f.adicionar(c);
    int recusadas = 0;
    f.definirAoRecusarTecla([&] { ++recusadas; });
    f.focar("eTexto");
    f.usuarioDigita(std::string(40, '9'));
    EXPECT_EQ(f.c("eTexto").texto, std::string(40, '9'));
    EXPECT_EQ(recusadas, 0);
}

}  // namespace
}  // namespace zmv::forms

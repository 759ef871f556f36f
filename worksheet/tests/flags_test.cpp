// The product flags: the Flags dialog, the two promotion fields, the
// automatic-calculation switch and the batch writers, against real embedded
// databases; the dialog's key rules without one.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "schema/flags.h"
#include "schema/produtos.h"
#include "schema/promocoes.h"
#include "worksheet/TFormFlags.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/tests/familia_promocional.h"

namespace zmv::worksheet {
namespace {

using testing::FamiliaPromocional;
using testing::linha;
using testing::t;
using C = forms::Tecla::Codigo;

// ---- the dialog's keys ------------------------------------------------------------

struct Digitacao {
    // nome becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits and underscores. digitado is what is typed into the field and fica the text that must
    // remain there.
    const char* nome;
    const char* digitado;
    const char* fica;
};

class TeclasFlagTest : public ::testing::TestWithParam<Digitacao> {};

TEST_P(TeclasFlagTest, OnlyThreeDigitsAreTyped) {
    TFormFlags d;
    // Shown with empty values, the dialog starts its flags at 0, so eFlag3 holds "0" before
    // anything is typed. That is why the case with letters alone expects "0" and not an empty
    // text.
    d.Mostrar({});
    ASSERT_TRUE(d.usuarioFoca("eFlag3"));
    ASSERT_TRUE(d.usuarioDigita(GetParam().digitado));
    EXPECT_EQ(d.c("eFlag3").texto, GetParam().fica);
}

// Refused characters are skipped one at a time and the typing goes on: "1a2.b3" leaves 123. From
// the fourth digit on nothing more enters, so 12345 leaves 123. The first accepted digit replaces
// the initial "0": "-5" leaves 5, not 05.
INSTANTIATE_TEST_SUITE_P(Casos, TeclasFlagTest,
                         ::testing::Values(Digitacao{"letters", "ab", "0"},
                                           Digitacao{"five_digits", "12345", "123"},
                                           Digitacao{"mixed", "1a2.b3", "123"},
                                           Digitacao{"accent", "é7", "7"},
                                           Digitacao{"minus", "-5", "5"}),
                         [](const auto& i) { return std::string(i.param.nome); });

// Walks the dialog once from eFlag1 to its second button with a single form, so each step starts
// from the focus and the text the step before it left.
TEST(TFormFlagsTest, EnterMovesOnBackspaceDeletesOtherKeysAreDropped) {
    TFormFlags d;
    d.Mostrar({{1, 2, 3, 4, 5, 6}, "C"});
    EXPECT_EQ(d.titulo(), "Flags");
    EXPECT_EQ(d.nomeDoFoco(), "eFlag1");
    // Typing replaces the 1 that the field showed on entry, giving 42; Backspace then takes one
    // digit and leaves 4. Esc must neither empty the field nor bring the 1 back.
    ASSERT_TRUE(d.usuarioDigita("42"));
    ASSERT_TRUE(d.usuarioTecla(forms::Tecla::de(C::Backspace)));
    EXPECT_EQ(d.c("eFlag1").texto, "4");
    ASSERT_TRUE(d.usuarioTecla(forms::Tecla::de(C::Esc)));
    EXPECT_EQ(d.c("eFlag1").texto, "4");
    const char* ordem[] = {"eFlag2", "eFlag3", "eFlag4", "eFlag5", "eFlag6", "eFlagAbc", "btOk"};
    // The first Enter is pressed in eFlag1 and the seventh in eFlagAbc, which puts the focus on
    // btOk without pressing it.
    for (const char* proximo : ordem) {
        ASSERT_TRUE(d.usuarioTecla(forms::Tecla::de(C::Enter)));
        EXPECT_EQ(d.nomeDoFoco(), proximo);
    }
    ASSERT_TRUE(d.usuarioTecla(forms::Tecla::de(C::Tab)));
    EXPECT_EQ(d.nomeDoFoco(), "Button2");
    // The list: an empty entry, then A to Z.
    const auto& itens = d.c("eFlagAbc").itens;
    // One empty entry and 26 letters. The empty one stands first, so A has index 1 and a product
    // without a class still has an entry to select.
    ASSERT_EQ(itens.size(), 27u);
    EXPECT_EQ(itens.front(), "");
    EXPECT_EQ(itens[1], "A");
    EXPECT_EQ(itens.back(), "Z");
    EXPECT_EQ(d.c("eFlagAbc").texto, "C");
    // Digitados reads the fields as they stand: the edited flag1 comes back as 4, the five others
    // and the class as Mostrar received them.
    const ProdutoCarregado::Flags lidos = d.Digitados();
    EXPECT_EQ(lidos.valores, (std::array<std::int64_t, 6>{4, 2, 3, 4, 5, 6}));
    EXPECT_EQ(lidos.abc, "C");
}

// ---- the worksheet's editors -------------------------------------------------------

class FlagsTest : public FamiliaPromocional {
  protected:
    // Reads through a connection of its own, not through conexao. The check therefore sees what
    // the store database holds, adds nothing to conexao.statementsRun() and cannot use up a
    // failure armed with failStatement.
    std::optional<db::Row> promocao() {
        auto c = loja.connect();
        return schema::flags::promocao(*c, 1000101);
    }
    // The row of family 1000101 must exist, because the result is used without a test; the fixture
    // inserts it. A NULL column comes back as -1, which no test stores, so it cannot pass for a
    // stored 0.
    std::array<std::int64_t, 6> flagsGravadas() {
        const auto r = promocao();
        std::array<std::int64_t, 6> v{};
        for (std::size_t i = 0; i < v.size(); ++i) {
            v[i] = r->integer("flag" + std::to_string(i + 1)).value_or(-1);
        }
        return v;
    }
    // A NULL class reads as "(null)", which keeps it apart from the empty class that the dialog
    // stores for its empty entry.
    std::string abcGravada() { return promocao()->text("flag_abc").value_or("(null)"); }
};

// Follows one OK through its three results: the row in the store, the flags the form remembers in
// Produto, and the two promotion fields on the sheet, which must not change.
TEST_P(FlagsTest, OkStoresTheDialogsFlagsAtOnce) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "5000101");
    std::vector<std::string> mostrados;
    // The hook plays the clerk while the modal dialog is open, so it has to be set before btFlags
    // is clicked. An ASSERT that fails inside it leaves the lambda only.
    dialogos.aoExibirModal = [&](forms::Formulario& form) {
        for (const char* campo : {"eFlag1", "eFlag2", "eFlag6", "eFlagAbc"}) {
            mostrados.push_back(form.c(campo).texto);
        }
        // Entering a field selects its content, so one Backspace empties even the 15 of eFlag2.
        // Then only eFlag4 gets a new number, which gives the stored row 0, 0, 0, 9, 0, 0.
        for (const char* campo : {"eFlag1", "eFlag2", "eFlag3", "eFlag4", "eFlag5", "eFlag6"}) {
            ASSERT_TRUE(form.usuarioFoca(campo));
            ASSERT_TRUE(form.usuarioTecla(forms::Tecla::de(C::Backspace)));
        }
        ASSERT_TRUE(form.usuarioFoca("eFlag4"));
        ASSERT_TRUE(form.usuarioDigita("9"));
        ASSERT_TRUE(form.usuarioEscolhe("eFlagAbc", ""));
        ASSERT_TRUE(form.usuarioClica("btOk"));
    };
    ASSERT_TRUE(f.usuarioClica("btFlags"));
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(mostrados, (std::vector<std::string>{"1", "15", "6", "B"}));
    EXPECT_EQ(dialogos.doTipo("modal").size(), 1u);
    // Emptied fields are stored as 0, the empty entry as an empty class.
    EXPECT_EQ(flagsGravadas(), (std::array<std::int64_t, 6>{0, 0, 0, 9, 0, 0}));
    EXPECT_EQ(abcGravada(), "");
    EXPECT_EQ(f.Produto.FlagsProduto.valores, (std::array<std::int64_t, 6>{0, 0, 0, 9, 0, 0}));
    // The two remembered promotions follow the row at once: the numeric one takes flag2, the
    // commission one flag1. They are what a promotion field is compared with when the clerk leaves
    // it.
    EXPECT_EQ(f.Produto.PromoNumericaGravada, 0);
    EXPECT_EQ(f.Produto.PromoComissaoGravada, 0);
    // The promotion fields keep what they show.
    EXPECT_EQ(texto(f, "ePromoNumerica"), "15");
    EXPECT_EQ(texto(f, "ePromoComissao"), "1");
}

TEST_P(FlagsTest, AClassNotInTheListShowsNoEntryAndOkStoresAnEmptyClass) {
    {
        auto c = loja.connect();
        // The "?" is written straight to the table, since the dialog's list offers only the empty
        // entry and A to Z.
        schema::flags::gravarFlags(*c, "1000101", {1, 15, 3, 4, 5, 6}, "?");
    }
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    // Starts at 0, the index of the empty entry, so the -1 expected below can only come from the
    // dialog and proves that the hook ran.
    int selecionado = 0;
    dialogos.aoExibirModal = [&](forms::Formulario& form) {
        selecionado = form.c("eFlagAbc").selecionado;
        ASSERT_TRUE(form.usuarioClica("btOk"));
    };
    ASSERT_TRUE(f.usuarioClica("btFlags"));
    ASSERT_TRUE(erros.empty()) << erros.front();
    EXPECT_EQ(selecionado, -1);
    EXPECT_EQ(abcGravada(), "");
    EXPECT_EQ(flagsGravadas(), (std::array<std::int64_t, 6>{1, 15, 3, 4, 5, 6}));
}

TEST_P(FlagsTest, CancelOrClosingTheDialogWritesNothing) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    // The first turn leaves through Button2. In the second the hook returns without pressing a
    // button, which stands for closing the window. In both the typed 77 must reach neither the row
    // nor Produto, and not a single statement may run.
    for (const bool cancelar : {true, false}) {
        dialogos.aoExibirModal = [&](forms::Formulario& form) {
            ASSERT_TRUE(form.usuarioFoca("eFlag1"));
            ASSERT_TRUE(form.usuarioDigita("77"));
            if (cancelar) {
                ASSERT_TRUE(form.usuarioClica("Button2"));
            }
        };
        const int antes = conexao.statementsRun();
        ASSERT_TRUE(f.usuarioClica("btFlags"));
        EXPECT_EQ(conexao.statementsRun(), antes);
        EXPECT_EQ(flagsGravadas()[0], 1);
        EXPECT_EQ(f.Produto.FlagsProduto.valores[0], 1);
    }
}

TEST_P(FlagsTest, AFailedWriteIsReportedAndTheRememberedFlagsStay) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    dialogos.aoExibirModal = [&](forms::Formulario& form) {
        ASSERT_TRUE(form.usuarioFoca("eFlag2"));
        ASSERT_TRUE(form.usuarioDigita("7"));
        ASSERT_TRUE(form.usuarioClica("btOk"));
    };
    // Armed only after the load, so the count starts at the dialog's write and its first statement
    // fails. The error lands in erros, and Produto keeps 15 because the stored row still holds it.
    conexao.failStatement(1);
    ASSERT_TRUE(f.usuarioClica("btFlags"));
    EXPECT_EQ(erros, std::vector<std::string>{"falha injetada"});
    EXPECT_EQ(f.Produto.FlagsProduto.valores[1], 15);
    EXPECT_EQ(f.Produto.PromoNumericaGravada, 15);
}

TEST_P(FlagsTest, APromotionFieldAsksOnceAChangeAndStoresOnlyItsFlag) {
    const std::pair<const char*, const char*> casos[] = {
        {"ePromoNumerica", "Confirma a altaração da promoção numérica?"},
        {"ePromoComissao", "Confirma a altaração da promoção de comissão?"},
    };
    for (const auto& [campo, pergunta] : casos) {
        SCOPED_TRACE(campo);
        // The numeric promotion lives in flag2, index 1, and the commission in flag1, index 0. The
        // index is used both to read the row and to build the expected one.
        const bool numerica = std::string_view(campo) == "ePromoNumerica";
        const std::size_t flag = numerica ? 1 : 0;
        {
            // The first case leaves 5 in flag2, so the row is put back before each turn. The form
            // is new in each turn as well, and carregar empties the dialog records, so the
            // question counts start again at zero.
            auto c = loja.connect();
            schema::flags::gravarFlags(*c, "1000101", {1, 15, 3, 4, 5, 6}, "B");
        }
        TFormPrincipal f{ambiente};
        abrir(f);
        carregar(f, "SOVEL", "1000101");

        // No: nothing written, and the question comes back.
        ASSERT_TRUE(f.usuarioFoca(campo));
        ASSERT_TRUE(f.usuarioDigita("5"));
        dialogos.respostas = {false};
        // The question belongs to leaving the field, and the focus on eQuantMaxima is what leaves
        // it. After a No the typed 5 stays on the sheet while the row keeps 15, or 1 for the
        // commission.
        ASSERT_TRUE(f.usuarioFoca("eQuantMaxima"));
        EXPECT_EQ(flagsGravadas()[flag], numerica ? 15 : 1);
        EXPECT_EQ(texto(f, campo), "5");

        // Yes: that flag only.
        dialogos.respostas = {true};
        // Nothing is typed this time. Entering and leaving is enough, because the 5 on the sheet
        // still differs from the remembered value.
        ASSERT_TRUE(f.usuarioFoca(campo));
        ASSERT_TRUE(f.usuarioFoca("eQuantMaxima"));
        // The numeric case expects 1, 5, 3, 4, 5, 6 and the commission case 5, 15, 3, 4, 5, 6: a
        // field must not carry the other promotion along.
        auto esperadas = std::array<std::int64_t, 6>{1, 15, 3, 4, 5, 6};
        esperadas[flag] = 5;
        EXPECT_EQ(flagsGravadas(), esperadas);
        EXPECT_EQ(abcGravada(), "B");
        const auto perguntas = dialogos.doTipo("question");
        ASSERT_EQ(perguntas.size(), 2u);
        for (const auto& p : perguntas) {
            EXPECT_EQ(p.titulo, "Confirmação");
            EXPECT_EQ(p.texto, pergunta);
        }

        // Unchanged: no question.
        ASSERT_TRUE(f.usuarioFoca(campo));
        ASSERT_TRUE(f.usuarioFoca("eQuantMaxima"));
        EXPECT_EQ(dialogos.doTipo("question").size(), 2u);
        // The dialog shows what is stored.
        EXPECT_EQ(f.Produto.FlagsProduto.valores[flag], 5);
        EXPECT_TRUE(erros.empty());
    }
}

TEST_P(FlagsTest, AfterTheDialogStoredAnotherValueTheFieldAsksAgain) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    ASSERT_TRUE(f.usuarioFoca("ePromoNumerica"));
    ASSERT_TRUE(f.usuarioDigita("5"));
    dialogos.respostas = {true};
    ASSERT_TRUE(f.usuarioFoca("eQuantMaxima"));
    ASSERT_EQ(flagsGravadas()[1], 5);

    dialogos.aoExibirModal = [&](forms::Formulario& form) {
        EXPECT_EQ(form.c("eFlag2").texto, "5");
        ASSERT_TRUE(form.usuarioFoca("eFlag2"));
        ASSERT_TRUE(form.usuarioDigita("7"));
        ASSERT_TRUE(form.usuarioClica("btOk"));
    };
    // The dialog moves the row and the remembered value to 7 while the field stays at 5. The two
    // differ again, so the next leave asks once more, and a Yes puts 5 back over the 7.
    ASSERT_TRUE(f.usuarioClica("btFlags"));
    ASSERT_EQ(flagsGravadas()[1], 7);
    EXPECT_EQ(texto(f, "ePromoNumerica"), "5");

    dialogos.registros.clear();
    dialogos.respostas = {true};
    ASSERT_TRUE(f.usuarioFoca("ePromoNumerica"));
    ASSERT_TRUE(f.usuarioFoca("eQuantMaxima"));
    EXPECT_EQ(dialogos.doTipo("question").size(), 1u);
    EXPECT_EQ(flagsGravadas()[1], 5);
    EXPECT_TRUE(erros.empty());
}

// A stored numeric promotion takes the commission field as it stands for the
// stored commission too: a commission change the clerk declined is then
// asked no more.
TEST_P(FlagsTest, StoringTheNumericPromotionTakesTheCommissionFieldAsStored) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    ASSERT_TRUE(f.usuarioFoca("ePromoComissao"));
    ASSERT_TRUE(f.usuarioDigita("3"));
    dialogos.respostas = {false};
    // Going straight to the other promotion field counts as leaving the commission, so the No is
    // used up here and the Yes below answers the numeric question.
    ASSERT_TRUE(f.usuarioFoca("ePromoNumerica"));
    ASSERT_EQ(f.Produto.PromoComissaoGravada, 1);
    ASSERT_TRUE(f.usuarioDigita("5"));
    dialogos.respostas = {true};
    ASSERT_TRUE(f.usuarioFoca("eQuantMaxima"));
    EXPECT_EQ(f.Produto.PromoNumericaGravada, 5);
    // From here the form remembers 3 for the commission while flag1 in the store is still 1.
    // Leaving the field compares 3 with 3, so the total stays at two questions.
    EXPECT_EQ(f.Produto.PromoComissaoGravada, 3);
    EXPECT_EQ(flagsGravadas()[0], 1);

    ASSERT_TRUE(f.usuarioFoca("ePromoComissao"));
    ASSERT_TRUE(f.usuarioFoca("eQuantMaxima"));
    EXPECT_EQ(dialogos.doTipo("question").size(), 2u);
    EXPECT_EQ(flagsGravadas()[0], 1);
    EXPECT_TRUE(erros.empty());
}

TEST_P(FlagsTest, AFailedPromotionWriteAsksAgainAtTheNextLeave) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    ASSERT_TRUE(f.usuarioFoca("ePromoNumerica"));
    ASSERT_TRUE(f.usuarioDigita("5"));
    dialogos.respostas = {true};
    // The failing statement is the first one that leaving the field runs. The remembered number
    // stays at 15, so the field's 5 still counts as a change and the second leave asks and writes
    // again.
    conexao.failStatement(1);
    ASSERT_TRUE(f.usuarioFoca("eQuantMaxima"));
    EXPECT_EQ(erros, std::vector<std::string>{"falha injetada"});
    EXPECT_EQ(f.Produto.PromoNumericaGravada, 15);

    erros.clear();
    dialogos.respostas = {true};
    ASSERT_TRUE(f.usuarioFoca("ePromoNumerica"));
    ASSERT_TRUE(f.usuarioFoca("eQuantMaxima"));
    EXPECT_TRUE(erros.empty());
    EXPECT_EQ(dialogos.doTipo("question").size(), 2u);
    EXPECT_EQ(flagsGravadas()[1], 5);
}

TEST_P(FlagsTest, TheCommissionFieldMovesWithEnterAndBackspace) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    ASSERT_TRUE(f.usuarioFoca("ePromoComissao"));
    // In this field Backspace is a way out and not a deletion: the focus moves away and the 1
    // stays. Since the text did not change, neither key may raise the question.
    ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(C::Enter)));
    EXPECT_EQ(f.nomeDoFoco(), "ePromoNumerica");
    ASSERT_TRUE(f.usuarioFoca("ePromoComissao"));
    ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(C::Backspace)));
    EXPECT_NE(f.nomeDoFoco(), "ePromoComissao");
    EXPECT_EQ(texto(f, "ePromoComissao"), "1");
    EXPECT_TRUE(dialogos.doTipo("question").empty());
}

TEST_P(FlagsTest, AfterAnUnknownCodeTheEditorsDoNotWriteToThePreviousFamily) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    ASSERT_TRUE(f.usuarioFoca("eCodigo"));
    ASSERT_TRUE(f.usuarioDigita("1999999"));
    ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(C::Enter)));
    ASSERT_EQ(texto(f, "lblCodigo"), "1000101 ");  // the header is not cleared
    EXPECT_FALSE(f.c("btFlags").habilitado);
    dialogos.registros.clear();
    // Counted after the failed lookup, so that its statements stay out of the comparison. A
    // promotion edit and a change of eAutomatico follow, and neither may send a statement while no
    // family is loaded.
    const int antes = conexao.statementsRun();
    ASSERT_TRUE(f.usuarioFoca("ePromoNumerica"));
    ASSERT_TRUE(f.usuarioDigita("5"));
    ASSERT_TRUE(f.usuarioFoca("eQuantMaxima"));
    ASSERT_TRUE(f.usuarioEscolhe("eAutomatico", "NAO"));
    EXPECT_EQ(conexao.statementsRun(), antes);
    EXPECT_TRUE(dialogos.doTipo("question").empty());
    EXPECT_EQ(flagsGravadas(), (std::array<std::int64_t, 6>{1, 15, 3, 4, 5, 6}));
}

// Entering the code field clears the sheet, the promotion number to 0, but
// the header and the code still name the family: until it is loaded again,
// leaving a promotion field must not take that 0 for a change to store.
TEST_P(FlagsTest, AfterTheCodeFieldClearsTheSheetTheEditorsWaitForTheNextLoad) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    ASSERT_TRUE(f.usuarioFoca("eCodigo"));
    ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(C::Esc)));
    ASSERT_EQ(texto(f, "ePromoNumerica"), "0");
    ASSERT_EQ(texto(f, "lblCodigo"), "1000101 ");
    dialogos.registros.clear();
    const int antes = conexao.statementsRun();
    // The first leave passes over the cleared 0, which differs from the stored 15. The second
    // leaves a typed 9. Both must stay silent.
    ASSERT_TRUE(f.usuarioFoca("ePromoNumerica"));
    ASSERT_TRUE(f.usuarioFoca("ePromoComissao"));
    ASSERT_TRUE(f.usuarioDigita("9"));
    ASSERT_TRUE(f.usuarioFoca("eQuantMaxima"));
    ASSERT_TRUE(f.usuarioEscolhe("eAutomatico", "NAO"));
    EXPECT_EQ(conexao.statementsRun(), antes);
    EXPECT_TRUE(dialogos.doTipo("question").empty());
    EXPECT_EQ(flagsGravadas(), (std::array<std::int64_t, 6>{1, 15, 3, 4, 5, 6}));
}

// ---- eAutomatico ----------------------------------------------------------------------

TEST_P(FlagsTest, NaoTakesTheFamilyOutOfEveryTableAndLocksTheArea) {
    {
        // Adds a second published variant, 5000101, beside the 6000101 of the fixture, so that
        // leaving every table means removing more than one row.
        auto c = loja.connect();
        c->execute(schema::carga::kInserirTabela,
                   linha(schema::carga::kInserirTabela,
                         {{"Codigo", std::int64_t{5000101}}, {"Promocao", t("50000")}}));
    }
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    ASSERT_TRUE(f.c("cb50000").marcado);
    ASSERT_TRUE(f.usuarioEscolhe("eAutomatico", "NAO"));
    ASSERT_TRUE(erros.empty()) << erros.front();

    auto c = loja.connect();
    // Checks the reference and the five variants: the switch is set on a single loaded code,
    // 1000101, but must reach Calc_Auto and the Tabela row of the whole family.
    for (const std::int64_t codigo : {1000101, 5000101, 6000101, 7000101, 8000101, 9000101}) {
        EXPECT_EQ(schema::produtos::produtoComFamilia(*c, codigo)->text("Calc_Auto"), "NAO")
            << codigo;
        EXPECT_FALSE(schema::promocoes::linhaTabela(*c, codigo).has_value()) << codigo;
    }
    for (const char* caixa : {"cb50000", "cb60000", "cb70000", "cb80000", "cb90000"}) {
        EXPECT_FALSE(f.c(caixa).marcado) << caixa;
        EXPECT_FALSE(f.c(caixa).habilitado) << caixa;
    }
    EXPECT_FALSE(f.c("eQde501").habilitado);
    EXPECT_EQ(statusMostrados().front(), "Gravando informação na loja SOVEL");
    EXPECT_EQ(f.nomeDoFoco(), "eDataEntrada");
    EXPECT_FALSE(f.c("Panel1").visivel);

    // SIM: the area opens, and the boxes write only after a mouse press.
    ASSERT_TRUE(f.usuarioEscolhe("eAutomatico", "SIM"));
    EXPECT_EQ(schema::produtos::produtoComFamilia(*c, 5000101)->text("Calc_Auto"), "SIM");
    EXPECT_TRUE(f.c("cb50000").habilitado);
    EXPECT_TRUE(f.c("eQde501").habilitado);
    EXPECT_FALSE(f.EscritaTabelasArmada);
    // Operates the box without the mouse press that arms the writing, so no Tabela row may appear
    // for 5000101 although the box is enabled.
    ASSERT_TRUE(f.usuarioAciona("cb50000"));
    EXPECT_FALSE(schema::promocoes::linhaTabela(*c, 5000101).has_value());
    EXPECT_TRUE(erros.empty());
}

// ---- the batch writers -----------------------------------------------------------------

struct Lote {
    // In flags an empty text means leave that column alone. In abc that meaning belongs to "-",
    // because an empty abc is a real value and stores an empty class.
    const char* nome;
    std::int64_t codigo;
    std::array<std::string, 6> flags;
    std::string abc;
    std::array<std::int64_t, 6> esperadas;
    std::string abcEsperada;
};

TEST_P(FlagsTest, GravarFlagsLoteWritesOnlyWhatItIsGiven) {
    // flag3_only changes the 3 to 2 and nothing else; nothing leaves the row as it was. Codes of
    // three or eight digits must not touch the family either, whatever values come with them.
    const std::vector<Lote> casos = {
        {"flag3_only", 1000101, {"", "", "2", "", "", ""}, "-", {1, 15, 2, 4, 5, 6}, "B"},
        {"class_only", 1000101, {"", "", "", "", "", ""}, "A", {1, 15, 3, 4, 5, 6}, "A"},
        {"empty_class", 1000101, {"", "", "", "", "", ""}, "", {1, 15, 3, 4, 5, 6}, ""},
        {"all", 1000101, {"9", "8", "7", "6", "5", "4"}, "Z", {9, 8, 7, 6, 5, 4}, "Z"},
        {"nothing", 1000101, {"", "", "", "", "", ""}, "-", {1, 15, 3, 4, 5, 6}, "B"},
        {"short_code", 123, {"9", "", "", "", "", ""}, "A", {1, 15, 3, 4, 5, 6}, "B"},
        {"long_code", 10000000, {"9", "", "", "", "", ""}, "A", {1, 15, 3, 4, 5, 6}, "B"},
    };
    for (const Lote& caso : casos) {
        SCOPED_TRACE(caso.nome);
        {
            auto c = loja.connect();
            schema::flags::gravarFlags(*c, "1000101", {1, 15, 3, 4, 5, 6}, "B");
        }
        TFormPrincipal f{ambiente};
        abrir(f);
        ASSERT_TRUE(f.usuarioEscolhe("eLojas", "SOVEL"));
        // No product is loaded here: the batch writer needs the chosen store and takes the code as
        // an argument.
        f.GravarFlagsLote(caso.codigo, caso.flags, caso.abc);
        EXPECT_EQ(flagsGravadas(), caso.esperadas);
        EXPECT_EQ(abcGravada(), caso.abcEsperada);
    }
    // A new family gets a row with only the given column.
    TFormPrincipal f{ambiente};
    abrir(f);
    ASSERT_TRUE(f.usuarioEscolhe("eLojas", "SOVEL"));
    f.GravarFlagsLote(1234567, {"", "", "2", "", "", ""}, "-");
    auto c = loja.connect();
    const auto r = schema::flags::promocao(*c, 1234567);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->integer("flag3"), 2);
    // Columns left out stay NULL in a new row. They are not filled with 0, unlike the emptied
    // fields of the dialog.
    EXPECT_TRUE(r->isNull("flag1"));
    EXPECT_TRUE(r->isNull("flag_abc"));
}

TEST_P(FlagsTest, GravarComprasLoteWritesOnlyWhatItIsGiven) {
    TFormPrincipal f{ambiente};
    abrir(f);
    ASSERT_TRUE(f.usuarioEscolhe("eLojas", "SOVEL"));
    auto c = loja.connect();
    const auto compras = [&] { return schema::flags::compras(*c, 1000101); };

    // With nothing to write, not even an empty row may be created. The next call inserts the row,
    // and the one with "Z" updates it, keeping the X that it does not mention.
    f.GravarComprasLote(1000101, {"", "", ""}, "-");
    EXPECT_FALSE(compras().has_value());
    f.GravarComprasLote(1000101, {"X", "", "Y"}, "-");
    EXPECT_EQ(compras()->text("flag1"), "X");
    EXPECT_TRUE(compras()->isNull("flag2"));
    EXPECT_EQ(compras()->text("flag3"), "Y");
    EXPECT_TRUE(compras()->isNull("observacao"));
    f.GravarComprasLote(1000101, {"", "Z", ""}, "comprar em março");
    EXPECT_EQ(compras()->text("flag1"), "X");
    EXPECT_EQ(compras()->text("flag2"), "Z");
    EXPECT_EQ(compras()->text("observacao"), "comprar em março");
    // Six digits are refused although every value is given, so no row appears under that code.
    f.GravarComprasLote(999999, {"A", "A", "A"}, "nada");
    EXPECT_FALSE(schema::flags::compras(*c, 999999).has_value());
}

// Runs each FlagsTest once with false and once with true. Without an instantiation the TEST_P
// bodies above would not be run.
INSTANTIATE_TEST_SUITE_P(Esquemas, FlagsTest, ::testing::Bool());

}  // namespace
}  // namespace zmv::worksheet

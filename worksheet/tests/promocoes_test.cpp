// The promotion area as the clerk uses it, against real embedded databases:
// ticking and unticking the five boxes, the 80 000 value rule, the code
// labels and the quantity fields.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "schema/produtos.h"
#include "schema/promocoes.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/tests/familia_promocional.h"

namespace zmv::worksheet {
namespace {

using testing::FamiliaPromocional;
using testing::linha;
using testing::t;
using C = forms::Tecla::Codigo;

// Reads and seeds the tables through connections of its own, apart from `conexao`, which the form
// works on. What the helpers run is therefore not counted by `statementsRun()` and cannot use up a
// failure armed with `failStatement`, and a check sees what the database holds rather than what
// the form remembers.
class PromocoesTest : public FamiliaPromocional {
  protected:
    // Empty when the code has no row in Tabela, which is how the tests tell a removed or
    // unpublished variant.
    std::optional<db::Row> tabela(std::int64_t codigo) {
        auto c = loja.connect();
        return schema::promocoes::linhaTabela(*c, codigo);
    }
    void inserirTabela(std::int64_t codigo, const char* promocao) {
        // For rows that must exist before the form acts. Code and promotion are given separately
        // so that a code can sit under a promotion that is not its own, such as 7000101 under
        // INDICAR.
        auto c = loja.connect();
        c->execute(
            schema::carga::kInserirTabela,
            linha(schema::carga::kInserirTabela, {{"Codigo", codigo}, {"Promocao", t(promocao)}}));
    }
    // Quant1 … Quant4 of a code in one of the two databases.
    std::array<std::int64_t, 4> quantidades(db::testing::TestDatabase& banco, std::int64_t codigo) {
        auto c = banco.connect();
        // Looks the code up within the family of 1000101, so a code outside that family ends in
        // the failure below.
        for (const db::Row& r : schema::produtos::familia(*c, 1000101)) {
            if (r.integer("Codigo") == codigo) {
                // A null quantity becomes -1, so it cannot pass for a stored 0.
                return {r.integer("Quant1").value_or(-1), r.integer("Quant2").value_or(-1),
                        r.integer("Quant3").value_or(-1), r.integer("Quant4").value_or(-1)};
            }
        }
        // Not fatal: the test goes on with four zeros, and the message names the code that was
        // looked for.
        ADD_FAILURE() << "no row " << codigo;
        return {};
    }
};

// ---- ticking a box -------------------------------------------------------------

struct Tique {
    const char* nome;
    const char* caixa;
    std::int64_t codigo;
    const char* promocao;
    const char* status;
    // Quant1 to Quant4 of the published row; a 0 here also accepts a null column.
    std::array<std::int64_t, 4> quant;
    // Valor1 to Valor4, with 0 again standing for null as well. Of the cases below, just the 50
    // 000 table fills more than the first price.
    std::array<double, 4> valor;
    // The last entry is also the one checked as disabled after the untick, so it has to be a field
    // that the untick turns off.
    std::vector<const char*> campos;  // enabled by the tick
};

// A fixture of its own so that the table of cases stays beside its one test. Being a separate
// suite, it also needs its own instantiation.
class TiqueTest : public PromocoesTest {
  protected:
    static const std::vector<Tique>& casos() {
        // Built once and shared by both runs of the suite. The status texts are compared whole, so
        // their spelling counts: "50.000" is written with a point, the other three with a space.
        static const std::vector<Tique> c = {
            {"t50000",
             "cb50000",
             5000101,
             "50000",
             "Gravando dados na loja SOVEL da tabela 50.000",
             {2, 6, 12, 24},
             {26.9, 27.9, 28.9, 29.9},
             {"Label84", "eVlr50", "eQde501", "eQde502", "eQde503"}},
            {"t70000",
             "cb70000",
             7000101,
             "70000",
             "Gravando dados na loja SOVEL da tabela 70 000",
             {2, 4, 6, 10},
             {27.9, 0, 0, 0},
             {"eVlr70", "eQde701", "eQde702", "eQde703", "eQde704"}},
            {"t80000",
             "cb80000",
             8000101,
             "80000",
             "Gravando dados na loja SOVEL da tabela 80 000",
             {5, 0, 0, 0},
             {27.5, 0, 0, 0},
             {"eVlr80", "eQde80"}},
            {"t90000",
             "cb90000",
             9000101,
             "90000",
             "Gravando dados na loja SOVEL da tabela 90 000",
             {0, 0, 0, 0},
             {24.5, 0, 0, 0},
             {"eVlr90"}},
        };
        return c;
    }
};

// Ticks and then unticks each box on a new form. The untick removes the row again, so the next
// case starts from the same Tabela.
TEST_P(TiqueTest, AClickPublishesTheVariantsOwnRowAndEnablesItsFields) {
    for (const Tique& caso : casos()) {
        SCOPED_TRACE(caso.nome);
        TFormPrincipal f{ambiente};
        abrir(f);
        carregar(f, "SOVEL", "1000101");
        // The worksheet's prices are not what is published.
        f.escrever("eVlr50", 1);
        // The load must have left the box unticked; otherwise the click below would be a removal
        // instead of a publish.
        ASSERT_FALSE(f.c(caso.caixa).marcado);
        ASSERT_TRUE(f.usuarioClica(caso.caixa));
        // The text after `<<` is evaluated when the assertion fails, and then the list has a first
        // element, so `front()` is not called on an empty list.
        ASSERT_TRUE(erros.empty()) << erros.front();

        EXPECT_TRUE(f.c(caso.caixa).marcado);
        const auto r = tabela(caso.codigo);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->text("Promocao"), caso.promocao);
        // The row carries BREVANO although the worksheet was loaded for SOVEL, the name the status
        // text shows.
        EXPECT_EQ(r->text("loja"), "BREVANO");
        // The row's own code is the variant's, for example 5000101, while CodRef leads back to the
        // product that was loaded.
        EXPECT_EQ(r->integer("CodRef"), 1000101);
        for (std::size_t i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i + 1);
            EXPECT_EQ(r->integer("Quant" + n).value_or(0), caso.quant[i]) << n;
            EXPECT_EQ(r->number("Valor" + n).value_or(0), caso.valor[i]) << n;
        }
        // Comparing the whole list also proves that one tick shows exactly one status.
        EXPECT_EQ(statusMostrados(), std::vector<std::string>{caso.status});
        EXPECT_FALSE(f.c("Panel1").visivel);
        for (const char* campo : caso.campos) {
            EXPECT_TRUE(f.c(campo).habilitado) << campo;
        }

        // Unticking removes it again and disables the fields.
        ASSERT_TRUE(f.usuarioClica(caso.caixa));
        EXPECT_FALSE(tabela(caso.codigo).has_value());
        EXPECT_FALSE(f.c(caso.campos.back()).habilitado);
        EXPECT_TRUE(erros.empty());
    }
}

// Runs the suite with the parameter false and then true. The tests here do not read it themselves,
// so both runs must meet the same expectations.
INSTANTIATE_TEST_SUITE_P(Esquemas, TiqueTest, ::testing::Bool());

TEST_P(PromocoesTest, ALoadTicksWithoutWritingAndTheClerksClickRemoves) {
    TFormPrincipal f{ambiente};
    abrir(f);
    // Cleared after the opening, so that the empty list checked below speaks for the load alone.
    conexao.clearWrites();
    carregar(f, "SOVEL", "1000101");
    EXPECT_TRUE(f.c("cb60000").marcado);
    EXPECT_FALSE(f.c("cb50000").marcado);
    // The load, its footer and the five look-ups read only.
    EXPECT_TRUE(conexao.writes().empty());
    // The row comes from the fixture and is the reason the load ticked cb60000. It must still be
    // there now, or its absence after the click would prove nothing.
    ASSERT_TRUE(tabela(6000101).has_value());

    ASSERT_TRUE(f.usuarioClica("cb60000"));
    EXPECT_FALSE(f.c("cb60000").marcado);
    EXPECT_FALSE(tabela(6000101).has_value());
    EXPECT_FALSE(f.c("eQde60").habilitado);
    EXPECT_FALSE(f.c("eVlr602").habilitado);
    EXPECT_EQ(statusMostrados(),
              std::vector<std::string>{"Gravando dados na loja SOVEL da tabela 60 000"});
    EXPECT_TRUE(erros.empty());
}

TEST_P(PromocoesTest, UntickingTheSixtyThousandTableTakesTheEightyThousandRowAlong) {
    // Inserted before the load, because it is the load that ticks a box from the row it finds.
    inserirTabela(8000101, "80000");
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    // Without this tick the click on cb60000 would have no 80 000 box to take along.
    ASSERT_TRUE(f.c("cb80000").marcado);

    ASSERT_TRUE(f.usuarioClica("cb60000"));
    EXPECT_FALSE(tabela(6000101).has_value());
    EXPECT_FALSE(tabela(8000101).has_value());
    EXPECT_FALSE(f.c("cb80000").marcado);
    EXPECT_FALSE(f.c("eQde80").habilitado);
    // The 80 000 box's own action ran, unticked.
    EXPECT_EQ(statusMostrados(), (std::vector<std::string>{
                                     "Gravando dados na loja SOVEL da tabela 60 000",
                                     "Gravando dados na loja SOVEL da tabela 80 000",
                                 }));
    EXPECT_TRUE(erros.empty());
}

// The comparison is strict: 9,99 against 10,00 is refused, 10,00 against 10,00 is published.
TEST_P(PromocoesTest, TheEightyThousandTableMayNotSellBelowTheFiftyThousandOne) {
    struct Caso {
        const char* nome;
        const char* vlr80;
        bool publica;
    };
    // The order matters, as both cases use the same database. The refused case ends with code
    // 8000101 removed, so the insert of the accepted case does not meet that key.
    const Caso casos[] = {
        {"below", "9,99", false},
        {"equal", "10,00", true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The load does not tick cb80000 for this row, since its promotion is not 80000. The click
        // is therefore still a tick and reaches the price check.
        if (!caso.publica) {
            // A row of the variant under another promotion: the refusal
            // removes it.
            inserirTabela(8000101, "NULO");
        }
        TFormPrincipal f{ambiente};
        abrir(f);
        carregar(f, "SOVEL", "1000101");
        f.definirTexto("eVlr50", "10,00");
        f.definirTexto("eVlr80", caso.vlr80);
        ASSERT_TRUE(f.usuarioClica("cb80000"));
        // A refusal is a dialog, not a failure: `erros` stays empty in both cases, and the message
        // is looked for among the recorded dialogs instead.
        ASSERT_TRUE(erros.empty()) << erros.front();
        const auto errosMostrados = dialogos.doTipo("error");
        if (caso.publica) {
            EXPECT_TRUE(errosMostrados.empty());
            EXPECT_TRUE(f.c("cb80000").marcado);
            ASSERT_TRUE(tabela(8000101).has_value());
            EXPECT_EQ(tabela(8000101)->text("Promocao"), "80000");
        } else {
            ASSERT_EQ(errosMostrados.size(), 1u);
            EXPECT_EQ(errosMostrados[0].texto,
                      "O valor da 80.000 não pode ser inferior ao valor da 50.000");
            EXPECT_FALSE(f.c("cb80000").marcado);
            // The NULO row is gone too: the removal goes by the code and does not look at the
            // promotion.
            EXPECT_FALSE(tabela(8000101).has_value());
            // The refusal itself shows nothing; the untick's removal does.
            EXPECT_EQ(statusMostrados(),
                      std::vector<std::string>{"Gravando dados na loja SOVEL da tabela 80 000"});
        }
    }
}

// The variant's code is taken from the label, so "0000000" in Label84 means code 0. The tick then
// stops after its removal: nothing is published and the fields stay disabled.
TEST_P(PromocoesTest, WithoutAVariantATickRemovesTheCodeZero) {
    // Gives the removal something to delete, so that its effect can be seen and not just its
    // statement counted.
    inserirTabela(0, "50000");
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    f.definirTexto("Label84", "0000000");
    // Taken after the load, whose own statements would otherwise be part of the difference.
    const int antes = conexao.statementsRun();
    ASSERT_TRUE(f.usuarioClica("cb50000"));
    EXPECT_EQ(conexao.statementsRun() - antes, 1);  // the removal, no read, no insert
    EXPECT_FALSE(tabela(0).has_value());
    // The code the load had put in the label must not be used either.
    EXPECT_FALSE(tabela(5000101).has_value());
    EXPECT_FALSE(f.c("eVlr50").habilitado);
    EXPECT_FALSE(f.c("eQde503").habilitado);
    EXPECT_TRUE(erros.empty());
}

TEST_P(PromocoesTest, AFailedRemovalIsIgnoredAndTheRowStays) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    // Armed after the load, so the next statement on the form's connection is the removal that the
    // click runs.
    conexao.failStatement(1);
    ASSERT_TRUE(f.usuarioClica("cb60000"));
    EXPECT_TRUE(erros.empty());
    EXPECT_TRUE(dialogos.doTipo("error").empty());
    EXPECT_TRUE(tabela(6000101).has_value());
    // The failed removal does not bring the tick back: the box is off and its fields are disabled
    // while the row is still in Tabela.
    EXPECT_FALSE(f.c("cb60000").marcado);
    EXPECT_FALSE(f.c("eQde60").habilitado);
    EXPECT_FALSE(f.c("Panel1").visivel);
}

TEST_P(PromocoesTest, AFailedPublishIsReportedTheBoxStaysTickedAndUntickingClearsTheWay) {
    // The code already sits in Tabela under another promotion: the insert
    // meets the table's key.
    inserirTabela(7000101, "INDICAR");
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    // The row exists but its promotion is INDICAR, and the load ticks a box by the promotion, not
    // by the mere presence of the code.
    ASSERT_FALSE(f.c("cb70000").marcado);
    // Noted before the click because a failed publish must leave the fields as they were,
    // whichever state that is.
    const bool habilitados = f.c("eQde701").habilitado;
    ASSERT_TRUE(f.usuarioClica("cb70000"));
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_TRUE(f.c("cb70000").marcado);
    EXPECT_EQ(f.c("eQde701").habilitado, habilitados);
    EXPECT_EQ(tabela(7000101)->text("Promocao"), "INDICAR");
    // The failure must not leave the status panel on screen or the form busy, or the clerk could
    // not go on to untick.
    EXPECT_FALSE(f.c("Panel1").visivel);
    EXPECT_FALSE(f.ocupado());

    // Unticking removes the code's row, whatever its promotion; the next
    // tick publishes.
    erros.clear();
    // The box stayed ticked after the failure, so this click is an untick.
    ASSERT_TRUE(f.usuarioClica("cb70000"));
    EXPECT_FALSE(tabela(7000101).has_value());
    ASSERT_TRUE(f.usuarioClica("cb70000"));
    EXPECT_EQ(tabela(7000101)->text("Promocao"), "70000");
    EXPECT_TRUE(erros.empty());

    // An injected failure of the read or of the insert alike.
    for (int n = 1; n <= 2; ++n) {
        erros.clear();
        // Counted from here: a publish reads first and then inserts. With 1 the read fails and the
        // insert is not reached; with 2 the read succeeds and the insert fails. Either way the row
        // is missing and the box stays ticked.
        conexao.failStatement(n);
        ASSERT_TRUE(f.usuarioClica("cb50000"));
        EXPECT_EQ(erros, std::vector<std::string>{"falha injetada"}) << n;
        EXPECT_TRUE(f.c("cb50000").marcado) << n;
        EXPECT_FALSE(tabela(5000101).has_value()) << n;
        // Needed for the next pass, where the click has to be a tick again.
        ASSERT_TRUE(f.usuarioClica("cb50000"));  // unticked again
    }
}

// The flag belongs to the form, not to a box, and it outlasts the click that set it. Until then a
// box can change on screen without Tabela following.
TEST_P(PromocoesTest, OnlyAMousePressOnABoxArmsTheWrites) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    f.LiberarPromocoes();  // as "SIM" in eAutomatico does
    ASSERT_FALSE(f.EscritaTabelasArmada);

    // From the keyboard: the box changes, nothing is written.
    ASSERT_TRUE(f.usuarioAciona("cb50000"));
    EXPECT_TRUE(f.c("cb50000").marcado);
    EXPECT_FALSE(tabela(5000101).has_value());
    // The same in the other direction: cb60000 was ticked by the load, so the key unticks it, and
    // the row survives.
    ASSERT_TRUE(f.usuarioAciona("cb60000"));
    EXPECT_TRUE(tabela(6000101).has_value());

    // A mouse click on any box arms them all.
    ASSERT_TRUE(f.usuarioClica("cb90000"));
    EXPECT_TRUE(f.EscritaTabelasArmada);
    EXPECT_TRUE(tabela(9000101).has_value());
    // The same kind of key press that wrote nothing for cb50000 now publishes, although the mouse
    // touched a different box.
    ASSERT_TRUE(f.usuarioAciona("cb70000"));
    EXPECT_TRUE(tabela(7000101).has_value());
    EXPECT_TRUE(erros.empty());
}

// ---- code labels ------------------------------------------------------------------

TEST_P(PromocoesTest, ACodeLabelPutsItsCodeInTheCodeFieldAndWritesNothing) {
    // Each label with the variant code the load is expected to show in it.
    const std::pair<const char*, const char*> casos[] = {
        {"Label84", "5000101"},  {"Label90", "6000101"},  {"Label106", "7000101"},
        {"Label118", "8000101"}, {"Label121", "9000101"},
    };
    for (const auto& [rotulo, codigo] : casos) {
        SCOPED_TRACE(rotulo);
        TFormPrincipal f{ambiente};
        abrir(f);
        carregar(f, "SOVEL", "1000101");
        const int antes = conexao.statementsRun();
        ASSERT_TRUE(f.usuarioClica(rotulo));
        EXPECT_EQ(texto(f, "eCodigo"), codigo);
        EXPECT_EQ(f.nomeDoFoco(), "eCodigo");
        // Stricter than no writes: the click runs no statement at all, so nothing is loaded until
        // Enter.
        EXPECT_EQ(conexao.statementsRun(), antes);
        // Enter loads the variant.
        ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(C::Enter)));
        EXPECT_EQ(f.Produto.ProdCodigo, std::stoll(codigo));
        EXPECT_TRUE(erros.empty());
    }
}

TEST_P(PromocoesTest, ACodeLabelsCopyInAStoreBlockActsWithTheMainLabel) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    // The copy sits in a store block, which has to be showing before the clerk can click it.
    f.mostrar("panCompras", true);
    // A code that differs from the main label's. Since 7000101 arrives in eCodigo below, the copy
    // passes the click on and its own text is not used.
    f.definirTexto("Label106_Sovel", "1234567");
    ASSERT_TRUE(f.usuarioClica("Label106_Sovel"));
    EXPECT_EQ(texto(f, "eCodigo"), "7000101");
    // Entering the code field closes the general footer and goes on to
    // the purchase date.
    EXPECT_FALSE(f.c("panCompras").visivel);
    EXPECT_EQ(f.nomeDoFoco(), "eDataEntrada");
    EXPECT_TRUE(erros.empty());
}

// ---- quantity fields ----------------------------------------------------------------

struct Quantidades {
    const char* nome;
    // Field and typed text, in the order in which the clerk goes through them.
    std::vector<std::pair<const char*, const char*>> digitados;
    const char* ultimo;  // the field left
    std::int64_t codigo;
    // Quant1 to Quant4 as the direct update stores them; for VARDIN the test adds the procedure's
    // 1000 to each.
    std::array<std::int64_t, 4> esperadas;
};

TEST_P(PromocoesTest, LeavingTheLastQuantityFieldStoresTheSteps) {
    // Fewer fields than steps: the 50 000 table has three, and the third also fills the fourth
    // step (1, 6, 12, 12); the 60 000 and 80 000 tables have one, which fills all four. Text that
    // is not a number does not stop the write: "5x" is stored as 5 and "x" as 0.
    const std::vector<Quantidades> casos = {
        {"q50000",
         {{"eQde501", "1"}, {"eQde502", "6"}, {"eQde503", "12"}},
         "eQde503",
         5000101,
         {1, 6, 12, 12}},
        {"q60000", {{"eQde60", "8"}}, "eQde60", 6000101, {8, 8, 8, 8}},
        {"q70000",
         {{"eQde701", "3"}, {"eQde702", "5x"}, {"eQde703", "x"}, {"eQde704", "9"}},
         "eQde704",
         7000101,
         {3, 5, 0, 9}},
        {"q80000", {{"eQde80", "11"}}, "eQde80", 8000101, {11, 11, 11, 11}},
    };
    for (const char* loja_ : {"SOVEL", "VARDIN"}) {
        // At VARDIN the procedure writes, elsewhere the direct update: the
        // procedure of both databases here marks what it writes.
        for (db::testing::TestDatabase* banco : {&loja, &sede}) {
            // Both databases are altered so that a wrong route shows up either way: SOVEL through
            // the procedure would store 1001 instead of 1, and VARDIN without it would store 1
            // instead of 1001.
            auto c = banco->connect();
            c->executeDefinition(R"(ALTER PROCEDURE produtos_atualiza_quant (
    p_codigo BIGINT, p_quant1 INTEGER, p_quant2 INTEGER, p_quant3 INTEGER, p_quant4 INTEGER)
AS
BEGIN
    UPDATE Produtos
       SET Quant1 = :p_quant1 + 1000, Quant2 = :p_quant2 + 1000,
           Quant3 = :p_quant3 + 1000, Quant4 = :p_quant4 + 1000
     WHERE Codigo = :p_codigo;
END)");
        }
        const bool vardin = std::string_view(loja_) == "VARDIN";
        // VARDIN's quantities are looked for in `sede`, those of SOVEL in `loja`.
        db::testing::TestDatabase& banco = vardin ? sede : loja;
        for (const Quantidades& caso : casos) {
            SCOPED_TRACE(std::string(loja_) + " " + caso.nome);
            TFormPrincipal f{ambiente};
            abrir(f);
            carregar(f, loja_, "1000101");
            // The load enables the fields of a ticked table, and here that is the 60 000 one. This
            // opens the others, so that they can take the focus.
            f.LiberarPromocoes();
            // Read anew for each case, since the cases before it have already changed the family.
            const auto antes = quantidades(banco, caso.codigo);
            for (const auto& [campo, valor] : caso.digitados) {
                // Moving the focus here is what leaves the field before it, so the check below
                // covers the leaves made so far and the typing in this field.
                ASSERT_TRUE(f.usuarioFoca(campo));
                ASSERT_TRUE(f.usuarioDigita(valor));
                if (std::string_view(campo) != caso.ultimo) {
                    // Leaving the other fields writes nothing.
                    EXPECT_EQ(quantidades(banco, caso.codigo), antes) << campo;
                }
            }
            // Leaves the last field, which triggers the write.
            ASSERT_TRUE(f.usuarioFoca("eData"));
            ASSERT_TRUE(erros.empty()) << erros.front();
            auto esperadas = caso.esperadas;
            if (vardin) {
                for (auto& q : esperadas) {
                    q += 1000;
                }
            }
            EXPECT_EQ(quantidades(banco, caso.codigo), esperadas);
            // The label that names the code during the write must be empty again afterwards.
            EXPECT_EQ(texto(f, "Label8"), "");
        }
    }
}

// Label8 while the write runs, and after it whatever happens.
class TextosDoLabel8 : public forms::Observador {
  public:
    // Called for changes of any control, hence the filter. Texts are kept in order, so a label
    // that is filled and emptied within one call leaves two entries, where a look afterwards would
    // find just the empty text.
    void controleMudou(const forms::Controle& c) override {
        if (c.nome == "Label8") {
            textos.push_back(c.texto);
        }
    }
    void focoMudou(const forms::Controle*) override {}
    std::vector<std::string> textos;
};

TEST_P(PromocoesTest, TheQuantityWriteShowsItsCodeAndWritesOnEveryLeave) {
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    TextosDoLabel8 label8;
    // Attached after the load, so that whatever the load does to Label8 stays out of the list.
    f.observar(&label8);
    // Unchanged: written anyway (leaving for eNF, which writes nothing).
    ASSERT_TRUE(f.usuarioFoca("eQde60"));
    // Taken once the field has the focus, so the difference is what leaving it runs: one update,
    // with no read before it.
    const int antes = conexao.statementsRun();
    ASSERT_TRUE(f.usuarioFoca("eNF"));
    EXPECT_EQ(conexao.statementsRun() - antes, 1);
    EXPECT_EQ(label8.textos, (std::vector<std::string>{"Atualizando o Código:  6000101", ""}));

    // A failed write is reported; the label is emptied all the same.
    label8.textos.clear();
    ASSERT_TRUE(f.usuarioFoca("eQde60"));
    // Armed after the focus is back in eQde60, so it is the write on leaving that fails.
    conexao.failStatement(1);
    ASSERT_TRUE(f.usuarioFoca("eNF"));
    EXPECT_EQ(erros, std::vector<std::string>{"falha injetada"});
    EXPECT_EQ(label8.textos, (std::vector<std::string>{"Atualizando o Código:  6000101", ""}));

    // A label showing "0" addresses code 0: no row changes.
    erros.clear();
    // The code is read from Label90 at the moment of leaving, not remembered from the load. The 77
    // typed next would show in 6000101 if the loaded code were still used.
    f.definirTexto("Label90", "0");
    ASSERT_TRUE(f.usuarioFoca("eQde60"));
    ASSERT_TRUE(f.usuarioDigita("77"));
    ASSERT_TRUE(f.usuarioFoca("eNF"));
    EXPECT_TRUE(erros.empty());
    // What the first leave wrote.
    EXPECT_EQ(quantidades(loja, 6000101), (std::array<std::int64_t, 4>{3, 3, 3, 3}));
    // `label8` is declared after the form and so is destroyed before it. Detaching it here keeps
    // the form from holding a pointer to an observer that is gone.
    f.deixarDeObservar(&label8);
}

struct Movimento {
    const char* nome;
    const char* de;
    // Disabled after the focus is placed, just before Enter.
    std::vector<const char*> desabilitados;
    const char* para;
};

TEST_P(PromocoesTest, EnterMovesAlongTheQuantityFields) {
    // Within a table Enter goes to the next step. After its last field it goes to the first field
    // of the next table that is enabled, and to eData when none is left: from eQde503 with eQde60
    // and eQde701 disabled it lands on eQde80.
    const std::vector<Movimento> casos = {
        {"501", "eQde501", {}, "eQde502"},
        {"502", "eQde502", {}, "eQde503"},
        {"503", "eQde503", {}, "eQde60"},
        {"503_sem60", "eQde503", {"eQde60"}, "eQde701"},
        {"503_so80", "eQde503", {"eQde60", "eQde701"}, "eQde80"},
        {"503_nenhum", "eQde503", {"eQde60", "eQde701", "eQde80"}, "eData"},
        {"60", "eQde60", {}, "eQde701"},
        {"60_sem70", "eQde60", {"eQde701"}, "eQde80"},
        {"60_nenhum", "eQde60", {"eQde701", "eQde80"}, "eData"},
        {"701", "eQde701", {}, "eQde702"},
        {"703", "eQde703", {}, "eQde704"},
        {"704", "eQde704", {}, "eQde80"},
        {"704_sem80", "eQde704", {"eQde80"}, "eData"},
        {"80", "eQde80", {}, "eData"},
        // A copy in a store block moves along the main fields.
        {"copia", "eQde502_Vardin", {}, "eQde503"},
    };
    TFormPrincipal f{ambiente};
    abrir(f);
    carregar(f, "SOVEL", "1000101");
    f.LiberarPromocoes();
    f.mostrar("panCompras", true);
    for (const Movimento& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // One form serves all cases, so the fields the previous case disabled have to be enabled
        // again.
        f.LiberarPromocoes();
        ASSERT_TRUE(f.usuarioFoca(caso.de));
        for (const char* campo : caso.desabilitados) {
            f.habilitar(campo, false);
        }
        ASSERT_TRUE(f.usuarioTecla(forms::Tecla::de(C::Enter)));
        EXPECT_EQ(f.nomeDoFoco(), caso.para);
    }
    // Enter out of a table's last field also stores its quantities, so this covers those writes as
    // well as the moves.
    EXPECT_TRUE(erros.empty());
}

INSTANTIATE_TEST_SUITE_P(Esquemas, PromocoesTest, ::testing::Bool());

}  // namespace
}  // namespace zmv::worksheet

/*
 * Drives a worksheet form as a user would, by focus, keys, typing and clicks, and checks what it
 * then shows: the focused control, the texts, the ticks and the enabled states. Each test has its
 * own form over a test environment; the typing and save-button tables build a further form per
 * case, so no case sees what another one unlocked or typed. The usuario… calls go through the
 * form's refusals and return whether the action was taken, while escrever, mostrar, habilitar and
 * LiberarCampo change the state directly. Tests that pass through eData cut its entry handler
 * first, because loading the product there would move the focus away.
 */
#include "worksheet/TFormPrincipal.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "worksheet/descritores.h"
#include "worksheet/tests/ambiente_de_teste.h"

namespace zmv::worksheet {
namespace {

using forms::Tecla;
using C = Tecla::Codigo;

class PlanilhaTest : public ::testing::Test {
  protected:
    // The second check catches an entry handler that accepts the focus and then sends it
    // elsewhere, as eData does without a code. A failed ASSERT here leaves only this helper: the
    // test is marked as failed but goes on with its next line.
    void focar(const std::string& nome) {
        ASSERT_TRUE(f.usuarioFoca(nome)) << nome;
        ASSERT_EQ(f.nomeDoFoco(), nome);
    }
    // Asserts that the form took the key, not that the key had an effect; the tests check the
    // effect themselves.
    void tecla(C codigo) { ASSERT_TRUE(f.usuarioTecla(Tecla::de(codigo))); }
    void letra(const std::string& c) { ASSERT_TRUE(f.usuarioTecla(Tecla::letra(c))); }

    // Tab stops from the focused control until the focus comes back to
    // where it started (or the safety limit).
    std::vector<std::string> volta(C codigo) {
        // The starting control is the end mark and is not in the result: from A, with the order A,
        // B, C, the walk gives {B, C}. If the focus never comes back, the result holds 1000 names.
        const std::string inicio = f.nomeDoFoco();
        std::vector<std::string> paradas;
        for (int i = 0; i < 1000; ++i) {
            f.usuarioTecla(Tecla::de(codigo));
            if (f.nomeDoFoco() == inicio) {
                break;
            }
            paradas.push_back(f.nomeDoFoco());
        }
        return paradas;
    }

    // The tab order alone: entering eData loads the code's product, which
    // without a code sends the focus back to eCodigo.
    void semCarga() { f.eventos("eData").entrar = nullptr; }

    // Declared before the form, so that it is built first and destroyed last: the form is
    // constructed over its ambiente.
    testing::AmbienteDeTeste amb;
    TFormPrincipal f{amb.ambiente};
};

// One Tab is pressed for each expected name, so the walk ends on eRodape and does not come round
// to the start. The two whole lists are compared at the end; a single control skipped or added
// shifts every later name, and the failure shows the complete path.
TEST_F(PlanilhaTest, TabFromTheCodeWalksTheClerksPath) {
    semCarga();
    focar("eCodigo");
    // Locked fields (every v… amount, eValorFabrica, eCAT, eFGTS, eCusto,
    // eLucro, eFilial, the margins and the other grid columns), disabled ones
    // (the purchase dollar rates, the promotion area) and the hidden dollar
    // quotes are passed over.
    const std::vector<std::string> esperado = {
        "eData",          "eDataEntrada",   "eNF",          "ePedido",
        "eIPI_Entrada",   "eSubstituicao",  "ePIS_Entrada", "eCofins_Entrada",
        "eFrete",         "eICMS_Entrada",  "eIPI_Saida",   "eICMS_Saida",
        "ePIS_Saida",     "eCofins_Saida",  "eIRPJ",        "eCSLL",
        "eDespesas",      "ePREVIDENCIA",   "VlCalculado1", "VlCalculado2",
        "VlCalculado3",   "VlCalculado4",   "VlBalcao5",    "VlBalcao6",
        "ePromoComissao", "ePromoNumerica", "eQuantMaxima", "eAutomatico",
        "chPrecoPadrao",  "ePrecoMinimo",   "chCalculado",  "chFora",
        "eRodape",
    };
    std::vector<std::string> visto;
    for (std::size_t i = 0; i < esperado.size(); ++i) {
        tecla(C::Tab);
        visto.push_back(f.nomeDoFoco());
    }
    EXPECT_EQ(visto, esperado);
}

// Checks the rule behind the stops instead of a fixed list. A cycle that closes without passing
// eLojas again would run to the limit of volta and show up here as names visited twice.
TEST_F(PlanilhaTest, AFullTabCycleStopsOnlyOnControlsThatTakeInputAndShiftTabReversesIt) {
    semCarga();
    focar("eLojas");
    const std::vector<std::string> frente = volta(C::Tab);
    ASSERT_FALSE(frente.empty());
    std::set<std::string> unicas;
    for (const std::string& nome : frente) {
        const forms::Controle& c = f.c(nome);
        EXPECT_FALSE(c.travado) << nome;
        EXPECT_TRUE(c.habilitado) << nome;
        EXPECT_TRUE(f.visivelDeFato(c)) << nome;
        // rfind with position 0 only asks whether the name starts with a lower-case v: it gives 0
        // for vFGTS and npos for VlCalculado1, which is a legitimate stop.
        EXPECT_NE(nome.rfind('v', 0), 0u) << "a derived amount is a tab stop: " << nome;
        EXPECT_TRUE(unicas.insert(nome).second) << "visited twice: " << nome;
    }
    EXPECT_EQ(unicas.count("eValorFabrica"), 0u);

    const std::vector<std::string> tras = volta(C::ShiftTab);
    // Both walks leave out eLojas, so the backward one, read from its end, must equal the forward
    // one name by name.
    EXPECT_EQ(std::vector<std::string>(tras.rbegin(), tras.rend()), frente);
}

// Changes one field in each direction from its starting state: eCusto starts locked and becomes a
// stop, ePedido starts as a stop and is lost. This shows that the tab walk follows the present
// lock and not a list fixed when the form is built.
TEST_F(PlanilhaTest, LockingDecidesWhetherAFieldIsATabStop) {
    semCarga();
    f.LiberarCampo("eCusto");
    f.TravarCampo("ePedido");
    focar("eLojas");
    const std::vector<std::string> paradas = volta(C::Tab);
    const std::set<std::string> unicas(paradas.begin(), paradas.end());
    EXPECT_EQ(unicas.count("eCusto"), 1u);
    EXPECT_EQ(unicas.count("ePedido"), 0u);
}

TEST_F(PlanilhaTest, NoTwoControlsShareATabPosition) {
    std::set<int> posicoes;
    for (const auto& c : f.controles()) {
        // A negative position is left out of the check, so any number of controls may share one.
        // From 0 up a repeated number would leave the order of the two controls undefined by their
        // positions.
        if (c->ordemTab >= 0) {
            EXPECT_TRUE(posicoes.insert(c->ordemTab).second) << c->nome << " " << c->ordemTab;
        }
    }
}

// One typing case: preparar makes the field reachable on a fresh form, then digitado is typed into
// it and esperado is the whole text afterwards.
struct CasoDigitacao {
    const char* campo;
    std::function<void(TFormPrincipal&)> preparar;
    const char* digitado;
    const char* esperado;
};

// Each point typed becomes a comma, not just the last one: 1.234.5 ends as 1,234,5, so a typed
// thousands point is not recognised as such. The typed text also takes the place of the starting
// one, since eNF begins at 0,00 and ends with the typed characters alone.
TEST_F(PlanilhaTest, TheNumericKeysTurnATypedPointIntoAComma) {
    const auto nada = [](TFormPrincipal&) {};
    const std::vector<CasoDigitacao> casos = {
        {"ePIS_Entrada", nada, "12.5", "12,5"},
        {"eNF", nada, "1.234.5", "1,234,5"},
        {"eIRPJ", nada, "1.8", "1,8"},
        {"VlCalculado1", nada, "99.9", "99,9"},
        {"VlBalcao6", nada, "0.5", "0,5"},
        {"eQuantMaxima", nada, "2.", "2,"},
        {"ePromoNumerica", nada, "3.", "3,"},
        // Entering eData loads the product; here only its keys count.
        {"eData", [](TFormPrincipal& p) { p.eventos("eData").entrar = nullptr; }, "01.02", "01,02"},
        {"eDataEntrada", nada, "01.02", "01,02"},
        {"vlrFora2", [](TFormPrincipal& p) { p.LiberarCampo("vlrFora2"); }, "7.5", "7,5"},
        {"eDifBalcao1", [](TFormPrincipal& p) { p.LiberarCampo("eDifBalcao1"); }, "7.5", "7,5"},
        {"eDolarEntrada", [](TFormPrincipal& p) { p.habilitar("eDolarEntrada", true); }, "5.1",
         "5,1"},
        {"eDolarPago", [](TFormPrincipal& p) { p.mostrar("eDolar", true); }, "5.1", "5,1"},
    };
    for (const CasoDigitacao& caso : casos) {
        TFormPrincipal p{amb.ambiente};
        // Has to run before the focus is asked for: a disabled or hidden field refuses it, and a
        // locked one would take the focus but not the text. For eDolarPago the control shown is
        // eDolar.
        caso.preparar(p);
        ASSERT_TRUE(p.usuarioFoca(caso.campo)) << caso.campo;
        ASSERT_TRUE(p.usuarioDigita(caso.digitado)) << caso.campo;
        EXPECT_EQ(p.c(caso.campo).texto, caso.esperado) << caso.campo;
    }
}

// The counterpart of the test above: these fields accept typing too, but a point stays a point. A
// field moved into the numeric group has to move from this table to the other one.
TEST_F(PlanilhaTest, FieldsOutsideTheNumericKeysKeepThePoint) {
    const auto nada = [](TFormPrincipal&) {};
    const std::vector<CasoDigitacao> casos = {
        // CSLL is locked by every calculation; until then it takes what is typed.
        {"eCSLL", nada, "1.2", "1.2"},
        {"vIPI_Entrada", [](TFormPrincipal& p) { p.LiberarCampo("vIPI_Entrada"); }, "1.2", "1.2"},
        {"eQde501", [](TFormPrincipal& p) { p.habilitar("eQde501", true); }, "1.2", "1.2"},
        {"ePromoComissao", nada, "1.2", "1.2"},
    };
    for (const CasoDigitacao& caso : casos) {
        TFormPrincipal p{amb.ambiente};
        caso.preparar(p);
        ASSERT_TRUE(p.usuarioFoca(caso.campo)) << caso.campo;
        ASSERT_TRUE(p.usuarioDigita(caso.digitado)) << caso.campo;
        EXPECT_EQ(p.c(caso.campo).texto, caso.esperado) << caso.campo;
    }
}

TEST_F(PlanilhaTest, ALockedAmountTakesNoTypedKey) {
    focar("vSubstituicao");  // a click reaches a locked field
    // The key is still delivered and letra passes; only the text is protected by the lock, so it
    // keeps its starting zero with four decimals.
    letra(".");
    letra("5");
    EXPECT_EQ(f.c("vSubstituicao").texto, "0,0000");
}

// Enter acts as Tab and Backspace as Shift+Tab, with the same stops as the tab walk. The text
// stays 100 and not 100,00, so leaving the field does not put it into its format. The path keeps
// clear of eData, which is why its entry handler can stay in place.
TEST_F(PlanilhaTest, EnterAndBackspaceMoveAlongTheTabOrder) {
    focar("eNF");
    ASSERT_TRUE(f.usuarioDigita("100"));
    tecla(C::Enter);
    EXPECT_EQ(f.nomeDoFoco(), "ePedido");

    focar("eNF");
    tecla(C::Backspace);
    EXPECT_EQ(f.nomeDoFoco(), "eDataEntrada");
    EXPECT_EQ(f.c("eNF").texto, "100");  // the key moved the focus, it erased nothing

    // From a locked field reached by a click, Enter skips the locked ones.
    focar("eCusto");
    tecla(C::Enter);
    EXPECT_EQ(f.nomeDoFoco(), "VlCalculado1");
    focar("eCusto");
    tecla(C::Backspace);
    EXPECT_EQ(f.nomeDoFoco(), "ePREVIDENCIA");
}

// eCSLL is a tab stop, but it lacks the key handling that turns Enter into a move; the key is
// accepted and the focus remains.
TEST_F(PlanilhaTest, EnterOnAFieldWithoutTheNumericKeysStaysPut) {
    focar("eCSLL");
    tecla(C::Enter);
    EXPECT_EQ(f.nomeDoFoco(), "eCSLL");
}

// One key press with the two conditions set beforehand; habilitados is the state all three buttons
// must have after it, true only when permissao and calculado both are.
struct CasoBotoes {
    bool permissao;
    bool calculado;
    C codigo;
    bool habilitados;
};

// The four character cases cover every combination of the two conditions. The other three repeat
// the enabling one for Enter, F5 and Backspace, keys that type nothing, to show that the refresh
// does not depend on the text changing.
TEST_F(PlanilhaTest, EveryKeyInANumericFieldRefreshesTheSaveButtons) {
    const std::vector<CasoBotoes> casos = {
        {true, true, C::Caractere, true},   {true, false, C::Caractere, false},
        {false, true, C::Caractere, false}, {false, false, C::Caractere, false},
        {true, true, C::Enter, true},       {true, true, C::F5, true},
        {true, true, C::Backspace, true},
    };
    for (const CasoBotoes& caso : casos) {
        TFormPrincipal p{amb.ambiente};
        p.Permissoes.PermissaoCalculo = caso.permissao;
        // The last argument ticks the box without running its handler, so that a change in the
        // buttons can come only from the key.
        p.marcar("chCalculado", caso.calculado, false);
        // Start from the opposite state, so the key has something to change.
        for (const char* b : {"btGravar", "btRepetir", "Button5"}) {
            p.habilitar(b, !caso.habilitados);
        }
        ASSERT_TRUE(p.usuarioFoca("eFrete"));
        // A character key needs its character, so it is made by letra; the other keys are complete
        // with their code alone.
        Tecla t = caso.codigo == C::Caractere ? Tecla::letra("1") : Tecla::de(caso.codigo);
        ASSERT_TRUE(p.usuarioTecla(t));
        for (const char* b : {"btGravar", "btRepetir", "Button5"}) {
            EXPECT_EQ(p.c(b).habilitado, caso.habilitados)
                << b << " permission " << caso.permissao << " calculado " << caso.calculado
                << " key " << static_cast<int>(caso.codigo);
        }
    }
}

// Permission is given so that its absence is not what keeps the button off. Nothing here disables
// btGravar, so the test also relies on it being disabled when the form is built.
TEST_F(PlanilhaTest, KeysInOtherFieldsLeaveTheSaveButtonsAlone) {
    f.Permissoes.PermissaoCalculo = true;
    for (const char* campo : {"eCSLL", "ePromoComissao"}) {
        focar(campo);
        letra("1");
        EXPECT_FALSE(f.c("btGravar").habilitado) << campo;
    }
}

// texto is what the field shows after valor is written, and lido what ler gives back: the rounded
// number, not the one written.
struct CasoEscrita {
    const char* campo;
    double valor;
    const char* texto;
    double lido;
};

// Pins the format of each kind of field: decimals from none to four, thousands points or not.
// Reading goes through the shown text, so writing -1.23456 to vFGTS shows -1,2346 and reads back
// as -1.2346. An exact half goes away from zero, as 0.0625 to 0,063. The comparison of doubles is
// exact, so the text must parse to the very value of the literal.
TEST_F(PlanilhaTest, NumericFieldsRoundOnWriteAndReadBackWhatTheyShow) {
    const std::vector<CasoEscrita> casos = {
        {"eNF", 0.125, "0,13", 0.13},           // a true half, away from zero
        {"VlCalculado1", 2.675, "2,67", 2.67},  // stored just below 2.675
        {"ePedido", 1234567.891, "1.234.567,89", 1234567.89},
        {"eCAT", 1234.5, "1234,50", 1234.5},  // a rate has no thousands points
        {"eValorFabrica", 0.0625, "0,063", 0.063},
        {"eValorFabrica", 1234.5, "1234,500", 1234.5},
        {"vIPI_Entrada", 0.03125, "0,0313", 0.0313},
        {"vFGTS", -1.23456, "-1,2346", -1.2346},
        {"eQuantMaxima", 2.5, "3", 3},
        {"eCodigo", 1234567, "1234567", 1234567},
    };
    for (const CasoEscrita& caso : casos) {
        f.escrever(caso.campo, caso.valor);
        EXPECT_EQ(f.c(caso.campo).texto, caso.texto) << caso.campo;
        EXPECT_EQ(f.ler(caso.campo), caso.lido) << caso.campo;
    }
}

// The starting text already has the field's own decimals, and the copies in the store blocks
// follow the same rule as the main fields.
TEST_F(PlanilhaTest, NumericFieldsStartWithTheTextOfZero) {
    EXPECT_EQ(f.c("eNF").texto, "0,00");
    EXPECT_EQ(f.c("eCAT").texto, "0,00");
    EXPECT_EQ(f.c("vICMS_Saida").texto, "0,0000");
    EXPECT_EQ(f.c("eValorFabrica").texto, "0,000");
    EXPECT_EQ(f.c("eCodigo").texto, "0");
    EXPECT_EQ(f.c(NomeNoBloco("eQde80", BlocosRodape()[2])).texto, "0");
}

// Controls are looked up by their name as text, so a renamed one would still compile and fail only
// when used. This list makes such a rename fail here; a new name used by other code belongs in it.
TEST_F(PlanilhaTest, ControlsOtherCodeAddressesExist) {
    const char* nomes[] = {
        // frame and header
        "FCaption",
        "Panel1",
        "Label8",
        "eProgressBar",
        "Grupo",
        "eLojas",
        "eCodigo",
        "lblCodigo",
        "lblProduto",
        "lblItens",
        "eBikeUsada",
        "Label57",
        "Label61",
        "Label30",
        "panEmbalagem",
        "eData",
        "eDataEntrada",
        // calculation
        "eSubstituicao",
        "vSubstituicao",
        "eSTPago",
        "eIcmsPago",
        "eDolarEntradaCalculado",
        "ePREVIDENCIA",
        "vPrevidencia",
        "eFilial",
        "LabelLucroVardin",
        // grid and quotes
        "VlBalcao6",
        "VlAtual5",
        "vlVardin4",
        "vlrFora3",
        "eDifBalcao2",
        "eDolar",
        "eDolarRecalculado",
        "eDtDolarNegociado",
        // flags, promotion area, options, buttons
        "ePromoNumerica",
        "eAutomatico",
        "btFlags",
        "cb80000",
        "Label118",
        "eVlr602",
        "eQde704",
        "chPrecoPadrao",
        "ePrecoMinimo",
        "chFora",
        "eRodape",
        "btGravar",
        "btRepetir",
        "Button5",
        "btCalcular",
        "Button7",
        // footer
        "Label32",
        "Label52",
        "Label24",
        "Label12",
        "Label15",
        "Label58",
        "LblUltimaChegada",
        "cVardin",
        "cErvandi",
        "cRDK1",
        "cTotal",
        "panCompras",
    };
    for (const char* nome : nomes) {
        EXPECT_TRUE(f.existe(nome)) << nome;
    }
    EXPECT_EQ(f.c(NomeDaLegenda("eCodigo")).texto, "Código");
    // Each block has its own copies of the footer labels, under names made by NomeNoBloco. Label24
    // exists in the main footer but must not exist in a block.
    for (const BlocoRodape& b : BlocosRodape()) {
        EXPECT_TRUE(f.existe(NomeNoBloco("Label84", b))) << b.sufixo;
        EXPECT_TRUE(f.existe(NomeNoBloco("Label55", b))) << b.sufixo;
        EXPECT_FALSE(f.existe(NomeNoBloco("Label24", b))) << "no transfer row in a block";
    }
}

// Covers the ways a control can be out of reach before a product is loaded: hidden, disabled or
// locked with its area. Each call must return false, which means the action was refused and not
// merely without effect.
TEST_F(PlanilhaTest, StartStateRefusesWhatNeedsALoadedProduct) {
    EXPECT_FALSE(f.usuarioFoca("eDolarNegociado"));  // quotes hidden until an imported product
    EXPECT_FALSE(f.usuarioFoca("eDolarEntrada"));
    EXPECT_FALSE(f.usuarioClica("cb50000"));  // promotion area locked
    EXPECT_FALSE(f.usuarioFoca("eQde501"));
    EXPECT_FALSE(f.usuarioClica("btCalcular"));  // hidden while "Exibir calculado" is ticked
    EXPECT_FALSE(f.usuarioClica("btFlags"));
    EXPECT_FALSE(f.usuarioClica("eSTPago"));
}

// The result of usuarioEscolhe only says whether the text is an item of the list: the first choice
// is accepted although the switch that follows fails. Accents count, and differently per list: the
// store needs its cedilla, while eAutomatico takes NAO and refuses NÃO.
TEST_F(PlanilhaTest, TheStoreListAcceptsTheListFormOfTheKeys) {
    EXPECT_TRUE(f.usuarioEscolhe("eLojas", "DORNAÇA"));
    // No database is set up here: the failed switch leaves the list on the
    // store the worksheet was on, none.
    EXPECT_EQ(f.c("eLojas").texto, "");
    EXPECT_FALSE(f.usuarioEscolhe("eLojas", "DORNACA"));
    EXPECT_FALSE(f.usuarioEscolhe("eLojas", "MIROLA"));
    EXPECT_TRUE(f.usuarioEscolhe("eLojas", "RD-PENTOR"));
    EXPECT_TRUE(f.usuarioEscolhe("eAutomatico", "NAO"));
    EXPECT_FALSE(f.usuarioEscolhe("eAutomatico", "NÃO"));
}

// The footer collection takes the first ticked store it meets, so two buttons ticked at once could
// show the footer of the wrong store.
TEST_F(PlanilhaTest, FooterStoreButtonsExcludeEachOther) {
    ASSERT_TRUE(f.usuarioClica("cVardin"));
    ASSERT_TRUE(f.usuarioClica("cSovel"));
    EXPECT_FALSE(f.c("cVardin").marcado);
    EXPECT_TRUE(f.c("cSovel").marcado);
}

TEST_F(PlanilhaTest, StoreBlockCopiesLiveInTheGeneralFooterPanel) {
    const BlocoRodape& sovel = BlocosRodape()[4];
    const std::string qde = NomeNoBloco("eQde501", sovel);
    const std::string vlr = NomeNoBloco("eVlr50", sovel);
    // A copy cannot take the focus while panCompras is hidden, whatever its own state; showing the
    // panel is enough to let the quantity be typed.
    EXPECT_FALSE(f.usuarioFoca(qde));  // the panel is hidden
    f.mostrar("panCompras", true);
    focar(qde);
    ASSERT_TRUE(f.usuarioDigita("12"));
    EXPECT_EQ(f.lerInteiro(qde), 12);
    EXPECT_EQ(f.c("eQde501").texto, "0");  // the main field is a different control

    // The lock stops the user's typing but not the code: escrever still fills the locked value,
    // rounded and with its thousands point.
    f.escrever(vlr, 1234.567);
    EXPECT_EQ(f.c(vlr).texto, "1.234,57");
    EXPECT_TRUE(f.c(vlr).travado);
}

}  // namespace
}  // namespace zmv::worksheet

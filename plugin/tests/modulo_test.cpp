// Opening a worksheet as the launcher does, on real embedded databases.
#include "plugin/modulo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "db/error.h"
#include "db/firebird.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"
#include "schema/carga.h"
#include "schema/esquema.h"

namespace {
// Last id the module passed to SetLibOpen; -1 stands for no call yet. The exported C function has
// no object to write to, so the value is shared by the tests of this process.
std::int32_t g_idNotificado = -1;
}

// The test program plays the launcher: it exports SetLibOpen.
extern "C" __attribute__((visibility("default"))) int SetLibOpen(std::int32_t id) {
    g_idNotificado = id;
    return 1;
}

namespace zmv::plugin {
namespace {

// The worksheet goes on using its host after CallProc returns: Ativar takes no host, and yet its
// messages land in dialogosGravados. That is why the tests declare the host before the Modulo, so
// that it is destroyed later. Its own temporary folder keeps dbconfig.ini and ZMVError.log apart
// from one test to the next.
class HospedeiroDeTeste final : public Hospedeiro {
  public:
    forms::Dialogos& dialogos() override { return dialogosGravados; }
    std::filesystem::path pastaConfig() override { return pasta.path(); }
    // No window is made, only the parent handle is noted, so the number in argumentos need not
    // belong to a real window.
    void criarJanela(worksheet::TFormPrincipal&, std::uintptr_t pai) override {
        janelas.push_back(pai);
    }
    // Goes through the module's own notification, which has to find the SetLibOpen exported above;
    // a plain write to the global here would leave that path untested.
    void notificarAbertura(std::int32_t id) override { notificarSetLibOpen(id); }

    forms::testing::DialogosGravados dialogosGravados;
    db::testing::TempFolder pasta;
    std::vector<std::uintptr_t> janelas;
};

// Arguments of a launch that should succeed if banco can be opened; a test changes just the one it
// is about. DEMO is also the VALOR of the permission row inserted further down, which is how a
// worksheet opened with these arguments may calculate.
ArgumentosCallProc argumentos(const std::string& banco) {
    ArgumentosCallProc a;
    a.titulo = "Cálculo de Preços";
    a.janelaPai = 77;
    a.idModulo = 4321;
    a.ignorado4 = -99;
    a.banco = banco;
    a.usuario = "DEMO";
    a.senha = db::testing::testCredentials().password;
    a.ignorado8 = "qualquer coisa";
    return a;
}

// Both calls go to one Modulo: IdModulo follows the latest call, 4321 and then 5, while each
// worksheet keeps a connection of its own to the same database.
TEST(CallProc, OpensConnectedNotifiesTheLauncherAndTwiceGivesTwoWorksheets) {
    db::testing::TestDatabase banco;
    HospedeiroDeTeste h;
    Modulo m;
    // Other tests open with the id 4321 too; without this reset a value left by one of them would
    // satisfy the check below.
    g_idNotificado = -1;
    worksheet::TFormPrincipal* a = m.CallProc(argumentos(banco.connectionString()), h);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->exibido());
    EXPECT_EQ(m.IdModulo, 4321);
    EXPECT_EQ(g_idNotificado, 4321);
    EXPECT_EQ(h.janelas, std::vector<std::uintptr_t>{77});
    EXPECT_TRUE(a->ambiente().AIBZMV.connected());

    auto args = argumentos(banco.connectionString());
    args.idModulo = 5;
    worksheet::TFormPrincipal* b = m.CallProc(args, h);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(&a->ambiente().AIBZMV, &b->ambiente().AIBZMV);
    EXPECT_EQ(m.IdModulo, 5);
    EXPECT_TRUE(h.dialogosGravados.registros.empty());
}

TEST(CallProc, TheConnectionTakesItsTimeoutsFromDbconfig) {
    db::testing::TestDatabase banco;
    HospedeiroDeTeste h;
    // Must be written before CallProc, which makes the connection. The unnamed stream is destroyed
    // at the end of the statement, so the text is in the file by then.
    std::ofstream(h.pasta.path() / "dbconfig.ini")
        << "[Conexao]\r\nEsperaTravaSegundos=9\r\nLimiteChamadaSegundos=120\r\n";
    Modulo m;
    worksheet::TFormPrincipal* a = m.CallProc(argumentos(banco.connectionString()), h);
    ASSERT_NE(a, nullptr);
    // A cast to a reference throws std::bad_cast when the connection is of another kind, so the
    // test cannot go on with a null pointer.
    const auto& conexao = dynamic_cast<const db::FirebirdConnection&>(a->ambiente().AIBZMV);
    EXPECT_EQ(conexao.settings().lockTimeoutSeconds, 9);
    EXPECT_EQ(conexao.settings().callTimeoutSeconds, 120);
}

// CallProc does not throw and does not return null here: it shows one message and hands back the
// worksheet unshown. A caller has to ask exibido() to know whether the opening worked.
TEST(CallProc, ADatabaseThatCannotBeOpenedIsShownAndCallProcReturns) {
    HospedeiroDeTeste h;
    Modulo m;
    const std::string faltando = (h.pasta.path() / "faltando.fdb").string();
    worksheet::TFormPrincipal* f = m.CallProc(argumentos(faltando), h);
    ASSERT_NE(f, nullptr);  // created, as far as it got
    EXPECT_FALSE(f->exibido());
    const auto infos = h.dialogosGravados.doTipo("info");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NE(infos[0].texto.find("faltando.fdb"), std::string::npos) << infos[0].texto;
    // CallProc's own failures are not logged.
    EXPECT_FALSE(std::filesystem::exists(h.pasta.path() / "ZMVError.log"));
}

TEST(CallProc, FailuresInEventsReachTheLogAndTheDialogWithTheAdvice) {
    db::testing::TestDatabase banco;
    HospedeiroDeTeste h;
    Modulo m;
    worksheet::TFormPrincipal* f = m.CallProc(argumentos(banco.connectionString()), h);
    ASSERT_NE(f, nullptr);
    // dbconfig.ini points KELMARO at a file that is not there.
    db::testing::TestDatabase suporte{"suporte"};
    schema::criarEsquemaSuporte(*suporte.connect());
    {
        // The inner braces close the stream, so the file is complete when Ativar reads it.
        std::ofstream ini(h.pasta.path() / "dbconfig.ini");
        ini << "[DB]\r\nSUPORTE=" << suporte.connectionString()
            << "\r\nKELMARO=" << (h.pasta.path() / "nao_ha.fdb").string() << "\r\n";
    }
    // The support database answers, so this activation passes without a message and the single one
    // counted below comes from the choice of KELMARO.
    Modulo::Ativar(*f);
    f->usuarioEscolhe("eLojas", "KELMARO");

    const auto infos = h.dialogosGravados.doTipo("info");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].titulo, "Cálculo de Preços");
    EXPECT_NE(infos[0].texto.find("nao_ha.fdb"), std::string::npos);
    EXPECT_NE(infos[0].texto.find("\r\rPara mais informações fale com o Administrador do Sistema"),
              std::string::npos);
    // Opened as binary so that the \r\n of the log is compared as it was written.
    std::ifstream log(h.pasta.path() / "ZMVError.log", std::ios::binary);
    const std::string texto((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(texto.find("nao_ha.fdb"), std::string::npos);
    EXPECT_NE(texto.find("Objeto com foco......: eLojas\r\n"), std::string::npos) << texto;
}

TEST(CallProc, AnActivationThatCannotReachTheSupportDatabaseIsReportedFromTheLaunchersDatabase) {
    db::testing::TestDatabase banco;
    HospedeiroDeTeste h;
    Modulo m;
    worksheet::TFormPrincipal* f = m.CallProc(argumentos(banco.connectionString()), h);
    ASSERT_NE(f, nullptr);
    {
        std::ofstream ini(h.pasta.path() / "dbconfig.ini");
        ini << "[DB]\r\nSUPORTE=" << (h.pasta.path() / "sem_suporte.fdb").string() << "\r\n";
    }
    // Set to a known state first, so that the check at the end can tell whether the failed
    // activation touched the field.
    f->marcar("ePrecoMinimo", false);
    Modulo::Ativar(*f);

    const auto infos = h.dialogosGravados.doTipo("info");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NE(infos[0].texto.find("sem_suporte.fdb"), std::string::npos) << infos[0].texto;
    EXPECT_NE(infos[0].texto.find("\r\rPara mais informações fale com o Administrador do Sistema"),
              std::string::npos);
    std::ifstream log(h.pasta.path() / "ZMVError.log", std::ios::binary);
    const std::string texto((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(texto.find("sem_suporte.fdb"), std::string::npos);
    // The activation stopped there, back on the launcher's database.
    EXPECT_EQ(f->ambiente().AIBZMV.connectionString(), banco.connectionString());
    EXPECT_TRUE(f->ambiente().AIBZMV.connected());
    EXPECT_FALSE(f->c("ePrecoMinimo").marcado);
    EXPECT_FALSE(f->c("btGravar").visivel);
}

// The status banner of a load, a save or a batch run lets pending events
// run, and the clerk coming back to the program is one of them. An
// activation then would switch the connection under the operation and read
// the permissions anew halfway through it (all of them lost when the
// support database does not answer): it waits for the next activation.
TEST(CallProc, AnActivationWhileAnOperationRunsWaitsForTheNextOne) {
    db::testing::TestDatabase banco;
    db::testing::TestDatabase suporte{"suporte"};
    schema::criarEsquemaSuporte(*suporte.connect());
    suporte.connect()->execute(schema::carga::kInserirPropriedade,
                               {{"ID", 1}, {"NOME", "PERMISSAO_CALCULO"}, {"VALOR", "DEMO"}});
    HospedeiroDeTeste h;
    Modulo m;
    worksheet::TFormPrincipal* f = m.CallProc(argumentos(banco.connectionString()), h);
    ASSERT_NE(f, nullptr);
    // Replaces the whole file on each call, as the stream truncates it on opening, and closes it
    // on return, before the next Ativar.
    const auto apontarSuporte = [&h](const std::string& suporteEm) {
        std::ofstream ini(h.pasta.path() / "dbconfig.ini");
        ini << "[DB]\r\nSUPORTE=" << suporteEm << "\r\n";
    };
    apontarSuporte(suporte.connectionString());
    // Gives the starting state: permission read and save button shown. Without it the checks
    // during the operation would have nothing to lose.
    Modulo::Ativar(*f);
    ASSERT_TRUE(f->Permissoes.PermissaoCalculo);

    // From here an activation that really ran would leave two traces, a message and a lost
    // permission; the block below expects neither.
    apontarSuporte((h.pasta.path() / "sem_suporte.fdb").string());
    {
        // The operation lasts as long as this object: its destructor at the closing brace ends it,
        // so the Ativar after the block is free to run.
        const forms::Formulario::Ocupado operacao(*f);
        Modulo::Ativar(*f);
        EXPECT_TRUE(h.dialogosGravados.doTipo("info").empty());
        EXPECT_TRUE(f->Permissoes.PermissaoCalculo);
        EXPECT_TRUE(f->c("btGravar").visivel);
        EXPECT_EQ(f->ambiente().AIBZMV.connectionString(), banco.connectionString());
        EXPECT_TRUE(f->ambiente().AIBZMV.connected());
    }
    // Once it is over, the next activation runs.
    Modulo::Ativar(*f);
    // One message and not two: the activation held back during the operation is not made up for on
    // top of this one.
    EXPECT_EQ(h.dialogosGravados.doTipo("info").size(), 1u);
    EXPECT_FALSE(f->Permissoes.PermissaoCalculo);
    EXPECT_FALSE(f->c("btGravar").visivel);
}

TEST(Fechar, ClosingTheWorksheetDetachesEveryDatabaseItWorkedOn) {
    db::testing::TestDatabase banco;
    db::testing::TestDatabase suporte{"suporte"};
    db::testing::TestDatabase sovel{"sovel"};
    schema::criarEsquemaSuporte(*suporte.connect());
    HospedeiroDeTeste h;
    {
        std::ofstream ini(h.pasta.path() / "dbconfig.ini");
        ini << "[DB]\r\nSUPORTE=" << suporte.connectionString()
            << "\r\nSOVEL=" << sovel.connectionString() << "\r\n";
    }
    Modulo m;
    worksheet::TFormPrincipal* f = m.CallProc(argumentos(banco.connectionString()), h);
    ASSERT_NE(f, nullptr);
    Modulo::Ativar(*f);
    // Changing the store attaches a third database, and the ones used before stay attached, which
    // the count below relies on.
    ASSERT_TRUE(f->usuarioEscolhe("eLojas", "SOVEL"));
    ASSERT_TRUE(h.dialogosGravados.registros.empty());
    // This reference is read again after Fechar, so the test needs the connection object to
    // outlive the closing, merely disconnected.
    auto& conexao = dynamic_cast<db::FirebirdConnection&>(f->ambiente().AIBZMV);
    // The launcher's database, the support database and the store's.
    EXPECT_EQ(conexao.keptAttachments(), 3u);
    // A database the open worksheet is attached to cannot be dropped.
    EXPECT_THROW(
        db::FirebirdConnection::dropDatabase(suporte.connectionString(), suporte.credentials()),
        db::Error);

    m.Fechar(*f);
    EXPECT_FALSE(conexao.connected());
    EXPECT_EQ(conexao.keptAttachments(), 0u);
    // The same dropDatabase call threw while the worksheet was open; that it now passes for all
    // three databases shows the server's side has let go too, not just the counter.
    for (const db::testing::TestDatabase* b : {&banco, &suporte, &sovel}) {
        EXPECT_NO_THROW(
            db::FirebirdConnection::dropDatabase(b->connectionString(), b->credentials()))
            << b->connectionString();
    }
    EXPECT_TRUE(h.dialogosGravados.registros.empty());
}

}  // namespace
}  // namespace zmv::plugin

// Opening, activation, the form-wide keys and the choice of a store, on real
// embedded databases.
#include <gtest/gtest.h>

#include "base/ini.h"
#include "db/error.h"
#include "schema/carga.h"
#include "schema/esquema.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/tests/ambiente_de_teste.h"
#include "worksheet/tests/planilha_aberta.h"

namespace zmv::worksheet {
namespace {

using forms::Tecla;
using C = Tecla::Codigo;

class InicioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // dbconfig.ini beside the "executable": SOVEL and DORNACA on databases
        // of their own, KELMARO on a file that does not exist, and a support
        // database that grants nothing.
        schema::criarEsquemaSuporte(*suporte.connect());
        base::IniFile ini;
        ini.escrever("DB", "SUPORTE", suporte.connectionString());
        ini.escrever("DB", "SOVEL", sovel.connectionString());
        ini.escrever("DB", "DORNACA", dornaca.connectionString());
        ini.escrever("DB", "KELMARO", (amb.pasta.path() / "nao_existe.fdb").string());
        ini.salvar(amb.pasta.path() / "dbconfig.ini");
        testing::abrirPlanilha(f, erros, launcher.connectionString(),
                               launcher.credentials().password);
        f.Ativar();
    }

    db::testing::TestDatabase launcher{"launcher"};
    db::testing::TestDatabase suporte{"suporte"};
    db::testing::TestDatabase sovel{"sovel"};
    db::testing::TestDatabase dornaca{"dornaca"};
    testing::AmbienteDeTeste amb;
    TFormPrincipal f{amb.ambiente};
    std::vector<std::string> erros;
};

TEST_F(InicioTest, OpeningStaysOnTheLaunchersDatabaseWithVardinShown) {
    EXPECT_TRUE(f.exibido());
    EXPECT_EQ(f.titulo(), "Cálculo de Preços");
    EXPECT_EQ(f.c("FCaption").texto, "Cálculo de Preços");
    EXPECT_EQ(f.UsuarioAtual, "DEMO");
    EXPECT_TRUE(amb.conexao.connected());
    EXPECT_EQ(amb.conexao.connectionString(), launcher.connectionString());
    EXPECT_EQ(f.BancoRetorno, launcher.connectionString());
    EXPECT_EQ(f.c("eLojas").texto, "VARDIN");
    EXPECT_EQ(f.LojaAtual(), "VARDIN");
    EXPECT_EQ(f.nomeDoFoco(), "eCodigo");
    // Start state: footer cleared, promotion area locked, flags of a run off.
    EXPECT_EQ(f.c("Label32").texto, "0");
    EXPECT_EQ(f.c("Label12").texto, "");
    EXPECT_FALSE(f.c("cb50000").habilitado);
    EXPECT_FALSE(f.c("eQde701").habilitado);
    EXPECT_FALSE(f.LoteEmExecucao);
    // Choosing VARDIN explicitly changes nothing: it is the current store.
    EXPECT_TRUE(f.usuarioEscolhe("eLojas", "VARDIN"));
    EXPECT_EQ(amb.conexao.connectionString(), launcher.connectionString());
    EXPECT_TRUE(erros.empty());
}

TEST_F(InicioTest, ActivationReadsTheDirectoryAndHidesSaveButtonsWithoutPermission) {
    EXPECT_EQ(amb.diretorio.conexao("SOVEL"), sovel.connectionString());
    EXPECT_FALSE(f.c("btGravar").visivel);
    EXPECT_FALSE(f.c("btRepetir").visivel);
    EXPECT_FALSE(f.c("Button5").visivel);
    EXPECT_TRUE(f.c("ePrecoMinimo").marcado);

    // Granted from the next activation on.
    suporte.connect()->execute(schema::carga::kInserirPropriedade,
                               {{"ID", 1}, {"NOME", "PERMISSAO_CALCULO"}, {"VALOR", "DEMO"}});
    f.Ativar();
    EXPECT_TRUE(f.Permissoes.PermissaoCalculo);
    EXPECT_TRUE(f.c("btGravar").visivel);
    EXPECT_TRUE(f.c("Button5").visivel);
}

TEST_F(InicioTest, ChoosingAStoreReconnectsToItsEntryAndFocusesTheCode) {
    f.usuarioFoca("eNF");
    ASSERT_TRUE(f.usuarioEscolhe("eLojas", "DORNAÇA"));
    EXPECT_TRUE(erros.empty());
    EXPECT_EQ(amb.conexao.connectionString(), dornaca.connectionString());
    EXPECT_EQ(f.LojaAtual(), "DORNAÇA");
    EXPECT_FALSE(f.LojaGrupoRD());
    EXPECT_EQ(f.nomeDoFoco(), "eCodigo");
    // BancoRetorno is the launcher's until an operation records another.
    EXPECT_EQ(f.BancoRetorno, launcher.connectionString());

    ASSERT_TRUE(f.usuarioEscolhe("eLojas", "SOVEL"));
    EXPECT_EQ(amb.conexao.connectionString(), sovel.connectionString());
    EXPECT_EQ(f.LojaAtual(), "SOVEL");
}

TEST_F(InicioTest, AStoreThatCannotBeReachedGoesToTheErrorHandlerAndKeepsTheStore) {
    ASSERT_TRUE(f.usuarioEscolhe("eLojas", "SOVEL"));
    ASSERT_TRUE(f.usuarioEscolhe("eLojas", "KELMARO"));
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_NE(erros[0].find("nao_existe.fdb"), std::string::npos) << erros[0];
    // Still on SOVEL: its database, its entry in the list, its rules.
    EXPECT_EQ(f.LojaAtual(), "SOVEL");
    EXPECT_EQ(f.c("eLojas").texto, "SOVEL");
    EXPECT_TRUE(amb.conexao.connected());
    EXPECT_EQ(amb.conexao.connectionString(), sovel.connectionString());
    // Choosing the failed store again retries the switch: still missing,
    // then there.
    ASSERT_TRUE(f.usuarioEscolhe("eLojas", "KELMARO"));
    EXPECT_EQ(erros.size(), 2u);
    const std::string kelmaro = (amb.pasta.path() / "nao_existe.fdb").string();
    db::FirebirdConnection::createDatabase(kelmaro, launcher.credentials());
    ASSERT_TRUE(f.usuarioEscolhe("eLojas", "KELMARO"));
    EXPECT_EQ(erros.size(), 2u);
    EXPECT_EQ(f.LojaAtual(), "KELMARO");
    EXPECT_EQ(amb.conexao.connectionString(), kelmaro);
    EXPECT_TRUE(amb.conexao.connected());
    amb.conexao.closeAll();
    db::FirebirdConnection::dropDatabase(kelmaro, launcher.credentials());
    ASSERT_TRUE(f.usuarioEscolhe("eLojas", "DORNAÇA"));
    EXPECT_TRUE(amb.conexao.connected());
    EXPECT_EQ(amb.conexao.connectionString(), dornaca.connectionString());
    EXPECT_EQ(f.LojaAtual(), "DORNAÇA");
}

// The activation's reads of the support database come back to the database
// the worksheet is on. A store chosen with no product loaded since (so that
// nothing recorded its database) stays the one worked on: going back to the
// launcher's database would have the next load and save run on another
// store's data under this store's name. Also when the support database
// cannot be reached.
TEST_F(InicioTest, ActivationComesBackToTheChosenStoresDatabase) {
    struct Caso {
        const char* nome;
        bool suporteAlcancavel;
    };
    for (const Caso& caso : {Caso{"SupportReached", true}, Caso{"SupportUnreachable", false}}) {
        SCOPED_TRACE(caso.nome);
        if (!caso.suporteAlcancavel) {
            base::IniFile ini(amb.pasta.path() / "dbconfig.ini");
            ini.escrever("DB", "SUPORTE", (amb.pasta.path() / "sem_suporte.fdb").string());
            ini.salvar(amb.pasta.path() / "dbconfig.ini");
        }
        ASSERT_TRUE(f.usuarioEscolhe("eLojas", "DORNAÇA"));
        ASSERT_TRUE(f.usuarioEscolhe("eLojas", "SOVEL"));
        erros.clear();
        f.protegido([this] { f.Ativar(); });
        EXPECT_EQ(erros.size(), caso.suporteAlcancavel ? 0u : 1u);
        EXPECT_TRUE(amb.conexao.connected());
        EXPECT_EQ(amb.conexao.connectionString(), sovel.connectionString());
        EXPECT_EQ(f.LojaAtual(), "SOVEL");
    }
}

TEST_F(InicioTest, FormWideKeys) {
    f.usuarioFoca("eNF");
    f.usuarioTecla(Tecla::de(C::Esc));
    EXPECT_EQ(f.nomeDoFoco(), "eCodigo");

    int repetir = 0;
    f.eventos("btRepetir").clique = [&] { ++repetir; };
    f.MarcaLote = true;
    f.usuarioTecla(Tecla::de(C::F5));
    EXPECT_FALSE(f.MarcaLote);
    f.usuarioTecla(Tecla::de(C::F6));
    EXPECT_EQ(repetir, 0);  // not without the calculate permission
    f.Permissoes.PermissaoCalculo = true;
    f.usuarioTecla(Tecla::de(C::F6));
    EXPECT_EQ(repetir, 1);
}

TEST_F(InicioTest, ClosingDropsTheConnection) {
    f.Fechar();
    EXPECT_FALSE(amb.conexao.connected());
}

TEST(InicioSemBanco, OpeningOnADatabaseThatCannotBeOpenedThrowsTheClientsMessage) {
    testing::AmbienteDeTeste amb;
    TFormPrincipal f{amb.ambiente};
    f.Criar();
    try {
        f.Abrir("T", (amb.pasta.path() / "faltando.fdb").string(), "DEMO", "");
        FAIL() << "the database does not exist";
    } catch (const db::Error& e) {
        EXPECT_NE(std::string(e.what()).find("faltando.fdb"), std::string::npos);
    }
    EXPECT_FALSE(f.exibido());
}

}  // namespace
}  // namespace zmv::worksheet

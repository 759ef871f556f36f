// The choice of a store against real databases: the launcher's, and one per
// store the tests pick. The connection is wrapped so that a connect can be
// made to fail: a choice that must not reconnect is proved by arming a
// failing connect that never fires.
#include "stores/selecao_loja.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "db/error.h"
#include "db/tests/faulty_connection.h"
#include "db/tests/test_database.h"
#include "stores/tests/dbconfig_arquivo.h"

namespace zmv::stores {
namespace {

using db::testing::FaultyConnection;
using db::testing::TempFolder;
using db::testing::TestDatabase;
using stores::testing::gravarDbconfig;

class SelecaoLojaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The module has started: connected to the launcher's database, with
        // VARDIN shown in the list and taken as LojaAtual without a switch.
        real_ = lancador_.connect();
        conexao_ = std::make_unique<FaultyConnection>(*real_);
        selecao_ = std::make_unique<SelecaoLoja>(*conexao_, diretorio_);
        selecao_->definirLojaAtual("VARDIN");
    }

    // dbconfig.ini with the stores that have a database here; KELMARO and
    // RD-PENTOR name database files that do not exist.
    void lerDbconfig() {
        const std::pair<const char*, std::string> entradas[] = {
            {"VARDIN", vardin_.connectionString()},
            {"DORNACA", dornaca_.connectionString()},
            {"MIROLA", mirola_.connectionString()},
            {"RUNDEPAL", rundepal_.connectionString()},
            {"KELMARO", ausente()},
            {"RD-PENTOR", ausente()},
        };
        std::string texto = "[DB]\r\n";
        for (const auto& [chave, conexao] : entradas) {
            texto += std::string(chave) + "=" + conexao + "\r\n";
        }
        gravarDbconfig(pasta_.path(), texto);
        ASSERT_TRUE(diretorio_.LerDiretorioLojas(pasta_.path()));
    }

    std::string ausente() const { return vardin_.connectionString() + ".ausente"; }

    void esperarEm(const TestDatabase& banco) const {
        EXPECT_EQ(conexao_->connectionString(), banco.connectionString());
        EXPECT_TRUE(conexao_->connected());
    }

    TestDatabase lancador_{"lancador"};
    TestDatabase vardin_{"vardin"};
    TestDatabase dornaca_{"dornaca"};
    TestDatabase mirola_{"mirola"};
    TestDatabase rundepal_{"rundepal"};
    TempFolder pasta_;
    DiretorioLojas diretorio_;
    std::unique_ptr<db::FirebirdConnection> real_;
    std::unique_ptr<FaultyConnection> conexao_;
    std::unique_ptr<SelecaoLoja> selecao_;
};

TEST_F(SelecaoLojaTest, OutraLojaConectaNaEntradaDoDiretorio) {
    lerDbconfig();
    struct Caso {
        std::string_view loja;
        const TestDatabase* banco;
        bool grupoRD;
    };
    // One after the other, so LojaGrupoRD has to go off again after RUNDEPAL.
    const Caso casos[] = {
        {"DORNAÇA", &dornaca_, false},
        {"RUNDEPAL", &rundepal_, true},
        {"MIROLAG", &mirola_, false},
        {"VARDIN", &vardin_, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.loja);
        EXPECT_EQ(selecao_->selecionar(c.loja, true), kFocoAposEscolha);
        esperarEm(*c.banco);
        EXPECT_EQ(selecao_->LojaAtual(), c.loja);
        EXPECT_EQ(selecao_->LojaGrupoRD(), c.grupoRD);
    }
    EXPECT_EQ(kFocoAposEscolha, "eCodigo");
}

TEST_F(SelecaoLojaTest, ALojaAtualNaoReconecta) {
    lerDbconfig();
    // Right after the start VARDIN is LojaAtual while the connection is on
    // the launcher's database: choosing VARDIN leaves it there.
    conexao_->failNextConnect();
    EXPECT_EQ(selecao_->selecionar("VARDIN", true), kFocoAposEscolha);
    esperarEm(lancador_);

    conexao_->clear();
    selecao_->selecionar("DORNAÇA", true);
    conexao_->failNextConnect();
    EXPECT_NO_THROW(selecao_->selecionar("DORNAÇA", true));
    esperarEm(dornaca_);
    EXPECT_EQ(selecao_->LojaAtual(), "DORNAÇA");
}

TEST_F(SelecaoLojaTest, SemEntradaSelecionadaNaoTrocaOBanco) {
    lerDbconfig();
    selecao_->selecionar("RUNDEPAL", true);
    conexao_->failNextConnect();
    selecao_->EscolherLoja("DORNAÇA", false);
    esperarEm(rundepal_);
    EXPECT_TRUE(selecao_->LojaGrupoRD());

    // The handler still takes the list's (empty) text as LojaAtual.
    EXPECT_EQ(selecao_->selecionar("", false), kFocoAposEscolha);
    esperarEm(rundepal_);
    EXPECT_EQ(selecao_->LojaAtual(), "");
    EXPECT_TRUE(selecao_->LojaGrupoRD());
}

TEST_F(SelecaoLojaTest, FalhaAoConectarMantemALojaAnterior) {
    lerDbconfig();
    struct Caso {
        std::string_view anterior;
        bool grupoRDAnterior;
        std::string_view inalcancavel;
    };
    // Into and out of the RD group: LojaGrupoRD follows neither failed choice.
    const Caso casos[] = {
        {"RUNDEPAL", true, "KELMARO"},
        {"DORNAÇA", false, "RD-PENTOR"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inalcancavel);
        selecao_->selecionar(c.anterior, true);
        EXPECT_THROW(selecao_->selecionar(c.inalcancavel, true), db::Error);
        EXPECT_EQ(selecao_->LojaAtual(), c.anterior);
        EXPECT_EQ(selecao_->LojaGrupoRD(), c.grupoRDAnterior);
        // Back on the store still chosen, never on the one that failed.
        esperarEm(c.anterior == "RUNDEPAL" ? rundepal_ : dornaca_);
    }
}

TEST_F(SelecaoLojaTest, QuandoAVoltaTambemFalhaAConexaoFicaEmNenhum) {
    lerDbconfig();
    selecao_->selecionar("DORNAÇA", true);
    conexao_->failNextConnects(2);  // the target, then the way back
    EXPECT_THROW(selecao_->selecionar("MIROLAG", true), db::Error);
    EXPECT_EQ(selecao_->LojaAtual(), "DORNAÇA");
    EXPECT_FALSE(conexao_->connected());
    EXPECT_EQ(conexao_->connectionString(), dornaca_.connectionString());
}

TEST_F(SelecaoLojaTest, AMesmaLojaDepoisDeUmaFalhaTentaDeNovo) {
    lerDbconfig();
    conexao_->failNextConnect();
    EXPECT_THROW(selecao_->selecionar("MIROLAG", true), db::Error);
    EXPECT_EQ(selecao_->LojaAtual(), "VARDIN");
    esperarEm(lancador_);

    EXPECT_EQ(selecao_->selecionar("MIROLAG", true), kFocoAposEscolha);
    esperarEm(mirola_);
    EXPECT_EQ(selecao_->LojaAtual(), "MIROLAG");
}

TEST_F(SelecaoLojaTest, SemDbconfigNenhumaLojaConectaAteODiretorioSerLido) {
    // No dbconfig.ini: every entry is empty and a store cannot be reached.
    EXPECT_FALSE(diretorio_.LerDiretorioLojas(pasta_.path()));
    EXPECT_THROW(selecao_->selecionar("DORNAÇA", true), db::Error);
    EXPECT_EQ(selecao_->LojaAtual(), "VARDIN");
    esperarEm(lancador_);

    // The next activation finds the file; the same choice now gets through.
    lerDbconfig();
    selecao_->selecionar("DORNAÇA", true);
    esperarEm(dornaca_);
}

TEST_F(SelecaoLojaTest, TextoQueNaoELojaNaoDerrubaAConexao) {
    lerDbconfig();
    EXPECT_THROW(selecao_->selecionar("SUPORTE", true), std::invalid_argument);
    esperarEm(lancador_);
    EXPECT_EQ(selecao_->LojaAtual(), "VARDIN");
}

}  // namespace
}  // namespace zmv::stores

// The activation step's reads of the support database: the standard values
// and the user's permissions, the buttons they show, the restriction of
// promotional prices, and what a failure on the way leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/ini.h"
#include "db/firebird.h"
#include "db/tests/faulty_connection.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"
#include "schema/carga.h"
#include "schema/esquema.h"
#include "stores/diretorio.h"
#include "worksheet/TFormPrincipal.h"

namespace zmv::worksheet {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kBotoes[] = {"btGravar", "btRepetir", "Button5"};
constexpr const char* kRestritos[] = {"VlCalculado1",   "VlCalculado2",  "VlCalculado3",
                                      "VlCalculado4",   "VlBalcao5",     "VlBalcao6",
                                      "ePromoNumerica", "ePromoComissao"};

struct Propriedade {
    std::int64_t id;
    const char* nome;
    const char* valor;
};

const std::vector<Propriedade> kRede = {
    {1, "PERMISSAO_CALCULO", "DEMO;GERENTE;CAIXA2"},
    {2, "PERMISSAO_CALCULO_50000", "DEMO, GERENTE"},
    {3, "PERMISSAO_CALCULO_NEGATIVO", "GERENTE, DEMO"},
    {4, "PERMISSAO_CALCULO_PROMOCOES", "Promocoes: [12;15;30], DEMO, GERENTE"},
};

class AtivacaoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto c = suporte.connect();
        schema::criarEsquemaSuporte(*c);
        for (const std::optional<double> v : {std::optional<double>(12.90),
                                              {9.90},
                                              {14.90},
                                              {10.90},
                                              {12.90},
                                              std::optional<double>()}) {
            if (v) {
                c->execute(schema::carga::kInserirValorPadrao, {{"VALOR", *v}});
            } else {
                c->execute(schema::carga::kInserirValorPadrao, {{"VALOR", db::Null{}}});
            }
        }
        gravarDbconfig(suporte.connectionString());
    }

    void gravarDbconfig(const std::string& suporteIni) {
        base::IniFile ini;
        ini.escrever("DB", "SUPORTE", suporteIni);
        ini.salvar(pasta.path() / "dbconfig.ini");
    }

    void gravar(const std::vector<Propriedade>& linhas) {
        auto c = suporte.connect();
        for (const Propriedade& p : linhas) {
            c->execute(
                schema::carga::kInserirPropriedade,
                {{"ID", p.id}, {"NOME", std::string(p.nome)}, {"VALOR", std::string(p.valor)}});
        }
    }

    // Opening as the launcher does, then the activation as an event.
    void abrir(const std::string& usuario) {
        f.definirTratadorDeErro([this](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                erros.push_back(ex.what());
                conexaoAoReportar.push_back(conexao.connectionString());
            }
        });
        f.Criar();
        f.Abrir("Cálculo de Preços", launcher.connectionString(), usuario,
                launcher.credentials().password);
        ativar();
    }
    void ativar() {
        f.protegido([this] { f.Ativar(); });
    }

    bool botoesVisiveis(bool sim) const {
        for (const char* b : kBotoes) {
            if (f.c(b).visivel != sim) {
                return false;
            }
        }
        return true;
    }

    db::testing::TestDatabase launcher{"launcher"};
    db::testing::TestDatabase suporte{"suporte"};
    db::testing::TempFolder pasta;
    db::FirebirdConnection real;
    db::testing::FaultyConnection conexao{real};
    forms::testing::DialogosGravados dialogos;
    stores::DiretorioLojas diretorio;
    Ambiente ambiente{conexao, dialogos, diretorio, pasta.path()};
    TFormPrincipal f{ambiente};
    std::vector<std::string> erros;
    std::vector<std::string> conexaoAoReportar;
};

TEST_F(AtivacaoTest, AUserWithEveryPermissionSeesTheSaveButtons) {
    gravar(kRede);
    abrir("DEMO");
    ASSERT_THAT(erros, ::testing::IsEmpty());
    EXPECT_TRUE(f.Permissoes.PermissaoCalculo50000);
    EXPECT_TRUE(f.Permissoes.PermissaoCalculo);
    EXPECT_TRUE(f.Permissoes.PermissaoCalculoPromocoes);
    EXPECT_TRUE(f.Permissoes.PermissaoCalculoNegativo);
    EXPECT_THAT(f.Permissoes.ListaPromocoesRestritas, ElementsAre("12", "15", "30"));
    EXPECT_TRUE(botoesVisiveis(true));
    // Distinct, ascending, without the row that has no value.
    EXPECT_EQ(f.tbPrecosPadrao, (std::vector<double>{9.90, 10.90, 12.90, 14.90}));
    EXPECT_EQ(conexao.connectionString(), launcher.connectionString());
    EXPECT_TRUE(conexao.connected());
    EXPECT_TRUE(f.c("ePrecoMinimo").marcado);
}

TEST_F(AtivacaoTest, AUserWithoutPermissionsSeesNoSaveButtons) {
    gravar(kRede);
    abrir("CAIXA");  // CAIXA2 in the calculate row is somebody else
    ASSERT_THAT(erros, ::testing::IsEmpty());
    EXPECT_FALSE(f.Permissoes.PermissaoCalculo50000);
    EXPECT_FALSE(f.Permissoes.PermissaoCalculo);
    EXPECT_FALSE(f.Permissoes.PermissaoCalculoPromocoes);
    EXPECT_FALSE(f.Permissoes.PermissaoCalculoNegativo);
    EXPECT_TRUE(botoesVisiveis(false));
    EXPECT_EQ(f.tbPrecosPadrao.size(), 4u);
}

TEST_F(AtivacaoTest, AChangedRowCountsFromTheNextActivation) {
    gravar({{4, "PERMISSAO_CALCULO_PROMOCOES", "Promocoes: [12], GERENTE"}});
    abrir("DEMO");
    EXPECT_TRUE(botoesVisiveis(false));
    gravar({{1, "PERMISSAO_CALCULO", "DEMO"}});
    EXPECT_FALSE(f.Permissoes.PermissaoCalculo);
    ativar();
    EXPECT_TRUE(f.Permissoes.PermissaoCalculo);
    EXPECT_TRUE(botoesVisiveis(true));
    EXPECT_THAT(erros, ::testing::IsEmpty());
}

// Statements of an activation, in order: the standard values, then the
// permissions 50 000, calculate, promotions, negative margin. A failure
// stops the activation there ("Preço Mínimo" is not ticked again), reaches
// the error handler with the connection back on BancoRetorno, and leaves
// the permissions not yet read not granted.
TEST_F(AtivacaoTest, AFailureOnTheWayStopsTheActivationThere) {
    gravar(kRede);
    abrir("DEMO");
    ASSERT_TRUE(botoesVisiveis(true));
    struct Caso {
        int falha;
        bool calculo50000, calculo, promocoes;
        std::size_t itens;
    };
    const Caso casos[] = {
        {1, false, false, false, 0}, {2, false, false, false, 0}, {3, true, false, false, 0},
        {4, true, true, false, 0},   {5, true, true, true, 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falha);
        erros.clear();
        conexaoAoReportar.clear();
        f.marcar("ePrecoMinimo", false);
        f.tbPrecosPadrao = {1.0, 2.0};
        conexao.failStatement(c.falha, db::ErrorKind::Other, "suporte fora do ar");
        ativar();
        ASSERT_EQ(erros.size(), 1u);
        EXPECT_THAT(erros[0], HasSubstr("suporte fora do ar"));
        EXPECT_EQ(conexaoAoReportar[0], launcher.connectionString());
        EXPECT_EQ(conexao.connectionString(), launcher.connectionString());
        EXPECT_TRUE(conexao.connected());
        EXPECT_FALSE(f.c("ePrecoMinimo").marcado);
        EXPECT_EQ(f.Permissoes.PermissaoCalculo50000, c.calculo50000);
        EXPECT_EQ(f.Permissoes.PermissaoCalculo, c.calculo);
        EXPECT_EQ(f.Permissoes.PermissaoCalculoPromocoes, c.promocoes);
        EXPECT_FALSE(f.Permissoes.PermissaoCalculoNegativo);
        EXPECT_EQ(f.Permissoes.ListaPromocoesRestritas.size(), c.itens);
        // A failed load keeps the list it had.
        EXPECT_EQ(f.tbPrecosPadrao.size(), c.falha == 1 ? 2u : 4u);
        // Buttons an earlier activation showed go when the permission is
        // not held any more; once it has been read they stay.
        EXPECT_TRUE(botoesVisiveis(c.calculo));

        // The next activation that gets through restores everything.
        ativar();
        EXPECT_EQ(erros.size(), 1u);
        EXPECT_TRUE(botoesVisiveis(true));
        EXPECT_TRUE(f.Permissoes.PermissaoCalculoNegativo);
    }
}

TEST_F(AtivacaoTest, AnUnreachableSupportDatabaseIsReportedAndGrantsNothing) {
    gravar(kRede);
    abrir("DEMO");
    ASSERT_TRUE(f.Permissoes.PermissaoCalculo);
    gravarDbconfig((pasta.path() / "sem_suporte.fdb").string());
    ativar();
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_THAT(erros[0], HasSubstr("sem_suporte.fdb"));
    EXPECT_EQ(conexaoAoReportar[0], launcher.connectionString());
    EXPECT_TRUE(conexao.connected());
    EXPECT_FALSE(f.Permissoes.PermissaoCalculo);
    EXPECT_FALSE(f.Permissoes.PermissaoCalculo50000);
    EXPECT_TRUE(botoesVisiveis(false));
}

// Each promotions row below is inserted with a lower ID than the one before,
// so it is the row the next activation reads; the first cases run with no
// row at all.
TEST_F(AtivacaoTest, RestrictedPromotionsLockThePricesOfUsersWithoutThePermission) {
    struct Caso {
        const char* usuario;
        const char* promocao;
        bool habilitados;
    };
    struct Linha {
        const char* valor;  // nullptr: no promotions row
        std::vector<Caso> casos;
    };
    const Linha linhas[] = {
        {nullptr, {{"CAIXA", "12", true}}},
        {"Promocoes: [12;15;30], DEMO",
         {{"CAIXA", "12", false},
          {"CAIXA", "30", false},
          {"CAIXA", "20", true},
          {"CAIXA", "0", true},
          {"DEMO", "12", true}}},
        // " 15" is not "15".
        {"Promocoes: [12; 15], DEMO", {{"CAIXA", "15", true}, {"CAIXA", "12", false}}},
        // No colon, no comma: no list.
        {"DEMO CAIXA2", {{"CAIXA", "12", true}}},
    };
    bool aberto = false;
    std::int64_t id = 100;
    for (const Linha& l : linhas) {
        if (l.valor != nullptr) {
            gravar({{id--, "PERMISSAO_CALCULO_PROMOCOES", l.valor}});
        }
        for (const Caso& c : l.casos) {
            SCOPED_TRACE(std::string(l.valor != nullptr ? l.valor : "(no row)") + " / " +
                         c.usuario + " / " + c.promocao);
            if (!aberto) {
                abrir(c.usuario);
                aberto = true;
            } else {
                f.UsuarioAtual = c.usuario;
                ativar();
            }
            ASSERT_THAT(erros, ::testing::IsEmpty());
            // Cells as the product before left them.
            for (const char* campo : kRestritos) {
                f.habilitar(campo, !c.habilitados);
            }
            f.definirTexto("ePromoNumerica", c.promocao);
            f.AplicarRestricaoPromocoes();
            for (const char* campo : kRestritos) {
                EXPECT_EQ(f.c(campo).habilitado, c.habilitados) << campo;
            }
        }
    }
}

}  // namespace
}  // namespace zmv::worksheet

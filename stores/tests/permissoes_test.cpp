// The permission rows: the user test and the restricted promotion list as
// tables of cases, then the four reads against a real support database.
#include "stores/permissoes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/error.h"
#include "db/tests/faulty_connection.h"
#include "db/tests/test_database.h"
#include "schema/carga.h"
#include "schema/esquema.h"

namespace zmv::stores {
namespace {

using db::testing::FaultyConnection;
using db::testing::TestDatabase;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// An occurrence counts when neither neighbour is a word character. In "USUARIO12, USUARIO2" the
// name USUARIO1 is followed by a 2 and fails, while USUARIO2 stands between a blank and the end of
// the text. The search must go on after a failed occurrence, as "DEMO1 DEMO" shows, and a hyphen
// or bracket ends a word.
TEST(NomeiaUsuario, OnlyAWholeWordWithTheCaseAsTyped) {
    struct Caso {
        const char* valor;
        const char* usuario;
        bool nomeia;
    };
    const Caso casos[] = {
        {"USUARIO12, USUARIO2", "USUARIO12", true},
        {"USUARIO12, USUARIO2", "USUARIO1", false},
        {"USUARIO12, USUARIO2", "USUARIO2", true},
        {"DEMO;GERENTE;CAIXA2", "CAIXA", false},
        {"DEMO;GERENTE;CAIXA2", "GERENTE", true},
        {"DEMO", "DEMO", true},
        {"Promocoes: [12;15;30], DEMO, GERENTE", "GERENTE", true},
        {"(DEMO)", "DEMO", true},
        {"demo, Demo", "DEMO", false},
        {"DEMO_2, XDEMO, DEMOS", "DEMO", false},
        {"DEMO1 DEMO", "DEMO", true},   // a later occurrence stands alone
        {"JOSÉ, MARIA", "JOS", false},  // an accented letter is a letter
        {"ÉDEMO", "DEMO", false},
        {"JOSÉ, MARIA", "JOSÉ", true},
        {"MARIA-JOSÉ", "MARIA", true},
        {"", "DEMO", false},
        {"DEMO", "", false},
        {"", "", false},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(NomeiaUsuario(c.valor, c.usuario), c.nomeia)
            << '"' << c.valor << "\" / \"" << c.usuario << '"';
    }
}

TEST(PromocoesRestritasDe, TheNumbersBetweenTheBracketsAsWritten) {
    struct Caso {
        const char* valor;
        std::vector<std::string> itens;
    };
    // Counting from 1, the first row has its colon at 10 and its comma at 22, so the span runs
    // from 13 to 20 and holds "12;15;30". Without a colon, "[12;15], DEMO" starts at 3 and ends at
    // 6, which leaves "2;15". With the comma ahead of the colon the end lies before the start, and
    // there are no items. A semicolon at the end of the span adds an empty item.
    const Caso casos[] = {
        {"Promocoes: [12;15;30], USUARIO1, USUARIO2", {"12", "15", "30"}},
        {"Promocoes: [12; 15], USUARIO1", {"12", " 15"}},
        {"Promocoes: [7], DEMO", {"7"}},
        {"P: [7;], DEMO", {"7", ""}},
        // Positions count characters: accented label, non-ASCII brackets.
        {"Promoções: «12;15», DEMO", {"12", "15"}},
        // Neither colon nor comma, or only one of them: the span is empty.
        {"USUARIO1 USUARIO2", {}},
        {"Promocoes: [12;15]", {}},
        {"Promocoes: [], DEMO", {}},
        {"DEMO, GERENTE: [1;2]", {}},
        {"", {}},
        // No colon: the list is taken from the third character on.
        {"[12;15], DEMO", {"2", "15"}},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(PromocoesRestritasDe(c.valor), c.itens) << '"' << c.valor << '"';
    }
}

// The same number is refused without the permission and allowed with it. A number outside the list
// is free for everyone, and so is each number when the list is empty.
TEST(PrecosLiberados, ARestrictedNumberNeedsThePermission) {
    const std::vector<std::string> lista = {"12", " 15", "30"};
    EXPECT_FALSE(PrecosLiberados("12", lista, false));
    EXPECT_TRUE(PrecosLiberados("12", lista, true));
    EXPECT_TRUE(PrecosLiberados("15", lista, false));  // " 15" is another text
    EXPECT_TRUE(PrecosLiberados("0", lista, false));
    EXPECT_TRUE(PrecosLiberados("12", {}, false));
}

// ---- the reads ---------------------------------------------------------------

struct Linha {
    // The reads take a row into account when this is above 0.
    std::int64_t id;
    std::string nome;
    std::string valor;
};

// Runs LerPermissoes between two real databases: the connection under test starts on loja_, and
// the permission rows live in suporte_. Rows are written through separate connections, so that
// they do not count among the statements conexao_ is told to fail.
class LerPermissoesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto c = suporte_.connect();
        schema::criarEsquemaSuporte(*c);
        real_ = loja_.connect();
        conexao_ = std::make_unique<FaultyConnection>(*real_);
    }

    void gravar(const std::vector<Linha>& linhas) {
        auto c = suporte_.connect();
        for (const Linha& l : linhas) {
            c->execute(schema::carga::kInserirPropriedade,
                       {{"ID", l.id}, {"NOME", l.nome}, {"VALOR", l.valor}});
        }
    }

    // Starts from a fresh Permissoes, so a value that is true afterwards was set by this read.
    Permissoes ler(const std::string& usuario) {
        Permissoes p;
        LerPermissoes(*conexao_, suporte_.connectionString(), loja_.connectionString(), usuario, p);
        return p;
    }

    // Checks the connection string and the connected state, since the string alone could be right
    // on a closed connection.
    void esperarDeVoltaNaLoja() const {
        EXPECT_EQ(conexao_->connectionString(), loja_.connectionString());
        EXPECT_TRUE(conexao_->connected());
    }

    TestDatabase loja_{"loja"};
    TestDatabase suporte_{"suporte"};
    // Declared before conexao_, which is built on it: members are destroyed in reverse order, so
    // the wrapper goes first.
    std::unique_ptr<db::FirebirdConnection> real_;
    std::unique_ptr<FaultyConnection> conexao_;
};

// DEMO and USUARIO12 hold PERMISSAO_CALCULO through the second row alone, so stopping at the first
// row of a name would show. Row 6 names USUARIO1 in a setting that is no permission and must grant
// nothing.
const std::vector<Linha> kLinhasDaRede = {
    {1, "PERMISSAO_CALCULO", "GERENTE"},
    {2, "PERMISSAO_CALCULO", "DEMO;USUARIO12"},  // a second row of the same name
    {3, "PERMISSAO_CALCULO_50000", "DEMO, GERENTE"},
    {4, "PERMISSAO_CALCULO_NEGATIVO", "GERENTE, DEMO"},
    {5, "PERMISSAO_CALCULO_PROMOCOES", "Promocoes: [12;15;30], DEMO, GERENTE"},
    {6, "VERSAO_TABELAS", "DEMO USUARIO1 CAIXA"},
};

TEST_F(LerPermissoesTest, EachPermissionFollowsItsRowAndTheConnectionComesBack) {
    gravar(kLinhasDaRede);

    const Permissoes demo = ler("DEMO");
    EXPECT_TRUE(demo.PermissaoCalculo50000);
    EXPECT_TRUE(demo.PermissaoCalculo);
    EXPECT_TRUE(demo.PermissaoCalculoPromocoes);
    EXPECT_TRUE(demo.PermissaoCalculoNegativo);
    EXPECT_THAT(demo.ListaPromocoesRestritas, ElementsAre("12", "15", "30"));
    esperarDeVoltaNaLoja();

    // Named just in row 2, so one permission is granted and the other three stay off.
    const Permissoes usuario12 = ler("USUARIO12");
    EXPECT_FALSE(usuario12.PermissaoCalculo50000);
    EXPECT_TRUE(usuario12.PermissaoCalculo);
    EXPECT_FALSE(usuario12.PermissaoCalculoPromocoes);
    EXPECT_FALSE(usuario12.PermissaoCalculoNegativo);

    // Named only in a row of another setting, and as part of USUARIO12.
    const Permissoes usuario1 = ler("USUARIO1");
    EXPECT_FALSE(usuario1.PermissaoCalculo50000);
    EXPECT_FALSE(usuario1.PermissaoCalculo);
    EXPECT_FALSE(usuario1.PermissaoCalculoPromocoes);
    EXPECT_FALSE(usuario1.PermissaoCalculoNegativo);
    // The list does not depend on the user.
    EXPECT_THAT(usuario1.ListaPromocoesRestritas, ElementsAre("12", "15", "30"));
    esperarDeVoltaNaLoja();
}

TEST_F(LerPermissoesTest, WithoutAPromotionsRowEverybodyMayChangePromotionalPrices) {
    // CAIXA is named nowhere. The missing promotions row grants it the promotional prices, whereas
    // the missing rows for 50 000 and negative margin grant nothing.
    gravar({{1, "PERMISSAO_CALCULO", "DEMO"}});
    const Permissoes caixa = ler("CAIXA");
    EXPECT_TRUE(caixa.PermissaoCalculoPromocoes);
    EXPECT_THAT(caixa.ListaPromocoesRestritas, IsEmpty());
    EXPECT_FALSE(caixa.PermissaoCalculo);
    EXPECT_FALSE(caixa.PermissaoCalculo50000);
    EXPECT_FALSE(caixa.PermissaoCalculoNegativo);

    // An empty user name is granted nothing at all.
    const Permissoes ninguem = ler("");
    // The grant to everybody does not extend to an empty user name, even though the promotions row
    // is missing here.
    EXPECT_FALSE(ninguem.PermissaoCalculoPromocoes);
    EXPECT_FALSE(ninguem.PermissaoCalculo);
}

TEST_F(LerPermissoesTest, APromotionsRowWithoutColonOrCommaRestrictsNothing) {
    gravar({{1, "PERMISSAO_CALCULO_PROMOCOES", "DEMO GERENTE"}});
    const Permissoes demo = ler("DEMO");
    EXPECT_TRUE(demo.PermissaoCalculoPromocoes);  // the user test on the whole text remains
    EXPECT_THAT(demo.ListaPromocoesRestritas, IsEmpty());
    const Permissoes caixa = ler("CAIXA");
    // The row exists, so the grant to everybody no longer applies and CAIXA has to be named to get
    // the permission.
    EXPECT_FALSE(caixa.PermissaoCalculoPromocoes);
    EXPECT_THAT(caixa.ListaPromocoesRestritas, IsEmpty());
}

TEST_F(LerPermissoesTest, ARowCountsOnlyWithAPositiveId) {
    // DEMO is named in all three rows, so the id alone decides: 0 and -4 are passed over and 7
    // counts.
    gravar({{0, "PERMISSAO_CALCULO", "DEMO"},
            {-4, "PERMISSAO_CALCULO_50000", "DEMO"},
            {7, "PERMISSAO_CALCULO_NEGATIVO", "DEMO"}});
    const Permissoes demo = ler("DEMO");
    EXPECT_FALSE(demo.PermissaoCalculo);
    EXPECT_FALSE(demo.PermissaoCalculo50000);
    EXPECT_TRUE(demo.PermissaoCalculoNegativo);
}

// The reads run one statement each, in the order 50 000, calculate,
// promotions, negative: the nth failing leaves the earlier ones as read and
// the later ones not granted, with no list unless the promotions row was read.
TEST_F(LerPermissoesTest, AFailingReadStopsThereBackOnBancoRetorno) {
    gravar(kLinhasDaRede);
    struct Caso {
        // Which statement fails, counted from 1 after the call of failStatement.
        int falha;
        bool calculo50000, calculo, promocoes, negativo;
        std::size_t itens;
    };
    // With falha 3, for example, the 50 000 and calculate reads are done and keep true; the
    // promotions read fails, so its flag stays false and the list empty. The list of three appears
    // once the failure moves on to the fourth read.
    const Caso casos[] = {
        {1, false, false, false, false, 0},
        {2, true, false, false, false, 0},
        {3, true, true, false, false, 0},
        {4, true, true, true, false, 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falha);
        conexao_->failStatement(c.falha, db::ErrorKind::Other, "leitura interrompida");
        Permissoes p;
        // Stale values that LerPermissoes has to reset before its first read. In the first case
        // nothing is read at all, yet both must be gone.
        p.PermissaoCalculoNegativo = true;  // from an earlier activation
        p.ListaPromocoesRestritas = {"99"};
        try {
            LerPermissoes(*conexao_, suporte_.connectionString(), loja_.connectionString(), "DEMO",
                          p);
            // Reached when nothing was thrown. Without it a swallowed failure would skip the check
            // of the message in the handler.
            ADD_FAILURE() << "the failure did not reach the caller";
        } catch (const db::Error& e) {
            EXPECT_THAT(e.what(), HasSubstr("leitura interrompida"));
        }
        EXPECT_EQ(p.PermissaoCalculo50000, c.calculo50000);
        EXPECT_EQ(p.PermissaoCalculo, c.calculo);
        EXPECT_EQ(p.PermissaoCalculoPromocoes, c.promocoes);
        EXPECT_EQ(p.PermissaoCalculoNegativo, c.negativo);
        EXPECT_EQ(p.ListaPromocoesRestritas.size(), c.itens);
        // Each later case starts on this same connection, so it also depends on the way back
        // having worked.
        esperarDeVoltaNaLoja();
    }
}

TEST_F(LerPermissoesTest, AnUnreachableSupportDatabaseFailsWithTheClientsMessage) {
    Permissoes p;
    // A file name that was not created, in the folder of the support database. The failure thus
    // comes from connecting to it, before a permission row can be read, and the message is
    // expected to carry the file name.
    const std::string faltando = (suporte_.path().parent_path() / "sem_suporte.fdb").string();
    try {
        LerPermissoes(*conexao_, faltando, loja_.connectionString(), "DEMO", p);
        ADD_FAILURE() << "the failure did not reach the caller";
    } catch (const db::Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("sem_suporte.fdb"));
    }
    EXPECT_FALSE(p.PermissaoCalculo50000);
    // The way back must also work when the switch to the support database itself fails, not just
    // when a read on it does.
    esperarDeVoltaNaLoja();
}

}  // namespace
}  // namespace zmv::stores

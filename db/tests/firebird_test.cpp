// The working connection against real databases: embedded by default, and
// once more against a server when ./test provides one.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/error.h"
#include "db/firebird.h"
#include "db/tests/faulty_connection.h"
#include "db/tests/test_database.h"

namespace zmv::db {
namespace {

using testing::TestDatabase;

class FirebirdTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db_ = std::make_unique<TestDatabase>();
        c_ = db_->connect();
        c_->execute(
            "create table itens (codigo integer not null primary key, nome varchar(60), "
            "preco double precision, dia date, quando timestamp, hora time)");
    }

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<FirebirdConnection> c_;
};

TEST_F(FirebirdTest, EveryKindRoundTripsIncludingNull) {
    const base::DateTime quando{{2026, 2, 28}, {23, 59, 58, 1234}};
    c_->execute(
        "insert into itens (codigo, nome, preco, dia, quando, hora) "
        "values (:Codigo, :Nome, :Preco, :Dia, :Quando, :Hora)",
        {{"Codigo", std::int64_t{1000001}},
         {"Nome", std::string("CÂMARA DE AR 2.75-18 PIRELLI ÇÃÉ €")},
         {"Preco", 1234.56},
         {"Dia", base::Date{2024, 2, 29}},
         {"Quando", quando},
         {"Hora", base::Time{7, 5, 3, 0}}});
    c_->execute("insert into itens (codigo, nome, preco) values (:Codigo, :Nome, :Preco)",
                {{"Codigo", std::int64_t{2}}, {"Nome", Null{}}, {"Preco", Null{}}});

    auto r = c_->queryOne("select * from itens where codigo = :C", {{"C", std::int64_t{1000001}}});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->integer("CODIGO"), 1000001);
    EXPECT_EQ(r->text("nome"), "CÂMARA DE AR 2.75-18 PIRELLI ÇÃÉ €");
    EXPECT_EQ(r->number("Preco"), 1234.56);
    EXPECT_EQ(r->date("dia"), (base::Date{2024, 2, 29}));
    EXPECT_EQ(r->dateTime("quando"), quando);
    EXPECT_EQ(r->time("hora"), (base::Time{7, 5, 3, 0}));

    auto nulos = c_->queryOne("select * from itens where codigo = 2");
    ASSERT_TRUE(nulos.has_value());
    EXPECT_FALSE(nulos->text("nome").has_value());
    EXPECT_FALSE(nulos->number("preco").has_value());
    EXPECT_FALSE(nulos->date("dia").has_value());
}

TEST_F(FirebirdTest, TextTravelsAsWindows1252) {
    c_->execute("insert into itens (codigo, nome) values (1, :Nome)",
                {{"Nome", std::string("Ação → ok")}});
    // Octet length in the database: one byte a character; the arrow has no
    // place in the code page and arrives as '?'.
    auto r = c_->queryOne("select nome, octet_length(nome) as bytes from itens");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text("nome"), "Ação ? ok");
    EXPECT_EQ(r->integer("bytes"), 9);
}

TEST_F(FirebirdTest, NamedParametersBindByNameRepeatedAndOutsideLiterals) {
    c_->execute("insert into itens (codigo, nome, preco) values (:Cod, ':Cod', :cod * 2)",
                {{"COD", std::int64_t{21}}});
    auto r = c_->queryOne("select codigo, nome, preco from itens");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->integer("codigo"), 21);
    EXPECT_EQ(r->text("nome"), ":Cod");
    EXPECT_EQ(r->number("preco"), 42.0);

    try {
        c_->execute("update itens set preco = :Preco where codigo = :Codigo", {{"Preco", 1.0}});
        FAIL() << "a missing parameter must not run";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(":CODIGO"), std::string::npos) << e.what();
    }
}

TEST_F(FirebirdTest, BindsByKindWhateverTheColumnType) {
    c_->execute(
        "create table estranha (codigo bigint, quant smallint, valor numeric(15,4), "
        "letra char(5), data_hora date, texto_num varchar(10))");
    // Text bound into an integer column, a double into NUMERIC, an integer
    // into a double column's NUMERIC, a date-time into a DATE.
    c_->execute("insert into estranha values (:Codigo, :Quant, :Valor, :Letra, :Quando, :TextoNum)",
                {{"Codigo", std::string("1000123")},
                 {"Quant", std::int64_t{3}},
                 {"Valor", 12.3456},
                 {"Letra", std::string("NR")},
                 {"Quando", base::DateTime{{2025, 1, 31}, {10, 0, 0, 0}}},
                 {"TextoNum", std::int64_t{77}}});
    auto r = c_->queryOne("select * from estranha where codigo = :Codigo",
                          {{"Codigo", std::int64_t{1000123}}});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->integer("codigo"), 1000123);
    EXPECT_EQ(r->integer("quant"), 3);
    EXPECT_EQ(*r->number("valor"), 12.3456);
    EXPECT_EQ(r->text("letra"), "NR");  // CHAR's trailing blanks are not part of the value
    EXPECT_EQ(r->date("data_hora"), (base::Date{2025, 1, 31}));
    EXPECT_EQ(r->text("texto_num"), "77");
}

// A NUMERIC of any scale and storage reads back as the very double that
// was bound (the one a field showing those decimals holds), compared
// exactly: 1.90 stored must equal 1.90 typed.
TEST_F(FirebirdTest, NumericOfEveryScaleAndStorageReadsBackExactly) {
    c_->execute(
        "create table decimais (n integer not null primary key, "
        "s2 numeric(4,2), i2 numeric(9,2), b2 numeric(18,2), "
        "i3 numeric(9,3), b3 decimal(18,3), i4 numeric(9,4), b4 numeric(18,4))");
    struct Caso {
        double valor;
        const char* colunas;  // those that can hold it
    };
    const std::vector<Caso> casos = {
        {0.10, "s2 i2 b2 i3 b3 i4 b4"},  {1.90, "s2 i2 b2 i3 b3 i4 b4"},
        {2.90, "s2 i2 b2 i3 b3 i4 b4"},  {409.90, "i2 b2 i3 b3 i4 b4"},
        {999.90, "i2 b2 i3 b3 i4 b4"},   {1990.00, "i2 b2 i3 b3 i4 b4"},
        {12345678.91, "b2 b3 b4"},       {-0.10, "s2 i2 b2 i3 b3 i4 b4"},
        {-1.90, "s2 i2 b2 i3 b3 i4 b4"}, {-409.90, "i2 b2 i3 b3 i4 b4"},
        {-12345678.91, "b2 b3 b4"},      {0.123, "i3 b3 i4 b4"},
        {-2.675, "i3 b3 i4 b4"},         {0.9833, "i4 b4"},
        {-1234.5678, "i4 b4"},           {12345678.9876, "b4"},
    };
    std::int64_t n = 0;
    for (const Caso& caso : casos) {
        std::istringstream colunas(caso.colunas);
        for (std::string coluna; colunas >> coluna;) {
            SCOPED_TRACE(fmt::format("{} em {}", caso.valor, coluna));
            ++n;
            // The column name is ours, from the table above, never input.
            c_->execute(fmt::format("insert into decimais (n, {}) values (:N, :Valor)", coluna),
                        {{"N", n}, {"Valor", caso.valor}});
            auto r = c_->queryOne(fmt::format("select {} as v, {} * 1 as escalado, "
                                              "cast({} as varchar(30)) as texto "
                                              "from decimais where n = :N",
                                              coluna, coluna, coluna),
                                  {{"N", n}});
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(*r->number("v"), caso.valor);
            EXPECT_EQ(*r->number("escalado"), caso.valor);
            // What the column holds is the decimal itself.
            EXPECT_EQ(std::strtod(r->text("texto")->c_str(), nullptr), caso.valor)
                << *r->text("texto");
        }
    }
}

// A single-precision column reads back as the decimal that was stored, not as
// the float nearest to it widened: a price of 21.17 equals 21.17 typed.
TEST_F(FirebirdTest, FloatReadsBackAsTheDecimalStored) {
    c_->execute("create table simples (n integer not null primary key, v float)");
    const std::vector<double> casos = {21.17, 12.90, 0.10, -409.90, 1234567.0, 3.4e38, 1e-7, 0.0};
    std::int64_t n = 0;
    for (const double valor : casos) {
        SCOPED_TRACE(valor);
        c_->execute("insert into simples (n, v) values (:N, :V)", {{"N", ++n}, {"V", valor}});
        auto r = c_->queryOne("select v from simples where n = :N", {{"N", n}});
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r->number("v"), valor);
    }
}

// A double with more decimals than the column keeps is stored as a field
// of the column's decimals would show it: halves away from zero on the
// decimal the double really holds.
TEST_F(FirebirdTest, DoubleIntoNarrowerNumericRoundsAsTheFieldShows) {
    c_->execute("create table estreita (n integer, v numeric(15,2))");
    const std::vector<std::pair<double, double>> casos = {
        {0.125, 0.13}, {-0.125, -0.13}, {2.675, 2.67}, {1.005, 1.0}, {10.355, 10.36}};
    std::int64_t n = 0;
    for (const auto& [escrito, guardado] : casos) {
        c_->execute("insert into estreita values (:N, :V)", {{"N", ++n}, {"V", escrito}});
        auto r = c_->queryOne("select v from estreita where n = :N", {{"N", n}});
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r->number("v"), guardado) << escrito;
    }
}

// Reads run in the attachment's one read-only transaction: no transaction
// started and no commit per select, and still every read sees what another
// workstation committed before it, and nothing it has not committed yet.
TEST_F(FirebirdTest, ReadsCostNoTransactionOfTheirOwnAndSeeOthersCommits) {
    c_->execute("insert into itens (codigo, nome) values (1, 'A')");
    const FirebirdStats antes = c_->stats();
    for (int k = 0; k < 10; ++k) {
        ASSERT_EQ(c_->query("select codigo from itens").size(), 1u);
    }
    EXPECT_EQ(c_->stats().writeTransactions, antes.writeTransactions);
    EXPECT_LE(c_->stats().readTransactions, antes.readTransactions + 1);

    auto outra = db_->connect();
    Transaction tx = outra->begin();
    outra->execute("insert into itens (codigo, nome) values (2, 'B')", {}, &tx);
    outra->execute("update itens set nome = 'A2' where codigo = 1", {}, &tx);
    // Not committed yet: neither seen nor waited for.
    auto r = c_->queryOne("select count(*) as n, max(nome) as nome from itens");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->integer("n"), 1);
    EXPECT_EQ(r->text("nome"), "A");
    tx.commit();
    r = c_->queryOne("select count(*) as n, max(nome) as nome from itens");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->integer("n"), 2);
    EXPECT_EQ(r->text("nome"), "B");

    // A write still commits on its own, and the read after it sees it.
    c_->execute("delete from itens where codigo = 2");
    EXPECT_EQ(c_->stats().writeTransactions, antes.writeTransactions + 1);
    EXPECT_EQ(outra->query("select codigo from itens").size(), 1u);
}

// Names and passwords with letters outside ASCII reach the client library
// in a declared encoding, whatever the locale of the process.
TEST(FirebirdNomes, AFolderWithAccentsOpensAndCreates) {
    testing::TempFolder pasta;
    const auto dir = pasta.path() / "lojaç ã";
    std::string conexao = (dir / "dornaça.fdb").string();
    if (const auto alvo = testing::testServer()) {
        conexao = alvo->server + ":" + conexao;
    }
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::all);
    const Credentials cred = testing::testCredentials();
    FirebirdConnection::createDatabase(conexao, cred);
    {
        FirebirdConnection c;
        c.setCredentials(cred);
        c.setConnectionString(conexao);
        c.connect();
        c.executeDefinition("create table t (nome varchar(20))");
        c.execute("insert into t values (:N)", {{"N", std::string("Ação")}});
        EXPECT_EQ(c.queryOne("select nome from t")->text("nome"), "Ação");
        EXPECT_TRUE(std::filesystem::exists(dir / "dornaça.fdb"));
    }
    FirebirdConnection::dropDatabase(conexao, cred);
}

TEST_F(FirebirdTest, UpdateOrInsertAndProcedureWithParameters) {
    const char* upsert =
        "update or insert into itens (codigo, nome, preco) values (:Codigo, :Nome, :Preco) "
        "matching (codigo)";
    c_->execute(upsert, {{"Codigo", std::int64_t{5}}, {"Nome", std::string("A")}, {"Preco", 1.0}});
    c_->execute(upsert, {{"Codigo", std::int64_t{5}}, {"Nome", std::string("B")}, {"Preco", 2.0}});
    auto contagem = c_->queryOne("select count(*) as n, max(nome) as nome from itens");
    ASSERT_TRUE(contagem.has_value());
    EXPECT_EQ(contagem->integer("n"), 1);
    EXPECT_EQ(contagem->text("nome"), "B");

    c_->executeDefinition(
        "create procedure dobrar_preco (cod integer, fator double precision) as begin "
        "update itens set preco = preco * :fator where codigo = :cod; end");
    // Inside the procedure's body the markers belong to the procedure;
    // the call itself binds ours.
    c_->execute("execute procedure dobrar_preco(:Codigo, :Fator)",
                {{"Codigo", std::int64_t{5}}, {"Fator", 3.0}});
    EXPECT_EQ(c_->queryOne("select preco from itens where codigo = 5")->number("preco"), 6.0);
}

TEST_F(FirebirdTest, SelectThatFindsNothingIsNoRow) {
    EXPECT_FALSE(c_->queryOne("select * from itens where codigo = :C", {{"C", std::int64_t{9}}})
                     .has_value());
    EXPECT_TRUE(c_->query("select * from itens").empty());
}

TEST_F(FirebirdTest, ShortTransactionCommitsAndAffectedRowsAreCounted) {
    c_->execute("insert into itens (codigo) values (1)");
    c_->execute("insert into itens (codigo) values (2)");
    EXPECT_EQ(c_->execute("update itens set preco = 1 where codigo > 0"), 2);
    // Another attachment sees the committed rows.
    auto outra = db_->connect();
    EXPECT_EQ(outra->query("select codigo from itens").size(), 2u);
}

// A write that does not ask for its count: on its own it commits, in a
// transaction it goes with it, and a refused one fails as execute fails.
TEST_F(FirebirdTest, AWriteWithoutItsCountCommitsAloneOrGoesWithItsTransaction) {
    c_->executeWithoutCount("insert into itens (codigo, preco) values (:Codigo, :Preco)",
                            {{"Codigo", std::int64_t{1}}, {"Preco", 2.5}});
    {
        Transaction tx = c_->begin();
        c_->executeWithoutCount("update itens set preco = :Preco where codigo = 1",
                                {{"Preco", 7.25}}, &tx);
        EXPECT_EQ(c_->queryOne("select preco from itens", {}, &tx)->number("preco"), 7.25);
        tx.rollback();
    }
    EXPECT_THROW(c_->executeWithoutCount("insert into itens (codigo) values (1)"), Error);
    auto outra = db_->connect();
    const auto rows = outra->query("select codigo, preco from itens");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number("preco"), 2.5);
}

TEST_F(FirebirdTest, ExplicitTransactionCommitsOrRollsBackAsAWhole) {
    {
        Transaction tx = c_->begin();
        c_->execute("insert into itens (codigo) values (1)", {}, &tx);
        c_->execute("insert into itens (codigo) values (2)", {}, &tx);
        tx.commit();
    }
    {
        // A failure in the middle of a plan: the transaction is never
        // committed and rolls back when it goes out of scope.
        Transaction tx = c_->begin();
        c_->execute("insert into itens (codigo) values (3)", {}, &tx);
        EXPECT_THROW(c_->execute("insert into itens (codigo) values (1)", {}, &tx), Error);
    }
    {
        Transaction tx = c_->begin();
        c_->execute("delete from itens", {}, &tx);
        tx.rollback();
        EXPECT_FALSE(tx.active());
        EXPECT_THROW(c_->execute("delete from itens", {}, &tx), Error);
    }
    auto rows = c_->query("select codigo from itens order by codigo");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].integer("codigo"), 1);
    EXPECT_EQ(rows[1].integer("codigo"), 2);
}

TEST_F(FirebirdTest, InsideATransactionScopeStatementsWithoutOneJoinIt) {
    c_->execute("insert into itens (codigo) values (1)");
    {
        Transaction tx = c_->begin();
        c_->execute("insert into itens (codigo) values (2)", {}, &tx);
        {
            const TransactionScope escopo(*c_, tx);
            // A read sees the transaction's own row; a write is part of it.
            EXPECT_EQ(c_->query("select codigo from itens").size(), 2u);
            c_->execute("insert into itens (codigo) values (3)");
        }
        // Outside the scope a read sees only what is committed.
        EXPECT_EQ(c_->query("select codigo from itens").size(), 1u);
        tx.rollback();
    }
    const auto rows = c_->query("select codigo from itens");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].integer("codigo"), 1);
}

TEST_F(FirebirdTest, AScopesTransactionOfAnotherDatabaseOrEndedIsNotJoined) {
    TestDatabase outro("outro");
    {
        Transaction tx = c_->begin();
        const TransactionScope escopo(*c_, tx);
        // Another database: its statements run on their own.
        c_->setConnectionString(outro.connectionString());
        c_->connect();
        c_->execute("create table t (x integer)");
        c_->execute("insert into t (x) values (1)");
        c_->setConnectionString(db_->connectionString());
        c_->connect();
        tx.commit();
        // An ended transaction: the same.
        c_->execute("insert into itens (codigo) values (7)");
    }
    EXPECT_EQ(c_->query("select codigo from itens").size(), 1u);
    c_->setConnectionString(outro.connectionString());
    c_->connect();
    EXPECT_EQ(c_->query("select x from t").size(), 1u);
    c_->closeAll();  // before "outro" is dropped
}

TEST_F(FirebirdTest, InjectedFailureMidPlanLeavesNothingWritten) {
    testing::FaultyConnection falha(*c_);
    falha.failStatement(3);
    auto gravar = [&] {
        Transaction tx = falha.begin();
        for (std::int64_t i = 1; i <= 4; ++i) {
            falha.execute("insert into itens (codigo) values (:C)", {{"C", i}}, &tx);
        }
        tx.commit();
    };
    EXPECT_THROW(gravar(), Error);
    EXPECT_EQ(falha.statementsRun(), 3);
    EXPECT_TRUE(c_->query("select codigo from itens").empty());
    // The same plan without the failure writes everything.
    gravar();
    EXPECT_EQ(c_->query("select codigo from itens").size(), 4u);
}

TEST_F(FirebirdTest, LockWaitTimesOutAsLockConflict) {
    c_->execute("insert into itens (codigo, preco) values (1, 10)");
    Transaction segura = c_->begin();
    c_->execute("update itens set preco = 11 where codigo = 1", {}, &segura);

    auto outra = db_->connect(FirebirdSettings{1});
    const auto inicio = std::chrono::steady_clock::now();
    try {
        outra->execute("update itens set preco = 12 where codigo = 1");
        FAIL() << "the second writer must not get the locked row";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::LockConflict) << e.what();
        const std::string texto = e.what();
        // A plain statement first, the client's own text after it.
        EXPECT_EQ(texto.find("Os registros estão em uso por outro usuário"), 0u) << texto;
        EXPECT_NE(texto.find("deadlock"), std::string::npos) << texto;
    }
    // Not a timing assertion on speed: it only proves the wait ended by
    // itself instead of hanging until the first transaction ends.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(30));
    segura.commit();
    EXPECT_EQ(outra->execute("update itens set preco = 12 where codigo = 1"), 1);
}

TEST_F(FirebirdTest, SwitchingBackReusesTheKeptAttachment) {
    TestDatabase outro("outro");
    c_->execute("insert into itens (codigo) values (1)");
    const auto antes = c_->stats().attachments;

    c_->disconnect();
    c_->setConnectionString(outro.connectionString());
    c_->connect();
    c_->execute("create table t (x integer)");
    c_->disconnect();
    c_->setConnectionString(db_->connectionString());
    c_->connect();
    EXPECT_EQ(c_->query("select codigo from itens").size(), 1u);
    c_->setConnectionString(outro.connectionString());
    c_->connect();
    EXPECT_TRUE(c_->query("select x from t").empty());
    EXPECT_EQ(c_->connectionString(), outro.connectionString());

    EXPECT_EQ(c_->stats().attachments, antes + 1);  // only the first visit to "outro" attached
    EXPECT_EQ(c_->keptAttachments(), 2u);

    // The deadlock way out really drops and attaches anew.
    c_->reconnect();
    EXPECT_EQ(c_->stats().attachments, antes + 2);
    EXPECT_TRUE(c_->query("select x from t").empty());
    c_->closeAll();  // before "outro" is dropped
}

TEST_F(FirebirdTest, StatementsArePreparedOncePerAttachment) {
    const auto antes = c_->stats().prepares;
    for (std::int64_t i = 1; i <= 5; ++i) {
        c_->execute("insert into itens (codigo, nome) values (:C, :N)",
                    {{"C", i}, {"N", std::string(static_cast<std::size_t>(i) * 11, 'x')}});
    }
    EXPECT_EQ(c_->stats().prepares, antes + 1);
    EXPECT_EQ(c_->query("select codigo from itens").size(), 5u);
}

TEST_F(FirebirdTest, WorkingWithoutConnectionIsAnError) {
    c_->disconnect();
    EXPECT_FALSE(c_->connected());
    EXPECT_THROW(c_->query("select * from itens"), Error);
}

TEST(FirebirdFailures, MissingDatabaseCarriesTheClientMessage) {
    testing::TempFolder pasta;
    FirebirdConnection c;
    c.setCredentials(testing::testCredentials());
    const auto alvo = testing::testServer();
    const std::string caminho = (pasta.path() / "nao_existe.fdb").string();
    c.setConnectionString(alvo ? alvo->server + ":" + caminho : caminho);
    try {
        c.connect();
        FAIL() << "a missing database must not open";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("nao_existe.fdb"), std::string::npos) << e.what();
        EXPECT_FALSE(e.codes().empty());
    }
    EXPECT_FALSE(c.connected());
}

TEST(FirebirdServer, WrongPasswordIsAWrongLoginWithoutThePassword) {
    const auto alvo = testing::testServer();
    if (!alvo) {
        GTEST_SKIP() << "the embedded engine checks no password";
    }
    TestDatabase db;
    FirebirdConnection c;
    const std::string senha = "Errada-" + alvo->credentials.password + "-x";
    c.setCredentials({alvo->credentials.user, senha});
    c.setConnectionString(db.connectionString());
    try {
        c.connect();
        FAIL() << "a wrong password must be refused";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::WrongLogin) << e.what();
        EXPECT_EQ(std::string(e.what()).find(senha), std::string::npos);
    }
}

TEST(FirebirdServer, RestartedServerDropsTheKeptAttachmentAndTheNextActionAttaches) {
    const auto alvo = testing::testServer();
    if (!alvo || alvo->restartCommand.empty()) {
        GTEST_SKIP() << "needs a server that the test may restart";
    }
    TestDatabase db;
    auto c = db.connect();
    c->execute("create table t (x integer)");
    c->execute("insert into t values (1)");
    const auto antes = c->stats().attachments;

    ASSERT_EQ(std::system(alvo->restartCommand.c_str()), 0);

    try {
        c->query("select x from t");
        FAIL() << "the attachment died with the server";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ConnectionLost) << e.what();
    }
    EXPECT_EQ(c->keptAttachments(), 0u);
    EXPECT_EQ(c->stats().attachments, antes);  // nothing retried behind the caller's back

    EXPECT_EQ(c->query("select x from t").size(), 1u);
    EXPECT_EQ(c->stats().attachments, antes + 1);
}

// The attachments kept for the other databases of a server that went away
// died with it: once one is found dead, switching to another checks it
// first and attaches afresh, so the switch does not fail as well. Nothing
// the caller ran is retried.
TEST(FirebirdServer, AfterOneDeadAttachmentTheOthersToThatServerAreCheckedBeforeUse) {
    const auto alvo = testing::testServer();
    if (!alvo || alvo->restartCommand.empty()) {
        GTEST_SKIP() << "needs a server that the test may restart";
    }
    TestDatabase loja("loja");
    TestDatabase sede("sede");
    auto c = loja.connect();
    c->execute("create table t (x integer)");
    c->setConnectionString(sede.connectionString());
    c->connect();
    c->execute("create table u (y integer)");
    c->setConnectionString(loja.connectionString());
    c->connect();
    ASSERT_EQ(c->keptAttachments(), 2u);
    const auto antes = c->stats().attachments;

    ASSERT_EQ(std::system(alvo->restartCommand.c_str()), 0);

    EXPECT_THROW(c->query("select x from t"), Error);
    EXPECT_EQ(c->keptAttachments(), 1u);
    c->setConnectionString(sede.connectionString());
    c->connect();
    EXPECT_TRUE(c->query("select y from u").empty());
    EXPECT_EQ(c->stats().attachments, antes + 1);
    c->closeAll();
}

// A transaction open when the server goes away: its commit fails as a lost
// connection and drops the dead attachment, so the next action attaches
// afresh; what the transaction wrote never arrived.
TEST(FirebirdServer, ACommitThatFindsTheServerGoneDropsTheAttachment) {
    const auto alvo = testing::testServer();
    if (!alvo || alvo->restartCommand.empty()) {
        GTEST_SKIP() << "needs a server that the test may restart";
    }
    TestDatabase db;
    auto c = db.connect();
    c->execute("create table t (x integer)");
    Transaction tx = c->begin();
    c->execute("insert into t values (1)", {}, &tx);
    const auto antes = c->stats().attachments;

    ASSERT_EQ(std::system(alvo->restartCommand.c_str()), 0);

    try {
        tx.commit();
        FAIL() << "the transaction died with the server";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ConnectionLost) << e.what();
        const std::string texto = e.what();
        EXPECT_EQ(
            texto.find("A conexão com o banco de dados " + db.connectionString() + " foi perdida"),
            0u)
            << texto;
    }
    EXPECT_EQ(c->keptAttachments(), 0u);
    EXPECT_FALSE(tx.active());
    EXPECT_TRUE(c->query("select x from t").empty());
    EXPECT_EQ(c->stats().attachments, antes + 1);
}

// A password with accented letters reaches the server as it was typed.
TEST(FirebirdServer, APasswordWithAccentsLogsInAndAWrongOneIsRefused) {
    const char* usuario = std::getenv("ZMV_TEST_FB_ACCENT_USER");
    const char* senha = std::getenv("ZMV_TEST_FB_ACCENT_PASSWORD");
    if (!testing::testServer() || usuario == nullptr || senha == nullptr) {
        GTEST_SKIP() << "needs a server with a user whose password has accents";
    }
    ASSERT_EQ(std::string(senha).substr(0, 4), "çã");
    TestDatabase db;
    FirebirdConnection c;
    c.setCredentials({usuario, senha});
    c.setConnectionString(db.connectionString());
    c.connect();
    const auto r = c.queryOne("select current_user as u from rdb$database");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text("u"), usuario);

    FirebirdConnection errada;
    errada.setCredentials({usuario, std::string("ca-") + (senha + 4)});
    errada.setConnectionString(db.connectionString());
    try {
        errada.connect();
        FAIL() << "the password without its accents is another password";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::WrongLogin) << e.what();
    }
}

// SIGSTOP on the server for as long as the guard lives.
class ServidorCongelado {
  public:
    explicit ServidorCongelado(pid_t pid) : pid_(pid) { ::kill(pid_, SIGSTOP); }
    ~ServidorCongelado() { ::kill(pid_, SIGCONT); }
    ServidorCongelado(const ServidorCongelado&) = delete;
    ServidorCongelado& operator=(const ServidorCongelado&) = delete;

  private:
    pid_t pid_;
};

// A server that stops answering holds no call past the bound: the
// attachment is aborted, the failure names the database, nothing is
// retried, and once the server answers again the next call attaches afresh.
TEST(FirebirdServer, AFrozenServerIsGivenUpAfterTheBoundAndTheNextCallAttaches) {
    const auto alvo = testing::testServer();
    if (!alvo || alvo->pidFile.empty()) {
        GTEST_SKIP() << "needs a server whose process the test may stop";
    }
    std::ifstream arquivo(alvo->pidFile);
    pid_t pid = 0;
    ASSERT_TRUE(arquivo >> pid);
    TestDatabase db;
    FirebirdSettings ajustes;
    ajustes.callTimeoutSeconds = 2;
    auto c = db.connect(ajustes);
    c->execute("create table t (x integer)");
    c->execute("insert into t values (1)");
    // A second of quick calls first: the watchdog then sleeps on the
    // deadline of an earlier call when the frozen one is armed, and must
    // still give that one up.
    for (const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(1);
         std::chrono::steady_clock::now() < fim;) {
        c->query("select x from t");
    }
    const auto antes = c->stats().attachments;
    {
        ServidorCongelado congelado(pid);
        const auto inicio = std::chrono::steady_clock::now();
        try {
            c->query("select x from t");
            FAIL() << "a frozen server cannot answer";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::ConnectionLost) << e.what();
            const std::string texto = e.what();
            EXPECT_NE(texto.find("não respondeu em 2 segundos"), std::string::npos) << texto;
            EXPECT_NE(texto.find(db.connectionString()), std::string::npos) << texto;
        }
        const auto passou = std::chrono::steady_clock::now() - inicio;
        EXPECT_LT(passou, std::chrono::seconds(20));  // bounded, not hanging
        EXPECT_EQ(c->keptAttachments(), 0u);
        EXPECT_EQ(c->stats().attachments, antes);
    }
    EXPECT_EQ(c->query("select x from t").size(), 1u);
    EXPECT_EQ(c->stats().attachments, antes + 1);
}

}  // namespace
}  // namespace zmv::db

// The working connection's costs: attaching, switching to another database
// and back (with the kept attachments and without them), one prepared select
// round trip, one update with its commit, and twenty updates in one
// transaction. Embedded by default; on a server when ZMV_TEST_FB_SERVER is set
// (bench/run does both).
#include <benchmark/benchmark.h>

#include <memory>

#include "db/firebird.h"
#include "db/tests/test_database.h"

namespace zmv::db {
namespace {

using testing::TestDatabase;

// Both databases live as long as this object. The constructor fills them through short-lived
// connections, so the benchmarks find the tables and rows already committed.
struct Bancos {
    TestDatabase loja{"loja"};
    TestDatabase suporte{"suporte"};

    Bancos() {
        auto c = loja.connect();
        // Run without a transaction argument, before begin(): Firebird lets rows go into a new
        // table only once its creation is committed.
        c->execute(
            "create table produtos (codigo integer not null primary key, "
            "nome varchar(60), vardin1 double precision)");
        auto tx = c->begin();
        // Gives codes 1000000 to 1000999, the range the selects and updates below rely on to hit
        // existing rows.
        for (std::int64_t i = 0; i < 1000; ++i) {
            c->execute("insert into produtos values (:C, :N, :P)",
                       {{"C", 1000000 + i}, {"N", std::string("PRODUTO")}, {"P", 10.0}}, &tx);
        }
        tx.commit();
        suporte.connect()->execute("create table valores_padrao (valor double precision)");
    }
};

// Built on the first call and then shared. Each benchmark calls it before its timing loop, so the
// setup is never timed.
Bancos& bancos() {
    static Bancos b;
    return b;
}

std::unique_ptr<FirebirdConnection> naLoja() {
    return bancos().loja.connect();
}

void BM_Attach(benchmark::State& state) {
    auto& b = bancos();
    FirebirdConnection c;
    c.setCredentials(b.loja.credentials());
    c.setConnectionString(b.loja.connectionString());
    for (auto _ : state) {
        c.connect();
        state.PauseTiming();
        // Untimed, and needed so that the next connect() attaches anew instead of picking up a
        // kept attachment.
        c.closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Attach)->Unit(benchmark::kMicrosecond);

// To the support database and back, as every temporary switch does.
void trocarEVoltar(FirebirdConnection& c, const std::string& ida, const std::string& volta) {
    // Each change of connection string happens while disconnected. The round ends connected to
    // volta, so the next call starts from the same state.
    c.disconnect();
    c.setConnectionString(ida);
    c.connect();
    c.disconnect();
    c.setConnectionString(volta);
    c.connect();
}

void BM_SwitchAndBack_Reused(benchmark::State& state) {
    auto& b = bancos();
    auto c = naLoja();
    // One untimed round first, so that the loop finds both attachments already made.
    trocarEVoltar(*c, b.suporte.connectionString(), b.loja.connectionString());
    for (auto _ : state) {
        trocarEVoltar(*c, b.suporte.connectionString(), b.loja.connectionString());
    }
    state.counters["attachments"] = static_cast<double>(c->stats().attachments);
}
BENCHMARK(BM_SwitchAndBack_Reused)->Unit(benchmark::kMicrosecond);

void BM_SwitchAndBack_NoReuse(benchmark::State& state) {
    auto& b = bancos();
    auto c = naLoja();
    for (auto _ : state) {
        // Every visit attaches anew, as a connection without kept
        // attachments would.
        c->closeAll();
        c->setConnectionString(b.suporte.connectionString());
        c->connect();
        // Closing is timed here, unlike in BM_Attach, so an iteration costs two attaches plus two
        // closings.
        c->closeAll();
        c->setConnectionString(b.loja.connectionString());
        c->connect();
    }
}
BENCHMARK(BM_SwitchAndBack_NoReuse)->Unit(benchmark::kMicrosecond);

void BM_SelectRoundTrip(benchmark::State& state) {
    auto c = naLoja();
    std::int64_t codigo = 1000000;
    for (auto _ : state) {
        auto r = c->queryOne("select nome, vardin1 from produtos where codigo = :Codigo",
                             {{"Codigo", codigo}});
        benchmark::DoNotOptimize(r);
        // Walks the thousand codes in a ring: after 1000999 comes 1000000 again, so every lookup
        // finds a row however many iterations run.
        codigo = codigo == 1000999 ? 1000000 : codigo + 1;
    }
}
BENCHMARK(BM_SelectRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_UpdateWithCommit(benchmark::State& state) {
    auto c = naLoja();
    double preco = 10.0;
    for (auto _ : state) {
        c->execute("update produtos set vardin1 = :Preco where codigo = :Codigo",
                   {{"Preco", preco}, {"Codigo", std::int64_t{1000001}}});
        // A new price each time (10.0, then 10.01), so no update rewrites the value already
        // stored.
        preco += 0.01;
    }
}
BENCHMARK(BM_UpdateWithCommit)->Unit(benchmark::kMicrosecond);

void BM_TwentyUpdatesInOneTransaction(benchmark::State& state) {
    auto c = naLoja();
    double preco = 10.0;
    for (auto _ : state) {
        auto tx = c->begin();
        for (std::int64_t i = 0; i < 20; ++i) {
            // Touches twenty different rows, 1000100 to 1000119, all with the same price within
            // one iteration.
            c->execute("update produtos set vardin1 = :Preco where codigo = :Codigo",
                       {{"Preco", preco}, {"Codigo", 1000100 + i}}, &tx);
        }
        // The commit is inside the timing: an iteration is twenty updates and one commit, to be
        // divided by twenty when set against BM_UpdateWithCommit.
        tx.commit();
        preco += 0.01;
    }
}
BENCHMARK(BM_TwentyUpdatesInOneTransaction)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zmv::db

BENCHMARK_MAIN();

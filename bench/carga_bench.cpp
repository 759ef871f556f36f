// A product load through the worksheet, side by side with the very
// statements it runs executed bare: the same SQL and values, prepared once
// on warm attachments of the client library itself, inside one read-only
// transaction, every row fetched and nothing decoded. What is left between
// the two is what the worksheet and the working connection add.
//
// The statements are recorded from one load through a connection that
// passes everything on. Both sides then run alternately; the medians, their
// ratio and the load's time inside the connection's calls (no_banco_us; the
// rest is the worksheet's own work) are counters of one benchmark per
// family: one with five promotional variants (1000101) and one with none
// (1000104), at VARDIN.
// Embedded on the demo by default; with ZMV_TEST_FB_SERVER set (bench/run)
// the same demo files are reached through that server.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/comandos_puros.h"
#include "bench/planilha_no_demo.h"

namespace zmv::worksheet {
namespace {

// state.range(0): the reference code loaded at VARDIN.
void BM_CargaVersusComandosPuros(benchmark::State& state) {
    const std::string codigo = std::to_string(state.range(0));
    bench::PlanilhaNoDemo p("VARDIN");
    bench::Gravador& conexao = p.conexao;
    conexao.escritaPermitida = false;
    const auto carregar = [&] {
        p.carregar(codigo);
        p.dialogos.registros.clear();
    };
    carregar();  // warm: attachments made, statements prepared
    conexao.gravando = true;
    carregar();
    conexao.gravando = false;
    bench::Puro puro(conexao.chamadas, p.alvo.credenciais);
    puro.executar();  // warm

    std::vector<double> planilha;
    std::vector<double> comandos;
    std::vector<double> noBanco;  // the load's time inside the connection's calls
    using Relogio = std::chrono::steady_clock;
    const auto micros = [](Relogio::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    };
    for (auto _ : state) {
        conexao.tempoNosComandos = {};
        conexao.cronometrando = true;
        const auto t0 = Relogio::now();
        carregar();
        const auto t1 = Relogio::now();
        conexao.cronometrando = false;
        noBanco.push_back(micros(conexao.tempoNosComandos));
        benchmark::DoNotOptimize(puro.executar());
        const auto t2 = Relogio::now();
        planilha.push_back(micros(t1 - t0));
        comandos.push_back(micros(t2 - t1));
    }
    const double mp = bench::mediana(planilha);
    const double mc = bench::mediana(comandos);
    state.counters["carga_us"] = mp;
    state.counters["puros_us"] = mc;
    state.counters["razao"] = mp / mc;
    state.counters["no_banco_us"] = bench::mediana(noBanco);
    state.counters["comandos"] = static_cast<double>(conexao.chamadas.size());
    state.SetLabel(p.rotulo(codigo));
}
BENCHMARK(BM_CargaVersusComandosPuros)
    ->Arg(1000101)
    ->Arg(1000104)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zmv::worksheet

BENCHMARK_MAIN();

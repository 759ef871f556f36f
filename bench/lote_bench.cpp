// The automatic batch run over a list of 1,000 rows at VARDIN, through the
// worksheet, side by side with the very statements those rows run (the
// loads' reads and the saves' or the price writes' writes) executed bare on
// the client library, one write transaction per row as the run commits
// each row. One benchmark for calculation mode and two for price-only mode
// (the demo's products, which the list repeats, and 1,000 products listed
// once each); the medians of whole runs and their ratio are reported as
// counters, with the dry run ("Simular") of the same list beside the real
// one. Embedded on the demo by default; on the server of ZMV_TEST_FB_SERVER
// when it is set (bench/run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/comandos_puros.h"
#include "bench/lote_no_demo.h"

namespace zmv::worksheet {
namespace {

// state.range(0): 0 for calculation mode, 1 for price-only mode, 2 for
// price-only mode over 1,000 products each listed once.
void BM_LoteVersusComandosPuros(benchmark::State& state) {
    const bool soPrecos = state.range(0) >= 1;
    const bool distintos = state.range(0) == 2;
    bench::LoteNoDemo lote(soPrecos, distintos);
    bench::Gravador& conexao = lote.conexao;
    lote.rodar(false);  // warm: attachments made, statements prepared
    conexao.gravando = true;
    lote.rodar(false);
    conexao.gravando = false;
    bench::Puro puro(conexao.chamadas, lote.alvo().credenciais);
    puro.executar();  // warm

    std::vector<double> planilha;
    std::vector<double> comandos;
    std::vector<double> simulacoes;
    using Relogio = std::chrono::steady_clock;
    const auto millis = [](Relogio::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    for (auto _ : state) {
        const auto t0 = Relogio::now();
        lote.rodar(false);
        const auto t1 = Relogio::now();
        benchmark::DoNotOptimize(puro.executar());
        const auto t2 = Relogio::now();
        planilha.push_back(millis(t1 - t0));
        comandos.push_back(millis(t2 - t1));
        lote.rodar(true);
        simulacoes.push_back(millis(Relogio::now() - t2));
    }
    const double mp = bench::mediana(planilha);
    const double mc = bench::mediana(comandos);
    state.counters["lote_ms"] = mp;
    state.counters["puros_ms"] = mc;
    state.counters["razao"] = mp / mc;
    // The dry run of the same list, and how many times faster it is.
    state.counters["simulacao_ms"] = bench::mediana(simulacoes);
    state.counters["vezes_mais_rapida"] = mp / bench::mediana(simulacoes);
    state.counters["comandos"] = static_cast<double>(conexao.chamadas.size());
    state.counters["linhas"] = static_cast<double>(bench::LoteNoDemo::kLinhas);
    state.SetLabel(std::string(soPrecos ? "só preços, " : "cálculo, ") +
                   (distintos ? "códigos distintos, " : "") +
                   (lote.alvo().prefixo.empty() ? "embutido" : "servidor"));
}
BENCHMARK(BM_LoteVersusComandosPuros)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zmv::worksheet

BENCHMARK_MAIN();

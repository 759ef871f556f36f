// A save (F5) through the worksheet, side by side with the very statements
// it runs executed bare: the same SQL and values, prepared once on warm
// attachments of the client library itself, the statements the save ran in
// its transaction inside one write transaction, committed. What is left
// between the two is what the worksheet and the working connection add.
//
// The statements are recorded from one save through a connection that
// passes everything on. Every pass then loads the product and types a cash
// price (not timed), saves it and runs the bare statements, the two sides
// taking turns at going first, and last the same statements each committed
// on its own. Medians, the ratio of the save to its bare statements, the
// statements, transactions and commits of one save and the statements
// prepared by all timed saves are counters of one benchmark per family:
// with five promotional variants (1000101) and with none (1000104), at
// VARDIN. Embedded on the demo by default; on the server of
// ZMV_TEST_FB_SERVER when it is set (bench/run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/planilha_no_demo.h"

namespace zmv::worksheet {
namespace {

// state.range(0): the reference code saved at VARDIN.
void BM_GravacaoVersusComandosPuros(benchmark::State& state) {
    const std::string codigo = std::to_string(state.range(0));
    bench::PlanilhaNoDemo p("VARDIN");
    bench::Gravador& conexao = p.conexao;
    auto& dialogos = p.dialogos;
    const auto carregar = [&] {
        p.carregar(codigo);
        // The clerk types a cash price: a sheet nobody edited saves nothing.
        p.f.usuarioFoca("VlCalculado1");
        p.f.usuarioDigita("120");
        p.f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter));
    };
    const auto gravar = [&] {
        dialogos.registros.clear();
        p.f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::F5));
    };
    // A save that ran ends on "Final de Gravação"; a refused one says why.
    const auto gravou = [&] {
        for (const auto& r : dialogos.registros) {
            if (r.tipo == "status" && r.texto == "Final de Gravação") {
                return;
            }
        }
        std::string visto;
        for (const auto& r : dialogos.registros) {
            visto += " [" + r.tipo + "] " + r.texto;
        }
        throw std::runtime_error("a gravação não terminou:" + visto);
    };
    carregar();
    gravar();  // warm: attachments made, statements prepared
    gravou();
    carregar();
    conexao.limpar();
    conexao.gravando = true;
    gravar();
    conexao.gravando = false;
    gravou();
    if (conexao.chamadas.empty()) {
        throw std::runtime_error("a gravação não executou nada");
    }
    const int transacoes = conexao.transacoes;
    const int commits = conexao.commits;
    bench::Puro puro(conexao.chamadas, p.alvo.credenciais);
    bench::Puro umAUm(conexao.chamadas, p.alvo.credenciais, true);
    puro.executar();  // warm
    umAUm.executar();

    std::vector<double> planilha;
    std::vector<double> comandos;
    std::vector<double> comandosUmAUm;
    std::int64_t preparados = 0;
    using Relogio = std::chrono::steady_clock;
    const auto micros = [](Relogio::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    };
    for (auto _ : state) {
        state.PauseTiming();
        carregar();
        state.ResumeTiming();
        // Whichever runs first after the load pays for what the load left
        // behind: the two sides take turns at going first.
        const auto cronometrar = [&](auto&& acao) {
            const auto t0 = Relogio::now();
            acao();
            return micros(Relogio::now() - t0);
        };
        const auto daPlanilha = [&] { planilha.push_back(cronometrar(gravar)); };
        const auto puros = [&] {
            comandos.push_back(cronometrar([&] { benchmark::DoNotOptimize(puro.executar()); }));
        };
        const std::int64_t preparadosAntes = p.real.stats().prepares;
        bench::emRodizio(planilha.size(), daPlanilha, puros);
        preparados += p.real.stats().prepares - preparadosAntes;
        comandosUmAUm.push_back(cronometrar([&] { benchmark::DoNotOptimize(umAUm.executar()); }));
    }
    gravou();
    const double mp = bench::mediana(planilha);
    const double mc = bench::mediana(comandos);
    state.counters["gravacao_us"] = mp;
    state.counters["puros_us"] = mc;
    state.counters["razao"] = mp / mc;
    state.counters["comandos"] = static_cast<double>(conexao.chamadas.size());
    state.counters["transacoes"] = transacoes;
    state.counters["commits"] = commits;
    // Statements prepared by all the timed saves together: none after the
    // first save.
    state.counters["preparos"] = static_cast<double>(preparados);
    state.counters["um_a_um_us"] = bench::mediana(comandosUmAUm);
    state.SetLabel(p.rotulo(codigo));
}
BENCHMARK(BM_GravacaoVersusComandosPuros)
    ->Arg(1000101)
    ->Arg(1000104)
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zmv::worksheet

BENCHMARK_MAIN();

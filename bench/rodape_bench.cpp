// The sales and stock footer through the worksheet, side by side with the
// very statements it runs executed bare: the same SQL and values, prepared
// once on warm attachments of the client library itself, every row fetched
// and nothing decoded. What is left between the two is what the worksheet,
// the switches of the working connection and the connection itself add.
//
// Two footers of family 1000101 loaded at VARDIN: a click on another store's
// button (cErvandi, KELMARO) and "Rodapé Geral" (Button7, the five store
// blocks). The first footer of each store opens its attachment and prepares
// its statements; that visit is counted on its own. The statements are then
// recorded from one footer through a connection that passes everything on,
// and both sides take turns at going first. Medians, their ratio, the
// statements of one footer and the attachments and prepares of the first
// visit and of all the timed ones are counters of one benchmark per footer.
// Embedded on the demo by default; on the server of ZMV_TEST_FB_SERVER when
// it is set (bench/run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/comandos_puros.h"
#include "bench/demo_da_bancada.h"
#include "db/firebird.h"
#include "forms/tests/dialogos_gravados.h"
#include "stores/diretorio.h"
#include "worksheet/TFormPrincipal.h"

namespace zmv::worksheet {
namespace {

enum Rodape : std::int64_t { kBotaoDeLoja = 0, kRodapeGeral = 1 };

// state.range(0): which footer (Rodape).
void BM_RodapeVersusComandosPuros(benchmark::State& state) {
    const bool geral = state.range(0) == kRodapeGeral;
    const std::string botao = geral ? "Button7" : "cErvandi";
    const bench::Alvo a = bench::alvo();
    const auto& demo = bench::demoNoAlvo();
    db::FirebirdConnection real;
    bench::Gravador conexao(real);
    // The footer only reads: a write would be a fault.
    conexao.escritaPermitida = false;
    forms::testing::DialogosGravados dialogos;
    stores::DiretorioLojas diretorio;
    Ambiente ambiente{conexao, dialogos, diretorio, demo / "cfg"};
    TFormPrincipal f{ambiente};
    f.definirTratadorDeErro([](const std::exception_ptr& e) { std::rethrow_exception(e); });
    f.Criar();
    f.Abrir("Cálculo de Preços", a.prefixo + (demo / "db" / "vardin.fdb").string(),
            a.credenciais.user, a.credenciais.password);
    diretorio.LerDiretorioLojas(demo / "cfg");
    f.usuarioEscolhe("eLojas", "VARDIN");
    f.usuarioFoca("eCodigo");
    f.usuarioDigita("1000101");
    f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter));
    if (f.nomeDoFoco() != "eData") {
        throw std::runtime_error("a carga não terminou");
    }
    // A footer that ran has reached its last step on every store it shows.
    const std::size_t lojas = geral ? 5 : 1;
    const auto rodape = [&] {
        dialogos.registros.clear();
        f.usuarioClica(botao);
        std::size_t chegadas = 0;
        for (const auto& r : dialogos.registros) {
            if (r.tipo == "error") {
                throw std::runtime_error("o rodapé falhou: " + r.texto);
            }
            chegadas += r.tipo == "status" && r.texto == "Rodapé... Última Chegada e estoque";
        }
        if (chegadas != lojas) {
            throw std::runtime_error("o rodapé não colheu todas as lojas");
        }
    };
    const db::FirebirdStats antes = real.stats();
    rodape();  // the first visit: attachments made, statements prepared
    const db::FirebirdStats primeira = real.stats();
    conexao.limpar();
    conexao.gravando = true;
    rodape();
    conexao.gravando = false;
    bench::Puro puro(conexao.chamadas, a.credenciais);
    puro.executar();  // warm

    std::vector<double> planilha;
    std::vector<double> comandos;
    using Relogio = std::chrono::steady_clock;
    const auto cronometrar = [](auto&& acao) {
        const auto t0 = Relogio::now();
        acao();
        return std::chrono::duration<double, std::micro>(Relogio::now() - t0).count();
    };
    const db::FirebirdStats antesDasVoltas = real.stats();
    for (auto _ : state) {
        const auto daPlanilha = [&] { planilha.push_back(cronometrar(rodape)); };
        const auto puros = [&] {
            comandos.push_back(cronometrar([&] { benchmark::DoNotOptimize(puro.executar()); }));
        };
        bench::emRodizio(planilha.size(), daPlanilha, puros);
    }
    const db::FirebirdStats depois = real.stats();
    const double mp = bench::mediana(planilha);
    const double mc = bench::mediana(comandos);
    state.counters["rodape_us"] = mp;
    state.counters["puros_us"] = mc;
    state.counters["razao"] = mp / mc;
    state.counters["comandos"] = static_cast<double>(conexao.chamadas.size());
    state.counters["anexos_1a"] = static_cast<double>(primeira.attachments - antes.attachments);
    state.counters["preparos_1a"] = static_cast<double>(primeira.prepares - antes.prepares);
    // Attachments and prepares of every footer after the first: none.
    state.counters["anexos"] = static_cast<double>(depois.attachments - antesDasVoltas.attachments);
    state.counters["preparos"] = static_cast<double>(depois.prepares - antesDasVoltas.prepares);
    state.SetLabel(botao + (a.prefixo.empty() ? " embutido" : " servidor"));
}
BENCHMARK(BM_RodapeVersusComandosPuros)
    ->Arg(kBotaoDeLoja)
    ->Arg(kRodapeGeral)
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zmv::worksheet

BENCHMARK_MAIN();

// The automatic batch run over a list of 1,000 rows at VARDIN, through the
// worksheet, side by side with the very statements those rows run (the
// loads' reads and the saves' or the price writes' writes) executed bare on
// the client library, one write transaction per row as the run commits
// each row. One benchmark for calculation mode and one for price-only mode;
// the medians of whole runs and their ratio are reported as counters, with
// the dry run ("Simular") of the same list beside the real one. Embedded on
// the demo by default; on the server of ZMV_TEST_FB_SERVER when it is set
// (bench/run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/TFrmLote.h"
#include "bench/comandos_puros.h"
#include "bench/demo_da_bancada.h"
#include "db/firebird.h"
#include "forms/tests/dialogos_gravados.h"
#include "schema/lote.h"
#include "stores/diretorio.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/lote.h"

namespace zmv::worksheet {
namespace {

using batch::C;
using batch::ItemLote;

constexpr std::size_t kLinhas = 1000;

// state.range(0): 1 for price-only mode, 0 for calculation mode.
void BM_LoteVersusComandosPuros(benchmark::State& state) {
    const bool soPrecos = state.range(0) == 1;
    const std::filesystem::path& demo = bench::demoNoAlvo();
    const bench::Alvo alvo = bench::alvo();
    const db::Credentials& credenciais = alvo.credenciais;
    db::FirebirdConnection real;
    bench::Gravador conexao(real);
    forms::testing::DialogosGravados dialogos;
    dialogos.respostaFixa = true;
    stores::DiretorioLojas diretorio;
    Ambiente ambiente{conexao, dialogos, diretorio, demo / "cfg", demo / "lista"};
    TFormPrincipal f{ambiente};
    f.definirTratadorDeErro([](const std::exception_ptr& e) { std::rethrow_exception(e); });
    f.Criar();
    f.Abrir("Cálculo de Preços", alvo.prefixo + (demo / "db" / "vardin.fdb").string(),
            credenciais.user, credenciais.password);
    diretorio.LerDiretorioLojas(demo / "cfg");
    f.usuarioEscolhe("eLojas", "VARDIN");
    f.Permissoes.PermissaoCalculo = true;
    f.Permissoes.PermissaoCalculo50000 = true;
    f.Permissoes.PermissaoCalculoNegativo = true;

    // The demo's normal products, each as often as 1,000 rows take, priced
    // at their own price 2.
    std::vector<ItemLote> modelos;
    for (std::int64_t codigo = 1000101; codigo < 1000400; ++codigo) {
        if (const auto p = schema::lote::produto(real, codigo)) {
            ItemLote i;
            i.definirInteiro(C::Codigo, codigo);
            i.definirInteiro(C::CodRef, codigo);
            i.definirTexto(C::Empresa, "VARDIN");
            i.definirReal(C::NovoPreco1, p->number("Vardin2").value_or(10));
            i.definirInteiro(C::RegraPrecoCalculo, 0);
            modelos.push_back(i);
        }
    }
    if (modelos.empty()) {
        throw std::runtime_error("o demo não tem produtos normais");
    }
    std::vector<ItemLote> lista;
    for (std::size_t i = 0; i < kLinhas; ++i) {
        lista.push_back(modelos[i % modelos.size()]);
    }
    // "Executar", or "Simular" and then closing the window it brings back.
    bool simular = false;
    dialogos.aoExibirModal = [&](forms::Formulario& form) {
        auto& lote = dynamic_cast<batch::TFrmLote&>(form);
        if (lote.csDados.empty()) {
            lote.csDados = lista;
            lote.ListaComPrecos = true;
            lote.marcar("eNaoCalcular", soPrecos);
            lote.clicar(simular ? "btSimular" : "btExecutar");
        }
    };
    const auto rodar = [&] {
        AbrirLote(f);
        if (!dialogos.doTipo("error").empty()) {
            throw std::runtime_error("o lote mostrou um erro: " +
                                     dialogos.doTipo("error").front().texto);
        }
        dialogos.registros.clear();
    };
    rodar();  // warm: attachments made, statements prepared
    conexao.gravando = true;
    rodar();
    conexao.gravando = false;
    bench::Puro puro(conexao.chamadas, credenciais);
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
        rodar();
        const auto t1 = Relogio::now();
        benchmark::DoNotOptimize(puro.executar());
        const auto t2 = Relogio::now();
        planilha.push_back(millis(t1 - t0));
        comandos.push_back(millis(t2 - t1));
        simular = true;
        rodar();
        simular = false;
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
    state.counters["linhas"] = static_cast<double>(kLinhas);
    state.SetLabel(std::string(soPrecos ? "só preços, " : "cálculo, ") +
                   (alvo.prefixo.empty() ? "embutido" : "servidor"));
}
BENCHMARK(BM_LoteVersusComandosPuros)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zmv::worksheet

BENCHMARK_MAIN();

// The worksheet's costs: one Recalcular on its own (the nineteen steps over
// the fields, no database), and one interactive product load end to end on
// the embedded demo (the clerk types the code and presses Enter: history,
// headquarters prices with the switch to VARDIN and back, product, stored
// calculation, family, promotion look-ups and the recalculation). Each load
// reports the statements it ran and the attachments it made.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/ini.h"
#include "bench/demo_da_bancada.h"
#include "db/firebird.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"
#include "stores/diretorio.h"
#include "worksheet/TFormPrincipal.h"

namespace zmv::worksheet {
namespace {

struct Bancada {
    db::FirebirdConnection conexao;
    forms::testing::DialogosGravados dialogos;
    stores::DiretorioLojas diretorio;
    std::filesystem::path pasta;
    Ambiente ambiente{conexao, dialogos, diretorio, pasta};
    TFormPrincipal f{ambiente};

    explicit Bancada(std::filesystem::path p) : pasta(std::move(p)) {}
};

void escolher(TFormPrincipal& f, std::string_view loja) {
    const auto& itens = f.c("eLojas").itens;
    for (std::size_t i = 0; i < itens.size(); ++i) {
        if (itens[i] == loja) {
            f.selecionarItem("eLojas", static_cast<int>(i), false);
        }
    }
}

// VARDIN, an ordinary part of line B, invoice and order 100, price 200.
void BM_Recalcular(benchmark::State& state) {
    Bancada b{std::filesystem::temp_directory_path()};
    TFormPrincipal& f = b.f;
    escolher(f, state.range(0) == 0 ? "VARDIN" : "SOVEL");
    f.definirTexto("eCodigo", "1234567");
    f.definirTexto("lblProduto", "CABO EMBREAGEM BIZ 125 DURALIX");
    f.Produto.ProdFilo = "B";
    f.Produto.ProdOutros = true;
    f.Produto.ProdOrigem = static_cast<int>(state.range(0));
    f.Produto.ProdIpiSaida = 10;
    f.escrever("eNF", 100);
    f.escrever("ePedido", 100);
    f.escrever("eIPI_Entrada", 5);
    f.escrever("ePIS_Entrada", 1.65);
    f.escrever("eCofins_Entrada", 7.6);
    f.escrever("eFrete", 3);
    f.escrever("eICMS_Entrada", 12);
    f.escrever("VlCalculado1", 200);
    for (auto _ : state) {
        f.Recalcular();
        benchmark::DoNotOptimize(f.c("eLucro").texto);
    }
    state.SetLabel(state.range(0) == 0 ? "VARDIN" : "SOVEL, importado");
}
BENCHMARK(BM_Recalcular)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

using bench::demo;

// state.range(0): 0 = code 5000101 at SOVEL (the headquarters read switches
// to VARDIN and back; five promotion look-ups), 1 = code 1000104 at VARDIN.
void BM_CarregarProduto(benchmark::State& state) {
    const bool naSede = state.range(0) == 1;
    Bancada b{demo() / "cfg"};
    TFormPrincipal& f = b.f;
    f.definirTratadorDeErro([](const std::exception_ptr& e) { std::rethrow_exception(e); });
    f.Criar();
    f.Abrir("Cálculo de Preços", (demo() / "db" / "vardin.fdb").string(), "DEMO", "");
    b.diretorio.LerDiretorioLojas(b.pasta);
    if (!naSede) {
        f.usuarioEscolhe("eLojas", "SOVEL");
    }
    const std::string codigo = naSede ? "1000104" : "5000101";
    const auto carregar = [&] {
        f.usuarioFoca("eCodigo");
        f.usuarioDigita(codigo);
        f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter));
        if (f.nomeDoFoco() != "eData" || !f.EscritaTabelasArmada) {
            throw std::runtime_error("a carga não terminou");
        }
        b.dialogos.registros.clear();
    };
    carregar();  // warm: attachments made, statements prepared

    const db::FirebirdStats antes = b.conexao.stats();
    for (auto _ : state) {
        carregar();
    }
    const db::FirebirdStats depois = b.conexao.stats();
    const auto porCarga = [&](std::int64_t n) {
        return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
    };
    state.counters["statements"] = porCarga(depois.executions - antes.executions);
    state.counters["prepares"] = porCarga(depois.prepares - antes.prepares);
    state.counters["attachments"] = porCarga(depois.attachments - antes.attachments);
    state.SetLabel(naSede ? "1000104 na VARDIN" : "5000101 na SOVEL");
}
BENCHMARK(BM_CarregarProduto)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The first load of a fresh worksheet: attaching to both databases and
// preparing every statement of a load.
void BM_PrimeiraCarga(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<Bancada>(demo() / "cfg");
        TFormPrincipal& f = b->f;
        f.Criar();
        f.Abrir("Cálculo de Preços", (demo() / "db" / "sovel.fdb").string(), "DEMO", "");
        b->diretorio.LerDiretorioLojas(b->pasta);
        f.usuarioEscolhe("eLojas", "SOVEL");
        f.usuarioFoca("eCodigo");
        f.usuarioDigita("5000101");
        const db::FirebirdStats antes = b->conexao.stats();
        state.ResumeTiming();
        f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter));
        state.PauseTiming();
        const db::FirebirdStats depois = b->conexao.stats();
        state.counters["statements"] = static_cast<double>(depois.executions - antes.executions);
        state.counters["prepares"] = static_cast<double>(depois.prepares - antes.prepares);
        state.counters["attachments"] = static_cast<double>(depois.attachments - antes.attachments);
        b.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PrimeiraCarga)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace zmv::worksheet

BENCHMARK_MAIN();

// A product load through the worksheet, side by side with the very
// statements it runs executed bare: the same SQL and values, prepared once
// on warm attachments of the client library itself, inside one read-only
// transaction, every row fetched and nothing decoded. What is left between
// the two is what the worksheet and the working connection add.
//
// The statements are recorded from one load through a connection that
// passes everything on. Both sides then run alternately, the medians and
// their ratio are reported as counters of one benchmark per family: one with
// five promotional variants (1000101) and one with none (1000104), at VARDIN.
// Embedded on the demo by default; with ZMV_TEST_FB_SERVER set (bench/run)
// the same demo files are reached through that server.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/ini.h"
#include "bench/comandos_puros.h"
#include "bench/demo_da_bancada.h"
#include "db/firebird.h"
#include "db/params.h"
#include "db/tests/test_database.h"
#include "forms/tests/dialogos_gravados.h"
#include "stores/diretorio.h"
#include "worksheet/TFormPrincipal.h"

namespace zmv::worksheet {
namespace {

using bench::Gravador;
using bench::Puro;

// ---- the demo and the worksheet --------------------------------------------

struct Alvo {
    std::string prefixo;  // "host/port:" on a server, empty embedded
    db::Credentials credenciais{"DEMO", ""};
};

Alvo alvo() {
    Alvo a;
    if (const auto s = db::testing::testServer()) {
        a.prefixo = s->server + ":";
        a.credenciais = s->credentials;
    }
    return a;
}

// The demo of the run, its dbconfig.ini pointing through the server when
// there is one.
const std::filesystem::path& demo() {
    static const std::filesystem::path feito = [] {
        const std::filesystem::path& pasta = bench::demo();
        const std::string prefixo = alvo().prefixo;
        const base::IniFile ini(pasta / "cfg" / "dbconfig.ini");
        base::IniFile novo;
        for (const std::string& chave : ini.chaves("DB")) {
            novo.escrever("DB", chave, prefixo + ini.ler("DB", chave));
        }
        novo.salvar(pasta / "cfg" / "dbconfig.ini");
        return pasta;
    }();
    return feito;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// state.range(0): the reference code loaded at VARDIN.
void BM_CargaVersusComandosPuros(benchmark::State& state) {
    const std::string codigo = std::to_string(state.range(0));
    const Alvo a = alvo();
    db::FirebirdConnection real;
    Gravador conexao(real);
    forms::testing::DialogosGravados dialogos;
    stores::DiretorioLojas diretorio;
    Ambiente ambiente{conexao, dialogos, diretorio, demo() / "cfg"};
    TFormPrincipal f{ambiente};
    f.definirTratadorDeErro([](const std::exception_ptr& e) { std::rethrow_exception(e); });
    f.Criar();
    f.Abrir("Cálculo de Preços", a.prefixo + (demo() / "db" / "vardin.fdb").string(),
            a.credenciais.user, a.credenciais.password);
    diretorio.LerDiretorioLojas(demo() / "cfg");
    f.usuarioEscolhe("eLojas", "VARDIN");
    const auto carregar = [&] {
        f.usuarioFoca("eCodigo");
        f.usuarioDigita(codigo);
        f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter));
        if (f.nomeDoFoco() != "eData") {
            throw std::runtime_error("a carga não terminou");
        }
        dialogos.registros.clear();
    };
    carregar();  // warm: attachments made, statements prepared
    conexao.gravando = true;
    carregar();
    conexao.gravando = false;
    Puro puro(conexao.chamadas, a.credenciais);
    puro.executar();  // warm

    std::vector<double> planilha;
    std::vector<double> comandos;
    using Relogio = std::chrono::steady_clock;
    const auto micros = [](Relogio::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    };
    for (auto _ : state) {
        const auto t0 = Relogio::now();
        carregar();
        const auto t1 = Relogio::now();
        benchmark::DoNotOptimize(puro.executar());
        const auto t2 = Relogio::now();
        planilha.push_back(micros(t1 - t0));
        comandos.push_back(micros(t2 - t1));
    }
    const double mp = mediana(planilha);
    const double mc = mediana(comandos);
    state.counters["carga_us"] = mp;
    state.counters["puros_us"] = mc;
    state.counters["razao"] = mp / mc;
    state.counters["comandos"] = static_cast<double>(conexao.chamadas.size());
    state.SetLabel(codigo + (a.prefixo.empty() ? " embutido" : " servidor"));
}
BENCHMARK(BM_CargaVersusComandosPuros)
    ->Arg(1000101)
    ->Arg(1000104)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zmv::worksheet

BENCHMARK_MAIN();

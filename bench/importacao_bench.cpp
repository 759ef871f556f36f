// The batch window's workbook import ("Importar Excel") of a workbook of
// demo families, side by side in one run with the reader library alone on
// the same file and with the import's own family queries executed bare.
//
// The workbook (.xlsx written with libxlsxwriter, .ods written here as the
// zip of its XML) has one row per family for VARDIN, the demo's reference
// codes in turn, with a normal price, a 50 000 price, its in/out mark and
// quantity, an origin and a flag. The import is split into reading the
// workbook (the engine's open and every read of a cell, the waits for the
// reader's thread included), the family queries (the time inside the
// working connection) and the rest (the list, the window); the library
// alone is a plain liborcus document load with a walk over every cell, and
// the engine alone reads every row of the worksheet from the top down as
// the import does, without the import; the bare queries are the import's statements recorded
// through a connection that passes everything on, prepared once on warm attachments.
//
// Memory: the heap in use is counted (every operator new and delete of the
// process); one import untimed reports its peak above what was in use
// before, and what the list keeps once the workbook is closed, as does the
// library's document load, and the heap the open worksheet holds. Run at
// 1,000 and 10,000 rows, what the import holds beyond its list should not
// grow with the rows (alem_da_lista_b_por_linha falls as the rows grow).
//
// Embedded on the demo by default; on the server of ZMV_TEST_FB_SERVER when
// it is set (bench/run).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <ixion/model_context.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/TFormConfig.h"
#include "batch/TFrmLote.h"
#include "batch/planilha.h"
#include "batch/tests/pasta_de_teste.h"
#include "batch/tests/zip_de_teste.h"
#include "bench/comandos_puros.h"
#include "bench/demo_da_bancada.h"
#include "db/firebird.h"
#include "db/tests/test_database.h"
#include "forms/dialogs.h"
#include "tools/demo/catalogo.h"

// ---- the heap in use, counted --------------------------------------------------

namespace {
std::atomic<std::int64_t> gEmUso{0};
std::atomic<std::int64_t> gPico{0};

void* alocar(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    const std::int64_t agora = gEmUso.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p))) +
                               static_cast<std::int64_t>(malloc_usable_size(p));
    std::int64_t pico = gPico.load();
    while (agora > pico && !gPico.compare_exchange_weak(pico, agora)) {
    }
    return p;
}
void liberar(void* p) noexcept {
    if (p != nullptr) {
        gEmUso.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)));
        std::free(p);
    }
}
}  // namespace

void* operator new(std::size_t n) {
    return alocar(n);
}
void* operator new[](std::size_t n) {
    return alocar(n);
}
void operator delete(void* p) noexcept {
    liberar(p);
}
void operator delete[](void* p) noexcept {
    liberar(p);
}
void operator delete(void* p, std::size_t) noexcept {
    liberar(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    liberar(p);
}

namespace zmv::batch {
namespace {

namespace ss = orcus::spreadsheet;

// Bytes in use now, and the peak from here on.
std::int64_t recomecarPico() {
    const std::int64_t agora = gEmUso.load();
    gPico.store(agora);
    return agora;
}

// ---- the workbook ----------------------------------------------------------------

enum Formato : std::int64_t { kXlsx = 0, kOds = 1 };

// Code A, store B, normal price 1 C, 50 000 price 1 D with its in/out mark
// E and quantity F, origin G, flag 1 H.
constexpr const char* kMapa =
    "[LINHA]\r\nCabecalho=1\r\n[ABA]\r\nAba=1\r\n[COLUNA]\r\nCodigo=A\r\nEmpresa=B\r\n"
    "Origem=G\r\nFlag1=H\r\n[NORMAL]\r\nPreco1=C\r\n[50000]\r\nPreco1=D\r\nEntraSaiTabela=E\r\n"
    "Quantidade=F\r\n";

testing::Linhas linhasDaPlanilha(int linhas) {
    using testing::Celula;
    testing::Linhas r;
    r.push_back({Celula{std::string("Código")}, Celula{std::string("Loja")},
                 Celula{std::string("P1")}, Celula{std::string("P1 50")},
                 Celula{std::string("S/N")}, Celula{std::string("Qtd")},
                 Celula{std::string("Orig")}, Celula{std::string("F1")}});
    const auto familias = demo::familias();
    for (int i = 0; i < linhas; ++i) {
        const demo::Familia& f = familias[static_cast<std::size_t>(i) % familias.size()];
        const double preco = f.precoBase + (i % 7);
        r.push_back({Celula{static_cast<double>(f.referencia)}, Celula{std::string("VARDIN")},
                     Celula{preco}, Celula{preco - 1}, Celula{std::string("S")},
                     Celula{static_cast<double>(1 + i % 5)}, Celula{std::string("0")},
                     Celula{std::string("SIM")}});
    }
    return r;
}

// ---- the library alone ------------------------------------------------------------

// The workbook loaded into liborcus's own document, then every cell of its
// first sheet visited; returns the cells that hold a value.
std::size_t soABiblioteca(const std::filesystem::path& caminho, Formato formato) {
    ss::document doc{ss::range_size_t{1048576, 16384}};
    ss::import_factory fabrica{doc};
    if (formato == kXlsx) {
        orcus::orcus_xlsx leitor(&fabrica);
        leitor.read_file(caminho.string());
    } else {
        orcus::orcus_ods leitor(&fabrica);
        leitor.read_file(caminho.string());
    }
    const ixion::model_context& cxt = doc.get_model_context();
    const ss::sheet* folha = doc.get_sheet(0);
    if (folha == nullptr) {
        throw std::runtime_error("a biblioteca não leu a aba");
    }
    const ixion::abs_range_t area = folha->get_data_range();
    std::size_t celulas = 0;
    double soma = 0;
    for (ixion::row_t r = area.first.row; r <= area.last.row; ++r) {
        for (ixion::col_t c = area.first.column; c <= area.last.column; ++c) {
            const ixion::abs_address_t onde(0, r, c);
            switch (cxt.get_celltype(onde)) {
                case ixion::celltype_t::numeric:
                    soma += cxt.get_numeric_value(onde);
                    ++celulas;
                    break;
                case ixion::celltype_t::string:
                    soma += static_cast<double>(cxt.get_string_value(onde).size());
                    ++celulas;
                    break;
                default:
                    break;
            }
        }
    }
    benchmark::DoNotOptimize(soma);
    return celulas;
}

// ---- the window's surroundings -----------------------------------------------------

// The column editor confirmed as it comes, the workbook chosen; nothing
// kept, so that the heap counts only what the import holds.
class DialogosDaBancada final : public forms::Dialogos {
  public:
    std::string arquivo;
    std::string ultimoErro;
    int erros = 0;

    void informacao(std::string_view, std::string_view) override {}
    void erro(std::string_view, std::string_view texto) override {
        ++erros;
        ultimoErro = texto;
    }
    void mensagem(std::string_view, std::string_view) override {}
    bool perguntar(std::string_view, std::string_view, bool simPadrao) override {
        return simPadrao;
    }
    std::optional<std::string> abrirArquivo(std::string_view, std::string_view,
                                            std::string_view) override {
        return arquivo;
    }
    std::optional<std::string> salvarArquivo(std::string_view, std::string_view,
                                             std::string_view) override {
        return std::nullopt;
    }
    void bipe(forms::Som) override {}
    void status(std::string_view) override {}
    int exibirModal(forms::Formulario& form) override {
        form.abrirModal();
        form.clicar("btOk");
        form.fecharModal();
        return form.resultadoModal();
    }
};

// A worksheet whose reads are timed.
class AbaCronometrada final : public Aba {
  public:
    AbaCronometrada(std::unique_ptr<Aba> aba, std::chrono::steady_clock::duration& tempo)
        : aba_(std::move(aba)), tempo_(tempo) {}
    ValorCelula valor(std::string_view referencia) const override {
        const auto t0 = std::chrono::steady_clock::now();
        ValorCelula v = aba_->valor(referencia);
        tempo_ += std::chrono::steady_clock::now() - t0;
        return v;
    }
    int ultimaLinha() const override {
        const auto t0 = std::chrono::steady_clock::now();
        const int n = aba_->ultimaLinha();
        tempo_ += std::chrono::steady_clock::now() - t0;
        return n;
    }

  private:
    std::unique_ptr<Aba> aba_;
    std::chrono::steady_clock::duration& tempo_;
};

// The engine of files, with the time of its opens and of the reads of the
// worksheets it opened added up (the reading of an import: opening, then
// every wait for a row and every cell).
class PlanilhasCronometradas final : public Planilhas {
  public:
    std::chrono::steady_clock::duration tempo{};
    // The heap the last worksheet opened holds.
    std::int64_t bytesDaAba = 0;
    std::unique_ptr<Aba> abrir(const std::filesystem::path& caminho, int aba) override {
        return cronometrar([&] { return real_.abrir(caminho, aba); });
    }
    std::unique_ptr<Aba> abrirEmOrdem(const std::filesystem::path& caminho, int aba) override {
        return cronometrar([&] { return real_.abrirEmOrdem(caminho, aba); });
    }
    std::unique_ptr<NovaPasta> nova() override { return real_.nova(); }

  private:
    template <typename Abrir>
    std::unique_ptr<Aba> cronometrar(Abrir abrir) {
        const std::int64_t antes = gEmUso.load();
        const auto t0 = std::chrono::steady_clock::now();
        auto r = abrir();
        tempo += std::chrono::steady_clock::now() - t0;
        bytesDaAba = gEmUso.load() - antes;
        return std::make_unique<AbaCronometrada>(std::move(r), tempo);
    }
    PlanilhasEmArquivo real_;
};

// The whole worksheet read from the top down by the engine alone, every
// cell of the eight columns of every row, as the import reads them.
std::size_t soALeitura(const std::filesystem::path& caminho) {
    PlanilhasEmArquivo planilhas;
    const auto aba = planilhas.abrirEmOrdem(caminho, 1);
    std::size_t celulas = 0;
    for (int r = 1; r <= aba->ultimaLinha(); ++r) {
        for (const char* coluna : {"A", "B", "C", "D", "E", "F", "G", "H"}) {
            if (!std::holds_alternative<std::monostate>(aba->valor(coluna + std::to_string(r)))) {
                ++celulas;
            }
        }
    }
    return celulas;
}

double micros(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// state.range(0): Formato; state.range(1): workbook rows below the titles.
void BM_ImportacaoVersusBibliotecaEComandosPuros(benchmark::State& state) {
    const auto formato = static_cast<Formato>(state.range(0));
    const int linhas = static_cast<int>(state.range(1));
    const bench::Alvo a = bench::alvo();
    const auto& demo = bench::demoNoAlvo();
    db::testing::TempFolder pasta;
    std::ofstream(pasta.path() / "config_columns.ini") << kMapa;
    const auto planilha = pasta.path() / (formato == kXlsx ? "lote.xlsx" : "lote.ods");
    {
        const testing::Linhas conteudo = linhasDaPlanilha(linhas);
        if (formato == kXlsx) {
            testing::gravarXlsx(planilha, {conteudo});
        } else {
            testing::gravarOds(planilha, {conteudo});
        }
    }

    db::FirebirdConnection real;
    bench::Gravador conexao(real);
    // The import only reads: a write would be a fault.
    conexao.escritaPermitida = false;
    conexao.setCredentials(a.credenciais);
    conexao.setConnectionString(a.prefixo + (demo / "db" / "vardin.fdb").string());
    conexao.connect();
    DialogosDaBancada dialogos;
    dialogos.arquivo = planilha.string();
    PlanilhasCronometradas planilhas;
    std::string ultima;
    AmbienteLote amb{conexao, dialogos, planilhas, pasta.path(), pasta.path() / "lista",
                     ultima,  {}};
    TFrmLote lote(amb);
    lote.DefinirLoja("VARDIN");
    lote.abrirModal();
    std::size_t itens = 0;
    const auto importar = [&] {
        lote.Importar();
        if (dialogos.erros != 0) {
            throw std::runtime_error("a importação falhou: " + dialogos.ultimoErro);
        }
        itens = lote.csDados.size();
        if (itens < static_cast<std::size_t>(linhas)) {
            throw std::runtime_error("a importação trouxe menos linhas que a planilha");
        }
    };
    importar();  // warm: statements prepared

    // Memory, untimed: the list of the warm import let go first.
    lote.csDados = {};
    lote.csDados.shrink_to_fit();
    std::int64_t base = recomecarPico();
    importar();
    const std::int64_t picoImportacao = gPico.load() - base;
    const std::int64_t lista = gEmUso.load() - base;
    const std::int64_t aba = planilhas.bytesDaAba;
    base = recomecarPico();
    benchmark::DoNotOptimize(soABiblioteca(planilha, formato));
    const std::int64_t picoBiblioteca = gPico.load() - base;

    conexao.limpar();
    conexao.gravando = true;
    importar();
    conexao.gravando = false;
    bench::Puro puro(conexao.chamadas, a.credenciais);
    puro.executar();  // warm
    // The same queries bare, for what the database side alone holds at its
    // peak (the engine runs in this process when embedded).
    base = recomecarPico();
    puro.executar();
    const std::int64_t picoConsultas = gPico.load() - base;

    std::vector<double> total;
    std::vector<double> leitura;
    std::vector<double> consultas;
    std::vector<double> biblioteca;
    std::vector<double> sozinha;
    std::vector<double> comandos;
    using Relogio = std::chrono::steady_clock;
    const auto daPlanilha = [&] {
        planilhas.tempo = {};
        conexao.tempoNosComandos = {};
        conexao.cronometrando = true;
        const auto t0 = Relogio::now();
        importar();
        total.push_back(micros(Relogio::now() - t0));
        conexao.cronometrando = false;
        leitura.push_back(micros(planilhas.tempo));
        consultas.push_back(micros(conexao.tempoNosComandos));
    };
    const auto sozinhos = [&] {
        auto t0 = Relogio::now();
        benchmark::DoNotOptimize(soABiblioteca(planilha, formato));
        biblioteca.push_back(micros(Relogio::now() - t0));
        t0 = Relogio::now();
        benchmark::DoNotOptimize(soALeitura(planilha));
        sozinha.push_back(micros(Relogio::now() - t0));
        t0 = Relogio::now();
        benchmark::DoNotOptimize(puro.executar());
        comandos.push_back(micros(Relogio::now() - t0));
    };
    for (auto _ : state) {
        bench::emRodizio(total.size(), daPlanilha, sozinhos);
    }
    const double mt = bench::mediana(total);
    const double ml = bench::mediana(leitura);
    const double mq = bench::mediana(consultas);
    const double mb = bench::mediana(biblioteca);
    const double mc = bench::mediana(comandos);
    const double ms = bench::mediana(sozinha);
    state.counters["importacao_us"] = mt;
    state.counters["leitura_us"] = ml;
    state.counters["biblioteca_us"] = mb;
    state.counters["razao_leitura"] = ml / mb;
    // The engine reading the whole worksheet alone, beside the library.
    state.counters["leitura_sozinha_us"] = ms;
    state.counters["razao_leitura_sozinha"] = ms / mb;
    state.counters["consultas_us"] = mq;
    state.counters["puros_us"] = mc;
    state.counters["razao_consultas"] = mq / mc;
    state.counters["resto_us"] = mt - ml - mq;
    state.counters["comandos"] = static_cast<double>(conexao.chamadas.size());
    state.counters["itens"] = static_cast<double>(itens);
    state.counters["pico_kb"] = static_cast<double>(picoImportacao) / 1024;
    state.counters["lista_kb"] = static_cast<double>(lista) / 1024;
    state.counters["alem_da_lista_kb"] = static_cast<double>(picoImportacao - lista) / 1024;
    state.counters["alem_da_lista_b_por_linha"] =
        static_cast<double>(picoImportacao - lista) / linhas;
    // Of that, the worksheet read into memory.
    state.counters["aba_kb"] = static_cast<double>(aba) / 1024;
    state.counters["pico_biblioteca_kb"] = static_cast<double>(picoBiblioteca) / 1024;
    state.counters["pico_consultas_kb"] = static_cast<double>(picoConsultas) / 1024;
    state.SetLabel(std::string(formato == kXlsx ? "xlsx" : "ods") +
                   (a.prefixo.empty() ? " embutido" : " servidor"));
}
BENCHMARK(BM_ImportacaoVersusBibliotecaEComandosPuros)
    ->Args({kXlsx, 1000})
    ->Args({kXlsx, 10000})
    ->Args({kOds, 1000})
    ->Args({kOds, 10000})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zmv::batch

BENCHMARK_MAIN();

// Where the time of the batch run and of its dry run goes: one run of the
// benchmarks' list of 1,000 rows (after a warm one), its statements grouped
// by kind and by text, with how many a row runs and the time a row spends in
// them, the transactions' begins, commits and rollbacks, and what is left
// for the worksheet itself. Embedded on the demo, or on the server of
// ZMV_TEST_FB_SERVER.
//
//   lote_perfil [calculo|precos|distintos] [executar|simular] [--marcas]
//
// (distintos: price-only mode over 1,000 products each listed once)
//
// With --marcas every statement, begin, commit and rollback first writes
// "@@ KIND\n" to standard error, so that a system-call trace
// (strace -e trace=sendto,recvfrom,write) shows the round trips of each.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <string_view>

#include "bench/comandos_puros.h"
#include "bench/lote_no_demo.h"

namespace {

using zmv::bench::Chamada;

// The kind of a statement of a row: where it ran and what it does.
std::string tipoDe(const Chamada& c) {
    if (c.sql.starts_with("SAVEPOINT") || c.sql.starts_with("ROLLBACK TO")) {
        return "ponto de volta";
    }
    if (c.transacao == 0) {
        return c.escrita ? "escrita fora da transação" : "leitura fora da transação (carga)";
    }
    return c.escrita ? "escrita na transação" : "leitura na transação";
}

std::string primeiraLinha(const std::string& sql) {
    std::string r = sql.substr(0, sql.find('\n'));
    return r.size() > 70 ? r.substr(0, 70) : r;
}

struct Soma {
    std::size_t n = 0;
    std::chrono::steady_clock::duration t{};
};

double ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

namespace {

int perfil(int argc, char** argv) {
    const std::string modo = argc > 1 ? argv[1] : "calculo";
    const bool simular = argc > 2 && std::string_view(argv[2]) == "simular";
    const bool marcas = argc > 3 && std::string_view(argv[3]) == "--marcas";
    zmv::bench::LoteNoDemo lote(modo != "calculo", modo == "distintos");
    zmv::bench::Gravador& conexao = lote.conexao;
    lote.rodar(simular);  // warm
    lote.rodar(simular);
    if (marcas) {
        conexao.antes = [](std::string_view sql) {
            const std::string m = "@@ " + primeiraLinha(std::string(sql)) + "\n";
            (void)!write(2, m.data(), m.size());
        };
    }
    conexao.limpar();
    conexao.gravando = true;
    const auto t0 = std::chrono::steady_clock::now();
    lote.rodar(simular);
    const auto total = std::chrono::steady_clock::now() - t0;
    conexao.gravando = false;
    conexao.antes = nullptr;

    const double linhas = zmv::bench::LoteNoDemo::kLinhas;
    std::map<std::string, Soma> porTipo;
    std::map<std::pair<std::string, std::string>, Soma> porTexto;
    std::chrono::steady_clock::duration nosComandos{};
    for (const Chamada& c : conexao.chamadas) {
        Soma& a = porTipo[tipoDe(c)];
        ++a.n;
        a.t += c.duracao;
        Soma& b = porTexto[{tipoDe(c), primeiraLinha(c.sql)}];
        ++b.n;
        b.t += c.duracao;
        nosComandos += c.duracao;
    }
    std::printf("%s, %s, %s: %.1f ms for %.0f rows (%.3f ms a row)\n", modo.c_str(),
                simular ? "simular" : "executar",
                lote.alvo().prefixo.empty() ? "embutido" : "servidor", ms(total), linhas,
                ms(total) / linhas);
    std::printf("%-40s %10s %12s\n", "kind", "per row", "ms per row");
    for (const auto& [tipo, s] : porTipo) {
        std::printf("%-40s %10.2f %12.4f\n", tipo.c_str(), static_cast<double>(s.n) / linhas,
                    ms(s.t) / linhas);
    }
    std::printf("%-40s %10.2f %12.4f\n", "begin + commit + rollback",
                (conexao.transacoes + conexao.commits + conexao.rollbacks) / linhas,
                ms(conexao.tempoEmTransacoes) / linhas);
    std::printf("%-40s %10s %12.4f\n", "outside the database (the worksheet)", "",
                ms(total - nosComandos - conexao.tempoEmTransacoes) / linhas);
    std::printf("\n%-30s %-70s %8s %10s\n", "kind", "statement", "per row", "ms per row");
    for (const auto& [chave, s] : porTexto) {
        std::printf("%-30.30s %-70s %8.2f %10.4f\n", chave.first.c_str(), chave.second.c_str(),
                    static_cast<double>(s.n) / linhas, ms(s.t) / linhas);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return perfil(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lote_perfil: %s\n", e.what());
        return 1;
    }
}

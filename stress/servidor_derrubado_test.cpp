// Saves of a whole family while the store's server is killed (SIGKILL) at
// random moments of the save and started again. After each restart the
// family is either entirely as before or entirely as saved, row by row over
// every table a save writes; the clerk was shown the failure; and the next
// action, a save or a load, works on the same worksheet.
//
// ZMV_QUEDAS sets how many kills a run makes (5 by default; the stress run
// makes hundreds), ZMV_SEMENTE the seed of the moments (printed, so that a
// failing run can be played again).
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "plugin/errorlog.h"
#include "stress/loja_no_servidor.h"

namespace zmv::stress {
namespace {

using db::testing::Passo;

int inteiroDoAmbiente(const char* nome, int padrao) {
    const char* v = std::getenv(nome);
    return v != nullptr && *v != '\0' ? std::atoi(v) : padrao;
}

// The test server's process: killed on demand, started again by the
// restart command of ZMV_TEST_FB_RESTART.
class Servidor {
  public:
    explicit Servidor(db::testing::ServerTarget alvo) : alvo_(std::move(alvo)) {}

    // SIGKILL; returns once the process is gone.
    void derrubar() const {
        const pid_t pid = pidAtual();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        while (vivo(pid)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void religar() const { ASSERT_EQ(std::system(alvo_.restartCommand.c_str()), 0); }

  private:
    pid_t pidAtual() const {
        std::ifstream arquivo(alvo_.pidFile);
        pid_t pid = 0;
        arquivo >> pid;
        return pid;
    }
    // Exists and has not exited (a zombie has).
    static bool vivo(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string linha;
        if (!std::getline(stat, linha)) {
            return false;
        }
        const auto fim = linha.rfind(") ");
        return fim != std::string::npos && fim + 2 < linha.size() && linha[fim + 2] != 'Z';
    }

    db::testing::ServerTarget alvo_;
};

// When the kill comes: before a given step of the save's transaction (its
// start, a statement, the commit), or from another thread a random time
// after the transaction started, as long as its commit has not returned.
struct Momento {
    bool assincrono = false;
    int passo = 0;  // 1 = begin
    std::chrono::microseconds atraso{0};
};

// Kills the server at one moment of one save.
class Derrubada {
  public:
    Derrubada(const Servidor& servidor, Estacao& estacao, Momento momento)
        : servidor_(servidor), estacao_(estacao), momento_(momento) {
        estacao_.conexao().antes = [this](Passo p) { aoPasso(p); };
        estacao_.conexao().depoisDoCommit = [this] {
            const std::lock_guard<std::mutex> trava(mutex_);
            commitVoltou_ = true;
        };
    }
    ~Derrubada() {
        {
            const std::lock_guard<std::mutex> trava(mutex_);
            encerrada_ = true;
        }
        mudou_.notify_all();
        if (assassino_.joinable()) {
            assassino_.join();
        }
        estacao_.conexao().antes = nullptr;
        estacao_.conexao().depoisDoCommit = nullptr;
    }
    Derrubada(const Derrubada&) = delete;
    Derrubada& operator=(const Derrubada&) = delete;

    // Waits for the other thread to be done; true if the server was killed.
    bool terminar() {
        {
            const std::lock_guard<std::mutex> trava(mutex_);
            encerrada_ = true;
        }
        mudou_.notify_all();
        if (assassino_.joinable()) {
            assassino_.join();
        }
        return derrubou_;
    }

  private:
    void aoPasso(Passo p) {
        ++passos_;
        if (p == Passo::Inicio && momento_.assincrono && !assassino_.joinable()) {
            assassino_ = std::thread([this] {
                std::unique_lock<std::mutex> trava(mutex_);
                mudou_.wait_for(trava, momento_.atraso, [this] { return encerrada_; });
                // Only while the save still waits for its commit: a kill
                // after it is no kill during a save.
                if (!commitVoltou_ && !encerrada_) {
                    servidor_.derrubar();
                    derrubou_ = true;
                }
            });
        }
        if (!momento_.assincrono && passos_ == momento_.passo && !derrubou_) {
            servidor_.derrubar();
            derrubou_ = true;
        }
    }

    const Servidor& servidor_;
    Estacao& estacao_;
    Momento momento_;
    int passos_ = 0;
    std::mutex mutex_;
    std::condition_variable mudou_;
    bool commitVoltou_ = false;
    bool encerrada_ = false;
    std::atomic<bool> derrubou_ = false;
    std::thread assassino_;
};

// The code a round starts from and the cash price typed for it.
struct Partida {
    std::int64_t codigo;
    const char* preco;
};
constexpr Partida kPartidas[] = {{1000101, "100"}, {5000101, "31"}, {6000101, "32"},
                                 {7000101, "33"},  {8000101, "34"}, {9000101, "35"}};

TEST(ServidorDerrubado, CadaFamiliaFicaComoEstavaOuComoFoiGravadaEAProximaAcaoFunciona) {
    const auto alvo = db::testing::testServer();
    if (!alvo || alvo->restartCommand.empty() || alvo->pidFile.empty()) {
        GTEST_SKIP() << "needs a server that the test may kill and start again";
    }
    const int quedas = inteiroDoAmbiente("ZMV_QUEDAS", 5);
    const auto semente = static_cast<unsigned>(
        inteiroDoAmbiente("ZMV_SEMENTE", static_cast<int>(std::random_device{}() & 0x7fffffff)));
    std::cout << "ZMV_QUEDAS=" << quedas << " ZMV_SEMENTE=" << semente << "\n";
    std::mt19937 acaso(semente);
    const Servidor servidor(*alvo);

    LojaDeTeste loja;
    const Retrato semente0 = loja.retrato();
    Estacao estacao(loja.bancos());
    estacao.abrir();
    ASSERT_TRUE(estacao.erros().empty()) << estacao.erros().front();

    // What a save from each code writes, with the steps of its transaction
    // and how long it takes, on an undisturbed server.
    struct Referencia {
        Retrato gravado;
        int passos = 0;
        std::chrono::microseconds duracao{0};
    };
    std::map<std::int64_t, Referencia> referencias;
    for (const Partida& p : kPartidas) {
        loja.restaurar();
        ASSERT_TRUE(estacao.carregar(p.codigo, p.preco));
        int passos = 0;
        estacao.conexao().antes = [&passos](Passo) { ++passos; };
        const auto inicio = std::chrono::steady_clock::now();
        ASSERT_TRUE(estacao.gravar());
        const auto duracao = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - inicio);
        estacao.conexao().antes = nullptr;
        ASSERT_TRUE(estacao.erros().empty()) << estacao.erros().front();
        Referencia r{loja.retrato(), passos, duracao};
        ASSERT_NE(diferenca(r.gravado, semente0), "") << p.codigo;
        referencias.emplace(p.codigo, std::move(r));
    }

    int derrubadas = 0;
    int familiasConferidas = 0;
    int pelaMetade = 0;
    int comoAntes = 0;
    int comoGravado = 0;
    int semQueda = 0;
    int depoisDoCommit = 0;
    for (int rodada = 0; derrubadas < quedas && rodada < quedas * 4 + 8; ++rodada) {
        const Partida& p = kPartidas[acaso() % std::size(kPartidas)];
        const Referencia& ref = referencias.at(p.codigo);
        SCOPED_TRACE("rodada " + std::to_string(rodada) + ", código " + std::to_string(p.codigo));
        loja.restaurar();
        ASSERT_EQ(diferenca(loja.retrato(), semente0), "");
        const std::size_t errosAntes = estacao.erros().size();
        ASSERT_TRUE(estacao.carregar(p.codigo, p.preco));
        ASSERT_EQ(estacao.erros().size(), errosAntes) << estacao.erros().back();
        const std::size_t avisosAntes = estacao.avisos().size();

        Momento m;
        m.assincrono = acaso() % 2 == 0;
        m.passo = 1 + static_cast<int>(acaso() % static_cast<unsigned>(ref.passos));
        m.atraso = std::chrono::microseconds(
            acaso() % static_cast<unsigned>(ref.duracao.count() * 3 / 2 + 1));
        bool derrubou = false;
        {
            Derrubada d(servidor, estacao, m);
            ASSERT_TRUE(estacao.gravar());
            derrubou = d.terminar();
        }
        if (!derrubou) {
            // The commit came back before the moment: an ordinary save.
            ++semQueda;
            EXPECT_EQ(estacao.erros().size(), errosAntes);
            EXPECT_EQ(diferenca(loja.retrato(), ref.gravado), "");
            continue;
        }
        servidor.religar();
        if (estacao.erros().size() == errosAntes) {
            // The kill came in the instant between the commit's return and
            // the test hearing of it: the save is whole and was reported as
            // done; the worksheet learns of the dead attachment at its next
            // action, which fails once, and the one after works.
            ++depoisDoCommit;
            EXPECT_EQ(diferenca(loja.retrato(), ref.gravado), "");
            ASSERT_TRUE(estacao.gravar());
            EXPECT_EQ(estacao.erros().size(), errosAntes + 1);
            ASSERT_TRUE(estacao.gravar());
            EXPECT_EQ(estacao.erros().size(), errosAntes + 1) << estacao.erros().back();
            EXPECT_EQ(diferenca(loja.retrato(), ref.gravado), "");
            continue;
        }
        ++derrubadas;

        // Entirely as before or entirely as saved.
        const Retrato depois = loja.retrato();
        ++familiasConferidas;
        if (depois == semente0) {
            ++comoAntes;
        } else if (depois == ref.gravado) {
            ++comoGravado;
        } else {
            ++pelaMetade;
            ADD_FAILURE() << "meio gravado; contra o de antes: " << diferenca(depois, semente0)
                          << "\ncontra o gravado: " << diferenca(depois, ref.gravado);
        }
        // The clerk was told, with the reporter's advice line.
        ASSERT_EQ(estacao.erros().size(), errosAntes + 1);
        EXPECT_EQ(estacao.erros().back().find("A gravação foi interrompida"), 0u)
            << estacao.erros().back();
        ASSERT_EQ(estacao.avisos().size(), avisosAntes + 1);
        EXPECT_NE(estacao.avisos().back().find(plugin::kConselho), std::string::npos);

        // The next action on the same worksheet: the save again, or a load
        // and then the save.
        if (rodada % 2 == 0) {
            ASSERT_TRUE(estacao.gravar());
            EXPECT_EQ(estacao.erros().size(), errosAntes + 1) << estacao.erros().back();
            EXPECT_EQ(diferenca(loja.retrato(), ref.gravado), "");
        } else {
            ASSERT_TRUE(estacao.recarregar());
            EXPECT_EQ(estacao.erros().size(), errosAntes + 1) << estacao.erros().back();
            EXPECT_TRUE(estacao.planilha().CargaCompleta);
            EXPECT_EQ(estacao.planilha().c("eCodigo").texto, std::to_string(p.codigo));
            ASSERT_TRUE(estacao.gravar());
            EXPECT_EQ(estacao.erros().size(), errosAntes + 1) << estacao.erros().back();
        }
    }
    std::cout << "gravações sob queda: " << derrubadas
              << ", famílias conferidas: " << familiasConferidas << " (como antes " << comoAntes
              << ", como gravadas " << comoGravado << "), meio gravadas: " << pelaMetade
              << ", gravações que terminaram antes da queda: " << semQueda
              << ", quedas logo após o commit: " << depoisDoCommit << "\n";
    // Every error the clerk saw is a record of the log.
    std::ifstream log(estacao.pasta() / std::string(plugin::kArquivoDeLog), std::ios::binary);
    const std::string registros((std::istreambuf_iterator<char>(log)),
                                std::istreambuf_iterator<char>());
    std::size_t nRegistros = 0;
    for (auto pos = registros.find("Tipo de Erro"); pos != std::string::npos;
         pos = registros.find("Tipo de Erro", pos + 1)) {
        ++nRegistros;
    }
    EXPECT_EQ(nRegistros, estacao.erros().size());
    EXPECT_EQ(derrubadas, quedas);
    EXPECT_EQ(familiasConferidas, quedas);
    EXPECT_EQ(pelaMetade, 0);
}

}  // namespace
}  // namespace zmv::stress

#pragma once
// The test server killed (SIGKILL) at a chosen moment of a transaction of a
// worksheet's, and started again.
//
// Any run of the worksheet that writes in transactions can be put under
// kills with these two, by arming a Derrubada on its Estacao's connection
// before the run and checking the families afterwards with
// LojaDeTeste::retrato: the save (servidor_derrubado_test.cpp) and the
// batch run and its dry run (lote_derrubado_test.cpp) are. Cases added to falhas_tests run in
// ./test's server pass and, with ZMV_QUEDAS rounds, in the stress target (stress/run).
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "db/tests/test_database.h"
#include "stress/loja_no_servidor.h"

namespace zmv::stress {

// A whole number from the environment (ZMV_QUEDAS, ZMV_SEMENTE), or `padrao`.
inline int inteiroDoAmbiente(const char* nome, int padrao) {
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

// When the kill comes: before a given step of the work's transactions (a
// start, a statement, a commit, counted over the whole work); from another
// thread a random time after the first transaction started, as long as the
// last commit has not returned; or just after a given commit returned (that
// transaction is done, the worksheet not yet told). A save makes one
// transaction; a batch run one a row.
struct Momento {
    enum class Quando { AntesDoPasso, Assincrono, DepoisDoCommit };
    Quando quando = Quando::AntesDoPasso;
    int passo = 0;  // 1 = the first begin
    std::chrono::microseconds atraso{0};
    int commit = 1;   // DepoisDoCommit: after the commit with this number (1 = the first)
    int commits = 1;  // the commits of the whole work
};

// Kills the server at one moment of one save or batch run.
class Derrubada {
  public:
    Derrubada(const Servidor& servidor, Estacao& estacao, Momento momento)
        : servidor_(servidor), estacao_(estacao), momento_(momento) {
        estacao_.conexao().antes = [this](db::testing::Passo p) { aoPasso(p); };
        estacao_.conexao().depoisDoCommit = [this] {
            const std::lock_guard<std::mutex> trava(mutex_);
            ++commitsVoltaram_;
            if (momento_.quando == Momento::Quando::DepoisDoCommit &&
                commitsVoltaram_ == momento_.commit && !derrubou_) {
                servidor_.derrubar();
                derrubou_ = true;
            }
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
    void aoPasso(db::testing::Passo p) {
        ++passos_;
        if (p == db::testing::Passo::Inicio && momento_.quando == Momento::Quando::Assincrono &&
            !assassino_.joinable()) {
            assassino_ = std::thread([this] {
                std::unique_lock<std::mutex> trava(mutex_);
                mudou_.wait_for(trava, momento_.atraso, [this] { return encerrada_; });
                // Only while the work still waits for its last commit: a
                // kill after it is no kill during the work.
                if (commitsVoltaram_ < momento_.commits && !encerrada_) {
                    servidor_.derrubar();
                    derrubou_ = true;
                }
            });
        }
        if (momento_.quando == Momento::Quando::AntesDoPasso && passos_ == momento_.passo &&
            !derrubou_) {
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
    int commitsVoltaram_ = 0;
    bool encerrada_ = false;
    std::atomic<bool> derrubou_ = false;
    std::thread assassino_;
};

}  // namespace zmv::stress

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
#include "stress/derrubada.h"
#include "stress/loja_no_servidor.h"

namespace zmv::stress {
namespace {

using db::testing::Passo;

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
        // One round in ten kills just after the commit came back.
        const auto sorteio = acaso() % 10;
        m.quando = sorteio == 0  ? Momento::Quando::DepoisDoCommit
                   : sorteio < 6 ? Momento::Quando::Assincrono
                                 : Momento::Quando::AntesDoPasso;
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
            // action (a load), which fails once, and the one after works.
            ++depoisDoCommit;
            EXPECT_EQ(diferenca(loja.retrato(), ref.gravado), "");
            // The failed load may leave the price field out of reach: what
            // counts is the error it reported.
            static_cast<void>(estacao.carregar(p.codigo, p.preco));
            ASSERT_EQ(estacao.erros().size(), errosAntes + 1);
            EXPECT_EQ(estacao.erros().back().find("A conexão com o banco de dados"), 0u)
                << estacao.erros().back();
            ASSERT_TRUE(estacao.carregar(p.codigo, p.preco));
            EXPECT_EQ(estacao.erros().size(), errosAntes + 1) << estacao.erros().back();
            EXPECT_TRUE(estacao.planilha().CargaCompleta);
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
    EXPECT_EQ(estacao.registrosNoLog(), estacao.erros().size());
    EXPECT_EQ(derrubadas, quedas);
    EXPECT_EQ(familiasConferidas, quedas);
    EXPECT_EQ(pelaMetade, 0);
}

}  // namespace
}  // namespace zmv::stress

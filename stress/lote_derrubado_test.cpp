// Automatic batch runs ("Automático") of a list of several families while
// the store's server is killed (SIGKILL) at random moments and started
// again, in calculation mode and in price-only mode; and dry runs
// ("Simular") under the same kills.
//
// Every list row is one transaction. The reference is the same run on the
// same fill without kills: the state of every table a run writes, row by
// row, after each of its commits. After a kill at row k the store holds
// exactly the state after row k - 1 (the rows before saved, nothing of row
// k), the results window and CalcTemp.xml show the rows before as the
// undisturbed run marked them, row k marked "NÃO" and current, the rows
// after it as they came; the clerk saw the error through the module's error
// reporter and the message naming the row; and the next action on the same
// worksheet (the rest of the list run again, or a load and a save) works.
//
// ZMV_QUEDAS sets how many kills each case makes (5 by default; the stress
// run makes hundreds), ZMV_SEMENTE the seed of the moments (printed).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "batch/arquivo_lista.h"
#include "db/error.h"
#include "plugin/errorlog.h"
#include "stress/derrubada.h"
#include "stress/loja_no_servidor.h"

namespace zmv::stress {
namespace {

using batch::C;
using batch::ItemLote;
using db::testing::Passo;

constexpr std::int64_t kReferencias[] = {1000101, 1000102, 1000103};

ItemLote linhaDoLote(std::int64_t codigo, std::int64_t codRef, std::int64_t regra,
                     std::array<double, 6> novos) {
    ItemLote i;
    i.definirInteiro(C::Codigo, codigo);
    i.definirInteiro(C::CodRef, codRef);
    i.definirTexto(C::Empresa, "SOVEL");
    i.definirInteiro(C::RegraPrecoCalculo, regra);
    for (std::size_t k = 0; k < 6; ++k) {
        i.definirReal(C::NovoPreco1 + k, novos[k]);
    }
    return i;
}

// Three families: a normal code with flags, its promotion-table entry and
// quantities; a 50 000 variant with purchase flags and an origin; a 70 000
// variant taken out of its table; a 90 000 variant with a flag; a normal
// code with six prices of its own. Rules "Cálculo" (0) and "Individual" (1).
std::vector<ItemLote> listaDeFamilias() {
    ItemLote normal = linhaDoLote(1000101, 1000101, 0, {100, 0, 0, 0, 0, 0});
    normal.definirTexto(C::Flag1, "7");
    normal.definirTexto(C::ABC, "A");
    normal.definirTexto(C::Tabela, "S");
    normal.definirTexto(C::Quantidade, "3");
    ItemLote v50 = linhaDoLote(5000102, 1000102, 1, {41, 42, 43, 44, 45, 46});
    v50.definirTexto(C::Compras1, "X");
    v50.definirTexto(C::Obs, "conferir");
    v50.definirInteiro(C::Origem, 1);
    ItemLote v70 = linhaDoLote(7000102, 1000102, 0, {43, 0, 0, 0, 0, 0});
    v70.definirTexto(C::Tabela, "N");
    ItemLote v90 = linhaDoLote(9000103, 1000103, 0, {45, 0, 0, 0, 0, 0});
    v90.definirTexto(C::Flag2, "3");
    ItemLote seis = linhaDoLote(1000103, 1000103, 1, {60, 61, 62, 63, 64, 65});
    seis.definirTexto(C::Tabela, "S");
    seis.definirTexto(C::Quantidade, "2");
    return {normal, v50, v70, v90, seis};
}

PedidoDeLote pedidoDe(bool naoCalcular) {
    PedidoDeLote p;
    p.itens = listaDeFamilias();
    p.naoCalcular = naoCalcular;
    p.guardarPrecoAnterior = true;
    return p;
}

std::vector<std::string> marcas(const std::vector<ItemLote>& linhas) {
    std::vector<std::string> m;
    m.reserve(linhas.size());
    for (const ItemLote& i : linhas) {
        m.push_back(i.texto(C::Calculado));
    }
    return m;
}

// What an undisturbed run of `pedido` writes: the state before it and after
// each of its commits, its marks, the steps of its transactions and how
// long it takes.
struct Referencia {
    std::vector<Retrato> estados;
    std::vector<ItemLote> linhas;  // as the results window shows them
    std::vector<std::string> marcas;
    int passos = 0;
    std::chrono::microseconds duracao{0};
};

Referencia referenciaDe(const LojaDeTeste& loja, Estacao& estacao, const PedidoDeLote& pedido) {
    Referencia r;
    loja.restaurar();
    r.estados.push_back(loja.retrato());
    estacao.conexao().antes = [&r](Passo) { ++r.passos; };
    estacao.conexao().depoisDoCommit = [&] { r.estados.push_back(loja.retrato()); };
    const ResultadoDoLote feito = estacao.lote(pedido);
    estacao.conexao().antes = nullptr;
    estacao.conexao().depoisDoCommit = nullptr;
    r.linhas = feito.resultados;
    r.marcas = marcas(feito.resultados);
    // The same run once more, timed, without the readings between commits;
    // it ends in the same state.
    loja.restaurar();
    const auto inicio = std::chrono::steady_clock::now();
    const ResultadoDoLote deNovo = estacao.lote(pedido);
    r.duracao = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - inicio);
    EXPECT_EQ(marcas(deNovo.resultados), r.marcas);
    EXPECT_EQ(diferenca(loja.retrato(), r.estados.back()), "");
    return r;
}

std::string comecoDaParada(const ItemLote& linha, std::size_t k, std::size_t n) {
    return "O lote parou no código " + std::to_string(linha.inteiro(C::Codigo)) + " registro " +
           std::to_string(k + 1) + "/" + std::to_string(n) + ":";
}

// Whether the message says that the row's commit may have gone through.
bool incerto(const std::string& mensagem) {
    return mensagem.find("pode ter sido todo gravado") != std::string::npos;
}

// The second row's commit fails in one of three ways; the rows before it
// stay saved, the state after its commit is there only when the commit went
// through, and the message says which of the two the clerk may find.
struct CasoCommit {
    const char* nome;
    bool depoisDoCommit;  // the failure comes once the commit went through
    db::ErrorKind tipo;
    std::size_t estado;  // the reference state the store is left in
    bool incerto;        // the message says the row may be saved
};

void PrintTo(const CasoCommit& caso, std::ostream* os) {
    *os << caso.nome;
}

class LoteCommitFalho : public ::testing::TestWithParam<CasoCommit> {};

TEST_P(LoteCommitFalho, AMensagemDizOQuePodeTerSidoGravadoEAsLinhasAnterioresFicam) {
    const CasoCommit& caso = GetParam();
    LojaDeTeste loja{{std::begin(kReferencias), std::end(kReferencias)}};
    Estacao estacao(loja.bancos());
    estacao.abrir();
    const PedidoDeLote pedido = pedidoDe(false);
    const Referencia ref = referenciaDe(loja, estacao, pedido);
    ASSERT_TRUE(estacao.erros().empty()) << estacao.erros().front();

    loja.restaurar();
    int commits = 0;
    const auto falhar = [&] { throw db::Error(caso.tipo, "falha injetada no commit"); };
    if (caso.depoisDoCommit) {
        estacao.conexao().depoisDoCommit = [&] {
            if (++commits == 2) {
                falhar();
            }
        };
    } else {
        estacao.conexao().antes = [&](Passo p) {
            if (p == Passo::Commit && ++commits == 2) {
                falhar();
            }
        };
    }
    const ResultadoDoLote feito = estacao.lote(pedido);
    estacao.conexao().antes = nullptr;
    estacao.conexao().depoisDoCommit = nullptr;

    EXPECT_EQ(diferenca(loja.retrato(), ref.estados[caso.estado]), "");
    ASSERT_EQ(estacao.erros().size(), 1u);
    EXPECT_EQ(estacao.erros().back(), "falha injetada no commit");
    ASSERT_TRUE(feito.cursor);
    EXPECT_EQ(*feito.cursor, 1u);
    EXPECT_EQ(marcas(feito.resultados), (std::vector<std::string>{"SIM", "NÃO", "", "", ""}));
    ASSERT_FALSE(estacao.mensagens().empty());
    EXPECT_EQ(estacao.mensagens().back(),
              comecoDaParada(pedido.itens[1], 1, pedido.itens.size()) +
                  (caso.incerto ? " a conexão caiu na confirmação desse registro, que pode ter "
                                  "sido todo gravado ou nada; carregue o código e confira antes "
                                  "de calculá-lo de novo. Os anteriores foram gravados."
                                : " esse registro não foi gravado; os anteriores foram."));
    EXPECT_EQ(incerto(estacao.mensagens().back()), caso.incerto);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LoteCommitFalho,
    ::testing::Values(
        // The server refused the commit: nothing of the row.
        CasoCommit{"Recusado", false, db::ErrorKind::LockConflict, 1, false},
        // The connection died before the commit reached the server.
        CasoCommit{"ConexaoCaiuAntes", false, db::ErrorKind::ConnectionLost, 1, true},
        // The server committed and the answer was lost with the connection.
        CasoCommit{"RespostaPerdida", true, db::ErrorKind::ConnectionLost, 2, true}),
    [](const ::testing::TestParamInfo<CasoCommit>& caso) { return caso.param.nome; });

class LoteDerrubado : public ::testing::Test {
  protected:
    void SetUp() override {
        alvo = db::testing::testServer();
        if (!alvo || alvo->restartCommand.empty() || alvo->pidFile.empty()) {
            GTEST_SKIP() << "needs a server that the test may kill and start again";
        }
        quedas = inteiroDoAmbiente("ZMV_QUEDAS", 5);
        const auto semente = static_cast<unsigned>(inteiroDoAmbiente(
            "ZMV_SEMENTE", static_cast<int>(std::random_device{}() & 0x7fffffff)));
        std::cout << "ZMV_QUEDAS=" << quedas << " ZMV_SEMENTE=" << semente << "\n";
        acaso.seed(semente);
        servidor.emplace(*alvo);
        estacao.abrir();
        ASSERT_TRUE(estacao.erros().empty()) << estacao.erros().front();
    }

    // The first failed action after a kill that the worksheet did not see
    // (it came after the work's last transaction): a load reports the lost
    // connection once, and the next load works.
    void aProximaCargaReconecta() {
        const std::size_t errosAntes = estacao.erros().size();
        static_cast<void>(estacao.carregar(1000101, "100"));
        ASSERT_EQ(estacao.erros().size(), errosAntes + 1);
        EXPECT_EQ(estacao.erros().back().find("A conexão com o banco de dados"), 0u)
            << estacao.erros().back();
        ASSERT_TRUE(estacao.carregar(1000101, "100"));
        EXPECT_EQ(estacao.erros().size(), errosAntes + 1) << estacao.erros().back();
        EXPECT_TRUE(estacao.planilha().CargaCompleta);
    }

    // A load and a save of a family code on the same worksheet, without an
    // error.
    void carregarEGravar(std::int64_t codigo) {
        const std::size_t errosAntes = estacao.erros().size();
        ASSERT_TRUE(estacao.carregar(codigo, "100"));
        EXPECT_EQ(estacao.erros().size(), errosAntes) << estacao.erros().back();
        EXPECT_TRUE(estacao.planilha().CargaCompleta);
        ASSERT_TRUE(estacao.gravar());
        EXPECT_EQ(estacao.erros().size(), errosAntes) << estacao.erros().back();
    }

    // The batch modes and the run's controls end with the run, whichever
    // way it ended; the footer is back.
    void modosDesligados() {
        const worksheet::TFormPrincipal& f = estacao.planilha();
        EXPECT_FALSE(f.LoteEmExecucao);
        EXPECT_FALSE(f.MarcaLote);
        EXPECT_TRUE(f.ArquivoLote.empty());
        EXPECT_FALSE(f.c("eProgressBar").visivel);
        EXPECT_FALSE(f.c("btPararLote").visivel);
        EXPECT_EQ(f.c("Label8").texto, "");
        EXPECT_TRUE(f.c("eRodape").marcado);
        EXPECT_FALSE(f.ocupado());
    }

    std::optional<db::testing::ServerTarget> alvo;
    int quedas = 0;
    std::mt19937 acaso;
    std::optional<Servidor> servidor;
    LojaDeTeste loja{{std::begin(kReferencias), std::end(kReferencias)}};
    Estacao estacao{loja.bancos()};
};

TEST_F(LoteDerrubado, CadaLinhaFicaComoEstavaOuComoOLoteAGravaEAProximaAcaoFunciona) {
    // The two modes over the same list, undisturbed.
    const PedidoDeLote pedidos[] = {pedidoDe(false), pedidoDe(true)};
    Referencia referencias[2];
    for (std::size_t modo = 0; modo < 2; ++modo) {
        referencias[modo] = referenciaDe(loja, estacao, pedidos[modo]);
        ASSERT_TRUE(estacao.erros().empty()) << estacao.erros().front();
        const Referencia& r = referencias[modo];
        ASSERT_EQ(r.marcas.size(), pedidos[modo].itens.size());
        // One commit a row, and every row changed something.
        ASSERT_EQ(r.estados.size(), pedidos[modo].itens.size() + 1);
        for (std::size_t i = 1; i < r.estados.size(); ++i) {
            EXPECT_NE(diferenca(r.estados[i], r.estados[i - 1]), "")
                << "modo " << modo << ", " << i;
        }
    }
    // Every row of the list is done in both modes.
    for (const Referencia& r : referencias) {
        EXPECT_EQ(r.marcas, std::vector<std::string>(r.marcas.size(), "SIM"));
    }

    int derrubadas = 0;
    int linhasConferidas = 0;
    int pelaMetade = 0;
    int comoAntes = 0;
    int confirmadaSemResposta = 0;
    int semQueda = 0;
    int depoisDoUltimoCommit = 0;
    std::vector<int> paradasPorLinha(pedidos[0].itens.size());
    for (int rodada = 0; derrubadas < quedas && rodada < quedas * 4 + 8; ++rodada) {
        const std::size_t modo = acaso() % 2;
        const PedidoDeLote& pedido = pedidos[modo];
        const Referencia& ref = referencias[modo];
        const std::size_t n = pedido.itens.size();
        SCOPED_TRACE("rodada " + std::to_string(rodada) +
                     (modo == 0 ? ", cálculo" : ", só preços"));
        loja.restaurar();
        ASSERT_EQ(diferenca(loja.retrato(), ref.estados[0]), "");
        const std::size_t errosAntes = estacao.erros().size();
        const std::size_t avisosAntes = estacao.avisos().size();
        const std::size_t mensagensAntes = estacao.mensagens().size();

        Momento m;
        const auto sorteio = acaso() % 10;
        m.quando = sorteio < 2   ? Momento::Quando::DepoisDoCommit
                   : sorteio < 6 ? Momento::Quando::Assincrono
                                 : Momento::Quando::AntesDoPasso;
        m.passo = 1 + static_cast<int>(acaso() % static_cast<unsigned>(ref.passos));
        m.atraso = std::chrono::microseconds(
            acaso() % static_cast<unsigned>(ref.duracao.count() * 3 / 2 + 1));
        m.commits = static_cast<int>(n);
        m.commit = 1 + static_cast<int>(acaso() % n);
        bool derrubou = false;
        ResultadoDoLote feito;
        {
            Derrubada d(*servidor, estacao, m);
            feito = estacao.lote(pedido);
            derrubou = d.terminar();
        }
        ASSERT_EQ(feito.janelas, 2);
        if (!derrubou) {
            // The last commit came back before the moment: an ordinary run.
            ++semQueda;
            EXPECT_EQ(estacao.erros().size(), errosAntes) << estacao.erros().back();
            EXPECT_EQ(diferenca(loja.retrato(), ref.estados.back()), "");
            EXPECT_EQ(marcas(feito.resultados), ref.marcas);
            continue;
        }
        servidor->religar();
        if (estacao.erros().size() == errosAntes) {
            // Killed just after the last row's commit: the run is whole and
            // was reported as done.
            ++depoisDoUltimoCommit;
            EXPECT_EQ(diferenca(loja.retrato(), ref.estados.back()), "");
            EXPECT_EQ(marcas(feito.resultados), ref.marcas);
            aProximaCargaReconecta();
            continue;
        }
        ++derrubadas;

        // The clerk was told once, through the error reporter (its advice
        // line), and by the message naming the row the run stopped at.
        ASSERT_EQ(estacao.erros().size(), errosAntes + 1);
        ASSERT_EQ(estacao.avisos().size(), avisosAntes + 1);
        EXPECT_NE(estacao.avisos().back().find(plugin::kConselho), std::string::npos);
        // The row's save never commits on its own: its doubt is not the
        // clerk's (the run's message says what may be saved).
        EXPECT_EQ(estacao.erros().back().find("A gravação foi interrompida"), std::string::npos)
            << estacao.erros().back();
        ASSERT_TRUE(feito.cursor);
        const std::size_t k = *feito.cursor;
        ASSERT_LT(k, n);
        ++paradasPorLinha[k];
        ASSERT_EQ(estacao.mensagens().size(), mensagensAntes + 1);
        const std::string parada = estacao.mensagens().back();
        EXPECT_EQ(parada.find(comecoDaParada(pedido.itens[k], k, n)), 0u) << parada;
        modosDesligados();

        // Every row marked as it ended, in the results window and in
        // CalcTemp.xml: the rows before as the undisturbed run left them
        // (mark, profit and cost), the failing one as it came but marked
        // "NÃO", the rows after it as they came.
        ASSERT_EQ(feito.resultados.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            ItemLote esperada = i < k ? ref.linhas[i] : pedido.itens[i];
            if (i == k) {
                esperada.definirTexto(C::Calculado, "NÃO");
            }
            EXPECT_EQ(feito.resultados[i], esperada)
                << "linha " << i + 1 << ": " << feito.resultados[i].texto(C::Calculado);
            ++linhasConferidas;
        }
        EXPECT_EQ(batch::LerLista(estacao.arquivoDaLista()), feito.resultados);

        // The rows before saved, nothing of row k; or, when the message
        // says its commit may have gone through, row k whole.
        const Retrato depois = loja.retrato();
        if (depois == ref.estados[k]) {
            ++comoAntes;
        } else if (incerto(parada) && depois == ref.estados[k + 1]) {
            ++confirmadaSemResposta;
        } else {
            ++pelaMetade;
            ADD_FAILURE() << "linha " << k + 1 << " meio gravada ou linhas anteriores perdidas; "
                          << "contra o estado antes dela: " << diferenca(depois, ref.estados[k])
                          << "\ncontra o estado depois dela: "
                          << diferenca(depois, ref.estados[k + 1]) << "\nmensagem: " << parada;
        }

        // The next action on the same worksheet: the rest of the list run
        // again, which ends where the undisturbed run ended; or a load and
        // a save.
        if (rodada % 2 == 0) {
            PedidoDeLote resto = pedido;
            resto.itens.assign(pedido.itens.begin() + static_cast<std::ptrdiff_t>(k),
                               pedido.itens.end());
            const ResultadoDoLote segundo = estacao.lote(resto);
            EXPECT_EQ(estacao.erros().size(), errosAntes + 1) << estacao.erros().back();
            EXPECT_EQ(marcas(segundo.resultados),
                      std::vector<std::string>(ref.marcas.begin() + static_cast<std::ptrdiff_t>(k),
                                               ref.marcas.end()));
            if (!incerto(parada)) {
                EXPECT_EQ(diferenca(loja.retrato(), ref.estados.back()), "");
            }
        } else {
            carregarEGravar(kReferencias[static_cast<std::size_t>(rodada / 2) % 3]);
        }
        modosDesligados();
    }
    std::cout << "lotes sob queda: " << derrubadas << ", linhas conferidas: " << linhasConferidas
              << " (lotes parados sem nada da linha " << comoAntes
              << ", com a linha confirmada sem resposta " << confirmadaSemResposta
              << "), linhas meio gravadas: " << pelaMetade
              << ", lotes que terminaram antes da queda: " << semQueda
              << ", quedas logo após o último commit: " << depoisDoUltimoCommit << "\n";
    std::cout << "paradas por linha:";
    for (const int p : paradasPorLinha) {
        std::cout << " " << p;
    }
    std::cout << "\n";
    EXPECT_EQ(estacao.registrosNoLog(), estacao.erros().size());
    EXPECT_EQ(derrubadas, quedas);
    EXPECT_EQ(pelaMetade, 0);
}

TEST_F(LoteDerrubado, ASimulacaoSobQuedaNaoGravaNadaRelataOErroEAPlanilhaSegueUsavel) {
    PedidoDeLote simulacao = pedidoDe(false);
    simulacao.simular = true;
    // The dry run undisturbed: its steps and time; it writes nothing.
    loja.restaurar();
    const Retrato antes = loja.retrato();
    int passos = 0;
    estacao.conexao().antes = [&passos](Passo) { ++passos; };
    const auto inicio = std::chrono::steady_clock::now();
    ASSERT_EQ(estacao.lote(simulacao).janelas, 2);
    const auto duracao = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - inicio);
    estacao.conexao().antes = nullptr;
    ASSERT_TRUE(estacao.erros().empty()) << estacao.erros().front();
    ASSERT_EQ(estacao.avisos().size(), 1u);
    EXPECT_EQ(estacao.avisos().back().find("5 de 5 registros mudariam de preço"), 0u)
        << estacao.avisos().back();
    EXPECT_EQ(diferenca(loja.retrato(), antes), "");
    // And the real run it stands for.
    const Referencia real = referenciaDe(loja, estacao, pedidoDe(false));

    int derrubadas = 0;
    int depoisDaSimulacao = 0;
    for (int rodada = 0; derrubadas < quedas && rodada < quedas * 4 + 8; ++rodada) {
        SCOPED_TRACE("rodada " + std::to_string(rodada));
        loja.restaurar();
        const std::size_t errosAntes = estacao.erros().size();
        const std::size_t avisosAntes = estacao.avisos().size();
        // One round in three the clerk clicks "Executar" in the window that
        // comes back, once the server is up again: the kill comes before a
        // step, inside the dry run.
        const int seguinte = rodada % 3;
        Momento m;
        m.quando = seguinte != 0 && acaso() % 2 == 0 ? Momento::Quando::Assincrono
                                                     : Momento::Quando::AntesDoPasso;
        m.passo = 1 + static_cast<int>(acaso() % static_cast<unsigned>(passos));
        m.atraso = std::chrono::microseconds(acaso() % static_cast<unsigned>(duracao.count() + 1));
        bool derrubou = false;
        bool religado = false;
        ResultadoDoLote feito;
        {
            Derrubada d(*servidor, estacao, m);
            PedidoDeLote pedido = simulacao;
            if (seguinte == 0) {
                pedido.depoisDaSimulacao = [&] {
                    derrubou = d.terminar();
                    if (derrubou) {
                        servidor->religar();
                        religado = true;
                        // Nothing written by the dry run.
                        EXPECT_EQ(diferenca(loja.retrato(), antes), "");
                    }
                };
            }
            feito = estacao.lote(pedido);
            derrubou = d.terminar() || derrubou;
        }
        if (!derrubou) {
            continue;
        }
        if (!religado) {
            servidor->religar();
        }
        if (estacao.erros().size() == errosAntes) {
            // The kill came after the dry run was done (its report shown).
            ++depoisDaSimulacao;
            ASSERT_EQ(estacao.avisos().size(), avisosAntes + 1);
            EXPECT_EQ(estacao.avisos().back().find("5 de 5"), 0u) << estacao.avisos().back();
            EXPECT_EQ(diferenca(loja.retrato(), antes), "");
            aProximaCargaReconecta();
            continue;
        }
        ++derrubadas;
        // The error, through the reporter; no report of a dry run that did
        // not finish.
        ASSERT_GE(estacao.erros().size(), errosAntes + 1);
        EXPECT_EQ(estacao.erros().size(), errosAntes + 1) << estacao.erros().back();
        ASSERT_GE(estacao.avisos().size(), avisosAntes + 1);
        const std::string aviso = estacao.avisos()[avisosAntes];
        EXPECT_NE(aviso.find(plugin::kConselho), std::string::npos) << aviso;
        EXPECT_EQ(aviso.find("5 de 5"), std::string::npos) << aviso;
        modosDesligados();
        if (seguinte == 0) {
            // "Executar" in the window that came back ran the whole list.
            EXPECT_EQ(feito.janelas, 3);
            EXPECT_EQ(marcas(feito.resultados), real.marcas);
            EXPECT_EQ(diferenca(loja.retrato(), real.estados.back()), "");
            continue;
        }
        EXPECT_EQ(feito.janelas, 2);
        // Nothing written.
        EXPECT_EQ(diferenca(loja.retrato(), antes), "");
        // The worksheet goes on: the real run of the list, or a load and a
        // save.
        if (seguinte == 1) {
            const ResultadoDoLote deNovo = estacao.lote(pedidoDe(false));
            EXPECT_EQ(estacao.erros().size(), errosAntes + 1) << estacao.erros().back();
            EXPECT_EQ(marcas(deNovo.resultados), real.marcas);
            EXPECT_EQ(diferenca(loja.retrato(), real.estados.back()), "");
        } else {
            carregarEGravar(1000102);
        }
        modosDesligados();
    }
    std::cout << "simulações sob queda: " << derrubadas
              << ", das quais a queda veio depois da simulação: " << depoisDaSimulacao << "\n";
    EXPECT_EQ(estacao.registrosNoLog(), estacao.erros().size());
    EXPECT_EQ(derrubadas, quedas);
}

}  // namespace
}  // namespace zmv::stress

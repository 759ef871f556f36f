// A second workstation on the same family: a row it holds (an open
// transaction that updated the family's products) makes a save give up
// after the lock timeout, whole, with a message the clerk understands;
// two workstations saving the family at once leave it entirely as one of
// them saved it, the one that committed last.
//
// ZMV_RODADAS sets how many rounds of two saves a run makes (4 by default):
// at the same moment in even rounds, one after the other in odd ones.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "batch/lista.h"
#include "db/firebird.h"
#include "plugin/errorlog.h"
#include "schema/gravacao.h"
#include "stress/loja_no_servidor.h"

extern char** environ;

namespace zmv::stress {
namespace {

constexpr std::string_view kCancelada =
    "A gravação foi cancelada e nenhum preço foi alterado.\rOs registros estão em uso por outro "
    "usuário";

// The other workstation's hold: the family's products updated in a
// transaction left open.
db::Transaction segurarFamilia(db::Connection& outra) {
    db::Transaction t = outra.begin();
    schema::gravacao::atualizarCat(outra, 1000101, 77, &t);
    return t;
}

TEST(DuasEstacoes, UmaLinhaPresaPorOutraEstacaoCancelaAGravacaoInteiraComUmAvisoClaro) {
    LojaDeTeste loja;
    Estacao estacao(loja.bancos());
    estacao.abrir();
    ASSERT_TRUE(estacao.carregar(1000101, "100"));
    ASSERT_TRUE(estacao.gravar());
    ASSERT_TRUE(estacao.erros().empty()) << estacao.erros().front();
    const Retrato gravado = loja.retrato();
    loja.restaurar();
    ASSERT_TRUE(estacao.carregar(1000101, "100"));
    const Retrato antes = loja.retrato();

    auto outra = loja.loja().connect();
    db::Transaction segura = segurarFamilia(*outra);
    ASSERT_TRUE(estacao.gravar());
    // The save gave up while the rows are still held: it did not wait for
    // their release.
    EXPECT_TRUE(segura.active());
    ASSERT_EQ(estacao.erros().size(), 1u);
    const std::string& mensagem = estacao.erros().front();
    EXPECT_EQ(mensagem.find(kCancelada), 0u) << mensagem;
    ASSERT_FALSE(estacao.avisos().empty());
    EXPECT_EQ(estacao.avisos().back(), mensagem + "\r\r" + std::string(plugin::kConselho));
    // Nothing of the save is stored, row by row.
    EXPECT_EQ(diferenca(loja.retrato(), antes), "");

    // The other workstation commits; the clerk saves again on the same
    // worksheet, and that last commit is what stays.
    segura.commit();
    EXPECT_NE(diferenca(loja.retrato(), antes), "");
    ASSERT_TRUE(estacao.gravar());
    EXPECT_EQ(estacao.erros().size(), 1u) << estacao.erros().back();
    EXPECT_EQ(diferenca(loja.retrato(), gravado), "");
}

// A batch run that meets a family another workstation holds: the row gives
// up after the lock timeout with the clear message, the run stops there
// with the rows before it saved and nothing of that row written, and the
// hold is still on when the clerk hears of it.
TEST(DuasEstacoes, UmLoteQueEncontraUmaFamiliaPresaParaNelaSemGravarNadaDela) {
    LojaDeTeste loja({1000101, 1000102});
    db::FirebirdSettings ajustes;
    ajustes.lockTimeoutSeconds = 1;
    Estacao estacao(loja.bancos(), ajustes);
    estacao.abrir();
    const auto linha = [](std::int64_t codigo, double preco) {
        batch::ItemLote i;
        i.definirInteiro(batch::C::Codigo, codigo);
        i.definirInteiro(batch::C::CodRef, codigo);
        i.definirTexto(batch::C::Empresa, "SOVEL");
        i.definirReal(batch::C::NovoPreco1, preco);
        return i;
    };
    // What the first row alone leaves.
    PedidoDeLote soAPrimeira;
    soAPrimeira.itens = {linha(1000102, 120)};
    ASSERT_EQ(estacao.lote(soAPrimeira).resultados.at(0).texto(batch::C::Calculado), "SIM");
    ASSERT_TRUE(estacao.erros().empty()) << estacao.erros().front();
    const Retrato soAPrimeiraGravada = loja.retrato();

    loja.restaurar();
    auto outra = loja.loja().connect();
    db::Transaction segura = segurarFamilia(*outra);
    PedidoDeLote pedido;
    pedido.itens = {linha(1000102, 120), linha(1000101, 130)};
    const ResultadoDoLote feito = estacao.lote(pedido);
    EXPECT_TRUE(segura.active());
    ASSERT_EQ(feito.resultados.size(), 2u);
    EXPECT_EQ(feito.resultados[0].texto(batch::C::Calculado), "SIM");
    EXPECT_EQ(feito.resultados[1].texto(batch::C::Calculado), "NÃO");
    EXPECT_EQ(feito.cursor, std::optional<std::size_t>(1));
    ASSERT_EQ(estacao.erros().size(), 1u);
    EXPECT_EQ(estacao.erros().front().find(kCancelada), 0u) << estacao.erros().front();
    const std::vector<std::string> mensagens = estacao.mensagens();
    ASSERT_FALSE(mensagens.empty());
    EXPECT_EQ(mensagens.back(),
              "O lote parou no código 1000101 registro 2/2: esse registro não foi gravado; os "
              "anteriores foram.");
    segura.rollback();
    EXPECT_EQ(diferenca(loja.retrato(), soAPrimeiraGravada), "");
}

// A worksheet in a process of its own (zmv-estacao-teste).
class OutraEstacao {
  public:
    OutraEstacao(const Bancos& bancos, std::int64_t codigo, const std::string& preco) {
        int entrada[2];
        int saida[2];
        if (::pipe(entrada) != 0 || ::pipe(saida) != 0) {
            throw std::runtime_error("pipe");
        }
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_adddup2(&acoes, entrada[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&acoes, saida[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&acoes, entrada[1]);
        posix_spawn_file_actions_addclose(&acoes, saida[0]);
        const std::string codigoTexto = std::to_string(codigo);
        std::vector<std::string> args = {ZMV_ESTACAO_EXE, bancos.loja, bancos.sede,
                                         bancos.suporte,  codigoTexto, preco};
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        const int r = posix_spawn(&pid_, ZMV_ESTACAO_EXE, &acoes, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&acoes);
        ::close(entrada[0]);
        ::close(saida[1]);
        ordens_ = ::fdopen(entrada[1], "w");
        respostas_ = ::fdopen(saida[0], "r");
        if (r != 0) {
            pid_ = -1;
            throw std::runtime_error("posix_spawn");
        }
        const auto linha = lerLinha();
        if (linha != "pronto") {
            throw std::runtime_error("a estação não ficou pronta: " + linha.value_or("(fim)"));
        }
    }
    ~OutraEstacao() {
        if (ordens_ != nullptr) {
            std::fputs("fim\n", ordens_);
            std::fclose(ordens_);
        }
        if (respostas_ != nullptr) {
            std::fclose(respostas_);
        }
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    OutraEstacao(const OutraEstacao&) = delete;
    OutraEstacao& operator=(const OutraEstacao&) = delete;

    // F5 on that workstation; the answer is read with resultado().
    void pedirGravacao() {
        std::fputs("gravar\n", ordens_);
        std::fflush(ordens_);
    }

    struct Resultado {
        std::vector<std::string> erros;
        std::int64_t inicioDoCommit = 0;
        bool terminou = false;
    };
    Resultado resultado() {
        Resultado r;
        while (const auto linha = lerLinha()) {
            if (*linha == "feito") {
                r.terminou = true;
                break;
            }
            if (linha->rfind("erro ", 0) == 0) {
                r.erros.push_back(linha->substr(5));
            } else if (linha->rfind("commit ", 0) == 0) {
                r.inicioDoCommit = std::stoll(linha->substr(7));
            }
        }
        return r;
    }

  private:
    std::optional<std::string> lerLinha() {
        std::string s;
        for (int c = std::fgetc(respostas_); c != EOF; c = std::fgetc(respostas_)) {
            if (c == '\n') {
                return s;
            }
            s.push_back(static_cast<char>(c));
        }
        return s.empty() ? std::nullopt : std::optional<std::string>(s);
    }

    pid_t pid_ = -1;
    FILE* ordens_ = nullptr;
    FILE* respostas_ = nullptr;
};

// The message line of a workstation: line breaks come as \r.
std::string cancelada() {
    std::string s(kCancelada);
    const auto pos = s.find('\r');
    return s.replace(pos, 1, "\\r");
}

// What one workstation's save from the family's fill writes, alone.
Retrato gravadoSozinho(const LojaDeTeste& loja, const char* preco) {
    loja.restaurar();
    {
        OutraEstacao e(loja.bancos(), 1000101, preco);
        e.pedirGravacao();
        const auto r = e.resultado();
        EXPECT_TRUE(r.terminou);
        EXPECT_TRUE(r.erros.empty()) << r.erros.front();
    }
    Retrato gravado = loja.retrato();
    loja.restaurar();
    return gravado;
}

bool comServidor() {
    return db::testing::testServer().has_value();
}

TEST(DuasEstacoes, EmOutroProcessoALinhaPresaCancelaAGravacaoEAProximaGrava) {
    if (!comServidor()) {
        GTEST_SKIP() << "two processes share a database only through a server";
    }
    LojaDeTeste loja;
    const Retrato gravado = gravadoSozinho(loja, "100");
    const Retrato antes = loja.retrato();
    OutraEstacao estacao(loja.bancos(), 1000101, "100");

    auto outra = loja.loja().connect();
    db::Transaction segura = segurarFamilia(*outra);
    estacao.pedirGravacao();
    const auto primeira = estacao.resultado();
    ASSERT_TRUE(primeira.terminou);
    // Answered while the rows are still held.
    EXPECT_TRUE(segura.active());
    ASSERT_EQ(primeira.erros.size(), 1u);
    EXPECT_EQ(primeira.erros.front().find(cancelada()), 0u) << primeira.erros.front();
    EXPECT_EQ(primeira.inicioDoCommit, 0);
    EXPECT_EQ(diferenca(loja.retrato(), antes), "");

    segura.rollback();
    estacao.pedirGravacao();
    const auto segunda = estacao.resultado();
    ASSERT_TRUE(segunda.terminou);
    EXPECT_TRUE(segunda.erros.empty()) << segunda.erros.front();
    EXPECT_EQ(diferenca(loja.retrato(), gravado), "");
}

TEST(DuasEstacoes, GravamAMesmaFamiliaAoMesmoTempoEAUltimaGravacaoVale) {
    if (!comServidor()) {
        GTEST_SKIP() << "two processes share a database only through a server";
    }
    const char* v = std::getenv("ZMV_RODADAS");
    const int rodadas = v != nullptr && *v != '\0' ? std::atoi(v) : 4;
    LojaDeTeste loja;
    const char* const precos[2] = {"100", "120"};
    const Retrato gravados[2] = {gravadoSozinho(loja, precos[0]), gravadoSozinho(loja, precos[1])};
    ASSERT_NE(diferenca(gravados[0], gravados[1]), "");

    int cederam = 0;
    int ambasGravaram = 0;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        SCOPED_TRACE("rodada " + std::to_string(rodada));
        loja.restaurar();
        OutraEstacao a(loja.bancos(), 1000101, precos[0]);
        OutraEstacao b(loja.bancos(), 1000101, precos[1]);
        // Even rounds: both F5 at the same moment. Odd rounds: B's F5 once
        // A's save is over, on a worksheet B loaded before it.
        const bool umaAposAOutra = rodada % 2 == 1;
        a.pedirGravacao();
        OutraEstacao::Resultado ra;
        if (umaAposAOutra) {
            ra = a.resultado();
        }
        b.pedirGravacao();
        if (!umaAposAOutra) {
            ra = a.resultado();
        }
        const OutraEstacao::Resultado r[2] = {ra, b.resultado()};
        std::optional<int> ultima;
        int gravaram = 0;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(r[i].terminou);
            if (r[i].erros.empty()) {
                ++gravaram;
                EXPECT_NE(r[i].inicioDoCommit, 0);
                // The later of two commits of the same rows started after
                // the earlier one had been made.
                if (!ultima || r[i].inicioDoCommit > r[*ultima].inicioDoCommit) {
                    ultima = i;
                }
            } else {
                ++cederam;
                ASSERT_EQ(r[i].erros.size(), 1u);
                EXPECT_EQ(r[i].erros.front().find(cancelada()), 0u) << r[i].erros.front();
            }
        }
        ASSERT_TRUE(ultima.has_value()) << "one of the two must have saved";
        ambasGravaram += gravaram == 2 ? 1 : 0;
        if (umaAposAOutra) {
            EXPECT_EQ(gravaram, 2);
            EXPECT_EQ(*ultima, 1);
        }
        EXPECT_EQ(diferenca(loja.retrato(), gravados[*ultima]), "");
    }
    std::cout << "rodadas: " << rodadas
              << " (metade ao mesmo tempo), estações que cederam: " << cederam
              << ", rodadas em que as duas gravaram: " << ambasGravaram << "\n";
}

}  // namespace
}  // namespace zmv::stress

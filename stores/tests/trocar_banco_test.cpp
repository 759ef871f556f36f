// The temporary switch against two real databases: a store's, where the
// connection is, and the support database it reads. The reads build the
// support schema, which runs real statements on whatever database the
// connection is on.
#include "stores/trocar_banco.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/error.h"
#include "db/tests/faulty_connection.h"
#include "db/tests/test_database.h"
#include "schema/esquema.h"

namespace zmv::stores {
namespace {

using db::testing::FaultyConnection;
using db::testing::TestDatabase;
using ::testing::HasSubstr;

// Exercises the three ways of running reads on another database: returning to a given string,
// returning to the string in use, and staying on the target. Each test starts with the wrapped
// connection open on the store's database, arms a failure where it needs one, and then checks
// where the connection ended and which error or result reached the caller. The reads record the
// connection string they ran under, which shows that they ran on the target.
class TrocarBancoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        real_ = loja_.connect();
        conexao_ = std::make_unique<FaultyConnection>(*real_);
    }

    // Both checks are needed: trocarPara sets the string before it connects, so after a failed way
    // back the string already matches while the connection is closed.
    void esperarDeVoltaNaLoja() const {
        EXPECT_EQ(conexao_->connectionString(), loja_.connectionString());
        EXPECT_TRUE(conexao_->connected());
    }

    // The message of the db::Error that `acao` lets out; fails the test
    // when it lets out none.
    template <class Acao>
    static std::string falhaDe(Acao&& acao) {
        // Only db::Error is caught; an exception of another type passes through and fails the test
        // by itself.
        try {
            acao();
        } catch (const db::Error& e) {
            return e.what();
        }
        // ADD_FAILURE records the failure without returning, which FAIL could not do in a function
        // that returns a string.
        ADD_FAILURE() << "nenhuma falha chegou ao chamador";
        return {};
    }

    // Members are destroyed in reverse order, so the wrapper goes before the connection it was
    // built on, and both go before the databases.
    TestDatabase loja_{"loja"};
    TestDatabase suporte_{"suporte"};
    std::unique_ptr<db::FirebirdConnection> real_;
    std::unique_ptr<FaultyConnection> conexao_;
};

TEST_F(TrocarBancoTest, LeNoAlvoEVoltaAoBancoRetorno) {
    // The lambda's deduced return type is a plain string, so the value is kept through the way
    // back and is also accepted by the assertion against reference results.
    const std::string lidoEm =
        TrocarBanco(*conexao_, suporte_.connectionString(), loja_.connectionString(), [&] {
            EXPECT_TRUE(conexao_->connected());
            schema::criarEsquemaSuporte(*conexao_);
            return conexao_->connectionString();
        });
    EXPECT_EQ(lidoEm, suporte_.connectionString());
    esperarDeVoltaNaLoja();
    // The tables went to the support database: here they can still be made.
    EXPECT_NO_THROW(schema::criarEsquemaSuporte(*conexao_));
}

TEST_F(TrocarBancoTest, LeituraQueFalhaVoltaAntesDeAFalhaSeguir) {
    std::string lidoEm;
    // Armed before the switch, yet it strikes inside the reads: trocarPara itself only
    // disconnects, sets the string and connects.
    conexao_->failStatement(2, db::ErrorKind::LockConflict, "leitura interrompida");
    const std::string mensagem = falhaDe([&] {
        TrocarBanco(*conexao_, suporte_.connectionString(), loja_.connectionString(), [&] {
            lidoEm = conexao_->connectionString();
            schema::criarEsquemaSuporte(*conexao_);
        });
    });
    EXPECT_THAT(mensagem, HasSubstr("leitura interrompida"));
    EXPECT_EQ(lidoEm, suporte_.connectionString());
    esperarDeVoltaNaLoja();
}

TEST_F(TrocarBancoTest, AlvoQueNaoAbreVoltaAoBancoRetorno) {
    // Stays false because the connect throws before the reads are called; the same catch block
    // then makes the way back.
    bool leu = false;
    const std::string alvo = suporte_.connectionString() + ".ausente";
    EXPECT_THROW(TrocarBanco(*conexao_, alvo, loja_.connectionString(), [&] { leu = true; }),
                 db::Error);
    EXPECT_FALSE(leu);
    esperarDeVoltaNaLoja();
}

TEST_F(TrocarBancoTest, QuandoAVoltaFalha) {
    struct Caso {
        bool leituraFalha;
        const char* falhaQueSegue;
    };
    // A failed read wins over a failed way back; after good reads the failed
    // way back is what the caller learns.
    const Caso casos[] = {
        {true, "leitura interrompida"},
        {false, "volta falhou"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falhaQueSegue);
        conexao_->clear();
        // The previous round ends disconnected, so each round reconnects to the store first, after
        // clear() has removed any armed failure.
        trocarPara(*conexao_, loja_.connectionString());
        const std::string mensagem = falhaDe([&] {
            TrocarBanco(*conexao_, suporte_.connectionString(), loja_.connectionString(), [&] {
                // Armed from inside the reads, when the target's connect has already succeeded, so
                // the next connect to fail is the way back.
                conexao_->failNextConnect("volta falhou");
                if (c.leituraFalha) {
                    conexao_->failStatement(1, db::ErrorKind::Other, "leitura interrompida");
                    schema::criarEsquemaSuporte(*conexao_);
                }
                // A non-void result takes the branch that stores it in an optional; when only the
                // way back fails, this 0 never reaches the caller.
                return 0;
            });
        });
        EXPECT_THAT(mensagem, HasSubstr(c.falhaQueSegue));
        // Pointed at the way back, but not on it.
        EXPECT_EQ(conexao_->connectionString(), loja_.connectionString());
        EXPECT_FALSE(conexao_->connected());
    }
}

TEST_F(TrocarBancoTest, TrocarBancoEVoltarRetornaAoBancoEmUso) {
    for (const bool leituraFalha : {false, true}) {
        SCOPED_TRACE(leituraFalha ? "com falha" : "sem falha");
        conexao_->clear();
        std::string lidoEm;
        auto leituras = [&] {
            lidoEm = conexao_->connectionString();
            if (leituraFalha) {
                conexao_->failStatement(1);
            }
            schema::criarEsquemaSuporte(*conexao_);
        };
        if (leituraFalha) {
            // The tables exist by now: the statement would fail anyway, but
            // the injected failure comes first.
            EXPECT_THAT(falhaDe([&] {
                            TrocarBancoEVoltar(*conexao_, suporte_.connectionString(), leituras);
                        }),
                        HasSubstr("falha injetada"));
        } else {
            // No return string is passed: it is recorded at the call, so both rounds start and end
            // on the store without a reset between them.
            TrocarBancoEVoltar(*conexao_, suporte_.connectionString(), leituras);
        }
        EXPECT_EQ(lidoEm, suporte_.connectionString());
        esperarDeVoltaNaLoja();
    }
}

TEST_F(TrocarBancoTest, TrocarBancoEFicarVoltaSoNaFalha) {
    for (const bool leituraFalha : {false, true}) {
        SCOPED_TRACE(leituraFalha ? "com falha" : "sem falha");
        conexao_->clear();
        // The round without a failure stays on the support database, so the next one has to be put
        // back on the store explicitly.
        trocarPara(*conexao_, loja_.connectionString());
        std::string lidoEm;
        auto leituras = [&] {
            lidoEm = conexao_->connectionString();
            if (leituraFalha) {
                conexao_->failStatement(1);
            }
            schema::criarEsquemaSuporte(*conexao_);
            return 1;
        };
        if (leituraFalha) {
            EXPECT_THAT(falhaDe([&] {
                            TrocarBancoEFicar(*conexao_, suporte_.connectionString(),
                                              loja_.connectionString(), leituras);
                        }),
                        HasSubstr("falha injetada"));
            esperarDeVoltaNaLoja();
        } else {
            // The 1 comes straight from the reads, with no reconnect after them.
            EXPECT_EQ(TrocarBancoEFicar(*conexao_, suporte_.connectionString(),
                                        loja_.connectionString(), leituras),
                      1);
            EXPECT_EQ(conexao_->connectionString(), suporte_.connectionString());
            EXPECT_TRUE(conexao_->connected());
        }
        EXPECT_EQ(lidoEm, suporte_.connectionString());
    }
}

}  // namespace
}  // namespace zmv::stores

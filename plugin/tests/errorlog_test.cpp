/*
 * Checks the log file byte for byte, and what the reporter does to the connection and the dialogs.
 * The log tests write into a temporary folder and compare the file with text built by corpo,
 * already in Windows-1252. The reporter's tests pass in a counting connection, a recording dialog
 * and a fixed clock, then look at the log, the count and the recorded boxes together. The doubles
 * fail the test when the reporter takes an action it has no business taking.
 */
#include "plugin/errorlog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/error.h"
#include "db/tests/test_database.h"
#include "forms/dialogs.h"

namespace zmv::plugin {
namespace {

namespace fs = std::filesystem;
using db::testing::TempFolder;

// The two rules are built here and not taken from the code under test, so a change of their width
// there fails the comparisons.
const std::string kIgual(62, '=');
const std::string kTraco(62, '-');
// Day, month, hour, minute and second all have one digit, which makes the zero padding visible:
// 07/03/2025 09:05:03.
const base::DateTime kQuando{{2025, 3, 7}, {9, 5, 3, 0}};
const base::DateTime kDepois{{2025, 12, 31}, {23, 59, 58, 0}};

// "Cálculo de Preços" as the worksheet's caption, and as it reads in the file.
const std::string kTitulo = "Cálculo de Preços";
// Each accented letter is one byte in the file, E1 for á and E7 for ç, where UTF-8 takes two.
const std::string kTituloWin1252 = "C\xE1lculo de Pre\xE7os";

std::string lerBytes(const fs::path& arquivo) {
    // Binary mode and stream buffer iterators keep every byte, line ends and blanks included. A
    // file that cannot be opened reads as an empty string.
    std::ifstream in(arquivo, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The five lines and the empty line of one record, as bytes in the file.
std::string corpo(const std::string& dataHora, const std::string& classe,
                  const std::string& descricao, const std::string& foco,
                  const std::string& modulo) {
    // A hex escape swallows every hex digit after it, so the literal is broken between \xF3 and
    // "dulo", whose d would be taken into the number. \xE3 followed by o needs no break, since o
    // is no hex digit.
    return "DATA/HORA............: " + dataHora + "\r\n" +  //
           "Tipo de Erro.........: " + classe + "\r\n" +    //
           "Descri\xE7\xE3o............: " + descricao + "\r\n" + "Objeto com foco......: " + foco +
           "\r\n" +  //
           "M\xF3"
           "dulo...............: " +
           modulo + "\r\n" + "\r\n";
}

// A working connection that only counts how often it was told to reconnect;
// the reporter must not touch anything else of it.
class ConexaoContada final : public db::Connection {
  public:
    int reconexoes = 0;
    bool reconexaoFalha = false;

    void reconnect() override {
        // Counted before the throw, so an attempt that fails is counted too.
        ++reconexoes;
        if (reconexaoFalha) {
            throw db::Error(db::ErrorKind::ConnectionLost, "servidor fora do ar");
        }
    }

    void setConnectionString(std::string) override { ADD_FAILURE() << "setConnectionString"; }
    const std::string& connectionString() const override { return texto_; }
    void setCredentials(db::Credentials) override { ADD_FAILURE() << "setCredentials"; }
    const std::string& userName() const override { return texto_; }
    void connect() override { ADD_FAILURE() << "connect"; }
    void disconnect() override { ADD_FAILURE() << "disconnect"; }
    bool connected() const override { return true; }
    // There is no Transaction to hand back, so this one throws. The reporter would swallow the
    // exception, but the failure recorded before it still fails the test.
    db::Transaction begin() override {
        ADD_FAILURE() << "begin";
        throw std::logic_error("begin");
    }
    db::Rows query(std::string_view, const db::Params&, db::Transaction*) override {
        ADD_FAILURE() << "query";
        return {};
    }
    std::int64_t execute(std::string_view, const db::Params&, db::Transaction*) override {
        ADD_FAILURE() << "execute";
        return 0;
    }
    void executeDefinition(std::string_view) override { ADD_FAILURE() << "executeDefinition"; }

  private:
    // The two getters return references, so they need a string that lives as long as the
    // connection; its content plays no part in the tests.
    std::string texto_ = "loja.fdb";
};

struct Caixa {
    std::string titulo;
    std::string texto;
};

// Records the information boxes; any other kind of dialog is a fault here.
class DialogosGravados final : public forms::Dialogos {
  public:
    std::vector<Caixa> informacoes;
    bool falhar = false;

    void informacao(std::string_view titulo, std::string_view texto) override {
        // Copied into strings because the views hold only during the call: reportar's text is gone
        // once it returns. The box is recorded before the throw, so a dialog that fails is still
        // seen to have been asked for.
        informacoes.push_back({std::string(titulo), std::string(texto)});
        if (falhar) {
            throw std::runtime_error("a janela não abriu");
        }
    }
    void erro(std::string_view, std::string_view) override { ADD_FAILURE() << "erro"; }
    void mensagem(std::string_view, std::string_view) override { ADD_FAILURE() << "mensagem"; }
    bool perguntar(std::string_view, std::string_view, bool) override {
        ADD_FAILURE() << "perguntar";
        return false;
    }
    std::optional<std::string> abrirArquivo(std::string_view, std::string_view,
                                            std::string_view) override {
        ADD_FAILURE() << "abrirArquivo";
        return std::nullopt;
    }
    std::optional<std::string> salvarArquivo(std::string_view, std::string_view,
                                             std::string_view) override {
        ADD_FAILURE() << "salvarArquivo";
        return std::nullopt;
    }
    void bipe(forms::Som) override { ADD_FAILURE() << "bipe"; }
    void status(std::string_view) override { ADD_FAILURE() << "status"; }
    int exibirModal(forms::Formulario&) override {
        ADD_FAILURE() << "exibirModal";
        return 0;
    }
};

// Gives a stamp known beforehand, the same for both records when a reconnection fails.
base::DateTime relogioFixo() {
    return kQuando;
}

// GoogleTest makes a new fixture for each test, so each one starts with a folder of its own and no
// log in it.
class GravarLogErroTest : public ::testing::Test {
  protected:
    TempFolder pasta;
    fs::path log() const { return pasta.path() / "ZMVError.log"; }
};

TEST_F(GravarLogErroTest, PrimeiroRegistroAbreOArquivoComALinhaDeIgual) {
    GravarLogErro(pasta.path(), "Código não encontrado", "std::runtime_error", "eCodigo", kTitulo,
                  kQuando);

    // The message goes in as UTF-8 and is expected as Windows-1252. The literal is broken after
    // \xF3 because the d of "digo" is a hex digit.
    const std::string esperado = kIgual + "\r\n\r\n" +
                                 corpo("07/03/2025 09:05:03", "std::runtime_error",
                                       "C\xF3"
                                       "digo n\xE3o encontrado",
                                       "eCodigo", kTituloWin1252);
    EXPECT_EQ(lerBytes(log()), esperado);
}

TEST_F(GravarLogErroTest, RegistrosSeguintesVemDepoisDaLinhaDeTracos) {
    GravarLogErro(pasta.path(), "primeiro", "A", "eCodigo", kTitulo, kQuando);
    GravarLogErro(pasta.path(), "segundo", "B", "eCusto", kTitulo, kDepois);
    // A third record shows that the dashes come back each time. The empty line closing one record
    // and the CR LF opening the next leave two empty lines above the dashes.
    GravarLogErro(pasta.path(), "terceiro", "C", "eVenda", kTitulo, kDepois);

    const std::string esperado =
        kIgual + "\r\n\r\n" +
        corpo("07/03/2025 09:05:03", "A", "primeiro", "eCodigo", kTituloWin1252) +  //
        "\r\n" + kTraco + "\r\n\r\n" +
        corpo("31/12/2025 23:59:58", "B", "segundo", "eCusto", kTituloWin1252) +  //
        "\r\n" + kTraco + "\r\n\r\n" +
        corpo("31/12/2025 23:59:58", "C", "terceiro", "eVenda", kTituloWin1252);
    EXPECT_EQ(lerBytes(log()), esperado);
}

TEST_F(GravarLogErroTest, ArquivoQueJaExisteVazioRecebeOSeparador) {
    // Opening and closing the stream leaves a file of zero bytes. The exclusive open then fails
    // with EEXIST, and the dashes are chosen although no record comes before them.
    std::ofstream(log()).close();
    GravarLogErro(pasta.path(), "m", "C", "f", "t", kQuando);
    EXPECT_EQ(lerBytes(log()),
              "\r\n" + kTraco + "\r\n\r\n" + corpo("07/03/2025 09:05:03", "C", "m", "f", "t"));
}

TEST_F(GravarLogErroTest, SemFocoALinhaTerminaDepoisDosDoisPontos) {
    GravarLogErro(pasta.path(), "m", "C", "", "t", kQuando);
    // The label keeps its blank after the colon even with no value, and the next label follows
    // directly on the next line.
    EXPECT_NE(lerBytes(log()).find("\r\nObjeto com foco......: \r\nM\xF3"
                                   "dulo"),
              std::string::npos);
}

TEST_F(GravarLogErroTest, QuebrasDeLinhaDaMensagemViramCrLf) {
    GravarLogErro(pasta.path(), "lock conflict\n-deadlock\r\n-update conflicts\rfim\n\n", "C", "f",
                  "t", kQuando);
    // The LF, the CR LF and the lone CR each give one CR LF. The two LF at the end give two, and
    // corpo adds the one that closes the description line, so three stand in a row.
    EXPECT_EQ(
        lerBytes(log()),
        kIgual + "\r\n\r\n" +
            corpo("07/03/2025 09:05:03", "C",
                  "lock conflict\r\n-deadlock\r\n-update conflicts\r\nfim\r\n\r\n", "f", "t"));
}

TEST_F(GravarLogErroTest, PastaSemEscritaPerdeORegistroEmSilencio) {
    const fs::path arquivo = pasta.path() / "arquivo";
    std::ofstream(arquivo) << "conteúdo";
    // The first two paths run through a plain file, the other two through folders that do not
    // exist. Opening fails for these reasons whatever rights the user has, which would not hold
    // for a folder merely set to read-only.
    for (const fs::path& destino :
         {arquivo, arquivo / "sub", pasta.path() / "nao-existe", pasta.path() / "a" / "b"}) {
        SCOPED_TRACE(destino.string());
        GravarLogErro(destino, "m", "C", "f", "t", kQuando);
        GravarLogErro(destino, "m", "C", "f", "t");
    }
    EXPECT_EQ(lerBytes(arquivo), "conteúdo");
    // The folder must still hold the one file and nothing else: the missing folders are not
    // created along the way.
    std::vector<fs::path> conteudo(fs::directory_iterator(pasta.path()), {});
    EXPECT_EQ(conteudo, std::vector<fs::path>{arquivo});
}

TEST_F(GravarLogErroTest, SemRelogioUsaAHoraLocal) {
    const base::DateTime antes = base::agora();
    GravarLogErro(pasta.path(), "m", "C", "f", "t");
    const base::DateTime depois = base::agora();
    const std::string bytes = lerBytes(log());
    const std::string rotulo = "DATA/HORA............: ";
    const auto inicio = bytes.find(rotulo);
    ASSERT_NE(inicio, std::string::npos);
    // A stamp such as "07/03/2025 09:05:03" is 19 characters long. Times are taken on both sides
    // of the call because the second may turn over in between, and the stamp then matches one or
    // the other.
    const std::string dataHora = bytes.substr(inicio + rotulo.size(), 19);
    EXPECT_TRUE(dataHora == base::formatarDataHora(antes) ||
                dataHora == base::formatarDataHora(depois))
        << dataHora;
}

TEST(NomeDaClasseDoErro, TipoEmTempoDeExecucaoEGeneroDoErroDoBanco) {
    struct Caso {
        std::exception_ptr erro;
        std::string esperado;
    };
    // The first four differ in their kind alone and show that it reaches the name. The int and the
    // empty pointer take different ways through descrever and end at the same text.
    const Caso casos[] = {
        {std::make_exception_ptr(db::Error(db::ErrorKind::LockConflict, "m")),
         "zmv::db::Error (lock-conflict)"},
        {std::make_exception_ptr(db::Error(db::ErrorKind::ConnectionLost, "m")),
         "zmv::db::Error (connection-lost)"},
        {std::make_exception_ptr(db::Error(db::ErrorKind::WrongLogin, "m")),
         "zmv::db::Error (wrong-login)"},
        {std::make_exception_ptr(db::Error(db::ErrorKind::Other, "m")), "zmv::db::Error (other)"},
        {std::make_exception_ptr(std::out_of_range("m")), "std::out_of_range"},
        {std::make_exception_ptr(42), "Exceção desconhecida"},
        {std::exception_ptr(), "Exceção desconhecida"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(nomeDaClasseDoErro(c.erro), c.esperado);
    }
}

class ReportarErroTest : public ::testing::Test {
  protected:
    // Fills in the arguments that stay the same from test to test and goes through the
    // exception_ptr overload.
    void reportar(const std::exception_ptr& erro, std::string_view foco = "eCodigo") {
        ReportarErro(erro, conexao, foco, kTitulo, pasta.path(), dialogos, relogioFixo);
    }
    std::string log() const { return lerBytes(pasta.path() / "ZMVError.log"); }

    TempFolder pasta;
    ConexaoContada conexao;
    DialogosGravados dialogos;
};

TEST_F(ReportarErroTest, RegistraEMostraAMensagemComOConselho) {
    // The kind is a lock conflict but the message lacks the word "deadlock", so the error is
    // logged and shown while the count of reconnections stays at 0.
    reportar(std::make_exception_ptr(
        db::Error(db::ErrorKind::LockConflict, "lock conflict on no wait transaction")));

    EXPECT_EQ(log(), kIgual + "\r\n\r\n" +
                         corpo("07/03/2025 09:05:03", "zmv::db::Error (lock-conflict)",
                               "lock conflict on no wait transaction", "eCodigo", kTituloWin1252));
    ASSERT_EQ(dialogos.informacoes.size(), 1U);
    EXPECT_EQ(dialogos.informacoes[0].titulo, kTitulo);
    // The advice is spelled out instead of taken from kConselho, so a change in its wording shows
    // up here.
    EXPECT_EQ(dialogos.informacoes[0].texto,
              "lock conflict on no wait transaction\r\r"
              "Para mais informações fale com o Administrador do Sistema");
    EXPECT_EQ(conexao.reconexoes, 0);
}

TEST_F(ReportarErroTest, ExcecaoPorReferenciaGuardaOTipoVerdadeiro) {
    try {
        (void)std::vector<int>().at(3);
    } catch (const std::exception& e) {
        // at(3) on an empty vector throws std::out_of_range, caught here by its base class. The
        // overload has to keep working on the reference: a copy as std::exception would lose the
        // real type. The dialog is compared with e.what() because that text belongs to the
        // standard library.
        ReportarErro(e, conexao, "", kTitulo, pasta.path(), dialogos, relogioFixo);
        EXPECT_NE(log().find("Tipo de Erro.........: std::out_of_range\r\n"), std::string::npos);
        ASSERT_EQ(dialogos.informacoes.size(), 1U);
        EXPECT_EQ(dialogos.informacoes[0].texto,
                  std::string(e.what()) +
                      "\r\rPara mais informações fale com o Administrador do Sistema");
    }
}

TEST_F(ReportarErroTest, ExcecaoQueNaoEStdException) {
    // An int has no what(), so both the class and the message come from the fallback texts, in
    // Windows-1252 in the log and still in UTF-8 in the dialog.
    reportar(std::make_exception_ptr(42), "");
    EXPECT_EQ(log(), kIgual + "\r\n\r\n" +
                         corpo("07/03/2025 09:05:03", "Exce\xE7\xE3o desconhecida",
                               "Erro desconhecido", "", kTituloWin1252));
    ASSERT_EQ(dialogos.informacoes.size(), 1U);
    EXPECT_EQ(dialogos.informacoes[0].texto,
              "Erro desconhecido\r\rPara mais informações fale com o Administrador do Sistema");
}

TEST_F(ReportarErroTest, SoDeadlockEmMinusculasReconecta) {
    struct Caso {
        const char* mensagem;
        int reconexoes;
    };
    // The search is case-sensitive and does not look for whole words: "xdeadlocked" reconnects,
    // "Deadlock" and "dead lock" do not. The first case has the word on the second line of a
    // longer message.
    const Caso casos[] = {
        {"lock conflict on no wait transaction\n-deadlock\n-update conflicts", 1},
        {"deadlock", 1},
        {"xdeadlocked", 1},
        {"Deadlock", 0},
        {"DEADLOCK detectado", 0},
        {"dead lock", 0},
        {"lock conflict on no wait transaction", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // Connection and dialogs live through the whole table, so each case is measured against
        // the values from before it.
        const int antes = conexao.reconexoes;
        const std::size_t caixas = dialogos.informacoes.size();
        reportar(std::make_exception_ptr(std::runtime_error(c.mensagem)));
        EXPECT_EQ(conexao.reconexoes - antes, c.reconexoes);
        ASSERT_EQ(dialogos.informacoes.size(), caixas + 1);
        EXPECT_EQ(dialogos.informacoes.back().texto,
                  std::string(c.mensagem) +
                      "\r\rPara mais informações fale com o Administrador do Sistema");
    }
}

TEST_F(ReportarErroTest, FalhaAoReconectarVaiParaOLogDepoisDoErroOriginal) {
    conexao.reconexaoFalha = true;
    // The message holds "deadlock", so reconnect is called once and throws. The log must then have
    // two records, the original error first and the lost connection after the dashes, both with
    // the same focus, caption and time.
    reportar(std::make_exception_ptr(
        db::Error(db::ErrorKind::LockConflict, "deadlock\nupdate conflicts")));

    EXPECT_EQ(conexao.reconexoes, 1);
    EXPECT_EQ(log(), kIgual + "\r\n\r\n" +
                         corpo("07/03/2025 09:05:03", "zmv::db::Error (lock-conflict)",
                               "deadlock\r\nupdate conflicts", "eCodigo", kTituloWin1252) +
                         "\r\n" + kTraco + "\r\n\r\n" +
                         corpo("07/03/2025 09:05:03", "zmv::db::Error (connection-lost)",
                               "servidor fora do ar", "eCodigo", kTituloWin1252));
    ASSERT_EQ(dialogos.informacoes.size(), 1U);
    // The dialog keeps the bare LF that the log turned into CR LF, and says nothing of the
    // reconnection.
    EXPECT_EQ(dialogos.informacoes[0].texto,
              "deadlock\nupdate conflicts\r\r"
              "Para mais informações fale com o Administrador do Sistema");
}

TEST_F(ReportarErroTest, LogSemEscritaAindaMostraODialogo) {
    // The log's folder would lie below a plain file, so the open fails and the record is lost. The
    // dialog must come all the same, and the plain file must stay as it was.
    const fs::path arquivo = pasta.path() / "arquivo";
    std::ofstream(arquivo) << "x";
    ReportarErro(std::make_exception_ptr(std::runtime_error("falhou")), conexao, "eCodigo", kTitulo,
                 arquivo / "sub", dialogos, relogioFixo);
    ASSERT_EQ(dialogos.informacoes.size(), 1U);
    EXPECT_EQ(dialogos.informacoes[0].titulo, kTitulo);
    EXPECT_EQ(dialogos.informacoes[0].texto,
              "falhou\r\rPara mais informações fale com o Administrador do Sistema");
    EXPECT_EQ(lerBytes(arquivo), "x");
}

TEST_F(ReportarErroTest, NadaEscapaDoRelatorio) {
    // The dialog throws after recording the box. By then the log is already written, so the record
    // must be there.
    dialogos.falhar = true;
    EXPECT_NO_THROW(reportar(std::make_exception_ptr(std::runtime_error("falhou"))));
    EXPECT_EQ(dialogos.informacoes.size(), 1U);
    EXPECT_NE(log().find("Descri\xE7\xE3o............: falhou\r\n"), std::string::npos);

    // This clock throws while the record is being prepared, so that record is dropped. The dialog
    // is still asked a second time, and since falhar remains set it throws again, which must not
    // escape either.
    const Relogio quebrado = []() -> base::DateTime { throw std::runtime_error("sem relógio"); };
    EXPECT_NO_THROW(ReportarErro(std::make_exception_ptr(std::runtime_error("de novo")), conexao,
                                 "", kTitulo, pasta.path(), dialogos, quebrado));
    EXPECT_EQ(dialogos.informacoes.size(), 2U);
}

}  // namespace
}  // namespace zmv::plugin

/*
 * Checks the settings file class from both ends: bytes laid down by the test and read through
 * IniFile, and text set with escrever, saved with salvar and compared byte by byte. The fixture
 * gives each test its own temporary folder, so they share no files. Reading is expected to be
 * forgiving, with the caller's default for what isn't found, while writing is strict: names and
 * values the format can't hold throw, and a save that fails throws too and leaves the old file.
 * Text is UTF-8 in memory; a saved file is Windows-1252.
 */
#include "base/ini.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace zmv::base {
namespace {

namespace fs = std::filesystem;
using Chaves = std::vector<std::string>;

class IniFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder, so it
        // needs a writable string, and pasta_ must be taken from modelo after the call.
        std::string modelo = (fs::temp_directory_path() / "ini_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(modelo.data()), nullptr);
        pasta_ = modelo;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(pasta_, ec);
    }

    fs::path gravarBytes(const std::string& nome, const std::string& bytes) {
        fs::path caminho = pasta_ / nome;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the caller can open the file at once.
        std::ofstream(caminho, std::ios::binary) << bytes;
        return caminho;
    }

    static std::string lerBytes(const fs::path& caminho) {
        std::ifstream arquivo(caminho, std::ios::binary);
        return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
    }

    fs::path pasta_;
};

TEST_F(IniFileTest, LeituraTolerante) {
    // Mixes CRLF and LF, and holds lines with no home: solta comes before the first section and
    // one line has no equals sign, so neither becomes a key. A line splits at its first equals
    // sign, so Formula holds a=b;c, and the semicolon there starts no comment.
    const fs::path caminho = gravarBytes("dbconfig.ini",
                                         "; comentario\r\n"
                                         "# outro comentario\r\n"
                                         "\r\n"
                                         "solta=antes de qualquer secao\r\n"
                                         "[DB]\r\n"
                                         "  SUPORTE = host:d:\\zmv\\dados\\zmvsuporte.fdb  \r\n"
                                         "Vardin=host:d:\\zmv\\dados\\zmv.fdb\r\n"
                                         "linha sem igual\r\n"
                                         "VAZIA=\r\n"
                                         "\tFormula = a=b;c \r\n"
                                         "[ Linha ]\n"
                                         "Cabecalho=2\n"
                                         "\n"
                                         "[ABA]\n"
                                         "Aba = x\n");
    const IniFile ini(caminho);
    EXPECT_TRUE(ini.existe());
    EXPECT_EQ(ini.ler("DB", "SUPORTE"), "host:d:\\zmv\\dados\\zmvsuporte.fdb");
    EXPECT_EQ(ini.ler("DB", "Vardin"), "host:d:\\zmv\\dados\\zmv.fdb");
    EXPECT_EQ(ini.ler("DB", "VAZIA", "padrao"), "");
    EXPECT_EQ(ini.ler("DB", "Formula"), "a=b;c");
    EXPECT_EQ(ini.ler("DB", "MIROLA", "padrao"), "padrao");
    EXPECT_EQ(ini.ler("DB", "linha sem igual", "padrao"), "padrao");
    EXPECT_EQ(ini.ler("DB", "solta", "padrao"), "padrao");
    EXPECT_EQ(ini.ler("NADA", "SUPORTE", "padrao"), "padrao");
    EXPECT_EQ(ini.chaves("DB"), (Chaves{"SUPORTE", "Vardin", "VAZIA", "Formula"}));
    EXPECT_EQ(ini.secoes(), (Chaves{"DB", "Linha", "ABA"}));
    EXPECT_TRUE(ini.temChave("DB", "VAZIA"));
    EXPECT_FALSE(ini.temChave("DB", "MIROLA"));
}

TEST_F(IniFileTest, NomesSemDiferencaDeMaiusculas) {
    const IniFile ini(gravarBytes("a.ini", "[Db]\r\nRd-Pentor=host:x\r\n"));
    for (const auto& [secao, chave] : std::vector<std::pair<const char*, const char*>>{
             {"Db", "Rd-Pentor"}, {"DB", "RD-PENTOR"}, {"db", "rd-pentor"}, {"dB", "rD-pEnToR"}}) {
        EXPECT_EQ(ini.ler(secao, chave, "padrao"), "host:x") << secao << " " << chave;
    }
    EXPECT_TRUE(ini.temSecao("DB"));
    EXPECT_EQ(ini.ler("DB", "RD-PENTO", "padrao"), "padrao");
    EXPECT_EQ(ini.ler("DB", "RD-PENTORX", "padrao"), "padrao");
}

TEST_F(IniFileTest, ArquivoAusenteOuIlegivel) {
    // The second path is a folder, which exists but can't be read as a file; it must look like a
    // missing file, not throw.
    for (const fs::path& caminho : {pasta_ / "nao-existe.ini", pasta_}) {
        const IniFile ini(caminho);
        EXPECT_FALSE(ini.existe()) << caminho;
        EXPECT_FALSE(ini.temSecao("DB"));
        EXPECT_EQ(ini.ler("DB", "SUPORTE", "padrao"), "padrao");
        EXPECT_TRUE(ini.chaves("DB").empty());
        EXPECT_TRUE(ini.secoes().empty());
    }
}

TEST_F(IniFileTest, SecaoVazia) {
    const IniFile ini(gravarBytes("a.ini", "[DB]\r\n\r\n; nada aqui\r\n[OUTRA]\r\nk=v\r\n"));
    EXPECT_TRUE(ini.temSecao("DB"));
    EXPECT_TRUE(ini.chaves("DB").empty());
    EXPECT_EQ(ini.ler("DB", "SUPORTE", "padrao"), "padrao");
    EXPECT_EQ(ini.ler("OUTRA", "k"), "v");
}

TEST_F(IniFileTest, SecaoRepetidaEChaveRepetida) {
    // Within a section the first value of a key wins, so K=2 and the later k=4 are passed over.
    // The header [a] differs from [A] in case alone, so its new key j joins the first section and
    // the list keeps A before B.
    const IniFile ini(gravarBytes("a.ini", "[A]\nk=1\nK=2\n[B]\nx=1\n[a]\nj=3\nk=4\n"));
    EXPECT_EQ(ini.ler("A", "k"), "1");
    EXPECT_EQ(ini.ler("A", "j"), "3");
    EXPECT_EQ(ini.chaves("A"), (Chaves{"k", "j"}));
    EXPECT_EQ(ini.secoes(), (Chaves{"A", "B"}));
}

TEST_F(IniFileTest, SemQuebraNoFimEComMarcaUtf8) {
    EXPECT_EQ(IniFile(gravarBytes("a.ini", "[A]\nk=v")).ler("A", "k"), "v");

    // A UTF-8 file saved with a byte-order mark: the mark is not part of the
    // first section's name and the text is not converted a second time.
    const IniFile comMarca(gravarBytes("b.ini", "\xEF\xBB\xBF[DB]\r\nK=Preço\r\n"));
    EXPECT_TRUE(comMarca.temSecao("DB"));
    EXPECT_EQ(comMarca.ler("DB", "K"), "Preço");
}

// Notepad's "Unicode" saves a settings file as UTF-16 with a byte-order
// mark; Windows reads such a file as it reads any other, so its stores are
// found too (accents and a character beyond the basic plane included).
TEST_F(IniFileTest, MarcaUtf16LeOArquivoEmUtf16) {
    const std::u16string texto =
        u"[DB]\r\nVARDIN = \"v:/zmv.fdb\"\r\nDORNA\u00c7A=d:/\u00e7\U0001F600.fdb\r\n";
    for (const bool little : {true, false}) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        // Each 16-bit unit goes out as two bytes in the order under test: ç, U+00E7, becomes E7 00
        // or 00 E7. U+1F600 already takes two units in the literal, D83D and DE00, so the reader
        // has to join them into one character.
        for (const char16_t u : texto) {
            const char alto = static_cast<char>(u >> 8);
            const char baixo = static_cast<char>(u & 0xFF);
            bytes += little ? std::string{baixo, alto} : std::string{alto, baixo};
        }
        const IniFile ini(gravarBytes(little ? "le.ini" : "be.ini", bytes));
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        EXPECT_EQ(ini.chaves("DB"), (Chaves{"VARDIN", "DORNAÇA"}));
        EXPECT_EQ(ini.ler("DB", "VARDIN"), "v:/zmv.fdb");
        EXPECT_EQ(ini.ler("DB", "DORNAÇA"), "d:/ç\U0001F600.fdb");
    }
}

TEST_F(IniFileTest, LerInteiro) {
    const IniFile ini(
        gravarBytes("a.ini", "[N]\nA=2\nB= -15 \nC=x\nD=\nE=1.5\nF=+7\nG=99999999999\nH=3x\n"));
    // The whole value must be a number that fits in an int: 3x, 1.5 and 99999999999 give the
    // default 1, not a partial or wrapped result. Blanks around it and a leading plus are
    // accepted.
    const std::vector<std::pair<const char*, int>> casos = {
        {"A", 2}, {"B", -15}, {"C", 1}, {"D", 1},     {"E", 1},
        {"F", 7}, {"G", 1},   {"H", 1}, {"falta", 1},
    };
    for (const auto& [chave, esperado] : casos) {
        EXPECT_EQ(ini.lerInteiro("N", chave, 1), esperado) << chave;
    }
}

TEST_F(IniFileTest, EscritaMantemAOrdemEGravaCrLf) {
    IniFile ini;
    ini.escrever("LINHA", "Cabecalho", "1");
    ini.escrever("ABA", "Aba", "1");
    ini.escrever("COLUNA", "Codigo", "A");
    ini.escrever("COLUNA", "Empresa", "");
    ini.escrever("NORMAL", "Preco1", "D");
    ini.escrever("COLUNA", "Origem", "C");    // new key: end of its section
    ini.escrever("linha", "CABECALHO", "5");  // existing key: value replaced in place
    const fs::path caminho = pasta_ / "config_columns.ini";
    ini.salvar(caminho);

    // An empty line separates sections and none comes before the first. Names keep the spelling
    // they were first written with, though the last escrever used another case.
    EXPECT_EQ(lerBytes(caminho),
              "[LINHA]\r\nCabecalho=5\r\n"
              "\r\n[ABA]\r\nAba=1\r\n"
              "\r\n[COLUNA]\r\nCodigo=A\r\nEmpresa=\r\nOrigem=C\r\n"
              "\r\n[NORMAL]\r\nPreco1=D\r\n");

    const IniFile relido(caminho);
    EXPECT_TRUE(relido.existe());
    EXPECT_EQ(relido.secoes(), (Chaves{"LINHA", "ABA", "COLUNA", "NORMAL"}));
    EXPECT_EQ(relido.chaves("COLUNA"), (Chaves{"Codigo", "Empresa", "Origem"}));
    EXPECT_EQ(relido.lerInteiro("LINHA", "Cabecalho", 1), 5);
    EXPECT_EQ(relido.ler("COLUNA", "Empresa", "padrao"), "");
    EXPECT_EQ(relido.ler("NORMAL", "Preco1"), "D");
}

TEST_F(IniFileTest, AlterarArquivoLidoPreservaORestoESubstituiOConteudo) {
    // The long value ends up replaced by a short one, so a save that wrote over the old file
    // without cutting it would leave a tail of z behind. The comment line at the top is absent
    // from the expected bytes: just sections and keys are carried over.
    const fs::path caminho =
        gravarBytes("a.ini", "; cabecalho\r\n[DB]\r\nSUPORTE=s\r\nVARDIN=v\r\n[X]\r\nk=" +
                                 std::string(500, 'z') + "\r\n");
    IniFile ini(caminho);
    ini.escrever("DB", "VARDIN", "novo");
    ini.escrever("X", "k", "curto");
    ini.escrever("NOVA", "chave", "1");
    ini.salvar(caminho);
    EXPECT_EQ(
        lerBytes(caminho),
        "[DB]\r\nSUPORTE=s\r\nVARDIN=novo\r\n\r\n[X]\r\nk=curto\r\n\r\n[NOVA]\r\nchave=1\r\n");
}

TEST_F(IniFileTest, AcentosPassamPeloArquivoEmWindows1252) {
    IniFile ini;
    ini.escrever("Seção", "Descrição", "Cálculo de Preço € ÇÃÉ");
    const fs::path caminho = pasta_ / "acentos.ini";
    ini.salvar(caminho);
    // One byte per accented letter, and the euro sign as 80, as Windows-1252 has it; UTF-8 would
    // take two and three bytes.
    EXPECT_EQ(lerBytes(caminho),
              "[Se\xE7\xE3o]\r\nDescri\xE7\xE3o=C\xE1lculo de Pre\xE7o \x80 \xC7\xC3\xC9\r\n");

    const IniFile relido(caminho);
    EXPECT_EQ(relido.ler("Seção", "Descrição"), "Cálculo de Preço € ÇÃÉ");
    EXPECT_EQ(relido.chaves("Seção"), (Chaves{"Descrição"}));

    // A file written by the Windows tools.
    const IniFile doWindows(gravarBytes("w.ini",
                                        "[DB]\r\nDORNACA=host:d:\\zmv\\lojas\\dorna\xE7"
                                        "a\\dados\r\n"));
    // The literal above is split after E7 because the a that follows is itself a hex digit and
    // would be taken into the escape.
    EXPECT_EQ(doWindows.ler("DB", "DORNACA"), "host:d:\\zmv\\lojas\\dornaça\\dados");
}

TEST_F(IniFileTest, LimparSecao) {
    const fs::path caminho = gravarBytes("a.ini", "[A]\r\nx=1\r\n[COLUNA]\r\nk1=a\r\nk2=b\r\n");
    IniFile ini(caminho);
    // Clearing takes the keys but leaves the section in its place, and an unknown name creates
    // nothing. The key written later lands under the same header.
    ini.limparSecao("coluna");
    ini.limparSecao("nao existe");
    EXPECT_TRUE(ini.temSecao("COLUNA"));
    EXPECT_TRUE(ini.chaves("COLUNA").empty());
    EXPECT_EQ(ini.ler("COLUNA", "k1", "padrao"), "padrao");
    EXPECT_FALSE(ini.temSecao("nao existe"));
    ini.escrever("COLUNA", "k2", "novo");
    ini.salvar(caminho);
    EXPECT_EQ(lerBytes(caminho), "[A]\r\nx=1\r\n\r\n[COLUNA]\r\nk2=novo\r\n");
}

TEST_F(IniFileTest, NomesEValoresQueOFormatoNaoGuarda) {
    IniFile ini;
    EXPECT_THROW(ini.escrever("A", "k=1", "v"), std::invalid_argument);
    EXPECT_THROW(ini.escrever("A", "", "v"), std::invalid_argument);
    EXPECT_THROW(ini.escrever("A", "k", "linha1\r\nlinha2"), std::invalid_argument);
    EXPECT_THROW(ini.escrever("A]", "k", "v"), std::invalid_argument);
    EXPECT_THROW(ini.escrever("A\n", "k", "v"), std::invalid_argument);
    // A refused key or value must leave no trace: section A isn't created by the calls that threw.
    EXPECT_TRUE(ini.secoes().empty());
}

TEST_F(IniFileTest, FalhaAoGravarInformaOCaminho) {
    IniFile ini;
    ini.escrever("A", "k", "v");
    for (const fs::path& caminho : {pasta_ / "falta" / "a.ini", pasta_}) {
        try {
            ini.salvar(caminho);
            ADD_FAILURE() << "gravou em " << caminho;
        } catch (const std::runtime_error& e) {
            const std::string mensagem = e.what();
            EXPECT_NE(mensagem.find("Não foi possível gravar"), std::string::npos) << mensagem;
            EXPECT_NE(mensagem.find(caminho.string()), std::string::npos) << mensagem;
        }
    }
}

// A full disk while saving: the process may write no file past a few
// bytes (RLIMIT_FSIZE stands for the disk that fills up). The save fails
// and the file keeps what it held; nothing is left beside it.
TEST_F(IniFileTest, DiscoCheioAoGravarDeixaOArquivoComoEstava) {
    const std::string antigo = "[A]\r\nk=antigo\r\n";
    const fs::path caminho = gravarBytes("config.ini", antigo);
    IniFile ini(caminho);
    ini.escrever("A", "k", std::string(4096, 'x'));

    rlimit limite{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limite), 0);
    // Just the soft limit drops to 64 bytes. The hard limit stays as it was, because a process
    // without privileges can lower it but not raise it again.
    const rlimit cheio{64, limite.rlim_max};
    // Going past the limit raises SIGXFSZ, whose default action ends the process. Ignored, it lets
    // the write fail with an error that salvar can turn into an exception.
    void (*sinalAntes)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cheio), 0);
    bool falhou = false;
    try {
        ini.salvar(caminho);
    } catch (const std::runtime_error&) {
        falhou = true;
    }
    // Both settings belong to the whole process, so they go back before the checks and before the
    // second save, which needs the room.
    setrlimit(RLIMIT_FSIZE, &limite);
    std::signal(SIGXFSZ, sinalAntes);

    EXPECT_TRUE(falhou);
    EXPECT_EQ(lerBytes(caminho), antigo);
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(pasta_)) {
        nomes.push_back(e.path().filename().string());
    }
    EXPECT_EQ(nomes, std::vector<std::string>{"config.ini"});
    // With room again the same save goes through.
    ini.salvar(caminho);
    EXPECT_EQ(IniFile(caminho).ler("A", "k"), std::string(4096, 'x'));
}

TEST_F(IniFileTest, UmCrSozinhoTambemTerminaALinha) {
    // Files of old editors end lines with a lone CR; a CR inside a line
    // would otherwise make keys and values nobody can see.
    const IniFile ini(gravarBytes("dbconfig.ini",
                                  "[DB]\rSOVEL=s:/sovel.fdb\rVARDIN=v:/zmv.fdb\r\n"
                                  "TIMBALO=t:/z.fdb\n\rRDK-1=r:/z.fdb"));
    // A line feed ends TIMBALO and the carriage return after it ends just an empty line, so RDK-1
    // doesn't start with a stray character.
    EXPECT_EQ(ini.chaves("DB"), (Chaves{"SOVEL", "VARDIN", "TIMBALO", "RDK-1"}));
    EXPECT_EQ(ini.ler("DB", "SOVEL"), "s:/sovel.fdb");
    EXPECT_EQ(ini.ler("DB", "VARDIN"), "v:/zmv.fdb");
    EXPECT_EQ(ini.ler("DB", "RDK-1"), "r:/z.fdb");
}

// Values as written, as the file holds them and as they read back: the
// writer puts quotes where the reader would otherwise change the value.
struct ValorGravado {
    // Becomes the last part of the test's name, where GoogleTest accepts letters, digits and
    // underscores but no duplicates.
    const char* nome;
    const char* valor;
    const char* noArquivo;
};

class IniValorGravadoTest : public IniFileTest,
                            public ::testing::WithParamInterface<ValorGravado> {};

TEST_P(IniValorGravadoTest, VoltaComoFoiEscrito) {
    IniFile ini;
    ini.escrever("DB", "SOVEL", GetParam().valor);
    const fs::path caminho = pasta_ / "dbconfig.ini";
    ini.salvar(caminho);
    EXPECT_EQ(lerBytes(caminho), std::string("[DB]\r\nSOVEL=") + GetParam().noArquivo + "\r\n");
    EXPECT_EQ(IniFile(caminho).ler("DB", "SOVEL"), GetParam().valor);
}

// The reader takes off one pair of quotes around a value, so a value that already has such a pair
// gets a second one, and outer blanks are quoted lest they be trimmed. A quote at the start alone
// has no partner, and quotes in the middle aren't at the edges, so those go out bare. Two quotes
// become four.
INSTANTIATE_TEST_SUITE_P(
    Casos, IniValorGravadoTest,
    ::testing::Values(ValorGravado{"Simples", "s:/z.fdb", "s:/z.fdb"},
                      ValorGravado{"Vazio", "", ""},
                      ValorGravado{"EntreAspas", "\"s:/z.fdb\"", "\"\"s:/z.fdb\"\""},
                      ValorGravado{"BrancoNoComeco", " s:/z.fdb", "\" s:/z.fdb\""},
                      ValorGravado{"BrancoNoFim", "s:/z.fdb\t", "\"s:/z.fdb\t\""},
                      ValorGravado{"AspaSoNoComeco", "\"s:/z.fdb", "\"s:/z.fdb"},
                      ValorGravado{"AspasNoMeio", "a \"b\" c", "a \"b\" c"},
                      ValorGravado{"DuasAspas", "\"\"", "\"\"\"\""}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace zmv::base

// The .xls reader's own process: its records, and a reader that dies, hangs,
// stops midway or is not there is a workbook that cannot be read.
#include "batch/leitor_xls.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "db/tests/test_database.h"

namespace zmv::batch {
namespace {

using std::chrono::milliseconds;

// The build has to define the macro as the fixtures folder; `planilha.xls` is looked up in it.
const std::filesystem::path kFixtures = ZMV_BATCH_FIXTURES;

TEST(RegistrosXls, CellsGoThroughAsTheyAre) {
    std::string r;
    gravarCelula(r, 1, 1, ValorCelula{std::string("Código")});
    gravarCelula(r, 2, 3, ValorCelula{12.5});
    // The sum is not the double nearest to 0.3, so a record that rounded the number on its way
    // would fail the exact comparison below.
    gravarCelula(r, 2, 4, ValorCelula{0.1 + 0.2});  // every bit of the double
    // Column 16384 is XFD (24 * 676 + 6 * 26 + 4), the last one of an xlsx sheet. An empty text is
    // still a value and gets its record, unlike the empty cell after it.
    gravarCelula(r, 7, 16384, ValorCelula{std::string()});
    gravarCelula(r, 9, 1, ValorCelula{});  // an empty cell writes nothing
    gravarFim(r);
    const auto aba = abaDosRegistros(r, "x.xls");
    EXPECT_EQ(aba->valor("A1"), ValorCelula{std::string("Código")});
    EXPECT_EQ(aba->valor("C2"), ValorCelula{12.5});
    EXPECT_EQ(aba->valor("D2"), ValorCelula{0.1 + 0.2});
    EXPECT_EQ(aba->valor("XFD7"), ValorCelula{std::string()});
    EXPECT_EQ(aba->valor("A9"), ValorCelula{});
    // The row of the empty cell, 9, does not count: with no record written for it, the last row is
    // that of the empty text.
    EXPECT_EQ(aba->ultimaLinha(), 7);
}

TEST(RegistrosXls, AnErrorRecordOrRecordsCutShortAreErrors) {
    std::string erro;
    gravarErro(erro, "A planilha x.xls não tem a aba 3 (tem 2)");
    try {
        abaDosRegistros(erro, "x.xls");
        // Without this a call that returned normally would let the test pass, as the check of the
        // message sits in the catch.
        FAIL() << "sem erro";
    } catch (const ErroDePlanilha& e) {
        EXPECT_STREQ(e.what(), "A planilha x.xls não tem a aba 3 (tem 2)");
    }
    std::string inteiro;
    gravarCelula(inteiro, 1, 1, ValorCelula{std::string("texto longo")});
    gravarFim(inteiro);
    std::string foraDoLimite;
    // One row past 1048576 (2 to the 20th), the last row of an xlsx sheet: the record is whole and
    // ended, only its position is refused.
    gravarCelula(foraDoLimite, 1048577, 1, ValorCelula{1.0});
    gravarFim(foraDoLimite);
    // In order: nothing at all, the end record missing its last byte, a cut after 12 bytes, a byte
    // after the end, an unknown record letter, and the row beyond the limit.
    for (const std::string& cortado :
         {std::string(), inteiro.substr(0, inteiro.size() - 1), inteiro.substr(0, 12),
          inteiro + "F", std::string("X"), foraDoLimite}) {
        EXPECT_THROW(abaDosRegistros(cortado, "x.xls"), ErroDePlanilha) << cortado.size();
    }
}

TEST(LeitorXls, TheFixtureIsReadInTheReadersProcess) {
    // Sheets count from 1. Numbers come back as doubles, so the code is compared with 1000101.0.
    const auto aba = abrirComFreexl(kFixtures / "planilha.xls", 1);
    EXPECT_EQ(aba->valor("A2"), ValorCelula{1000101.0});
    EXPECT_EQ(aba->valor("D2"), ValorCelula{std::string("Peça boa")});
    EXPECT_THROW(abrirComFreexl(kFixtures / "planilha.xls", 3), ErroDePlanilha);
}

// A reader of the test's own: a shell script.
class LeitorDeMentira : public ::testing::Test {
  protected:
    // Each call overwrites the same script, so only the latest reader exists. The temporary stream
    // closes at the end of its statement, before the script is run: a file still open for writing
    // could not be executed.
    std::filesystem::path leitor(const std::string& corpo) {
        auto caminho = pasta.path() / "leitor";
        std::ofstream(caminho) << "#!/bin/sh\n" << corpo << "\n";
        ::chmod(caminho.c_str(), 0755);
        return caminho;
    }
    // Gives back the message, or "sem erro" when nothing was thrown, so a missing error shows up
    // as a plain text mismatch.
    std::string erroDe(const std::filesystem::path& programa, milliseconds tempo) {
        try {
            abaDeOutroProcesso(programa, "a planilha.xls", 1, tempo);
        } catch (const ErroDePlanilha& e) {
            return e.what();
        }
        return "sem erro";
    }
    db::testing::TempFolder pasta;
};

TEST_F(LeitorDeMentira, ADeadHungFailedOrMissingReaderIsAWorkbookThatCannotBeRead) {
    const std::string inicio = "Não foi possível ler a planilha a planilha.xls: ";
    EXPECT_EQ(erroDe(leitor("kill -SEGV $$"), milliseconds(10000)),
              inicio + "o arquivo .xls está danificado (o leitor parou com o sinal 11)");
    EXPECT_EQ(erroDe(leitor("exit 3"), milliseconds(10000)),
              inicio + "o arquivo .xls está danificado (o leitor terminou com o código 3)");
    // `exec` puts sleep in the shell's own process, so stopping the reader leaves no child behind.
    // The limit of 300 ms is shown in whole seconds, hence the 0.
    EXPECT_EQ(erroDe(leitor("exec sleep 30"), milliseconds(300)),
              inicio + "a leitura do arquivo .xls passou de 0 segundos e foi interrompida");
    // A reader that stopped midway but said nothing.
    EXPECT_EQ(erroDe(leitor("printf C"), milliseconds(10000)),
              inicio + "a leitura do arquivo .xls foi interrompida");
    EXPECT_EQ(erroDe(pasta.path() / "nao-existe", milliseconds(10000)),
              inicio + "o leitor de .xls (" + (pasta.path() / "nao-existe").string() +
                  ") não pôde ser iniciado (No such file or directory)");
}

TEST_F(LeitorDeMentira, TheFileNameIsOneArgumentAndTheReaderReadsNothingFromTheImport) {
    // The reader gets FILE and SHEET as two arguments, whatever the name
    // holds, and an empty standard input.
    const auto eco = leitor(
        "[ \"$#\" = 2 ] && [ \"$1\" = 'a planilha.xls' ] && [ \"$2\" = 1 ] || exit 9\n"
        "read x && exit 8\n"
        "printf F");
    // An end record alone is a whole sheet without cells, so the last row is 0. A wrong argument
    // ends the script with 9, a line found on the input with 8, and either would throw here.
    EXPECT_EQ(abaDeOutroProcesso(eco, "a planilha.xls", 1, milliseconds(10000))->ultimaLinha(), 0);
}

}  // namespace
}  // namespace zmv::batch

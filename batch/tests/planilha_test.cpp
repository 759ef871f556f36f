// The spreadsheet engine on real files: .xlsx written by libxlsxwriter, and
// the .ods and .xls of tests/fixtures (see gerar.py there).
#include "batch/planilha.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "batch/tests/pasta_de_teste.h"
#include "db/tests/test_database.h"

namespace zmv::batch {
namespace {

using testing::Formula;

// Checks cell addresses, reading and writing by opening real workbooks through PlanilhasEmArquivo
// and comparing single cells. LeituraTest runs one set of expectations over three formats: its
// .xlsx is generated on the spot, while the .ods and .xls come from the fixtures folder given by
// the build, so the generated rows and the fixtures must be changed together. The other tests
// cover formulas and dates, failures, which must surface as ErroDePlanilha, and a workbook that is
// written and then read back.
const std::filesystem::path kFixtures = ZMV_BATCH_FIXTURES;

// Expected number. Together with t it fixes the kind of the value as well as its content, so a
// number never passes for a text with the same digits.
ValorCelula n(double v) {
    return ValorCelula{v};
}
ValorCelula t(const char* v) {
    return ValorCelula{std::string(v)};
}

struct CasoDeEndereco {
    const char* nome;
    const char* referencia;
    int linha;  // 0: not a reference
    int coluna;
};

class EnderecoTest : public ::testing::TestWithParam<CasoDeEndereco> {};

TEST_P(EnderecoTest, ReadsLettersThenTheRowNumber) {
    const auto& c = GetParam();
    const auto e = enderecoDe(c.referencia);
    // Rows count from 1, which leaves 0 free to mark the cases that must be refused.
    if (c.linha == 0) {
        EXPECT_FALSE(e.has_value());
    } else {
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->linha, c.linha);
        EXPECT_EQ(e->coluna, c.coluna);
    }
}

// Column letters count in base 26 with A as 1: AA is 26 + 1 = 27, and XFD is 24 * 676 + 6 * 26 + 4
// = 16384. Row 0, lower case, a missing half and anything after the row number are refused.
INSTANTIATE_TEST_SUITE_P(
    Casos, EnderecoTest,
    ::testing::Values(
        CasoDeEndereco{"A1", "A1", 1, 1}, CasoDeEndereco{"K12", "K12", 12, 11},
        CasoDeEndereco{"Z3", "Z3", 3, 26}, CasoDeEndereco{"AA7", "AA7", 7, 27},
        CasoDeEndereco{"AB100", "AB100", 100, 28}, CasoDeEndereco{"XFD2", "XFD2", 2, 16384},
        CasoDeEndereco{"SemColuna", "12", 0, 0}, CasoDeEndereco{"SemLinha", "K", 0, 0},
        CasoDeEndereco{"LinhaZero", "K0", 0, 0}, CasoDeEndereco{"Minuscula", "k12", 0, 0},
        CasoDeEndereco{"Vazia", "", 0, 0}, CasoDeEndereco{"LetraDepois", "K12A", 0, 0}),
    [](const ::testing::TestParamInfo<CasoDeEndereco>& i) { return std::string(i.param.nome); });

// Every format gives the same values for the same cells.
class LeituraTest : public ::testing::TestWithParam<const char*> {
  protected:
    // The .xlsx is written anew at each call, over the one from the call before; the other formats
    // are only read from the fixtures.
    std::filesystem::path arquivo() {
        const std::string formato = GetParam();
        if (formato != "xlsx") {
            return kFixtures / ("planilha." + formato);
        }
        auto caminho = pasta.path() / "planilha.xlsx";
        // The {} in E2 leaves that cell unwritten, and row 3 stops at C, so D3 does not exist
        // either. The formula carries its result, 12.5 * 2 = 25.
        testing::gravarXlsx(
            caminho, {{{std::string("Código"), std::string("Empresa"), std::string("Preço 1"),
                        std::string("Obs"), std::string("Data")},
                       {1000101.0, std::string("vardin"), 12.5, std::string("Peça boa"), {}},
                       {1000102.0, std::string(" VARDIN "), Formula{"=C2*2", 25}}},
                      {{std::string("segunda aba")}}});
        return caminho;
    }
    db::testing::TempFolder pasta;
    PlanilhasEmArquivo planilhas;
};

TEST_P(LeituraTest, NumbersTextsAndEmptyCellsOfTheFirstSheet) {
    const auto aba = planilhas.abrir(arquivo(), 1);
    EXPECT_EQ(aba->valor("A1"), t("Código"));
    EXPECT_EQ(aba->valor("A2"), n(1000101));
    EXPECT_EQ(aba->valor("B2"), t("vardin"));
    EXPECT_EQ(aba->valor("C2"), n(12.5));
    EXPECT_EQ(aba->valor("D2"), t("Peça boa"));
    // Blanks around a text are kept; trimming is not done at this level.
    EXPECT_EQ(aba->valor("B3"), t(" VARDIN "));
    EXPECT_EQ(aba->valor("D3"), ValorCelula{});
    EXPECT_EQ(aba->valor("A4"), ValorCelula{});
    // A well-formed reference far outside the used area is simply empty, not an error. C3 is left
    // out of this test because the formats differ on formula cells.
    EXPECT_EQ(aba->valor("AZ999"), ValorCelula{});
    EXPECT_EQ(aba->ultimaLinha(), 3);
}

TEST_P(LeituraTest, TheSecondSheetByItsNumber) {
    const auto aba = planilhas.abrir(arquivo(), 2);
    EXPECT_EQ(aba->valor("A1"), t("segunda aba"));
    EXPECT_EQ(aba->valor("A2"), ValorCelula{});
}

TEST_P(LeituraTest, ASheetThatIsNotThereIsAnError) {
    EXPECT_THROW(planilhas.abrir(arquivo(), 3), ErroDePlanilha);
    // Worksheets are numbered from 1, so 0 is refused just like a number past the last sheet.
    EXPECT_THROW(planilhas.abrir(arquivo(), 0), ErroDePlanilha);
}

TEST_P(LeituraTest, AReferenceThatNamesNoCellIsAnError) {
    const auto aba = planilhas.abrir(arquivo(), 1);
    // A row number without a column is malformed and throws, unlike a valid reference to an empty
    // cell.
    EXPECT_THROW(aba->valor("12"), ErroDePlanilha);
}

INSTANTIATE_TEST_SUITE_P(Formatos, LeituraTest, ::testing::Values("xlsx", "ods", "xls"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param);
                         });

// Formula cells: .xlsx and .ods keep the last result; the .xls that
// python3-xlwt writes keeps none, and freexl gives what the file holds.
TEST(FormulaTest, XlsxAndOdsGiveTheKeptResult) {
    db::testing::TempFolder pasta;
    const auto caminho = pasta.path() / "f.xlsx";
    testing::gravarXlsx(caminho, {{{2.0, Formula{"=A1*3", 6}, Formula{"=\"ab\"&\"c\"", 0}}}});
    PlanilhasEmArquivo planilhas;
    EXPECT_EQ(planilhas.abrir(caminho, 1)->valor("B1"), n(6));
    // The fixture holds the same formula result as the generated workbook, 25 in C3.
    EXPECT_EQ(planilhas.abrir(kFixtures / "planilha.ods", 1)->valor("C3"), n(25));
}

// freexl gives no value for a formula cell of a legacy workbook: it reads
// as empty.
TEST(FormulaTest, XlsFormulaCellsReadAsEmpty) {
    PlanilhasEmArquivo planilhas;
    EXPECT_EQ(planilhas.abrir(kFixtures / "planilha.xls", 1)->valor("C3"), ValorCelula{});
}

// A date cell arrives as text with day and month padded to two digits. The .xlsx is not covered
// because the test writer's cells have no date kind.
TEST(DataTest, DatesComeAsDayMonthYear) {
    PlanilhasEmArquivo planilhas;
    EXPECT_EQ(planilhas.abrir(kFixtures / "planilha.ods", 1)->valor("E2"), t("15/03/2024"));
    EXPECT_EQ(planilhas.abrir(kFixtures / "planilha.xls", 1)->valor("E2"), t("15/03/2024"));
}

TEST(AbrirTest, AMissingOrForeignFileIsAnError) {
    db::testing::TempFolder pasta;
    PlanilhasEmArquivo planilhas;
    EXPECT_THROW(planilhas.abrir(pasta.path() / "nada.xlsx", 1), ErroDePlanilha);
    EXPECT_THROW(planilhas.abrir(pasta.path() / "nada.xls", 1), ErroDePlanilha);
    // The inner block closes the stream, so the text is on disk before abrir tries the file. The
    // extension alone does not make it a workbook.
    const auto texto = pasta.path() / "texto.xlsx";
    { std::ofstream(texto) << "isto não é uma planilha"; }
    EXPECT_THROW(planilhas.abrir(texto, 1), ErroDePlanilha);
    // Opening a stream and letting it go leaves a file of zero bytes, which exists but holds no
    // archive to open.
    for (const char* nome : {"vazia.xlsx", "vazia.ods"}) {
        { std::ofstream(pasta.path() / nome); }
        EXPECT_THROW(planilhas.abrir(pasta.path() / nome, 1), ErroDePlanilha) << nome;
    }
}

TEST(EscritaTest, WhatIsWrittenReadsBackAsTexts) {
    db::testing::TempFolder pasta;
    PlanilhasEmArquivo planilhas;
    const auto caminho = pasta.path() / "saida.xlsx";
    {
        // The writer lives only in this block, so what is read back below comes from the saved
        // file alone.
        auto nova = planilhas.nova();
        nova->definirTexto(1, 1, "Código");
        // Row comes first, then column, both from 1. Column 45 is 26 + 19, so the cell is read
        // back as AS1.
        nova->definirTexto(1, 45, "PrecoMinimo2");
        nova->definirTexto(2, 1, "1000101");
        nova->definirTexto(2, 4, "12,50");
        nova->definirTexto(3, 2, "");
        nova->salvarComo(caminho);
    }
    const auto aba = planilhas.abrir(caminho, 1);
    EXPECT_EQ(aba->valor("A1"), t("Código"));
    EXPECT_EQ(aba->valor("AS1"), t("PrecoMinimo2"));
    // Digits stay a text here; a numeric cell would compare as n(1000101) and fail.
    EXPECT_EQ(aba->valor("A2"), t("1000101"));
    EXPECT_EQ(aba->valor("D2"), t("12,50"));
    EXPECT_EQ(aba->valor("B3"), ValorCelula{});
    // The empty text set in row 3 does not count as content, so the last row is 2.
    EXPECT_EQ(aba->ultimaLinha(), 2);
}

TEST(EscritaTest, AFolderThatIsNotThereIsAnError) {
    db::testing::TempFolder pasta;
    PlanilhasEmArquivo planilhas;
    auto nova = planilhas.nova();
    nova->definirTexto(1, 1, "x");
    // Saving does not create missing folders. The failure comes from salvarComo, after the
    // workbook has been created and filled without error.
    EXPECT_THROW(nova->salvarComo(pasta.path() / "nao" / "existe.xlsx"), ErroDePlanilha);
}

}  // namespace
}  // namespace zmv::batch

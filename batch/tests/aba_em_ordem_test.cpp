// The worksheet read from the top down: the window between the reader's
// thread and the cells asked for, with readers of our own (a failure at a
// given row, rows out of order, the worksheet closed while the reader
// waits), then the engine's .xlsx and .ods read that way against the same
// files read whole into memory.
#include "batch/aba_em_ordem.h"

#include <gtest/gtest.h>

#include <fstream>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

#include "batch/tests/pasta_de_teste.h"
#include "batch/tests/zip_de_teste.h"
#include "db/tests/test_database.h"

namespace zmv::batch {
namespace {

// The fixtures' folder comes from the build as a macro, so the tests do not depend on the folder
// they run in.
const std::filesystem::path kFixtures = ZMV_BATCH_FIXTURES;

using detail::AbaEmOrdem;
using detail::LinhaLida;
using detail::Remessa;

ValorCelula n(double v) {
    return ValorCelula{v};
}
ValorCelula t(const std::string& v) {
    return ValorCelula{v};
}
ValorCelula texto(const char* v) {
    return ValorCelula{std::string(v)};
}

// Rows 1 to `linhas`, row k holding k in A and "L<k>" in C; instead of row
// `falhaNa` (0: none) the reader fails with "linha <k> ilegível".
std::function<void(Remessa&)> leitor(int linhas, int falhaNa, std::atomic<int>& entregues) {
    // The counter is captured by reference and the reader's thread writes to it, so a test must
    // declare it before the worksheet: it is then destroyed after the thread has ended.
    return [linhas, falhaNa, &entregues](Remessa& remessa) {
        for (int k = 1; k <= linhas; ++k) {
            if (k == falhaNa) {
                throw ErroDePlanilha("linha " + std::to_string(k) + " ilegível");
            }
            // Column 2 is left out on purpose, so that the tests can ask for a cell missing
            // between two that exist.
            remessa.entregar(LinhaLida{k, {{1, n(k)}, {3, t("L" + std::to_string(k))}}});
            // Counted only once entregar has returned: a row on which the reader is stopped while
            // it waits is not counted.
            ++entregues;
        }
    };
}

struct CasoDeFalha {
    // Becomes part of the test's name, where gtest takes only letters, digits and underscores, and
    // no name twice in a suite.
    const char* nome;
    int linhas;
    int falhaNa;  // 0: the reader does not fail
};

class FalhaDoLeitorTest : public ::testing::TestWithParam<CasoDeFalha> {};

// Walks the good rows, asks for one more and then for one further on. In the case NoMeio the
// reader fails at row 250: rows 1 to 249 must read right, A250 must throw the reader's message,
// and A505 must throw too.
TEST_P(FalhaDoLeitorTest, RowsBeforeTheFailureReadRightAndTheNextRowThrowsTheReadersMessage) {
    const auto& c = GetParam();
    std::atomic<int> entregues{0};
    const AbaEmOrdem aba(c.linhas, leitor(c.linhas, c.falhaNa, entregues));
    EXPECT_EQ(aba.ultimaLinha(), c.linhas);
    // With a failure at row 1 this is 0: the loop below does not run and the very first cell asked
    // for throws.
    const int boas = c.falhaNa == 0 ? c.linhas : c.falhaNa - 1;
    for (int k = 1; k <= boas; ++k) {
        const std::string linha = std::to_string(k);
        // C is asked for before A: within one row the cells may be read in any order.
        ASSERT_EQ(aba.valor("C" + linha), t("L" + linha)) << linha;
        ASSERT_EQ(aba.valor("A" + linha), n(k)) << linha;
        ASSERT_EQ(aba.valor("B" + linha), ValorCelula{}) << linha;
    }
    const std::string depois = "A" + std::to_string(boas + 1);
    if (c.falhaNa == 0) {
        // With no failure the row after the last, A501, is simply empty.
        EXPECT_EQ(aba.valor(depois), ValorCelula{});
        return;
    }
    try {
        (void)aba.valor(depois);
        FAIL() << "the reader's failure did not reach " << depois;
    } catch (const ErroDePlanilha& e) {
        EXPECT_EQ(std::string(e.what()), "linha " + std::to_string(c.falhaNa) + " ilegível");
    }
    // Every later cell gives the same failure.
    EXPECT_THROW((void)aba.valor("A" + std::to_string(c.linhas + 5)), ErroDePlanilha);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FalhaDoLeitorTest,
    ::testing::Values(CasoDeFalha{"NaPrimeiraLinha", 500, 1}, CasoDeFalha{"NoMeio", 500, 250},
                      CasoDeFalha{"NaUltimaLinha", 500, 500}, CasoDeFalha{"Nenhuma", 500, 0}),
    [](const ::testing::TestParamInfo<CasoDeFalha>& i) { return std::string(i.param.nome); });

// Asking for row 5 leaves row 4 behind for good, while row 5 itself can be read again until a
// later row is asked for. The error has to name the cell, here A4.
TEST(AbaEmOrdemTest, ACellOfAnEarlierRowIsAnErrorAndTheRowLastAskedForIsNot) {
    std::atomic<int> entregues{0};
    const AbaEmOrdem aba(100, leitor(100, 0, entregues));
    EXPECT_EQ(aba.valor("C5"), t("L5"));
    EXPECT_EQ(aba.valor("A5"), n(5));
    try {
        (void)aba.valor("A4");
        FAIL() << "A4 after row 5 gave a value";
    } catch (const ErroDePlanilha& e) {
        EXPECT_NE(std::string(e.what()).find("A4"), std::string::npos) << e.what();
    }
    // The refused A4 must not disturb the position: row 5 still reads, and row 6 comes next.
    EXPECT_EQ(aba.valor("A5"), n(5));
    EXPECT_EQ(aba.valor("C6"), t("L6"));
    // A reference without column letters names no cell, and it gives an error rather than an empty
    // value.
    EXPECT_THROW((void)aba.valor("12"), ErroDePlanilha);
}

// The reader hands over only rows 2 and 5 of the five announced. Rows 1 and 3 must read as empty
// instead of waiting for a delivery or taking the next row's cells.
TEST(AbaEmOrdemTest, RowsWithoutCellsAndRowsPastTheLastAreEmptyAndALaterValueCounts) {
    const AbaEmOrdem aba(5, [](Remessa& remessa) {
        remessa.entregar(LinhaLida{2, {{1, n(2)}}});
        // Column 2 comes twice in the same row: the later cell, "depois", is the one that counts.
        remessa.entregar(LinhaLida{5, {{2, n(1)}, {2, t("depois")}}});
    });
    EXPECT_EQ(aba.valor("A1"), ValorCelula{});
    EXPECT_EQ(aba.valor("A2"), n(2));
    EXPECT_EQ(aba.valor("A3"), ValorCelula{});
    EXPECT_EQ(aba.valor("B5"), t("depois"));
    EXPECT_EQ(aba.valor("A99"), ValorCelula{});
}

// Row 2 arrives after row 3. Rows 1 and 3 were in order and still read right, and the fault shows
// at the next row asked for.
TEST(AbaEmOrdemTest, AReaderThatHandsRowsOutOfOrderIsAnError) {
    const AbaEmOrdem aba(3, [](Remessa& remessa) {
        remessa.entregar(LinhaLida{1, {{1, n(1)}}});
        remessa.entregar(LinhaLida{3, {{1, n(3)}}});
        remessa.entregar(LinhaLida{2, {{1, n(2)}}});
    });
    EXPECT_EQ(aba.valor("A1"), n(1));
    EXPECT_EQ(aba.valor("A3"), n(3));
    // A4 lies past the three rows announced and would otherwise be empty, but the reader's failure
    // goes before that: the end of the worksheet must not hide it.
    try {
        (void)aba.valor("A4");
        FAIL() << "rows out of order were taken";
    } catch (const ErroDePlanilha& e) {
        EXPECT_EQ(std::string(e.what()),
                  "As linhas da planilha não estão em ordem: a linha 2 vem depois da linha 3");
    }
}

struct CasoDeFechamento {
    const char* nome;
    int pedida;  // the last row asked for before the worksheet is closed; 0: none
};

class FechamentoTest : public ::testing::TestWithParam<CasoDeFechamento> {};

// The import fails (or the clerk stops) while the reader waits on a full
// window: closing the worksheet stops the reader and its thread ends, the
// rest of the rows never read.
TEST_P(FechamentoTest, AnExceptionInTheImportStopsTheReaderWhereItWaits) {
    const auto& c = GetParam();
    constexpr int kLinhas = 1000000;
    // A window this small against a million rows makes sure that the reader cannot finish by
    // itself and has to be stopped.
    constexpr std::size_t kJanela = 8;
    std::atomic<int> entregues{0};
    try {
        // Made inside the try, so that the exception destroys the worksheet on its way to the
        // handler, as it would in a failed import. The counter lives outside and can still be read
        // afterwards.
        const auto aba =
            std::make_unique<AbaEmOrdem>(kLinhas, leitor(kLinhas, 0, entregues), kJanela);
        if (c.pedida > 0) {
            EXPECT_EQ(aba->valor("A" + std::to_string(c.pedida)), n(c.pedida));
        }
        throw std::runtime_error("a importação parou");
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "a importação parou");
    }
    // The thread has ended (the destructor waited for it): the count is
    // final, the row asked for and at most one window beyond it.
    EXPECT_GE(entregues.load(), c.pedida);
    // With row 10 asked for and a window of 8, the count lies between 10 and 18; with no row asked
    // for, between 0 and 8.
    EXPECT_LE(entregues.load(), c.pedida + static_cast<int>(kJanela));
}

INSTANTIATE_TEST_SUITE_P(Casos, FechamentoTest,
                         ::testing::Values(CasoDeFechamento{"SemPedirNada", 0},
                                           CasoDeFechamento{"NaLinha10", 10},
                                           CasoDeFechamento{"NaLinha500", 500}),
                         [](const ::testing::TestParamInfo<CasoDeFechamento>& i) {
                             return std::string(i.param.nome);
                         });

// ---- the engine's files ----------------------------------------------------------

using testing::Celula;
using testing::Formula;
using testing::Linhas;

// Many rows, more than a window: a code in A, one of a few texts in B, a
// text of its own in C, a price in D, a mark left out every seventh row, a
// formula every fifth, a blank row every hundredth.
Linhas grande(int linhas) {
    // The element at index k - 1 is row k, and the headings are row 1. A blank row is therefore
    // added as an empty element and not skipped, or the rows after it would move up.
    Linhas r;
    r.push_back({std::string("Código"), std::string("Loja"), std::string("Produto"),
                 std::string("Preço"), std::string("S/N"), std::string("Dobro")});
    for (int k = 2; k <= linhas; ++k) {
        if (k % 100 == 0) {
            r.emplace_back();
            continue;
        }
        // Quarters plus an eighth are exact in binary, and so is the double of such a price, so
        // cells can be compared without a tolerance. Row 5 has 1.375 in D and 2.75 in F.
        const double preco = k * 0.25 + 0.125;
        // Five cells from the start, so that E stays empty in every seventh row and the formula,
        // when there is one, still lands in F.
        std::vector<Celula> linha(5);
        linha[0] = 1000000.0 + k;
        linha[1] = std::string("Loja ") + std::to_string(k % 13);
        linha[2] = std::string("Produto nº ") + std::to_string(k);
        linha[3] = preco;
        if (k % 7 != 0) {
            linha[4] = std::string("S");
        }
        if (k % 5 == 0) {
            // The formula goes with its result, which is the value that the tests expect from the
            // cell.
            linha.emplace_back(Formula{"D" + std::to_string(k) + "*2", preco * 2});
        }
        r.push_back(std::move(linha));
    }
    return r;
}

struct CasoDeArquivo {
    const char* nome;
    const char* formato;
    // Counted from 1, as in PlanilhasEmArquivo::abrir.
    int aba;
    bool linhaPorLinha;  // read row by row (an earlier row is an error)
};

class ArquivoEmOrdemTest : public ::testing::TestWithParam<CasoDeArquivo> {
  protected:
    // Writes the worksheets in the case's own format, so that one test body covers .xlsx and .ods
    // alike. The file's extension follows the format.
    std::filesystem::path gravar(const std::vector<Linhas>& abas) {
        const std::string formato = GetParam().formato;
        auto caminho = pasta.path() / ("grande." + formato);
        if (formato == "xlsx") {
            testing::gravarXlsx(caminho, abas);
        } else {
            testing::gravarOds(caminho, abas);
        }
        return caminho;
    }
    db::testing::TempFolder pasta;
    PlanilhasEmArquivo planilhas;
};

// Read from the top down, every cell is exactly what the whole worksheet
// read into memory holds.
TEST_P(ArquivoEmOrdemTest, ALargeWorkbookReadsTheSameAsWholeInMemory) {
    // Opens the same file both ways and compares cell by cell. The first worksheet is the large
    // one; the second is small, with a blank row in the middle, and has values only in A1, B1 and
    // A3.
    const auto& c = GetParam();
    const auto caminho = gravar({grande(3000), {{std::string("segunda aba"), 2.5}, {}, {7.0}}});
    const auto todaNaMemoria = planilhas.abrir(caminho, c.aba);
    const auto emOrdem = planilhas.abrirEmOrdem(caminho, c.aba);
    ASSERT_EQ(emOrdem->ultimaLinha(), todaNaMemoria->ultimaLinha());
    // Row 3000 is a multiple of 100 and so blank, and the last row with cells is 2999.
    EXPECT_EQ(emOrdem->ultimaLinha(), c.aba == 1 ? 2999 : 3);
    std::size_t comValor = 0;
    // Goes two rows past the end, where both readings must give empty cells.
    for (int r = 1; r <= emOrdem->ultimaLinha() + 2; ++r) {
        // F comes first and G, which no row fills, last: the order of columns within a row must
        // not matter.
        for (const char* coluna : {"F", "A", "B", "C", "D", "E", "G"}) {
            const std::string ref = coluna + std::to_string(r);
            const ValorCelula v = emOrdem->valor(ref);
            ASSERT_EQ(v, todaNaMemoria->valor(ref)) << ref;
            // Two readings that both gave nothing would compare equal, so the cells with a value
            // are counted and checked below.
            comValor += std::holds_alternative<std::monostate>(v) ? 0 : 1;
        }
    }
    if (c.aba == 1) {
        // A few cells by their own values too.
        const auto outra = planilhas.abrirEmOrdem(caminho, 1);
        EXPECT_EQ(outra->valor("A2"), n(1000002));
        EXPECT_EQ(outra->valor("C2"), t("Produto nº 2"));
        EXPECT_EQ(outra->valor("F5"), todaNaMemoria->valor("F5"));
        // Rules out that the comparison above passed on two empty cells: a formula cell must give
        // its stored result.
        EXPECT_NE(outra->valor("F5"), ValorCelula{});
        EXPECT_EQ(outra->valor("A100"), ValorCelula{});
        // 2999 leaves 9 when divided by 13. The step from row 100 straight to row 2999 also skips
        // far more rows than the test asks for.
        EXPECT_EQ(outra->valor("B2999"), t("Loja 9"));
        if (c.linhaPorLinha) {
            EXPECT_THROW((void)outra->valor("A2998"), ErroDePlanilha);
        }
        // grande(3000) fills 14997 cells: 6 headings, 4 in each of 2969 rows, 2545 marks and 570
        // formulas.
        EXPECT_GT(comValor, 14000U);
    } else {
        EXPECT_EQ(comValor, 3U);
    }
}

// A number reads as the double nearest to the digits the file holds, the
// digits a spreadsheet application writes to keep it exact.
TEST_P(ArquivoEmOrdemTest, ANumberReadsAsExactlyTheDoubleWritten) {
    // It takes all 16 digits to tell this double from 97.085, so a writer or reader that stopped
    // at 15 would fail here. The other cells add a negative number, a small exponent and a large
    // value with a fraction.
    const double preco = 96 * 1.01 + 0.125;  // 97.08500000000001
    const auto caminho = gravar({{{preco, -0.1, 1e-7, 123456789012.5}}, {{1.0}}});
    const auto aba = planilhas.abrirEmOrdem(caminho, GetParam().aba);
    if (GetParam().aba == 1) {
        EXPECT_EQ(aba->valor("A1"), n(preco));
        EXPECT_EQ(aba->valor("B1"), n(-0.1));
        EXPECT_EQ(aba->valor("C1"), n(1e-7));
        EXPECT_EQ(aba->valor("D1"), n(123456789012.5));
    } else {
        // For the cases of the second worksheet it is enough that its own A1 is read and not the
        // first one's.
        EXPECT_EQ(aba->valor("A1"), n(1));
    }
}

INSTANTIATE_TEST_SUITE_P(Formatos, ArquivoEmOrdemTest,
                         ::testing::Values(CasoDeArquivo{"xlsx", "xlsx", 1, true},
                                           CasoDeArquivo{"xlsxSegundaAba", "xlsx", 2, true},
                                           CasoDeArquivo{"ods", "ods", 1, false},
                                           CasoDeArquivo{"odsSegundaAba", "ods", 2, false}),
                         [](const ::testing::TestParamInfo<CasoDeArquivo>& i) {
                             return std::string(i.param.nome);
                         });

struct CasoDeQuebra {
    const char* nome;
    const char* insercao;  // put before row 1500; nothing: the part ends there
    // The end of the expected message, after the file's name and a colon.
    const char* motivo;
};

// The message of a workbook that does not open from the top down.
std::string erroAoAbrir(const std::filesystem::path& caminho) {
    try {
        (void)PlanilhasEmArquivo().abrirEmOrdem(caminho, 1);
    } catch (const ErroDePlanilha& e) {
        return e.what();
    }
    return "the workbook opened";
}

class ArquivoQuebradoTest : public ::testing::TestWithParam<CasoDeQuebra> {};

// An .ods broken in the middle of its rows: our reader's own message,
// naming the file and the fault, before any row is walked.
TEST_P(ArquivoQuebradoTest, AnOdsBrokenMidFileGivesTheReadersMessageOnOpening) {
    const auto& c = GetParam();
    db::testing::TempFolder pasta;
    std::string content = testing::conteudoOds({grande(3000)});
    std::size_t pos = 0;
    // Each search starts one past the last match, so after 1500 rounds pos is where the 1500th row
    // begins. What is inserted there becomes row 1500, the number that the message for an invalid
    // number gives.
    for (int i = 0; i < 1500; ++i) {
        pos = content.find("<table:table-row>", pos + 1);
    }
    ASSERT_NE(pos, std::string::npos);
    if (c.insercao != nullptr) {
        content.insert(pos, c.insercao);
    } else {
        // The cut falls between two rows, with the table's element still open: that is the element
        // the message names.
        content.resize(pos);
    }
    const auto caminho = pasta.path() / "quebrada.ods";
    testing::gravarOdsDoConteudo(caminho, content);
    EXPECT_EQ(erroAoAbrir(caminho),
              "Não foi possível ler a planilha " + caminho.string() + ": " + c.motivo);
}

// Each case breaks one rule: a cell left open when its row closes, an entity that XML does not
// define, a character reference to a surrogate (D800), a number with a decimal comma, and a
// document that ends too early. The expected text quotes the offending piece as it stands in the
// file.
INSTANTIATE_TEST_SUITE_P(
    Casos, ArquivoQuebradoTest,
    ::testing::Values(
        CasoDeQuebra{"FechaOutroElemento", "<table:table-row><table:table-cell></table:table-row>",
                     "</table:table-row> fecha <table:table-cell>"},
        CasoDeQuebra{"EntidadeDesconhecida",
                     R"(<table:table-row><table:table-cell office:value-type="string">)"
                     "<text:p>a &nada; b</text:p></table:table-cell></table:table-row>",
                     "entidade desconhecida: &nada;"},
        CasoDeQuebra{"EntidadeQueNaoECaractere",
                     R"(<table:table-row><table:table-cell office:value-type="string">)"
                     "<text:p>a &#xD800; b</text:p></table:table-cell></table:table-row>",
                     "entidade inválida: &#xD800;"},
        CasoDeQuebra{"NumeroInvalido",
                     R"(<table:table-row><table:table-cell office:value-type="float")"
                     R"( office:value="12,5"/></table:table-row>)",
                     "número inválido na linha 1500: '12,5'"},
        CasoDeQuebra{"Truncada", nullptr, "o documento acaba dentro de <table:table>"}),
    [](const ::testing::TestParamInfo<CasoDeQuebra>& i) { return std::string(i.param.nome); });

// The workbook of the other reading tests (tests/fixtures) reads the same
// row by row as whole, both worksheets.
TEST(FixtureOdsTest, ReadsTheSameRowByRowAsWhole) {
    PlanilhasEmArquivo planilhas;
    const auto arquivo = kFixtures / "planilha.ods";
    // Both worksheets, as the second is found by its position in the file and must not pick up the
    // first one's rows.
    for (const int aba : {1, 2}) {
        const auto todaNaMemoria = planilhas.abrir(arquivo, aba);
        const auto emOrdem = planilhas.abrirEmOrdem(arquivo, aba);
        ASSERT_EQ(emOrdem->ultimaLinha(), todaNaMemoria->ultimaLinha());
        for (int r = 1; r <= todaNaMemoria->ultimaLinha() + 1; ++r) {
            for (const char* coluna : {"A", "B", "C", "D", "E", "F"}) {
                const std::string ref = coluna + std::to_string(r);
                EXPECT_EQ(emOrdem->valor(ref), todaNaMemoria->valor(ref)) << aba << " " << ref;
            }
        }
    }
}

struct CasoDeCelulaOds {
    const char* nome;
    const char* referencia;
    ValorCelula valor;
};

class CelulaOdsTest : public ::testing::TestWithParam<CasoDeCelulaOds> {};

// What the reader makes of each kind of .ods cell.
TEST_P(CelulaOdsTest, EachKindOfCellReadsAsItsValue) {
    db::testing::TempFolder pasta;
    const auto caminho = pasta.path() / "tipos.ods";
    const std::string linhas =
        R"(<table:table-row>)"
        R"(<table:table-cell office:value-type="currency" office:currency="BRL" office:value="12.5"><text:p>R$ 12,50</text:p></table:table-cell>)"
        R"(<table:table-cell table:number-columns-repeated="2" office:value-type="string"><text:p>x</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>VERDADEIRO</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="string"><office:annotation><text:p>nota</text:p></office:annotation>)"
        R"(<text:p>a<text:s text:c="2"/>b &amp; <text:span>c</text:span></text:p><text:p>d</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="percentage" office:value="0.25"><text:p>25%</text:p></table:table-cell>)"
        R"(<table:table-cell table:formula="of:=[.A1]*2" office:value-type="float" office:value="25"><text:p>25</text:p></table:table-cell>)"
        R"(</table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="2"><table:table-cell office:value-type="float" office:value="7"><text:p>7</text:p></table:table-cell></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="1000"><table:table-cell table:number-columns-repeated="5"/></table:table-row>)"
        R"(<table:table-row><table:table-cell/><table:table-cell office:value-type="date" office:date-value="2024-03-15T10:20:30"><text:p>15/03/24</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="date" office:date-value="2024-03-15"/></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="1048000"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>)";
    // A document with one worksheet and no rows, into which the rows above go just before the
    // table closes.
    std::string content = testing::conteudoOds({{}});
    content.insert(content.find("</table:table>"), linhas);
    testing::gravarOdsDoConteudo(caminho, content);
    PlanilhasEmArquivo planilhas;
    const auto aba = planilhas.abrirEmOrdem(caminho, 1);
    // 1 + 2 + 1000 + 1 rows. The block of 1048000 repeated rows after them has only empty cells
    // and must not count, or the import would walk a million blank rows.
    EXPECT_EQ(aba->ultimaLinha(), 1004);
    const auto& c = GetParam();
    EXPECT_EQ(aba->valor(c.referencia), c.valor);
}

// Numbers come from the office:value attribute and not from the text shown: the currency cell
// gives 12.5, not "R$ 12,50". In E1 the note is left out, text:s with a count of 2 gives two
// spaces, the span's text joins its paragraph, and the second paragraph starts a new line. A date
// without a time gives only the day.
INSTANTIATE_TEST_SUITE_P(
    Casos, CelulaOdsTest,
    ::testing::Values(CasoDeCelulaOds{"Moeda", "A1", n(12.5)},
                      CasoDeCelulaOds{"ColunaRepetida", "B1", texto("x")},
                      CasoDeCelulaOds{"ColunaRepetidaDeNovo", "C1", texto("x")},
                      CasoDeCelulaOds{"Booleano", "D1", texto("VERDADEIRO")},
                      CasoDeCelulaOds{"TextoSemANota", "E1", texto("a  b & c\nd")},
                      CasoDeCelulaOds{"Percentual", "F1", n(0.25)},
                      CasoDeCelulaOds{"Formula", "G1", n(25)},
                      CasoDeCelulaOds{"LinhaRepetida", "A2", n(7)},
                      CasoDeCelulaOds{"LinhaRepetidaDeNovo", "A3", n(7)},
                      CasoDeCelulaOds{"LinhasVazias", "A500", ValorCelula{}},
                      CasoDeCelulaOds{"DataEHora", "B1004", texto("15/03/2024 10:20:30")},
                      CasoDeCelulaOds{"Data", "C1004", texto("15/03/2024")},
                      CasoDeCelulaOds{"DepoisDaUltima", "A1005", ValorCelula{}}),
    [](const ::testing::TestParamInfo<CasoDeCelulaOds>& i) { return std::string(i.param.nome); });

// ---- .xlsx written part by part ---------------------------------------------------

constexpr const char* kTextosXlsx =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">)"
    R"(<si><t>texto</t></si>)"
    R"(<si><r><t>ri</t></r><r><rPr><b/></rPr><t xml:space="preserve">co </t></r><rPh sb="0" eb="1"><t>fonética</t></rPh></si>)"
    R"(</sst>)";

// Wraps rows in the smallest worksheet part. The dimension always says A1:F5, even when the caller
// passes thousands of rows.
std::string folhaXlsx(const std::string& linhas) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
           R"(<dimension ref="A1:F5"/><sheetData>)" +
           linhas + "</sheetData></worksheet>";
}

struct CasoDeCelulaXlsx {
    const char* nome;
    const char* referencia;
    ValorCelula valor;
};

class CelulaXlsxTest : public ::testing::TestWithParam<CasoDeCelulaXlsx> {};

// What the reader makes of each kind of .xlsx cell.
TEST_P(CelulaXlsxTest, EachKindOfCellReadsAsItsValue) {
    db::testing::TempFolder pasta;
    const auto caminho = pasta.path() / "tipos.xlsx";
    testing::gravarXlsxDasPartes(
        caminho,
        folhaXlsx(
            R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>)"
            R"(<c r="C1" t="inlineStr"><is><t>em linha</t></is></c><c r="D1" t="b"><v>1</v></c>)"
            R"(<c r="E1" t="e"><v>#DIV/0!</v></c><c r="F1" t="str"><f>A1&amp;"x"</f><v>textox</v></c></row>)"
            R"(<row r="3"><c r="A3"><v>1.5E-3</v></c><c><v>2</v></c><c r="D3" s="1"/></row>)"
            R"(<row><c r="A4"><f>A3*2</f><v>3E-3</v></c></row>)"
            R"(<row r="5" spans="1:2"><c r="B5" t="d"><v>2024-03-15T00:00:00</v></c></row>)"),
        kTextosXlsx);
    PlanilhasEmArquivo planilhas;
    const auto aba = planilhas.abrirEmOrdem(caminho, 1);
    // The row without a number follows row 3 and so counts as row 4; the last one says 5 itself.
    EXPECT_EQ(aba->ultimaLinha(), 5);
    const auto& c = GetParam();
    EXPECT_EQ(aba->valor(c.referencia), c.valor);
}

// The rich text joins its runs, "ri" and "co ", keeps the space at the end and leaves out the
// phonetic reading. A boolean 1 becomes the word VERDADEIRO, as in an .ods, and an error value
// reads as empty. The cell without a reference comes after A3 and is therefore B3. A date at
// midnight gives only the day.
INSTANTIATE_TEST_SUITE_P(
    Casos, CelulaXlsxTest,
    ::testing::Values(CasoDeCelulaXlsx{"TextoCompartilhado", "A1", texto("texto")},
                      CasoDeCelulaXlsx{"TextoRicoSemFonetica", "B1", texto("rico ")},
                      CasoDeCelulaXlsx{"TextoEmLinha", "C1", texto("em linha")},
                      CasoDeCelulaXlsx{"Booleano", "D1", texto("VERDADEIRO")},
                      CasoDeCelulaXlsx{"ErroVazio", "E1", ValorCelula{}},
                      CasoDeCelulaXlsx{"FormulaDeTexto", "F1", texto("textox")},
                      CasoDeCelulaXlsx{"LinhaSemCelulas", "A2", ValorCelula{}},
                      CasoDeCelulaXlsx{"NumeroComExpoente", "A3", n(1.5E-3)},
                      CasoDeCelulaXlsx{"CelulaSemReferencia", "B3", n(2)},
                      CasoDeCelulaXlsx{"CelulaSoDeFormato", "D3", ValorCelula{}},
                      CasoDeCelulaXlsx{"LinhaSemNumero", "A4", n(3E-3)},
                      CasoDeCelulaXlsx{"Data", "B5", texto("15/03/2024")},
                      CasoDeCelulaXlsx{"DepoisDaUltima", "A6", ValorCelula{}}),
    [](const ::testing::TestParamInfo<CasoDeCelulaXlsx>& i) { return std::string(i.param.nome); });

class XlsxQuebradoTest : public ::testing::TestWithParam<CasoDeQuebra> {};

// An .xlsx broken in the middle of its rows: our reader's own message,
// naming the file and the fault, before any row is walked.
TEST_P(XlsxQuebradoTest, AnXlsxBrokenMidFileGivesTheReadersMessageOnOpening) {
    const auto& c = GetParam();
    std::string linhas;
    for (int k = 1; k <= 3000; ++k) {
        const std::string r = std::to_string(k);
        if (k == 1500) {
            if (c.insercao == nullptr) {
                break;
            }
            linhas += c.insercao;
        }
        // Pieces of one row in order: for k = 2 they give a row numbered 2 whose A2 holds 2 and
        // whose B2 points to shared text 0. The views into r stay valid because r lives until the
        // end of this round.
        for (const std::string_view parte :
             {std::string_view(R"(<row r=")"), std::string_view(r),
              std::string_view(R"("><c r="A)"), std::string_view(r), std::string_view(R"("><v>)"),
              std::string_view(r), std::string_view(R"(</v></c><c r="B)"), std::string_view(r),
              std::string_view(R"(" t="s"><v>0</v></c></row>)")}) {
            linhas += parte;
        }
    }
    std::string folha = folhaXlsx(linhas);
    if (c.insercao == nullptr) {
        // Cutting before the closing tag leaves sheetData open, which is the element the message
        // must name.
        folha.resize(folha.find("</sheetData>"));
    }
    db::testing::TempFolder pasta;
    const auto caminho = pasta.path() / "quebrada.xlsx";
    testing::gravarXlsxDasPartes(caminho, folha, kTextosXlsx);
    EXPECT_EQ(erroAoAbrir(caminho),
              "Não foi possível ler a planilha " + caminho.string() + ": " + c.motivo);
}

// kTextosXlsx has two texts, 0 and 1, so index 7 does not exist. The inserted rows repeat the
// number 1499, yet the message expected is the one about the cell's own fault. A1500 inside row
// 1499 is refused because a cell must belong to its row.
INSTANTIATE_TEST_SUITE_P(
    Casos, XlsxQuebradoTest,
    ::testing::Values(
        CasoDeQuebra{"FechaOutroElemento", "<row><c><v>1</v></row>", "</row> fecha <c>"},
        CasoDeQuebra{"TextoCompartilhadoQueNaoExiste",
                     R"(<row r="1499"><c r="B1499" t="s"><v>7</v></c></row>)",
                     "o texto compartilhado 7 não existe"},
        CasoDeQuebra{"NumeroInvalido", R"(<row r="1499"><c r="A1499"><v>12,5</v></c></row>)",
                     "número inválido em A1499: '12,5'"},
        CasoDeQuebra{"CelulaDeOutraLinha", R"(<row r="1499"><c r="A1500"><v>1</v></c></row>)",
                     "referência de célula inválida na linha 1499: A1500"},
        CasoDeQuebra{"Truncada", nullptr, "o documento acaba dentro de <sheetData>"}),
    [](const ::testing::TestParamInfo<CasoDeQuebra>& i) { return std::string(i.param.nome); });

// The format is told by the zip's parts, whatever the other parts hold: a
// content-types part the reader never needs cannot stop the import (its
// XML declaration once ended the whole program in the format detection).
TEST(FormatoDoZipTest, TheWorkbooksPartsTellTheFormatAndNothingElseIsRead) {
    db::testing::TempFolder pasta;
    PlanilhasEmArquivo planilhas;
    {
        testing::Zip zip;
        // The part claims UTF-16 over 8-bit text and breaks off inside its first tag, so a parser
        // that touched it would fail.
        zip.adicionar("[Content_Types].xml", R"(<?xml version="1.0" encoding="UTF-16"?><Types)");
        zip.adicionar("xl/workbook.xml",
                      R"(<workbook><sheets><sheet name="A" r:id="rId1"/></sheets></workbook>)");
        // The worksheet is reached in steps: its r:id in the workbook, the relationship of that
        // Id, and the target, which is relative to the xl folder.
        zip.adicionar("xl/_rels/workbook.xml.rels",
                      R"(<Relationships><Relationship Id="rId1" Type="x/worksheet")"
                      R"( Target="worksheets/sheet1.xml"/></Relationships>)");
        zip.adicionar("xl/worksheets/sheet1.xml",
                      R"(<worksheet><sheetData><row r="1"><c r="A1"><v>7</v></c></row>)"
                      R"(</sheetData></worksheet>)");
        zip.gravar(pasta.path() / "tipos.xlsx");
    }
    // The workbook has no shared texts part either, and a worksheet of numbers must open without
    // one.
    EXPECT_EQ(planilhas.abrirEmOrdem(pasta.path() / "tipos.xlsx", 1)->valor("A1"),
              ValorCelula{7.0});
    {
        // A proper zip, but with neither xl/workbook.xml nor content.xml in it.
        testing::Zip zip;
        zip.adicionar("mimetype", "application/zip");
        zip.gravar(pasta.path() / "outro.xlsx");
    }
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // it is opened below.
    std::ofstream(pasta.path() / "texto.ods") << "não é um zip";
    // The extension promises a workbook in both cases, but the content decides: a zip without the
    // needed parts and a file that is no zip get the same message.
    for (const char* nome : {"outro.xlsx", "texto.ods"}) {
        EXPECT_EQ(erroAoAbrir(pasta.path() / nome),
                  "A planilha " + (pasta.path() / nome).string() +
                      " não está num formato conhecido (.xlsx, .ods, .xls)");
    }
}

}  // namespace
}  // namespace zmv::batch

// The footer's accumulation rules over the grid's cell texts: which cells a
// grouped sales row adds to, the totals, the rounding of every running total
// to its cell's format, and the margins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/datetime.h"
#include "regras/rodape.h"

namespace zmv::regras {
namespace {

// A fixed day in place of the current one, so that ages and dates come out the same whenever the
// tests run.
const base::Date kHoje{2025, 6, 30};

// Builds a grouped row whose date and age agree, both from dias: 45 gives idade 45 and the date 16
// May 2025. A row with only one of them changed would not be one the footer can meet.
VendaAgrupada venda(std::int64_t codigo, std::int64_t dias, std::string tipo,
                    std::int64_t pagamento, double quantidade, double vendas, double lucro) {
    VendaAgrupada v;
    v.data = base::somarDias(kHoje, -dias);
    v.codigo = codigo;
    v.idade = dias;
    v.tipo = std::move(tipo);
    v.pagamento = pagamento;
    v.quantidade = quantidade;
    v.vendas = vendas;
    v.lucro = lucro;
    return v;
}

// One cell of the grid: a quantity (row, column), or a period's sales value,
// profit or margin.
struct Celula {
    // For a quantity, linha is a row of the grid, which may be Transferencias; for the other kinds
    // it is one of the three periods and coluna is not used.
    enum Tipo { Quantidade, Valor, Lucro, Margem } tipo;
    std::size_t linha;
    std::size_t coluna = 0;
    std::string texto;
};

// Short makers that keep the case table readable. There is none for a margin, because no case
// expects the accumulation to change one.
Celula q(std::size_t linha, std::size_t coluna, std::string texto) {
    return {Celula::Quantidade, linha, coluna, std::move(texto)};
}
Celula valor(std::size_t periodo, std::string texto) {
    return {Celula::Valor, periodo, 0, std::move(texto)};
}
Celula lucro(std::size_t periodo, std::string texto) {
    return {Celula::Lucro, periodo, 0, std::move(texto)};
}

// Returns a reference into g, so one function serves both to fill the starting grid and to set the
// expected one. Margem leaves the switch and is served by the last return, which gives every path
// a result.
std::string& celula(GradeRodape& g, const Celula& c) {
    switch (c.tipo) {
        case Celula::Quantidade:
            return g.quantidades[c.linha][c.coluna];
        case Celula::Valor:
            return g.valor[c.linha];
        case Celula::Lucro:
            return g.lucro[c.linha];
        case Celula::Margem:
            break;
    }
    return g.margem[c.linha];
}

// One run of the accumulation: antes is laid over the zero grid, vendas are added in their order,
// and depois lists just the cells that end different from the start.
struct Caso {
    const char* nome;
    std::vector<Celula> antes;  // cells that do not start at "0"
    std::vector<VendaAgrupada> vendas;
    std::vector<Celula> depois;  // every other cell stays as it started
};

class AcumularVendaTest : public ::testing::TestWithParam<Caso> {};

TEST_P(AcumularVendaTest, AddsTheRowsToTheirCellsOnly) {
    // The sales go through the overload that works on the grid of texts. Each row therefore starts
    // from what the cells show, already rounded, and not from an exact sum kept aside.
    const Caso& caso = GetParam();
    GradeRodape grade = GradeZerada();
    for (const Celula& c : caso.antes) {
        celula(grade, c) = c.texto;
    }
    // Copied after the starting cells are set and before any sale is added. A cell not named in
    // depois must then keep its starting text, so a sale that spills into a wrong column or period
    // fails the test.
    GradeRodape esperado = grade;
    for (const Celula& c : caso.depois) {
        celula(esperado, c) = c.texto;
    }
    for (const VendaAgrupada& v : caso.vendas) {
        AcumularVenda(grade, v, kHoje);
    }
    // Four rows: the three periods and the transfers. Values, profits and margins have no transfer
    // row, so they are compared by period below; the margins must come out untouched.
    for (std::size_t l = 0; l < 4; ++l) {
        for (std::size_t c = 0; c < kColunasQuantidade; ++c) {
            EXPECT_EQ(grade.quantidades[l][c], esperado.quantidades[l][c])
                << "row " << l << " column " << c;
        }
    }
    for (std::size_t p = 0; p < kPeriodos; ++p) {
        EXPECT_EQ(grade.valor[p], esperado.valor[p]) << "value " << p;
        EXPECT_EQ(grade.lucro[p], esperado.lucro[p]) << "profit " << p;
        EXPECT_EQ(grade.margem[p], esperado.margem[p]) << "margin " << p;
    }
}

// Periods overlap: ages 30, 31, 90 and 91 with quantities 1, 10, 100 and 1000 give 1, 111 and
// 1.111. A transfer's quantity goes to its own row at any age, while its value and profit follow
// the age. Total is summed anew from the row's cells: in the last case 1.235 and 10 give 1.245,
// although Total started at 0. AVista stays out of it in the periods, where a cash sale of 5
// totals 5, but is part of it for transfers, where 3 and 2 give 5.
const Caso kCasos[] = {
    {"Sale50000Of45DaysCountsIn90And366Only",
     {},
     {venda(5000101, 45, "VENDA", 2, 3, 80.7, 20.1)},
     {q(Ultimos90, T50000, "3"), q(Ultimos366, T50000, "3"), q(Ultimos90, Total, "3"),
      q(Ultimos366, Total, "3"), valor(Ultimos90, "80,70"), valor(Ultimos366, "80,70"),
      lucro(Ultimos90, "20,10"), lucro(Ultimos366, "20,10")}},
    {"TransferOf70000CountsWhateverItsAgeAndItsValueToo",
     {},
     {venda(7000101, 200, "TRANSFERENCIA", 1, 4, 100, 10),
      venda(7000102, 10, "TRANSFERENCIA", 2, 2, 50, 5)},
     {q(Transferencias, T70000, "6"), q(Transferencias, Total, "6"), valor(Ultimos30, "50,00"),
      valor(Ultimos90, "50,00"), valor(Ultimos366, "150,00"), lucro(Ultimos30, "5,00"),
      lucro(Ultimos90, "5,00"), lucro(Ultimos366, "15,00")}},
    {"CashSaleOf90000CountsOnlyInAVistaAndValues",
     {},
     {venda(9000101, 5, "VENDA", 1, 2, 59.8, 12)},
     {q(Ultimos30, AVista, "2"), q(Ultimos90, AVista, "2"), q(Ultimos366, AVista, "2"),
      valor(Ultimos30, "59,80"), valor(Ultimos90, "59,80"), valor(Ultimos366, "59,80"),
      lucro(Ultimos30, "12,00"), lucro(Ultimos90, "12,00"), lucro(Ultimos366, "12,00")}},
    {"NonCashSaleOf90000CountsOnlyInValues",
     {},
     {venda(9000101, 100, "VENDA", 3, 2, 59.8, 12)},
     {valor(Ultimos366, "59,80"), lucro(Ultimos366, "12,00")}},
    {"CashNormalSaleCountsInItsColumnAndInAVistaButNotTwiceInTheTotal",
     {},
     {venda(1000101, 20, "VENDA EXTERNA", 1, 5, 149.5, 40)},
     {q(Ultimos30, Normal, "5"), q(Ultimos90, Normal, "5"), q(Ultimos366, Normal, "5"),
      q(Ultimos30, AVista, "5"), q(Ultimos90, AVista, "5"), q(Ultimos366, AVista, "5"),
      q(Ultimos30, Total, "5"), q(Ultimos90, Total, "5"), q(Ultimos366, Total, "5"),
      valor(Ultimos30, "149,50"), valor(Ultimos90, "149,50"), valor(Ultimos366, "149,50"),
      lucro(Ultimos30, "40,00"), lucro(Ultimos90, "40,00"), lucro(Ultimos366, "40,00")}},
    {"CashTransferIsNotACashSale",
     {},
     {venda(6000101, 3, "TRANSFERENCIA", 1, 7, 0, 0)},
     // Its value and profit of 0 are still written in their format.
     {q(Transferencias, T60000, "7"), q(Transferencias, Total, "7"), valor(Ultimos30, "0,00"),
      valor(Ultimos90, "0,00"), valor(Ultimos366, "0,00"), lucro(Ultimos30, "0,00"),
      lucro(Ultimos90, "0,00"), lucro(Ultimos366, "0,00")}},
    {"PeriodLimitsIncludeTheirLastDay",
     {},
     {venda(8000101, 30, "VENDA", 2, 1, 1, 1), venda(8000101, 31, "VENDA", 2, 10, 10, 10),
      venda(8000101, 90, "VENDA", 2, 100, 100, 100),
      venda(8000101, 91, "VENDA", 2, 1000, 1000, 1000)},
     {q(Ultimos30, T80000, "1"), q(Ultimos90, T80000, "111"), q(Ultimos366, T80000, "1.111"),
      q(Ultimos30, Total, "1"), q(Ultimos90, Total, "111"), q(Ultimos366, Total, "1.111"),
      valor(Ultimos30, "1,00"), valor(Ultimos90, "111,00"), valor(Ultimos366, "1.111,00"),
      lucro(Ultimos30, "1,00"), lucro(Ultimos90, "111,00"), lucro(Ultimos366, "1.111,00")}},
    {"EveryRunningTotalIsRoundedToItsFormatAfterEachRow",
     {},
     // 0,4 three times: each sum rounds back to 0; 1,004 three times: 3,00,
     // not 3,01; −0,004 three times: 0,00, not −0,01.
     {venda(1000101, 10, "TRANSFERENCIA", 2, 0.4, 1.004, -0.004),
      venda(1000102, 10, "TRANSFERENCIA", 2, 0.4, 1.004, -0.004),
      venda(1000103, 10, "TRANSFERENCIA", 2, 0.4, 1.004, -0.004)},
     {valor(Ultimos30, "3,00"), valor(Ultimos90, "3,00"), valor(Ultimos366, "3,00"),
      lucro(Ultimos30, "0,00"), lucro(Ultimos90, "0,00"), lucro(Ultimos366, "0,00")}},
    {"NegativeProfitIsAdded",
     {},
     {venda(1000101, 1, "VENDA", 2, 1, 10, -2.5), venda(1000101, 2, "VENDA", 2, 1, 10, 1)},
     {q(Ultimos30, Normal, "2"), q(Ultimos90, Normal, "2"), q(Ultimos366, Normal, "2"),
      q(Ultimos30, Total, "2"), q(Ultimos90, Total, "2"), q(Ultimos366, Total, "2"),
      valor(Ultimos30, "20,00"), valor(Ultimos90, "20,00"), valor(Ultimos366, "20,00"),
      lucro(Ultimos30, "-1,50"), lucro(Ultimos90, "-1,50"), lucro(Ultimos366, "-1,50")}},
    {"CellsAlreadyFilledGoOnAddingThousandsIncluded",
     {q(Ultimos366, T50000, "1.234"), q(Ultimos366, Normal, "10"), valor(Ultimos366, "9.999,99"),
      q(Transferencias, AVista, "3")},
     {venda(5000101, 200, "VENDA", 2, 1, 0.01, 0),
      venda(1000101, 200, "TRANSFERENCIA", 2, 2, 0, 0)},
     {q(Ultimos366, T50000, "1.235"), q(Ultimos366, Total, "1.245"), valor(Ultimos366, "10.000,00"),
      lucro(Ultimos366, "0,00"), q(Transferencias, Normal, "2"), q(Transferencias, Total, "5")}},
};

// The case's name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits, without spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Casos, AcumularVendaTest, ::testing::ValuesIn(kCasos),
                         [](const auto& caso) { return std::string(caso.param.nome); });

// Each limit is tested on both sides: 4999999 is still Normal and 5000000 already T50000. Codes
// below one million are Normal too. From 9000000 there is no column, which is why such a sale
// appears in no product column and not in Total, though its value and profit still count.
TEST(ColunaDoCodigoTest, RangesByMillionsAndNoneFrom9000000) {
    struct {
        std::int64_t codigo;
        std::optional<ColunaDoRodape> coluna;
    } const casos[] = {
        {999999, Normal},  {1000000, Normal},       {4999999, Normal},       {5000000, T50000},
        {5999999, T50000}, {6000000, T60000},       {7999999, T70000},       {8000000, T80000},
        {8999999, T80000}, {9000000, std::nullopt}, {9999999, std::nullopt},
    };
    for (const auto& c : casos) {
        // Compares optionals, so "no column" equals only an empty result and cannot be mistaken
        // for a column whose number happens to be zero.
        EXPECT_EQ(ColunaDoCodigo(c.codigo), c.coluna) << c.codigo;
    }
}

// Cell texts in and out, as the grid shows them: valor and lucro are the input, margem the
// expected percentage with one decimal.
struct CasoMargem {
    const char* nome;
    const char* valor;
    const char* lucro;
    const char* margem;
};

class CalcularMargensTest : public ::testing::TestWithParam<CasoMargem> {};

TEST_P(CalcularMargensTest, ProfitOverSalesValueWhereThereIsAValue) {
    const CasoMargem& c = GetParam();
    GradeRodape g = GradeZerada();
    // A leftover that must be replaced in every case. Without it, a margin that was skipped for
    // lack of sales would pass by still holding the zero it started with.
    g.margem.fill("99");  // whatever was there before
    // The same pair goes into every period, so one expected text checks that each period is worked
    // out from its own cells and none is left behind.
    for (std::size_t p = 0; p < kPeriodos; ++p) {
        g.valor[p] = c.valor;
        g.lucro[p] = c.lucro;
    }
    CalcularMargens(g);
    for (std::size_t p = 0; p < kPeriodos; ++p) {
        EXPECT_EQ(g.margem[p], c.margem);
    }
}

// The margin is profit over value, times 100: -12,34 over 100,00 gives -12,3. The thousands point
// has to be read as a separator, or 2.463,50 would not lead to 22,6. With a value of zero nothing
// is divided and the cell becomes a plain 0, not 0,0, even when there is a profit.
const CasoMargem kMargens[] = {
    {"NoSales", "0", "0", "0"},
    {"NoSalesButAProfitCell", "0", "12,00", "0"},
    {"Thousands", "2.463,50", "555,95", "22,6"},  // 22,568…
    {"Negative", "100,00", "-12,34", "-12,3"},
    {"WholeProfit", "80,00", "80,00", "100,0"},
};

INSTANTIATE_TEST_SUITE_P(Casos, CalcularMargensTest, ::testing::ValuesIn(kMargens),
                         [](const auto& caso) { return std::string(caso.param.nome); });

}  // namespace
}  // namespace zmv::regras

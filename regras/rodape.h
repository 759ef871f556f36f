#pragma once
// The sales grid of the footer as values: what one grouped sales row adds to
// which cells, and the margins of the three periods.
//
// The cells are texts, as the worksheet shows them. Every addition reads a
// cell (TextoParaNumero), adds and writes the sum back in the cell's format,
// so every running total is rounded to its cell's format after each row, and
// a second store's rows collected into the same cells go on adding (the
// grand total of the stores).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/datetime.h"

namespace zmv::regras {

inline constexpr std::string_view kFormatoQuantidade = "#,###,##0";
inline constexpr std::string_view kFormatoValor = "#,###,##0.00";
inline constexpr std::string_view kFormatoMargem = "#,###,##0.0";

// Rows of the grid: the three periods counted back from today, then the
// transfers between stores.
enum LinhaDoRodape : std::size_t { Ultimos30, Ultimos90, Ultimos366, Transferencias };
inline constexpr std::size_t kPeriodos = 3;
inline constexpr std::array<std::int64_t, kPeriodos> kLimitesDosPeriodos = {30, 90, 366};

// Columns of the quantities: the code ranges Normal, 50 000 … 80 000, then
// cash sales and the row's total.
enum ColunaDoRodape : std::size_t { Normal, T50000, T60000, T70000, T80000, AVista, Total };
inline constexpr std::size_t kFaixas = 5;
inline constexpr std::size_t kColunasQuantidade = 7;

struct GradeRodape {
    // quantidades[linha][coluna].
    std::array<std::array<std::string, kColunasQuantidade>, 4> quantidades;
    // By period (no value, profit or margin for transfers).
    std::array<std::string, kPeriodos> valor;
    std::array<std::string, kPeriodos> lucro;
    std::array<std::string, kPeriodos> margem;
};

// Every cell "0", as a cleared footer shows it.
GradeRodape GradeZerada();

// One row of the sales query: the sums of one order date, product code, age,
// order type and payment kind.
struct VendaAgrupada {
    base::Date data;             // order date
    std::int64_t codigo = 0;     // product code sold
    std::int64_t idade = 0;      // days from the order date to the database's date
    std::string tipo;            // order type; "TRANSFERENCIA" marks a transfer
    std::int64_t pagamento = 0;  // payment kind; 1 is cash
    double quantidade = 0;
    double vendas = 0;  // quantity × unit price
    double lucro = 0;   // quantity × (unit price − unit cost)
};

// The range column of a code: Normal up to 4 999 999, then 50 000 … 80 000
// by millions; none from 9 000 000 on.
std::optional<ColunaDoRodape> ColunaDoCodigo(std::int64_t codigo);

// Adds one row to the grid:
//  - the quantity to its range column: in the periods its age falls in, or,
//    for a transfer, to the transfer row whatever its age;
//  - a cash sale (payment kind 1, not a transfer) also to À VISTA of the
//    periods its age falls in, whatever its code;
//  - the four totals recomputed (a period: Normal to 80 000; transfers: the
//    row's six cells);
//  - sales value and profit to every period whose limit the days from the
//    order date to `hoje` (the workstation's date) do not exceed, transfers
//    and codes from 9 000 000 on included.
void AcumularVenda(GradeRodape& grade, const VendaAgrupada& venda, const base::Date& hoje);

// The quantity, value and profit cells as the numbers their texts read as,
// for adding many rows at once: each sum is rounded to its cell's decimals
// as writing it in the cell's format and reading it back would, so adding
// rows here and writing the cells once gives the texts that adding row by
// row in the cells gives.
struct SomasDoRodape {
    struct Soma {
        double valor = 0;
        bool escrita = false;  // a row added to it: its cell is written again
    };
    std::array<std::array<Soma, kColunasQuantidade>, 4> quantidades{};
    std::array<Soma, kPeriodos> valor{};
    std::array<Soma, kPeriodos> lucro{};
};
SomasDoRodape SomasDe(const GradeRodape& grade);
void AcumularVenda(SomasDoRodape& somas, const VendaAgrupada& venda, const base::Date& hoje);
// Writes the sums rows were added to into their cells, in their formats;
// the other cells and the margins are left as they are.
void EscreverSomas(const SomasDoRodape& somas, GradeRodape& grade);

// The three margins: "0", or profit / sales value × 100 where the period's
// sales value is not 0.
void CalcularMargens(GradeRodape& grade);

}  // namespace zmv::regras

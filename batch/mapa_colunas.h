#pragma once
// The column map of workbook imports (config_columns.ini): the title row,
// the worksheet, and for each value the letters of its column. Letters are
// kept as typed in the editor (upper case, at most four); an empty column
// means that the workbook has no such column.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zmv::batch {

// One price table's columns and rule.
struct TTabela {
    std::array<std::string, 6> Preco;  // Preco1 … Preco6
    std::string EntraSaiTabela;        // "S" enters, "N" leaves; empty for the normal table
    bool EntraTabela = false;          // TemPrecos, false for the normal table
    bool TemPrecos = false;            // some price column is not blank
    int RegraPrecoCalculo = 0;         // 0 Cálculo, 1 Individual, 2 Preço Anterior; -1 none
    std::string Quantidade;            // empty for the normal and the 90 000 tables
};

// The tables in the order the map and the file keep them.
enum class Tabela { Normal, T50000, T60000, T70000, T80000, T90000 };
inline constexpr std::size_t kNumTabelas = 6;
// Section of a table in the file, also its label: "NORMAL", "50000" … "90000".
std::string_view secaoDaTabela(std::size_t tabela);
// The table of a product code by its range; nothing for any other code.
int tabelaDoCodigo(std::int64_t codigo);

inline constexpr int kRegraCalculo = 0;
inline constexpr int kRegraIndividual = 1;
inline constexpr int kRegraPrecoAnterior = 2;

struct MapaColunas {
    int Cabecalho = 0;
    int Aba = 0;
    std::string Codigo;
    std::string Empresa;
    std::string Origem;
    std::array<std::string, 6> Flag;  // Flag1 … Flag6
    std::string ABC;
    std::array<std::string, 3> COMPRAS;  // COMPRAS1 … COMPRAS3
    std::string OBS;
    std::array<TTabela, kNumTabelas> tabelas;

    const TTabela& tabela(Tabela t) const { return tabelas[static_cast<std::size_t>(t)]; }
    // Some table keeps previous prices (its rule is "Preço Anterior").
    bool algumaTabelaMantemPrecos() const;
    // TemPrecos of some table.
    bool algumaTabelaTemPrecos() const;
    // A table is in use for an import: it has prices, its in/out column is
    // configured or its rule brings back previous prices. The normal table
    // always is.
    bool tabelaEmUso(std::size_t tabela) const;
};

// The last row a worksheet can have (1 048 576, as in Excel).
inline constexpr int kUltimaLinhaDePlanilha = 1048576;

// The file's name in the settings folder.
inline constexpr std::string_view kArquivoMapa = "config_columns.ini";

// Reads the map. Without the file everything is empty, the title row and
// the worksheet 0, every rule 0; with it a missing or unreadable integer is
// 1 for the title row and the worksheet and 0 for a rule, a missing column
// empty; so is a title row below 0 or past kUltimaLinhaDePlanilha (the
// import numbers the rows after it). TemPrecos and EntraTabela are worked out from the columns.
MapaColunas LerMapaColunas(const std::filesystem::path& arquivo);

// Works out TemPrecos and EntraTabela from the columns.
void CalcularIndicadores(MapaColunas& mapa);

}  // namespace zmv::batch

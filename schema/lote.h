#pragma once
// Statements of the batch window: the product a typed code names, and the
// family a workbook row names, with its previous and minimum prices.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "db/connection.h"

namespace zmv::schema::lote {

// Codigo, Nome, Tipo, Cor, Fabricante and Vardin2 of the product whose
// Codigo is `codigo`.
std::optional<db::Row> produto(db::Connection& conexao, std::int64_t codigo);

// Which promotion tables the family read takes besides the normal one.
struct TabelasEmUso {
    bool t50 = false, t60 = false, t70 = false, t80 = false, t90 = false;
};

// The rows of Produtos whose Codigo_Referencia is `codigoReferencia` and
// whose Tabela is "NR" or the label of a table in use ("50" … "90"),
// lowest code first: Codigo, Nome, Tipo, Cor, Fabricante, Vardin1 …
// Vardin6; the row's previous prices p_ant1 … p_ant6 (null without a row in
// preco_anterior); the family's minimum prices preco_minimo and
// preco_minimo2 (0 without a row in produtos_preco_minimo).
db::Rows familia(db::Connection& conexao, std::int64_t codigoReferencia, TabelasEmUso tabelas);

// The writers of the automatic run; each joins `tx` when given one and
// commits on its own otherwise.

// The run's Tabela row of a code, update or insert matching on Codigo:
// Promocao, loja "BREVANO", CodRef and titulo "CALCULO EM LOTE".
void entrarNaTabela(db::Connection& conexao, std::int64_t codigo, std::int64_t codRef,
                    std::string_view promocao, db::Transaction* tx = nullptr);

// Codigo, Codigo_Referencia, Vardin1 … Vardin6 and Custo_Saida of every row of the family of
// the product `codigo` (the rows sharing its Codigo_Referencia), lowest
// code first; read in `tx` when given one, so a transaction sees its own
// writes.
db::Rows precosDaFamilia(db::Connection& conexao, std::int64_t codigo,
                         db::Transaction* tx = nullptr);

// How many codes one read of precosDasFamilias takes.
inline constexpr std::size_t kCodigosPorLeitura = 16;

// The same columns for the families of up to kCodigosPorLeitura codes at
// once, each row with the code it was listed for (Listado), by listed code
// and then lowest code first; a code without a product lists nothing.
db::Rows precosDasFamilias(db::Connection& conexao, std::span<const std::int64_t> codigos,
                           db::Transaction* tx = nullptr);

// Vardin1 … Vardin6 of the product whose Codigo is `codigo`; the rows
// changed (0 for a code without a product).
std::int64_t gravarPrecos(db::Connection& conexao, std::int64_t codigo,
                          const std::array<double, 6>& precos, db::Transaction* tx = nullptr);
// The same write, for a caller that does not need the rows changed.
void gravarPrecosSemContagem(db::Connection& conexao, std::int64_t codigo,
                             const std::array<double, 6>& precos, db::Transaction* tx = nullptr);

}  // namespace zmv::schema::lote

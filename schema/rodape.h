#pragma once
// Statements of the sales and stock footer, on a store database: the family's
// sales of the last 366 days grouped for the grid, the last arrival of goods
// and the newest purchase entries of the product.
#include <cstdint>
#include <optional>

#include "db/connection.h"

namespace zmv::schema::rodape {

// The items of family `referencia` of orders dated on or after the
// database's date minus 366 days, one row per order date, product code, age
// in days (the database's date minus the order date), order type and
// payment kind, oldest date first: Data, Codigo, Dias, Tipo, Pagamento and
// the sums Quantidade, Vendas (quantity × unit price) and Lucro (quantity ×
// (unit price − unit cost)).
db::Rows vendas(db::Connection& conexao, std::int64_t referencia);

// The newest arrival of the product (an entradaresumo row with the entradas
// row of the same date and quantity): Data, Quantidade, Estoque_Anterior,
// Fornecedor, Obs. No row when it never arrived.
std::optional<db::Row> ultimaChegada(db::Connection& conexao, std::int64_t codigo);

// The three newest entries of the product (highest id first) that are
// purchases (description beginning "LAN", quantity above 0, not a stock
// count "BALAN%O", with a supplier identifier) or assembly entries
// ("MONTAGEM - ENTRADA"): Id, Data, Quant.
db::Rows comprasRecentes(db::Connection& conexao, std::int64_t codigo);

}  // namespace zmv::schema::rodape

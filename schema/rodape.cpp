#include "schema/rodape.h"

#include <string_view>

namespace zmv::schema::rodape {
namespace {

// The order date is taken as its day: the age of a sale is the days between
// its day and the database's date, also where the column keeps the time of
// the order (a TIMESTAMP, which CURRENT_DATE cannot be subtracted from).
constexpr std::string_view kVendas = R"(SELECT CAST(m.data AS DATE) AS Data, i.codigo AS Codigo,
       CURRENT_DATE - CAST(m.data AS DATE) AS Dias, m.tipo_pedido AS Tipo,
       i.tipo_pagamento AS Pagamento, SUM(i.quantidade) AS Quantidade,
       SUM(i.quantidade * i.valor_unitario) AS Vendas,
       SUM(i.quantidade * (i.valor_unitario - i.custo)) AS Lucro
  FROM pedidos_mestre m
  JOIN pedidos_produtos i ON i.cod_pedido = m.pedido
 WHERE i.codigo_referencia = :Referencia
   AND m.data >= CURRENT_DATE - 366
 GROUP BY CAST(m.data AS DATE), i.codigo, CURRENT_DATE - CAST(m.data AS DATE), m.tipo_pedido,
       i.tipo_pagamento
 ORDER BY 1, 2, 4, 5)";

// The entry of the summary's day, also where either date keeps a time.
constexpr std::string_view kUltimaChegada = R"(SELECT FIRST 1 r.data AS Data,
       r.quantidade AS Quantidade, r.estoque_anterior AS Estoque_Anterior,
       e.fornecedor AS Fornecedor, e.obs AS Obs
  FROM entradaresumo r
  JOIN entradas e ON e.codpro = r.id
 WHERE r.id = :Codigo
   AND CAST(e.data AS DATE) = CAST(r.data AS DATE)
   AND e.quant = r.quantidade
 ORDER BY r.data DESC, e.id DESC)";

constexpr std::string_view kComprasRecentes = R"(SELECT FIRST 3 id AS Id, data AS Data,
       quant AS Quant
  FROM entradas
 WHERE codpro = :Codigo
   AND ((obs LIKE 'LAN%' AND quant > 0 AND obs NOT LIKE 'BALAN%O'
         AND cod_fornecedor IS NOT NULL)
        OR obs = 'MONTAGEM - ENTRADA')
 ORDER BY id DESC)";

}  // namespace

db::Rows vendas(db::Connection& conexao, std::int64_t referencia) {
    return conexao.query(kVendas, {{"Referencia", referencia}});
}

std::optional<db::Row> ultimaChegada(db::Connection& conexao, std::int64_t codigo) {
    return conexao.queryOne(kUltimaChegada, {{"Codigo", codigo}});
}

db::Rows comprasRecentes(db::Connection& conexao, std::int64_t codigo) {
    return conexao.query(kComprasRecentes, {{"Codigo", codigo}});
}

}  // namespace zmv::schema::rodape

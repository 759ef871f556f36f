#pragma once
// Statements the worksheet's product load runs on a store database: the last
// line of the calculation history, the headquarters prices, the product with
// its family, the last calculation, the rows of the family and the promotion
// test of a variant, and the family's prices the promotion area shows.
// Every value is bound; a select that finds nothing is
// "no row" (std::nullopt).
#include <cstdint>
#include <optional>

#include "db/connection.h"

namespace zmv::schema::produtos {

// The newest log_calculo row of a code: usuario, data_hora.
std::optional<db::Row> ultimoLogCalculo(db::Connection& conexao, std::int64_t codigo);

// Vardin1 … Vardin6 of a code together with Lucro of its Calculo row; no
// row when either is missing (inner join).
std::optional<db::Row> precosComLucro(db::Connection& conexao, std::int64_t codigo);

// The product row of a code with its family, in one row:
//   - the code's own columns under their names (Codigo, Codigo_Referencia,
//     Vardin1 … Vardin6, Pomarel1 … Pomarel4, Dolar_Entrada,
//     Dolar_Entrada_Calculado, Custo_Filial, Custo_Saida, Despesa, Cat,
//     Calc_Auto and the rest of what a product read selects);
//   - the reference row's columns prefixed "Ref_" (Ref_Nome, Ref_Fabricante,
//     Ref_Classe, Ref_Classe_id, Ref_Filo, Ref_Origem_Produto, Ref_Cst_Icms,
//     Ref_Cst_Pis, Ref_Ipi, Ref_Quant1, Ref_Estoque_Atual, Ref_Embalagem,
//     Ref_Cor, Ref_Tipo), its exit rates as PIS_Saida and Cofins_Saida;
//   - the code's Calculo row: dola_negociado … dola_recalculado and
//     dola_dt_negociado … dola_dt_recalculado;
//   - the family's N_Promocao row: flag1 … flag6, flag_abc;
//   - the family's produtos_preco_minimo row: Minimo_Valor, Minimo_Valor2;
//   - the family's variant code in each promotion range: Cod50 … Cod90.
// The reference row is an inner join (a code without one is not found), the
// others are left joins. When a range holds several variants the highest
// code is taken, the same one the family read (familia) leaves in the
// promotion area.
std::optional<db::Row> produtoComFamilia(db::Connection& conexao, std::int64_t codigo);

// The Calculo row of a code: the stored rates, values, marks and quotes.
std::optional<db::Row> calculo(db::Connection& conexao, std::int64_t codigo);

// Every row of a family (Codigo_Referencia = the reference code), lowest
// code first: Codigo, Vardin1 … Vardin4, Quant1 … Quant4, Estoque_Atual.
db::Rows familia(db::Connection& conexao, std::int64_t codigoReferencia);

// Tabela holds a row of the code in one of the five promotion tables
// ("50000" … "90000").
bool varianteEmTabela(db::Connection& conexao, std::int64_t codigo);

// Every row whose Codigo_Referencia is `codigoReferencia`: Codigo, CodRef
// (its Codigo_Referencia) and Preco1 … Preco4, which are Pomarel1 … Pomarel4
// when `foraDoEstado`, Vardin1 … Vardin4 otherwise.
db::Rows precosDaFamilia(db::Connection& conexao, std::int64_t codigoReferencia, bool foraDoEstado);

}  // namespace zmv::schema::produtos

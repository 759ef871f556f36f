/*
 * Fetches the four prices of each Produtos row sharing one Codigo_Referencia, picking one of two
 * fixed queries and binding the code as a parameter.
 */
#include "schema/valores_fora.h"

#include <string_view>

namespace zmv::schema::valores_fora {
namespace {

// Both queries alias their price columns to Preco1 … Preco4, so callers read either result alike.
constexpr std::string_view kPrecosFora = R"(SELECT Codigo, Codigo_Referencia AS CodRef,
    Pomarel1 AS Preco1, Pomarel2 AS Preco2, Pomarel3 AS Preco3, Pomarel4 AS Preco4
FROM Produtos
WHERE Codigo_Referencia = :CodRef)";

constexpr std::string_view kPrecosDentro = R"(SELECT Codigo, Codigo_Referencia AS CodRef,
    Vardin1 AS Preco1, Vardin2 AS Preco2, Vardin3 AS Preco3, Vardin4 AS Preco4
FROM Produtos
WHERE Codigo_Referencia = :CodRef)";

}  // namespace

db::Rows precosDaFamilia(db::Connection& conexao, std::int64_t codigoReferencia,
                         bool foraDoEstado) {
    return conexao.query(foraDoEstado ? kPrecosFora : kPrecosDentro,
                         {{"CodRef", codigoReferencia}});
}

}  // namespace zmv::schema::valores_fora

#pragma once
// The prices of every row of a product family, as the promotion area shows
// them: out of the state (Pomarel1 … Pomarel4) or in the state (Vardin1 …
// Vardin4).
#include <cstdint>

#include "db/connection.h"

namespace zmv::schema::valores_fora {

// Every row whose Codigo_Referencia is `codigoReferencia`: Codigo, CodRef
// (its Codigo_Referencia) and Preco1 … Preco4, which are Pomarel1 … Pomarel4
// when `foraDoEstado`, Vardin1 … Vardin4 otherwise.
db::Rows precosDaFamilia(db::Connection& conexao, std::int64_t codigoReferencia, bool foraDoEstado);

}  // namespace zmv::schema::valores_fora

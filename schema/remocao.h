#pragma once
// Statements that take a product family out of the promotion table Tabela:
// the entries whose CodRef is the family's reference code, either all but
// the reference's own entry or those whose Codigo lies in one table's code
// range. Every value is bound; each statement joins the caller's
// transaction, so a family is taken out whole or not at all.
#include <cstdint>
#include <optional>

#include "db/connection.h"

namespace zmv::schema::remocao {

// Deletes the family's entries except the one whose Codigo is its CodRef;
// the number deleted. A family given as nothing (a list row without a code)
// matches no entry.
std::int64_t removerFamiliaExcetoReferencia(db::Connection& conexao,
                                            std::optional<std::int64_t> codRef,
                                            db::Transaction& tx);

// Deletes the family's entries whose Codigo lies from `primeiro` to
// `ultimo`, both included; the number deleted.
std::int64_t removerFamiliaDaFaixa(db::Connection& conexao, std::optional<std::int64_t> codRef,
                                   std::int64_t primeiro, std::int64_t ultimo, db::Transaction& tx);

}  // namespace zmv::schema::remocao

#pragma once
// Statements on the support database: the chain's standard price values and
// the named settings of Propriedade (the calculation permissions among them).
// The connection must already point at the support database.
#include <string_view>

#include "db/connection.h"

namespace zmv::schema::suporte {

// Every distinct standard price value, smallest first; column VALOR.
db::Rows selecionarValoresPadrao(db::Connection& conexao);

// The rows of one named setting, lowest ID first; columns ID and VALOR.
// The name is bound, never written into the statement.
db::Rows selecionarPropriedade(db::Connection& conexao, std::string_view nome);

}  // namespace zmv::schema::suporte

#pragma once
// Runs a schema's DDL, one statement at a time, each committed on its own so
// that later statements (indexes, grants) see the tables made before them.
#include <span>
#include <string_view>

#include "db/connection.h"

namespace zmv::schema::detail {

void executarDdl(db::Connection& conexao, std::span<const std::string_view> comandos);

}  // namespace zmv::schema::detail

#pragma once
// Runs a schema's DDL, one statement at a time, each committed on its own so
// that later statements (indexes, grants) see the tables made before them.
#include <array>
#include <span>
#include <string_view>

#include "db/connection.h"

namespace zmv::schema::detail {

void executarDdl(db::Connection& conexao, std::span<const std::string_view> comandos);

// What every store schema grants: each table to PUBLIC, and the quantity
// procedure its table and its execution (Firebird checks table privileges
// also for embedded attachments).
extern const std::array<std::string_view, 14> kPermissoesLoja;

}  // namespace zmv::schema::detail

#pragma once
// Reading the database's rows as the worksheet shows them: null reads 0 or
// empty.
#include <cstdint>
#include <string>
#include <string_view>

#include "db/row.h"

namespace zmv::worksheet {

double numero(const db::Row& r, std::string_view coluna);
std::int64_t inteiro(const db::Row& r, std::string_view coluna);
std::string texto(const db::Row& r, std::string_view coluna);
// A value as the database hands it over as text: whole numbers without
// decimals, other numbers with a decimal comma, dates as the worksheet
// shows them, null as nothing.
std::string comoTexto(const db::Row& r, std::string_view coluna);

}  // namespace zmv::worksheet

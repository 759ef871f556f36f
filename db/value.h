#pragma once
// Values that travel between the program and a statement: the kinds the
// ERP tables are read and written by (integer, number, text, date, date-time,
// time) plus null. Text is UTF-8 here; the layer converts at the border.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/datetime.h"

namespace zmv::db {

struct Null {
    bool operator==(const Null&) const = default;
};

using Value =
    std::variant<Null, std::int64_t, double, std::string, base::Date, base::DateTime, base::Time>;

inline bool isNull(const Value& v) {
    return std::holds_alternative<Null>(v);
}

}  // namespace zmv::db

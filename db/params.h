#pragma once
// Named parameters (":Codigo") for statements. Names are case-insensitive;
// a name used twice in the SQL text is bound twice from the one value.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/value.h"

namespace zmv::db {

class Params {
  public:
    Params() = default;
    Params(std::initializer_list<std::pair<std::string_view, Value>> valores);

    Params& set(std::string_view name, Value value);
    Params& setInt(std::string_view name, std::int64_t v) { return set(name, Value{v}); }
    Params& setDouble(std::string_view name, double v) { return set(name, Value{v}); }
    Params& setText(std::string_view name, std::string v) { return set(name, Value{std::move(v)}); }
    Params& setNull(std::string_view name) { return set(name, Value{Null{}}); }

    // The value bound to a name (compared case-insensitively), or nullptr.
    const Value* find(std::string_view name) const;
    bool empty() const { return valores_.empty(); }

  private:
    std::vector<std::pair<std::string, Value>> valores_;  // names upper-cased
};

// SQL text with its named parameters replaced by '?' markers, and the names
// in the order of the markers (upper-cased). Nothing inside string literals,
// quoted identifiers or comments is taken for a parameter.
struct ParsedSql {
    std::string sql;
    std::vector<std::string> names;
};

ParsedSql parseNamedParameters(std::string_view sql);

}  // namespace zmv::db

#pragma once
// Rows for the fill statements of the tests' store databases.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "db/params.h"

namespace zmv::worksheet::testing {

using Campos = std::initializer_list<std::pair<std::string_view, db::Value>>;

inline db::Value t(const char* v) {
    return db::Value{std::string(v)};
}

// A row for one of the fill statements: every column null but those given.
inline db::Params linha(std::string_view sql, Campos valores) {
    db::Params p;
    for (const std::string& nome : db::parseNamedParameters(sql).names) {
        p.setNull(nome);
    }
    for (const auto& [nome, valor] : valores) {
        p.set(nome, valor);
    }
    return p;
}

}  // namespace zmv::worksheet::testing

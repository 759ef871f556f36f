/*
 * Keeps named values for a statement and rewrites SQL so that each :name becomes a positional '?'.
 * Params and parseNamedParameters upper-case names with the same function, so a name listed by the
 * parser finds its value through Params::find. Neither checks that the SQL and the bound values
 * match: a name without a value shows up as nullptr from find.
 */
#include "db/params.h"

#include <algorithm>
#include <cctype>

#include "base/texto.h"

namespace zmv::db {
namespace {

bool inicioDeNome(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool parteDeNome(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

}  // namespace

Params::Params(std::initializer_list<std::pair<std::string_view, Value>> valores) {
    for (const auto& [nome, valor] : valores) {
        set(nome, valor);
    }
}

// A name already present in any ASCII case gets its value replaced, so names stay unique and the
// last one set wins.
Params& Params::set(std::string_view name, Value value) {
    std::string chave = base::maiusculasAscii(name);
    for (auto& [n, v] : valores_) {
        if (n == chave) {
            v = std::move(value);
            return *this;
        }
    }
    valores_.emplace_back(std::move(chave), std::move(value));
    return *this;
}

// The pointer leads into the vector, so a later set can invalidate it.
const Value* Params::find(std::string_view name) const {
    const std::string chave = base::maiusculasAscii(name);
    for (const auto& [n, v] : valores_) {
        if (n == chave) {
            return &v;
        }
    }
    return nullptr;
}

ParsedSql parseNamedParameters(std::string_view sql) {
    ParsedSql out;
    out.sql.reserve(sql.size());
    std::size_t i = 0;
    const std::size_t n = sql.size();
    // Copies a delimited run ('...' or "...", where a doubled delimiter
    // stands for itself) unchanged.
    auto copiarDelimitado = [&](char delim) {
        out.sql.push_back(sql[i++]);
        while (i < n) {
            const char c = sql[i++];
            out.sql.push_back(c);
            if (c == delim) {
                // A doubled delimiter does not end the run: 'it''s' is copied as one literal. An
                // unclosed run extends to the end of the text.
                if (i < n && sql[i] == delim) {
                    out.sql.push_back(sql[i++]);
                    continue;
                }
                return;
            }
        }
    };
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            copiarDelimitado(c);
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const std::size_t fim = sql.find('\n', i);
            const std::size_t ate = fim == std::string_view::npos ? n : fim;
            out.sql.append(sql.substr(i, ate - i));
            i = ate;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const std::size_t fim = sql.find("*/", i + 2);
            const std::size_t ate = fim == std::string_view::npos ? n : fim + 2;
            out.sql.append(sql.substr(i, ate - i));
            i = ate;
        } else if (c == ':' && i + 1 < n && inicioDeNome(sql[i + 1]) &&
                   (i == 0 || !parteDeNome(sql[i - 1]))) {
            // "a = :Cod+1" becomes "a = ?+1" with the name COD. A colon right after a name
            // character, as in "x:y", is copied as it stands.
            std::size_t fim = i + 1;
            while (fim < n && parteDeNome(sql[fim])) {
                ++fim;
            }
            out.names.push_back(base::maiusculasAscii(sql.substr(i + 1, fim - i - 1)));
            out.sql.push_back('?');
            i = fim;
        } else {
            out.sql.push_back(c);
            ++i;
        }
    }
    return out;
}

}  // namespace zmv::db

/*
 * Reads single columns of a database row as plain values, with a default in place of null.
 * comoTexto chooses the format by the type the value holds and leaves the remaining types to
 * texto.
 */
#include "worksheet/linhas.h"

#include <cmath>
#include <cstdio>
#include <variant>

#include "base/datetime.h"

namespace zmv::worksheet {

double numero(const db::Row& r, std::string_view coluna) {
    return r.number(coluna).value_or(0);
}

std::int64_t inteiro(const db::Row& r, std::string_view coluna) {
    return r.integer(coluna).value_or(0);
}

std::string texto(const db::Row& r, std::string_view coluna) {
    return r.text(coluna).value_or(std::string());
}

std::string comoTexto(const db::Row& r, std::string_view coluna) {
    const db::Value& v = r.value(coluna);
    if (const auto* d = std::get_if<double>(&v)) {
        // NaN, infinity or a huge value would make the cast to int64_t undefined, so they skip
        // this branch.
        if (std::isfinite(*d) && *d == std::trunc(*d) && std::fabs(*d) < 1e15) {
            return std::to_string(static_cast<std::int64_t>(*d));
        }
        char buf[64];
        // Fifteen significant digits drop binary rounding noise: 0.1 + 0.2 gives "0,3". From 1e15
        // up, whole numbers take exponent form, "1e+15".
        std::snprintf(buf, sizeof buf, "%.15g", *d);
        std::string s(buf);
        for (char& ch : s) {
            if (ch == '.') {
                ch = ',';
            }
        }
        return s;
    }
    if (const auto* dt = std::get_if<base::Date>(&v)) {
        return base::formatarData(*dt);
    }
    if (const auto* dh = std::get_if<base::DateTime>(&v)) {
        return base::formatarDataHora(*dh);
    }
    return texto(r, coluna);
}

}  // namespace zmv::worksheet

/*
 * Reads the values of a result row by column name, converted to the type the caller asks for. Each
 * typed accessor of Row fetches the value through Row::value, which finds its position with
 * Columns::indexOf, and then visits it: null gives an empty optional, the kinds that convert are
 * converted, and the rest throw through tipoErrado. Names and values are matched by position
 * alone, so a row needs one value for each column, in the same order.
 */
#include "db/row.h"

#include <fmt/format.h>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "base/texto.h"
#include "db/error.h"

namespace zmv::db {
namespace {

// The result is a view into the caller's string and must not outlive it. Trimming comes before
// std::from_chars, which skips no leading blanks and would stop at trailing ones.
std::string_view aparado(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())) != 0) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())) != 0) {
        s.remove_suffix(1);
    }
    return s;
}

// Being noreturn lets the catch-all lambdas below declare a return type and yet return nothing.
[[noreturn]] void tipoErrado(std::string_view coluna, std::string_view esperado) {
    throw Error(ErrorKind::Other,
                fmt::format("A coluna {} não pode ser lida como {}", coluna, esperado));
}

// Joins several lambdas into one overload set for std::visit. A lambda naming the exact type wins
// over the const auto& one, which takes the remaining kinds; those are not silently converted to
// fit, say, the double handler.
template <class... Fs>
struct Visitas : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Visitas(Fs...) -> Visitas<Fs...>;

}  // namespace

Columns::Columns(std::vector<std::string> names) : names_(std::move(names)) {}

// With duplicate column names the first one is found; -1 means there is none.
int Columns::indexOf(std::string_view name) const {
    // Compared letter by letter: a lookup per value read costs no copy.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (base::iguaisSemCaixaAscii(names_[i], name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Row::Row(std::shared_ptr<const Columns> columns, std::vector<Value> values)
    : columns_(std::move(columns)), values_(std::move(values)) {}

// The reference points into this row and lives no longer than it does. A missing column throws,
// unlike a null value, which is returned as such.
const Value& Row::value(std::string_view column) const {
    const int i = columns_->indexOf(column);
    if (i < 0) {
        throw Error(ErrorKind::Other, fmt::format("O resultado não tem a coluna {}", column));
    }
    return values_[static_cast<std::size_t>(i)];
}

std::optional<std::int64_t> Row::integer(std::string_view column) const {
    return std::visit(
        Visitas{
            [](const Null&) -> std::optional<std::int64_t> { return std::nullopt; },
            [](std::int64_t v) -> std::optional<std::int64_t> { return v; },
            [&](double v) -> std::optional<std::int64_t> {
                // NaN and infinity have no integer to round to, so they are refused before
                // llround.
                if (!std::isfinite(v)) {
                    tipoErrado(column, "inteiro");
                }
                // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
                return static_cast<std::int64_t>(std::llround(v));
            },
            [&](const std::string& s) -> std::optional<std::int64_t> {
                const std::string_view t = aparado(s);
                std::int64_t v = 0;
                const auto [fim, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
                // from_chars succeeds on a leading number and stops at the first character that
                // does not fit, so the end is compared too: " 42 " gives 42, while "42x", "4.0"
                // and blank text throw. A number too large for 64 bits is reported in ec.
                if (t.empty() || ec != std::errc{} || fim != t.data() + t.size()) {
                    tipoErrado(column, "inteiro");
                }
                return v;
            },
            [&](const auto&) -> std::optional<std::int64_t> { tipoErrado(column, "inteiro"); },
        },
        value(column));
}

// Integers beyond 2^53 may lose their last digits in the conversion to double.
std::optional<double> Row::number(std::string_view column) const {
    return std::visit(
        Visitas{
            [](const Null&) -> std::optional<double> { return std::nullopt; },
            [](std::int64_t v) -> std::optional<double> { return static_cast<double>(v); },
            [](double v) -> std::optional<double> { return v; },
            [&](const std::string& s) -> std::optional<double> {
                const std::string_view t = aparado(s);
                double v = 0;
                // Parsing ignores the locale and expects a point: "1.5" is read, but "1,5" stops
                // at the comma and throws.
                const auto [fim, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
                if (t.empty() || ec != std::errc{} || fim != t.data() + t.size()) {
                    tipoErrado(column, "número");
                }
                return v;
            },
            [&](const auto&) -> std::optional<double> { tipoErrado(column, "número"); },
        },
        value(column));
}

// Strings come back untrimmed, unlike the numeric readings. Numbers are formatted without regard
// to the locale, so 2.5 gives "2.5"; dates and times are refused.
std::optional<std::string> Row::text(std::string_view column) const {
    return std::visit(
        Visitas{
            [](const Null&) -> std::optional<std::string> { return std::nullopt; },
            [](std::int64_t v) -> std::optional<std::string> { return std::to_string(v); },
            [](double v) -> std::optional<std::string> { return fmt::format("{}", v); },
            [](const std::string& s) -> std::optional<std::string> { return s; },
            [&](const auto&) -> std::optional<std::string> { tipoErrado(column, "texto"); },
        },
        value(column));
}

// A date with time loses its time part. Text is refused, not parsed.
std::optional<base::Date> Row::date(std::string_view column) const {
    return std::visit(
        Visitas{
            [](const Null&) -> std::optional<base::Date> { return std::nullopt; },
            [](const base::Date& d) -> std::optional<base::Date> { return d; },
            [](const base::DateTime& d) -> std::optional<base::Date> { return d.data; },
            [&](const auto&) -> std::optional<base::Date> { tipoErrado(column, "data"); },
        },
        value(column));
}

std::optional<base::DateTime> Row::dateTime(std::string_view column) const {
    return std::visit(
        Visitas{
            [](const Null&) -> std::optional<base::DateTime> { return std::nullopt; },
            [](const base::Date& d) -> std::optional<base::DateTime> {
                // A plain date is accepted here and paired with a value-initialized time.
                return base::DateTime{d, {}};
            },
            [](const base::DateTime& d) -> std::optional<base::DateTime> { return d; },
            [&](const auto&) -> std::optional<base::DateTime> {
                tipoErrado(column, "data e hora");
            },
        },
        value(column));
}

// A plain date throws here, since it carries no time to return.
std::optional<base::Time> Row::time(std::string_view column) const {
    return std::visit(
        Visitas{
            [](const Null&) -> std::optional<base::Time> { return std::nullopt; },
            [](const base::Time& t) -> std::optional<base::Time> { return t; },
            [](const base::DateTime& d) -> std::optional<base::Time> { return d.hora; },
            [&](const auto&) -> std::optional<base::Time> { tipoErrado(column, "hora"); },
        },
        value(column));
}

}  // namespace zmv::db

#pragma once
// Rows of a result, read by column name (case-insensitive) with explicit
// nulls: every getter answers std::nullopt for a null column. Getters read by
// kind, not by the column's exact type: an integer can be read from SMALLINT,
// INTEGER, BIGINT or a NUMERIC without decimals; a number from any numeric
// type; text from CHAR (trailing blanks removed) or VARCHAR.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace zmv::db {

class Columns {
  public:
    explicit Columns(std::vector<std::string> names);
    // Index of a column by name, case-insensitive; -1 when there is none.
    int indexOf(std::string_view name) const;
    const std::vector<std::string>& names() const { return names_; }
    std::size_t size() const { return names_.size(); }

  private:
    std::vector<std::string> names_;
};

class Row {
  public:
    Row(std::shared_ptr<const Columns> columns, std::vector<Value> values);

    // The raw value; throws db::Error when the result has no such column.
    const Value& value(std::string_view column) const;
    bool isNull(std::string_view column) const { return zmv::db::isNull(value(column)); }

    std::optional<std::int64_t> integer(std::string_view column) const;
    std::optional<double> number(std::string_view column) const;
    std::optional<std::string> text(std::string_view column) const;
    std::optional<base::Date> date(std::string_view column) const;
    std::optional<base::DateTime> dateTime(std::string_view column) const;
    std::optional<base::Time> time(std::string_view column) const;

    const Columns& columns() const { return *columns_; }
    const std::vector<Value>& values() const { return values_; }

  private:
    std::shared_ptr<const Columns> columns_;
    std::vector<Value> values_;
};

using Rows = std::vector<Row>;

}  // namespace zmv::db

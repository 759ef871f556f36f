/*
 * Checks how a Row hands out its cells by column name through typed accessors. The tests share one
 * recipe for a row whose column names mix cases. A null cell reads as an empty optional, while an
 * unknown column or an unsuitable kind throws Error.
 */
#include "db/row.h"

#include <gtest/gtest.h>

#include "db/error.h"

namespace zmv::db {
namespace {

Row linha() {
    // Values pair with names by position, so both lists keep the same order: 12.5 belongs to
    // "Preco" and the null to "NULO".
    auto cols = std::make_shared<const Columns>(
        std::vector<std::string>{"CODIGO", "Preco", "NOME", "DATA", "NULO", "QUANT"});
    return Row(cols,
               {Value{std::int64_t{1000123}}, Value{12.5}, Value{std::string("PNEU")},
                Value{base::DateTime{{2026, 12, 22}, {10, 30, 0, 0}}}, Value{Null{}}, Value{3.0}});
}

TEST(Row, ReadsByNameCaseInsensitively) {
    const Row r = linha();
    EXPECT_EQ(r.integer("codigo"), 1000123);
    EXPECT_EQ(r.number("PRECO"), 12.5);
    EXPECT_EQ(r.text("Nome"), "PNEU");
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(r.date("data"), (base::Date{2026, 12, 22}));
}

TEST(Row, NullIsExplicitForEveryKind) {
    const Row r = linha();
    EXPECT_TRUE(r.isNull("nulo"));
    EXPECT_FALSE(r.integer("nulo").has_value());
    EXPECT_FALSE(r.number("nulo").has_value());
    EXPECT_FALSE(r.text("nulo").has_value());
    EXPECT_FALSE(r.dateTime("nulo").has_value());
}

TEST(Row, ReadsByKindAcrossNumericTypes) {
    const Row r = linha();
    EXPECT_EQ(r.number("codigo"), 1000123.0);  // integer column read as a number
    EXPECT_EQ(r.integer("quant"), 3);          // NUMERIC(15,2) holding 3,00 read as integer
    EXPECT_EQ(r.text("codigo"), "1000123");
}

TEST(Row, WrongColumnOrKindIsAnError) {
    const Row r = linha();
    EXPECT_THROW(static_cast<void>(r.integer("inexistente")), Error);
    EXPECT_THROW(static_cast<void>(r.integer("nome")), Error);
    EXPECT_THROW(static_cast<void>(r.date("preco")), Error);
}

}  // namespace
}  // namespace zmv::db

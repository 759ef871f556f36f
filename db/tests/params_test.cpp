/*
 * Checks how SQL text with `:name` parameters is rewritten to positional `?` markers, and how
 * values are kept by name. Each table entry gives an input, the expected text and the expected
 * names, and the parameterised test runs once per entry. A separate test covers the Params store,
 * whose lookup ignores case.
 */
#include "db/params.h"

#include <gtest/gtest.h>

namespace zmv::db {
namespace {

struct CasoSql {
    const char* sql;
    const char* esperado;
    std::vector<std::string> nomes;
};

class NamedParameters : public ::testing::TestWithParam<CasoSql> {};

TEST_P(NamedParameters, ReplacesOnlyRealParameters) {
    const CasoSql& c = GetParam();
    const ParsedSql p = parseNamedParameters(c.sql);
    EXPECT_EQ(p.sql, c.esperado);
    EXPECT_EQ(p.names, c.nomes);
}

// Names come out in upper case with one entry per marker, so `:A, :b, :a` gives three markers and
// A, B, A. A colon stays as it is inside quotes, inside a comment (even an unclosed one) and
// before a digit.
INSTANTIATE_TEST_SUITE_P(
    Casos, NamedParameters,
    ::testing::Values(
        CasoSql{"select * from produtos where codigo = :Codigo",
                "select * from produtos where codigo = ?",
                {"CODIGO"}},
        CasoSql{"update t set a = :A, b = :b where c = :a",
                "update t set a = ?, b = ? where c = ?",
                {"A", "B", "A"}},
        CasoSql{"select ':Nao' from t where x = :Sim", "select ':Nao' from t where x = ?", {"SIM"}},
        CasoSql{"select 'it''s :Nao' || :Sim from t", "select 'it''s :Nao' || ? from t", {"SIM"}},
        CasoSql{"select \":Coluna\" from t", "select \":Coluna\" from t", {}},
        CasoSql{"select a -- :Comentario\n from t where b = :B",
                "select a -- :Comentario\n from t where b = ?",
                {"B"}},
        CasoSql{"select /* :Nao */ a from t where b=:B_2",
                "select /* :Nao */ a from t where b=?",
                {"B_2"}},
        CasoSql{"execute procedure produtos_atualiza_quant(:Codigo,:Q1,:Q2,:Q3,:Q4)",
                "execute procedure produtos_atualiza_quant(?,?,?,?,?)",
                {"CODIGO", "Q1", "Q2", "Q3", "Q4"}},
        CasoSql{"select cast('10:30' as time) from t", "select cast('10:30' as time) from t", {}},
        CasoSql{"select a from t where b = :1x", "select a from t where b = :1x", {}},
        CasoSql{"select a from t /* unterminated :X", "select a from t /* unterminated :X", {}}));

TEST(Params, NamesAreCaseInsensitiveAndLastValueWins) {
    Params p;
    // The second "codigo" differs from the first only in case, so it replaces the 1 and lookups
    // give 2.
    p.setInt("Codigo", 1).setText("NOME", "PNEU").setInt("codigo", 2);
    ASSERT_NE(p.find("CODIGO"), nullptr);
    EXPECT_EQ(std::get<std::int64_t>(*p.find("CODIGO")), 2);
    EXPECT_EQ(std::get<std::string>(*p.find("nome")), "PNEU");
    EXPECT_EQ(p.find("Outro"), nullptr);
}

}  // namespace
}  // namespace zmv::db

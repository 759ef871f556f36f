// The batch flag statements are put together from fixed pieces only: which
// pieces go in is the one thing that varies.
#include <gtest/gtest.h>

#include <string>

#include "schema/flags.h"

namespace zmv::schema::flags {
namespace {

struct Montagem {
    // Becomes the suffix of the generated test name, so it must be unique in the list and hold
    // just letters, digits and underscores.
    const char* nome;
    FlagsLote flags;
    // Compared character by character: the space before the first comma and the one after the last
    // parenthesis count.
    const char* sql;
};

class FlagsLoteSqlTest : public ::testing::TestWithParam<Montagem> {};

TEST_P(FlagsLoteSqlTest, PiecesInOrder) {
    EXPECT_EQ(sqlFlagsLote(GetParam().flags), GetParam().sql);
}

// Position in the inner list gives the column number, and a present value brings in its column and
// its parameter together. Presence decides, not content: the second case has an empty string for
// abc and still expects flag_abc, where nullopt leaves it out.
INSTANTIATE_TEST_SUITE_P(
    Casos, FlagsLoteSqlTest,
    ::testing::Values(
        Montagem{"flag3",
                 {{std::nullopt, std::nullopt, "2", std::nullopt, std::nullopt, std::nullopt},
                  std::nullopt},
                 "Update or Insert into n_promocao (produto , flag3) Values (:produto, :flag3) "
                 "Matching (Produto) "},
        Montagem{"flags1_6_abc",
                 {{"1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "6"}, ""},
                 "Update or Insert into n_promocao (produto , flag1, flag6, flag_abc) Values "
                 "(:produto, :flag1, :flag6, :flag_abc) Matching (Produto) "},
        Montagem{"all",
                 {{"1", "2", "3", "4", "5", "6"}, "A"},
                 "Update or Insert into n_promocao (produto , flag1, flag2, flag3, flag4, flag5, "
                 "flag6, flag_abc) Values (:produto, :flag1, :flag2, :flag3, :flag4, :flag5, "
                 ":flag6, :flag_abc) Matching (Produto) "}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST(ComprasLoteSqlTest, PiecesInOrder) {
    // Slots 1 and 3 are filled, so flag2 is skipped in both lists and observacao comes last.
    EXPECT_EQ(sqlComprasLote({{"X", std::nullopt, "Y"}, "obs"}),
              "Update or Insert into n_compras (produto , flag1, flag3, observacao) Values "
              "(:produto, :flag1, :flag3, :observacao) Matching (Produto) ");
    // A lone middle value stays flag2; it is not renumbered to flag1.
    EXPECT_EQ(sqlComprasLote({{std::nullopt, "Z", std::nullopt}, std::nullopt}),
              "Update or Insert into n_compras (produto , flag2) Values (:produto, :flag2) "
              "Matching (Produto) ");
}

}  // namespace
}  // namespace zmv::schema::flags

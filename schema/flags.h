#pragma once
// Statements of the product flags on a store database: the family's
// promotion flags and ABC class (N_Promocao), its purchase flags and
// observation (N_Compras) and its automatic-calculation mark (Calc_Auto of
// Produtos). Every value is bound; each statement runs in a short
// transaction of its own and commits.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/connection.h"

namespace zmv::schema::flags {

// The stored rows of a family: N_Promocao (flag1 … flag6, flag_abc) and
// N_Compras (flag1 … flag3, observacao).
std::optional<db::Row> promocao(db::Connection& conexao, std::int64_t produto);
std::optional<db::Row> compras(db::Connection& conexao, std::int64_t produto);

// The six flags and the class of a family, the key bound as text (the
// worksheet's editors take it from the header label).
void gravarFlags(db::Connection& conexao, std::string_view produto,
                 const std::array<std::int64_t, 6>& flags, std::string_view abc);
// Flag 2 (the numeric promotion) and flag 1 (the commission promotion)
// alone; the other columns keep their values.
void gravarPromoNumerica(db::Connection& conexao, std::string_view produto, std::int64_t promocao);
void gravarPromoComissao(db::Connection& conexao, std::string_view produto, std::int64_t promocao);

// Calc_Auto of every row of a family.
void gravarCalcAuto(db::Connection& conexao, std::string_view codigoReferencia,
                    std::string_view calcAuto);

// The batch writers: only the columns given are written (an absent one
// keeps its stored value); the statement is assembled from fixed pieces,
// every value bound, the flags as text and the code as an integer. Nothing
// runs when no column is given. Given a transaction, they join it.
struct FlagsLote {
    std::array<std::optional<std::string>, 6> flags;
    std::optional<std::string> abc;
};
void gravarFlagsLote(db::Connection& conexao, std::int64_t produto, const FlagsLote& valores,
                     db::Transaction* tx = nullptr);

struct ComprasLote {
    std::array<std::optional<std::string>, 3> flags;
    std::optional<std::string> observacao;
};
void gravarComprasLote(db::Connection& conexao, std::int64_t produto, const ComprasLote& valores,
                       db::Transaction* tx = nullptr);

// The statement texts the batch writers run, for the tests.
std::string sqlFlagsLote(const FlagsLote& valores);
std::string sqlComprasLote(const ComprasLote& valores);

}  // namespace zmv::schema::flags

/*
 * Deletes a family's rows from Tabela by CodRef and returns the count that execute reports. Both
 * functions bind the optional reference code in the same way and take the transaction by
 * reference, so it cannot be left out.
 */
#include "schema/remocao.h"

#include <string_view>

namespace zmv::schema::remocao {
namespace {

constexpr std::string_view kRemoverExcetoReferencia = R"(DELETE FROM Tabela
 WHERE CodRef = :CodRef
   AND Codigo <> CodRef)";

constexpr std::string_view kRemoverDaFaixa = R"(DELETE FROM Tabela
 WHERE CodRef = :CodRef
   AND Codigo BETWEEN :Primeiro AND :Ultimo)";

// An empty code is bound as null. In SQL, CodRef = NULL is never true, so the DELETE still runs
// but removes nothing.
db::Value daReferencia(std::optional<std::int64_t> codRef) {
    return codRef ? db::Value{*codRef} : db::Value{db::Null{}};
}

}  // namespace

std::int64_t removerFamiliaExcetoReferencia(db::Connection& conexao,
                                            std::optional<std::int64_t> codRef,
                                            db::Transaction& tx) {
    return conexao.execute(kRemoverExcetoReferencia, {{"CodRef", daReferencia(codRef)}}, &tx);
}

std::int64_t removerFamiliaDaFaixa(db::Connection& conexao, std::optional<std::int64_t> codRef,
                                   std::int64_t primeiro, std::int64_t ultimo,
                                   db::Transaction& tx) {
    return conexao.execute(
        kRemoverDaFaixa,
        {{"CodRef", daReferencia(codRef)}, {"Primeiro", primeiro}, {"Ultimo", ultimo}}, &tx);
}

}  // namespace zmv::schema::remocao

/*
 * Runs two fixed SELECTs over the caller's connection and returns their rows in the order the SQL
 * sets. The name is copied into a std::string, so the bound value owns its text.
 */
#include "schema/suporte.h"

#include <string>

namespace zmv::schema::suporte {
namespace {

constexpr std::string_view kValoresPadrao =
    "SELECT DISTINCT VALOR FROM VALORES_PADRAO ORDER BY VALOR";

constexpr std::string_view kPropriedade =
    "SELECT ID, VALOR FROM Propriedade WHERE NOME = :Nome ORDER BY ID";

}  // namespace

db::Rows selecionarValoresPadrao(db::Connection& conexao) {
    return conexao.query(kValoresPadrao);
}

db::Rows selecionarPropriedade(db::Connection& conexao, std::string_view nome) {
    return conexao.query(kPropriedade, {{"Nome", std::string(nome)}});
}

}  // namespace zmv::schema::suporte

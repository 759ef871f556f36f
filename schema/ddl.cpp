/*
 * Runs a list of DDL statements in order on one connection, stopping at the first that fails, and
 * supplies the grants of a store schema.
 */
#include "schema/ddl.h"

#include <string>

#include "db/error.h"

namespace zmv::schema::detail {

// These statements name existing tables and the procedure, so they run after the CREATE
// statements. The count, 14, is repeated in ddl.h.
const std::array<std::string_view, 14> kPermissoesLoja = {
    "GRANT ALL ON Produtos TO PUBLIC",
    "GRANT ALL ON Calculo TO PUBLIC",
    "GRANT ALL ON log_calculo TO PUBLIC",
    "GRANT ALL ON Tabela TO PUBLIC",
    "GRANT ALL ON preco_anterior TO PUBLIC",
    "GRANT ALL ON N_Promocao TO PUBLIC",
    "GRANT ALL ON N_Compras TO PUBLIC",
    "GRANT ALL ON produtos_preco_minimo TO PUBLIC",
    "GRANT ALL ON pedidos_mestre TO PUBLIC",
    "GRANT ALL ON pedidos_produtos TO PUBLIC",
    "GRANT ALL ON entradaresumo TO PUBLIC",
    "GRANT ALL ON entradas TO PUBLIC",
    "GRANT SELECT, UPDATE ON Produtos TO PROCEDURE produtos_atualiza_quant",
    "GRANT EXECUTE ON PROCEDURE produtos_atualiza_quant TO PUBLIC",
};

void executarDdl(db::Connection& conexao, std::span<const std::string_view> comandos) {
    for (const std::string_view comando : comandos) {
        try {
            conexao.executeDefinition(comando);
        } catch (const db::Error& e) {
            // Name the statement that failed: the client's message alone
            // rarely tells which of forty did.
            const std::string_view inicio = comando.substr(0, comando.find('('));
            // With no parenthesis, find gives npos and the whole statement is quoted; CREATE TABLE
            // Produtos shows only those words, not its columns.
            throw db::Error(e.kind(), std::string(e.what()) + "\n(em: " + std::string(inicio) + ")",
                            e.codes());
        }
    }
}

}  // namespace zmv::schema::detail

#include "schema/ddl.h"

#include <string>

#include "db/error.h"

namespace zmv::schema::detail {

void executarDdl(db::Connection& conexao, std::span<const std::string_view> comandos) {
    for (const std::string_view comando : comandos) {
        try {
            conexao.executeDefinition(comando);
        } catch (const db::Error& e) {
            // Name the statement that failed: the client's message alone
            // rarely tells which of forty did.
            const std::string_view inicio = comando.substr(0, comando.find('('));
            throw db::Error(e.kind(), std::string(e.what()) + "\n(em: " + std::string(inicio) + ")",
                            e.codes());
        }
    }
}

}  // namespace zmv::schema::detail

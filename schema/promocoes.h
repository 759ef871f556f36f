#pragma once
// Statements of the worksheet's promotion area on a store database: the
// variant row a tick publishes, the Tabela row it writes, the removal of a
// variant's rows and the quantity steps of a product code. Every value is
// bound; each statement runs in a short transaction of its own and commits,
// unless it is given one to join.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "db/connection.h"

namespace zmv::schema::promocoes {

// The Produtos row of a code as a tick copies it into Tabela: codigo,
// Vardin1 … Vardin4, quant1 … quant4, Codigo_Referencia.
std::optional<db::Row> varianteParaTabela(db::Connection& conexao, std::int64_t codigo);

// A Tabela row as a tick writes it, every value from the variant's own row
// (nulls stay null).
struct LinhaTabela {
    db::Value codigo;
    std::string promocao;
    db::Value codRef;
    std::array<db::Value, 4> quantidades;
    std::array<db::Value, 4> valores;
};
// Inserted without looking first: a code that already has a Tabela row
// (whatever its promotion) fails on the table's key.
void inserirLinhaTabela(db::Connection& conexao, const LinhaTabela& linha);

// The Tabela row of a code: Codigo, CodRef, Promocao, loja, titulo, Quant1 …
// Quant4, Valor1 … Valor4.
std::optional<db::Row> linhaTabela(db::Connection& conexao, std::int64_t codigo);

// Deletes every Tabela row of the code, whatever its promotion. Given a
// transaction, the statements here join it instead of committing alone.
void removerDaTabela(db::Connection& conexao, std::int64_t codigo, db::Transaction* tx = nullptr);
// The same for two codes at once, in one statement.
void removerDaTabela(db::Connection& conexao, std::int64_t codigo, std::int64_t outroCodigo);

// Quant1 … Quant4 of one product code, through the stored procedure
// produtos_atualiza_quant (the headquarters database) or by a direct update.
void atualizarQuantidadesPorProcedimento(db::Connection& conexao, std::int64_t codigo,
                                         const std::array<std::int64_t, 4>& quantidades);
void atualizarQuantidades(db::Connection& conexao, std::int64_t codigo,
                          const std::array<std::int64_t, 4>& quantidades,
                          db::Transaction* tx = nullptr);

}  // namespace zmv::schema::promocoes

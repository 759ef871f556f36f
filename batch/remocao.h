#pragma once
// "Tirar Tabela": the products of the batch list leave one promotion table,
// or all of them, at the store the working connection points at. Each list
// row is read as a product family (its code as the reference code); its
// entries in Tabela that the chosen table names are deleted, one
// transaction per row.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "forms/dialogs.h"

namespace zmv::batch {

// An entry of the menu. Its caption is also the table's name in the
// messages.
struct TabelaParaTirar {
    std::string_view legenda;
    // Every entry of the family except the reference's own; otherwise the
    // entries whose code lies from `primeiro` to `ultimo`, both included.
    bool todas;
    std::int64_t primeiro;
    std::int64_t ultimo;
};

inline constexpr std::array<TabelaParaTirar, 6> kTabelasParaTirar = {{
    {"TODAS", true, 0, 0},
    {"50.000", false, 5000000, 5999999},
    {"60.000", false, 6000000, 6999999},
    {"70.000", false, 7000000, 7999999},
    {"80.000", false, 8000000, 8999999},
    {"90.000", false, 9000000, 9999999},
}};

// The entry of a caption; nullptr for any other text.
const TabelaParaTirar* tabelaParaTirar(std::string_view legenda);

// What the removal did: the families processed (whether they had entries in
// the table or not) and, when it stopped early, the failure's message.
struct ResultadoRemocao {
    std::size_t processados = 0;
    std::optional<std::string> erro;
};

// Takes each family out of the table, in order, each in a transaction of
// its own that commits before the next starts. The first failure stops the
// loop: that family's transaction rolls back, the families before it stay
// removed, the ones after it are not touched. A family given as nothing
// (a list row without a code) deletes nothing and still counts.
ResultadoRemocao RemoverFamilias(db::Connection& conexao, const TabelaParaTirar& tabela,
                                 const std::vector<std::optional<std::int64_t>>& familias);

// The whole operation as the clerk sees it: the question naming the table
// and the store `lojaAtual`, the removal when the answer is Yes, and one
// closing message under the caption `titulo`.
void TirarDaTabela(db::Connection& conexao, forms::Dialogos& dialogos, std::string_view titulo,
                   const TabelaParaTirar& tabela, std::string_view lojaAtual,
                   const std::vector<std::optional<std::int64_t>>& familias);

}  // namespace zmv::batch

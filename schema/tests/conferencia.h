#pragma once
// The tables a save or a batch run writes (prices and records, promotion
// tables, previous prices, the flags and purchase flags), read whole for
// tests that check, row by row, what a failure left behind; and emptied, for
// tests that put a store database back to its fill before each round.
#include <array>
#include <string_view>

#include "db/connection.h"

namespace zmv::schema::testing {

enum class TabelaConferida { Produtos, Calculo, Tabela, PrecoAnterior, NPromocao, NCompras };

inline constexpr std::array<TabelaConferida, 6> kTabelasConferidas = {
    TabelaConferida::Produtos,      TabelaConferida::Calculo,   TabelaConferida::Tabela,
    TabelaConferida::PrecoAnterior, TabelaConferida::NPromocao, TabelaConferida::NCompras};

std::string_view nomeDe(TabelaConferida t);

// Every row of the table, all columns, in key order.
db::Rows linhasDe(db::Connection& conexao, TabelaConferida t);

// Removes every row of the table.
void esvaziar(db::Connection& conexao, TabelaConferida t);

}  // namespace zmv::schema::testing

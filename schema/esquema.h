#pragma once
// Schemas of the ERP databases the worksheet works on: a store database (one
// per store, all alike) and the support database (chain-wide settings and
// standard prices). Each builder runs its DDL statement by statement on a
// freshly created, empty database; the connection must be connected to it.
//
// Every table is granted to PUBLIC (and the procedure's EXECUTE as well):
// Firebird checks table privileges for embedded attachments too, and the
// clerk's user name is the Firebird user.
#include "db/connection.h"

namespace zmv::schema {

// Produtos, Calculo, log_calculo, Tabela, preco_anterior, N_Promocao,
// N_Compras, produtos_preco_minimo, pedidos_mestre, pedidos_produtos,
// entradaresumo, entradas and the procedure produtos_atualiza_quant.
void criarEsquemaLoja(db::Connection& conexao);

// Propriedade and VALORES_PADRAO.
void criarEsquemaSuporte(db::Connection& conexao);

// A store database as another ERP installation may have built it: the same
// tables and columns holding the same values, but with other types (NUMERIC
// for numbers, CHAR for text, SMALLINT and BIGINT for integers, DATE where
// only a day is kept), columns in another order and extra columns with
// defaults that the worksheet never names. Tests use it to make sure the
// module reads by kind of value and not by exact column type.
void criarEsquemaLojaEstrangeiro(db::Connection& conexao);

// The support database of such an installation: the standard values as
// NUMERIC(15,2), the settings' names as CHAR, other key types and order.
void criarEsquemaSuporteEstrangeiro(db::Connection& conexao);

// A support database whose standard values are single-precision FLOAT.
void criarEsquemaSuportePrecisaoSimples(db::Connection& conexao);

}  // namespace zmv::schema

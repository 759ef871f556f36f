// The footer's sales read against order tables whose order date is a DATE,
// as in our schema, or a TIMESTAMP, as another hand may build it: the age of
// a sale is counted in days between its day and the database's date.
#include "schema/rodape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/datetime.h"
#include "db/firebird.h"
#include "db/tests/test_database.h"

namespace zmv::schema {
namespace {

struct TipoDaData {
    const char* nome;
    const char* coluna;  // the type of pedidos_mestre.data
};

class VendasDoRodapeTest : public ::testing::TestWithParam<TipoDaData> {
  protected:
    void SetUp() override {
        conexao_ = banco_.connect();
        conexao_->executeDefinition(
            std::string("CREATE TABLE pedidos_mestre (pedido INTEGER, data ") + GetParam().coluna +
            ", tipo_pedido VARCHAR(20))");
        conexao_->executeDefinition(
            "CREATE TABLE pedidos_produtos (cod_pedido INTEGER, codigo INTEGER, "
            "codigo_referencia INTEGER, quantidade NUMERIC(15,3), valor_unitario NUMERIC(15,2), "
            "custo NUMERIC(15,4), tipo_pagamento INTEGER)");
    }

    // An order of `dias` days ago, placed at 18:00 where the column keeps
    // the time, with one item of family 1000101.
    void venda(std::int64_t pedido, int dias) {
        const base::Date dia = base::somarDias(base::hoje(), -dias);
        const db::Value data = std::string(GetParam().coluna) == "DATE"
                                   ? db::Value{dia}
                                   : db::Value{base::DateTime{dia, base::Time{18, 0, 0, 0}}};
        conexao_->execute(
            "INSERT INTO pedidos_mestre (pedido, data, tipo_pedido) "
            "VALUES (:pedido, :data, 'VENDA')",
            {{"pedido", pedido}, {"data", data}});
        conexao_->execute(
            "INSERT INTO pedidos_produtos (cod_pedido, codigo, codigo_referencia, quantidade, "
            "valor_unitario, custo, tipo_pagamento) VALUES (:pedido, 1000101, 1000101, 1, 10, 6, "
            "1)",
            {{"pedido", pedido}});
    }

    db::testing::TestDatabase banco_{"vendas"};
    std::unique_ptr<db::FirebirdConnection> conexao_;
};

TEST_P(VendasDoRodapeTest, TheAgeOfASaleIsTheDaysFromItsDay) {
    venda(1, 30);
    venda(2, 31);
    venda(3, 367);  // older than the 366 days
    const db::Rows linhas = rodape::vendas(*conexao_, 1000101);
    ASSERT_EQ(linhas.size(), 2U);
    EXPECT_EQ(linhas[0].date("Data"), base::somarDias(base::hoje(), -31));
    EXPECT_EQ(linhas[0].integer("Dias"), 31);
    EXPECT_EQ(linhas[1].date("Data"), base::somarDias(base::hoje(), -30));
    EXPECT_EQ(linhas[1].integer("Dias"), 30);
    EXPECT_EQ(linhas[1].number("Lucro"), 4);
}

INSTANTIATE_TEST_SUITE_P(Colunas, VendasDoRodapeTest,
                         ::testing::Values(TipoDaData{"Data", "DATE"},
                                           TipoDaData{"DataHora", "TIMESTAMP"}),
                         [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace zmv::schema

// The footer's reads against tables whose order and entry dates are a DATE,
// as in our schema, or a TIMESTAMP, as another hand may build them: the age
// of a sale is counted in days between its day and the database's date, and
// an arrival matches its entry by the day.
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

    // An order of `dias` days ago with one item of family 1000101.
    // A day as the column under test holds it: at 18:00 where it keeps the
    // time.
    static db::Value dataDaColuna(const base::Date& dia) {
        return std::string(GetParam().coluna) == "DATE"
                   ? db::Value{dia}
                   : db::Value{base::DateTime{dia, base::Time{18, 0, 0, 0}}};
    }

    void venda(std::int64_t pedido, int dias) {
        const db::Value data = dataDaColuna(base::somarDias(base::hoje(), -dias));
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

// The last arrival: the summary's day matches the entry of that day, also
// where the entry keeps the time it was made.
TEST_P(VendasDoRodapeTest, TheLastArrivalMatchesItsEntryByDay) {
    conexao_->executeDefinition(
        "CREATE TABLE entradaresumo (id INTEGER, data DATE, quantidade NUMERIC(15,3), "
        "estoque_anterior INTEGER)");
    conexao_->executeDefinition(std::string("CREATE TABLE entradas (id INTEGER, codpro INTEGER, "
                                            "data ") +
                                GetParam().coluna +
                                ", quant NUMERIC(15,3), obs VARCHAR(60), fornecedor VARCHAR(60), "
                                "cod_fornecedor INTEGER)");
    const base::Date dia = base::somarDias(base::hoje(), -10);
    conexao_->execute(
        "INSERT INTO entradaresumo (id, data, quantidade, estoque_anterior) "
        "VALUES (1000101, :data, 6, 9)",
        {{"data", dia}});
    conexao_->execute(
        "INSERT INTO entradas (id, codpro, data, quant, obs, fornecedor, cod_fornecedor) "
        "VALUES (1, 1000101, :data, 6, 'LANCAMENTO NF 1', 'CENTRAL DAS MOTOS', 7)",
        {{"data", dataDaColuna(dia)}});
    const auto chegada = rodape::ultimaChegada(*conexao_, 1000101);
    ASSERT_TRUE(chegada.has_value());
    EXPECT_EQ(chegada->date("Data"), dia);
    EXPECT_EQ(chegada->text("Fornecedor"), "CENTRAL DAS MOTOS");
}

INSTANTIATE_TEST_SUITE_P(Colunas, VendasDoRodapeTest,
                         ::testing::Values(TipoDaData{"Data", "DATE"},
                                           TipoDaData{"DataHora", "TIMESTAMP"}),
                         [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace zmv::schema

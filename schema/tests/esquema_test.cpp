// The store and support schemas against a real embedded database: every
// column takes and gives back a value of its kind, in our schema and in the
// "foreign" one that holds the same values in other column types.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "db/error.h"
#include "db/firebird.h"
#include "db/tests/test_database.h"
#include "schema/carga.h"
#include "schema/esquema.h"

namespace zmv::base {
// Readable failure messages for the calendar values.
void PrintTo(const Date& d, std::ostream* os) {
    *os << formatarData(d);
}
// GoogleTest finds PrintTo through the namespace of the printed type, so these overloads must stay
// in zmv::base.
void PrintTo(const Time& t, std::ostream* os) {
    *os << formatarHora(t) << '.' << t.decimilesimos;
}
void PrintTo(const DateTime& dt, std::ostream* os) {
    *os << formatarDataHora(dt) << '.' << dt.hora.decimilesimos;
}
}  // namespace zmv::base

namespace zmv::schema {
namespace {

using base::Date;
using base::DateTime;
using base::Time;
using db::Value;

// The helper chosen fixes the kind held by the Value, and conferirColuna picks its getter by that
// kind: i(12) is read back with integer, n(12) with number. A column listed with the wrong helper
// is tested through the wrong getter.
Value i(std::int64_t v) {
    return Value{v};
}
Value n(double v) {
    return Value{v};
}
// The std::string is built explicitly, so the Value holds owned text and not a pointer.
Value t(const char* v) {
    return Value{std::string(v)};
}
Value d(int ano, int mes, int dia) {
    return Value{Date{ano, mes, dia}};
}

// Used both to write and to check: nome is the parameter name when binding and the column name
// when reading back.
struct Coluna {
    std::string_view nome;
    Value valor;
};

// One table: how to write a full row, how to write only its key, how to read
// it back, and a value for every column the worksheet reads or writes. The
// values fit the narrower foreign types too (two decimals for prices, four
// for rates, SMALLINT ranges, CHAR lengths).
struct CasoTabela {
    std::string_view tabela;
    std::string_view inserir;
    std::string_view inserirChave;  // the first column of `colunas` only
    std::string_view ler;
    // The key column must come first: ColunasNaoInformadasFicamNulas takes front() as the key and
    // expects each later column to be null. The names must also match the placeholders of
    // `inserir`, since parametros binds them by name.
    std::vector<Coluna> colunas;
};

std::vector<CasoTabela> casosLoja() {
    return {
        {"Produtos",
         carga::kInserirProduto,
         "INSERT INTO Produtos (Codigo) VALUES (:Codigo)",
         "SELECT * FROM Produtos",
         {{"Codigo", i(1000107)},
          {"Codigo_Referencia", i(1000101)},
          {"Nome", t("CÂMARA DE AR 2.75-18")},
          {"Tipo", t("PEÇA")},
          {"Cor", t("AÇO ESCOVADO")},
          {"Cor_id", i(3)},
          {"Classe", t("CÂMARAS")},
          {"Classe_id", i(1016)},
          {"Estoque_Atual", n(12.5)},
          {"Estoque_Maximo", n(40)},
          {"Filo", t("M")},
          {"Origem_Produto", i(1)},
          {"Fabricante", t("VIPAL")},
          {"Fabricante_id", i(17)},
          {"Unidade", t("UN")},
          {"EAN", t("7891234567895")},
          {"Cest", t("0600100")},
          {"NCM", t("40131090")},
          {"Tabela", t("NR")},
          {"cfop_dentro_uf", i(5405)},
          {"cfop_fora_uf", i(6404)},
          {"icms_fuf_cpf", n(18)},
          {"icms_fuf_cnpj", n(12)},
          {"icms_duf_cpf", n(17.5)},
          {"icms_duf_cnpj", n(7.6)},
          {"Vardin1", n(34.90)},
          {"Vardin2", n(35.91)},
          {"Vardin3", n(36.92)},
          {"Vardin4", n(37.93)},
          {"Vardin5", n(38.94)},
          {"Vardin6", n(39.95)},
          {"VardinAnt1", n(32.9)},
          {"VardinAnt2", n(33.9)},
          {"VardinAnt3", n(34.9)},
          {"VardinAnt4", n(35.9)},
          {"Pomarel1", n(36.99)},
          {"Pomarel2", n(37.98)},
          {"Pomarel3", n(38.97)},
          {"Pomarel4", n(39.96)},
          {"Quant1", i(20)},
          {"Quant2", i(21)},
          {"Quant3", i(22)},
          {"Quant4", i(23)},
          {"Embalagem", i(10)},
          {"Obs", t("Garantia de 90 dias — não trocar sem nota")},
          {"ultima_chegada", d(2024, 3, 15)},
          {"Dolar_Entrada", n(5.1234)},
          {"Dolar_Entrada_Calculado", n(5.3)},
          {"Novidades", t("S")},
          {"Custo_Filial", n(21.4567)},
          {"Custo_Saida", n(23.1)},
          {"Despesa", n(17)},
          {"Cat", n(50)},
          {"ipi", n(5)},
          {"pis", n(1.65)},
          {"cofins", n(7.6)},
          {"cst_icms", t("60")},
          {"cst_ipi", t("53")},
          {"cst_pis", t("04")},
          {"cst_cofins", t("06")},
          {"Calc_Auto", t("NAO")},
          {"Site", t("N")},
          {"Preco_Fabrica", n(19.876)},
          {"Desconto", n(1.5)},
          {"Comissao", n(3.25)}}},
        {"Calculo",
         carga::kInserirCalculo,
         "INSERT INTO Calculo (Codigo) VALUES (:Codigo)",
         "SELECT * FROM Calculo",
         {{"Codigo", i(1000107)},
          {"Codigo_Referencia", i(1000101)},
          {"Loja", t("BREVANO")},
          {"Data", d(2024, 5, 20)},
          {"Hora", Value{Time{14, 35, 12, 0}}},
          {"Usuario", t("JOÃO")},
          {"Dt_Entrada", d(2024, 5, 2)},
          {"Nota_Fiscal", n(18.5)},
          {"Pedido", n(18.25)},
          {"IPI", n(5)},
          {"Vlr_IPI", n(0.9125)},
          {"Substituicao", n(35.41)},
          {"Vlr_Financeiro", n(6.4623)},
          {"Pis", n(1.65)},
          {"Vlr_PIS", n(0.3011)},
          {"Cofins", n(7.6)},
          {"Vlr_Cofins", n(1.387)},
          {"Frete", n(3)},
          {"Vlr_Frete", n(0.5475)},
          {"ICM_Entrada", n(12)},
          {"Vlr_ICME", n(2.22)},
          {"Valor_Fabrica", n(26.1718)},
          {"Vlr_Filial", n(27.5)},
          {"CAT", i(100)},
          {"ICM_Saida", n(10)},
          {"Vlr_ICMS", n(1.27)},
          {"IPI_Saida", n(2.5)},
          {"Vlr_IPI_Saida", n(0.8725)},
          {"Pis_Saida", n(1.64)},
          {"Vlr_Pis_Saida", n(0.2748)},
          {"Cofins_Saida", n(7.59)},
          {"Vlr_Cofins_Saida", n(1.2654)},
          {"irpj", n(1.8)},
          {"Vlr_IRPJ", n(0.6282)},
          {"csll", n(1.2)},
          {"Vlr_csll", n(0.4188)},
          {"previdencia", n(2.1)},
          {"Vlr_previdencia", n(0.7329)},
          {"FGTS", n(0.55)},
          {"Vlr_FGTS", n(0.192)},
          {"Despesa", n(16)},
          {"Vlr_Despesa", n(5.933)},
          {"Custo_Saida", n(29.8123)},
          {"Lucro", n(14.58)},
          {"Vlr_AVista", n(34.9)},
          {"Vlr_30dd", n(35.8)},
          {"Vlr_3060dd", n(36.7)},
          {"Vlr_306090dd", n(37.6)},
          {"Vlr_BALCAO1", n(38.5)},
          {"Vlr_BALCAO2", n(39.4)},
          {"Lancado", t("SIM")},
          {"Novo_Calculo", t("S")},
          // Saved outside a batch run: empty text, which must not come back
          // as null.
          {"Calculo_Lote", t("")},
          {"Arquivo", t("ListaCalculo/Lote de março.xlsx")},
          {"ST_Pago", t("S")},
          {"ICMS_Pago", t("N")},
          {"dola_negociado", n(5.12)},
          {"dola_calculado", n(5.3)},
          {"dola_pago", n(5.18)},
          {"dola_recalculado", n(5.25)},
          {"dola_dt_negociado", d(2024, 3, 1)},
          {"dola_dt_calculado", d(2024, 3, 10)},
          {"dola_dt_pago", d(2024, 4, 1)},
          {"dola_dt_recalculado", d(1900, 1, 1)}}},
        {"log_calculo",
         carga::kInserirLogCalculo,
         "INSERT INTO log_calculo (codigo) VALUES (:codigo)",
         "SELECT * FROM log_calculo",
         {{"codigo", i(1000107)},
          {"usuario", t("MARIA")},
          {"data_hora", Value{DateTime{{2024, 5, 20}, {14, 35, 12, 1234}}}}}},
        {"Tabela",
         carga::kInserirTabela,
         "INSERT INTO Tabela (Codigo) VALUES (:Codigo)",
         "SELECT * FROM Tabela",
         {{"Codigo", i(5000107)},
          {"CodRef", i(1000107)},
          {"Promocao", t("50000")},
          {"loja", t("BREVANO")},
          {"Quant1", i(2)},
          {"Quant2", i(6)},
          {"Quant3", i(12)},
          {"Quant4", i(13)},
          {"Valor1", n(31.9)},
          {"Valor2", n(32.91)},
          {"Valor3", n(33.92)},
          {"Valor4", n(34.93)},
          {"classe", t("CÂMARAS")},
          {"nome", t("CÂMARA DE AR 2.75-18")},
          {"filo", t("M")},
          {"titulo", t("CALCULO EM LOTE")}}},
        {"preco_anterior",
         carga::kInserirPrecoAnterior,
         "INSERT INTO preco_anterior (codigo_promocional) VALUES (:codigo_promocional)",
         "SELECT * FROM preco_anterior",
         {{"codigo_promocional", i(5000107)},
          {"produto", i(1000107)},
          {"Data", d(2024, 5, 20)},
          {"tabela", t("50")},
          {"promocao_n", i(7)},
          {"preco1", n(31.9)},
          {"preco2", n(32.9)},
          {"preco3", n(33.9)},
          {"preco4", n(34.9)},
          {"preco5", n(35.9)},
          {"preco6", n(36.9)},
          {"custo_saida", n(22.5)},
          {"custo_filial", n(21.75)},
          {"preco_fabrica", n(19.8765)},
          {"estoque", n(12.5)}}},
        {"N_Promocao",
         carga::kInserirNPromocao,
         "INSERT INTO N_Promocao (produto) VALUES (:produto)",
         "SELECT * FROM N_Promocao",
         {{"produto", i(1000107)},
          {"flag1", i(1)},
          {"flag2", i(12)},
          {"flag3", i(3)},
          {"flag4", i(4)},
          {"flag5", i(5)},
          {"flag6", i(6)},
          {"flag_abc", t("A")}}},
        {"N_Compras",
         carga::kInserirNCompras,
         "INSERT INTO N_Compras (produto) VALUES (:produto)",
         "SELECT * FROM N_Compras",
         {{"produto", i(1000107)},
          {"flag1", t("S")},
          {"flag2", t("N")},
          {"flag3", t("X")},
          {"observacao", t("Comprar só com pedido mínimo")}}},
        {"produtos_preco_minimo",
         carga::kInserirPrecoMinimo,
         "INSERT INTO produtos_preco_minimo (produto) VALUES (:produto)",
         "SELECT * FROM produtos_preco_minimo",
         {{"produto", i(1000107)}, {"valor", n(29.9)}, {"valor2", n(30.5)}}},
        {"pedidos_mestre",
         carga::kInserirPedido,
         "INSERT INTO pedidos_mestre (pedido) VALUES (:pedido)",
         "SELECT * FROM pedidos_mestre",
         {{"pedido", i(4711)}, {"data", d(2024, 5, 19)}, {"tipo_pedido", t("TRANSFERENCIA")}}},
        {"pedidos_produtos",
         carga::kInserirPedidoItem,
         "INSERT INTO pedidos_produtos (cod_pedido) VALUES (:cod_pedido)",
         "SELECT * FROM pedidos_produtos",
         {{"cod_pedido", i(4711)},
          {"codigo", i(5000107)},
          {"codigo_referencia", i(1000107)},
          {"quantidade", n(2.5)},
          {"valor_unitario", n(31.9)},
          {"custo", n(22.5)},
          {"tipo_pagamento", i(1)}}},
        {"entradaresumo",
         carga::kInserirEntradaResumo,
         "INSERT INTO entradaresumo (id) VALUES (:id)",
         "SELECT * FROM entradaresumo",
         {{"id", i(1000107)},
          {"data", d(2024, 5, 2)},
          {"quantidade", n(24)},
          {"estoque_anterior", i(3)}}},
        {"entradas",
         carga::kInserirEntrada,
         "INSERT INTO entradas (id) VALUES (:id)",
         "SELECT * FROM entradas",
         {{"id", i(881)},
          {"codpro", i(1000107)},
          {"data", d(2024, 5, 2)},
          {"quant", n(24)},
          {"obs", t("LANÇAMENTO NF 4512")},
          {"fornecedor", t("DISTRIBUIDORA SUL LTDA")},
          {"cod_fornecedor", i(77)}}},
    };
}

// The 12.9 stored in VALORES_PADRAO and the ID 4 stored in Propriedade are relied on later by the
// support test, which repeats both of them.
std::vector<CasoTabela> casosSuporte() {
    return {
        {"Propriedade",
         carga::kInserirPropriedade,
         "INSERT INTO Propriedade (ID) VALUES (:ID)",
         "SELECT * FROM Propriedade",
         {{"ID", i(4)},
          {"NOME", t("PERMISSAO_CALCULO_PROMOCOES")},
          {"VALOR", t("Promocoes: [12;15;30], JOÃO, MARIA")}}},
        {"VALORES_PADRAO",
         carga::kInserirValorPadrao,
         "INSERT INTO VALORES_PADRAO (VALOR) VALUES (:VALOR)",
         "SELECT * FROM VALORES_PADRAO",
         {{"VALOR", n(12.9)}}},
    };
}

// Joins several lambdas into one object for std::visit, which calls the overload that fits the
// kind held. The using declaration brings all call operators into one scope; without it, operators
// inherited from different bases would be ambiguous.
template <class... Fs>
struct Visitas : Fs... {
    using Fs::operator()...;
};
// Lets Visitas{...} deduce its base types from the lambdas given; C++17 does not do this for an
// aggregate by itself.
template <class... Fs>
Visitas(Fs...) -> Visitas<Fs...>;

// The column read back by the getter of the value's kind.
void conferirColuna(const db::Row& linha, const Coluna& c) {
    // Names the column in each failure reported below, whichever lambda reports it.
    SCOPED_TRACE(std::string("coluna ") + std::string(c.nome));
    // The kind of the expected value decides which getter is tested, not the type of the column in
    // the database. The foreign schema may therefore store a value in another type and still pass,
    // as long as the getter converts it. A new kind in db::Value needs a lambda here.
    std::visit(Visitas{
                   [&](const db::Null&) { EXPECT_TRUE(linha.isNull(c.nome)); },
                   [&](std::int64_t v) { EXPECT_EQ(linha.integer(c.nome), v); },
                   [&](double v) {
                       // Kept in a variable so that a null column is reported before the
                       // dereference. The ASSERT leaves only this lambda, and the next columns are
                       // still checked.
                       const auto lido = linha.number(c.nome);
                       ASSERT_TRUE(lido.has_value());
                       // Compared exactly, without a tolerance: a price of 34.9 must come back as
                       // the same double that the literal gives, also from a column with two
                       // decimals. Values in the case lists must therefore fit the decimals of
                       // their columns.
                       EXPECT_EQ(*lido, v);
                   },
                   [&](const std::string& v) { EXPECT_EQ(linha.text(c.nome), v); },
                   [&](const Date& v) { EXPECT_EQ(linha.date(c.nome), v); },
                   [&](const DateTime& v) { EXPECT_EQ(linha.dateTime(c.nome), v); },
                   [&](const Time& v) { EXPECT_EQ(linha.time(c.nome), v); },
               },
               c.valor);
}

// Binds each column under its own name, the key included, so the full insert statements need
// placeholders named like the columns.
db::Params parametros(const CasoTabela& caso) {
    db::Params p;
    for (const auto& c : caso.colunas) {
        p.set(c.nome, c.valor);
    }
    return p;
}

// Writes the full row of every case and reads each column back by its kind.
void gravarELerTudo(db::Connection& conexao, const std::vector<CasoTabela>& casos) {
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string("tabela ") + std::string(caso.tabela));
        // Only an EXPECT, so a wrong count is reported and the row is still read. An exception
        // from execute ends the whole test.
        EXPECT_EQ(conexao.execute(caso.inserir, parametros(caso)), 1);
        const db::Rows linhas = conexao.query(caso.ler);
        // The query has no WHERE, so the table must have been empty before. Each test meets this
        // by creating its own database. The ASSERT also guards front() below.
        ASSERT_EQ(linhas.size(), 1u);
        for (const auto& c : caso.colunas) {
            conferirColuna(linhas.front(), c);
        }
    }
}

// Pairs a readable name with the function that creates the schema, so one test body can run
// against several schemas.
struct Esquema {
    const char* nome;
    void (*criar)(db::Connection&);
};

// Without this, GoogleTest would print the parameter as raw bytes in its messages.
void PrintTo(const Esquema& e, std::ostream* os) {
    *os << e.nome;
}

// Gives each test a new store database holding the schema of the current parameter. Rows written
// by one test are never seen by another, which the checks on the number of rows depend on.
class EsquemaLojaTest : public ::testing::TestWithParam<Esquema> {
  protected:
    void SetUp() override {
        conexao_ = banco_.connect();
        // Runs on the connection that the tests go on using, so the user of this connection is the
        // one who created the tables.
        GetParam().criar(*conexao_);
    }

    // Declared before the connection on purpose of order: members are destroyed in reverse, so the
    // connection is closed before the database goes away.
    db::testing::TestDatabase banco_{"loja"};
    std::unique_ptr<db::FirebirdConnection> conexao_;
};

TEST_P(EsquemaLojaTest, CadaColunaGuardaEDevolveSeuValorPeloTipo) {
    gravarELerTudo(*conexao_, casosLoja());
}

// Readers turn null into 0, "SIM", "N" and so on, and the demo keeps such
// nulls on purpose: no column may hide them behind a default. Only the keys
// are required; the foreign schema's extra NOT NULL columns bring defaults.
TEST_P(EsquemaLojaTest, ColunasNaoInformadasFicamNulas) {
    // Inserts only the key of each table and then demands null in each other listed column. A
    // default added to one of these columns in either schema makes this fail.
    for (const auto& caso : casosLoja()) {
        SCOPED_TRACE(std::string("tabela ") + std::string(caso.tabela));
        const Coluna& chave = caso.colunas.front();
        conexao_->execute(caso.inserirChave, {{chave.nome, chave.valor}});
        const db::Rows linhas = conexao_->query(caso.ler);
        ASSERT_EQ(linhas.size(), 1u);
        conferirColuna(linhas.front(), chave);
        // Starts at 1 because column 0 is the key just written. Columns that the case list does
        // not name, such as extra ones of the foreign schema, are not looked at.
        for (std::size_t k = 1; k < caso.colunas.size(); ++k) {
            EXPECT_TRUE(linhas.front().isNull(caso.colunas[k].nome)) << caso.colunas[k].nome;
        }
    }
}

// The writers' update-or-insert keys: a second write of the same key replaces
// the row, another key adds one, and a plain insert of a taken key fails.
TEST_P(EsquemaLojaTest, ChavesDoUpdateOrInsert) {
    struct Caso {
        std::string_view tabela;
        std::string_view gravar;
        std::string_view inserirChave;
        std::string_view ler;
        std::string_view chave;
        Value valorChave;  // as the writers bind it
        // The key as the column gives it back, as an integer. It stands apart from valorChave
        // because N_Promocao is written with the text "1000101" and read as the number 1000101.
        std::int64_t chaveLida;
        std::string_view coluna;
        Value antes;
        Value depois;
    };
    // Each entry writes just its key and one more column, enough to tell the replaced value from
    // the first one. MATCHING names the key column, which tells Firebird to update the row with
    // that key or else insert a new one.
    const Caso casos[] = {
        {"Calculo",
         "UPDATE OR INSERT INTO Calculo (Codigo, Lucro) VALUES (:Codigo, :Lucro) "
         "MATCHING (Codigo)",
         "INSERT INTO Calculo (Codigo) VALUES (:Codigo)", "SELECT * FROM Calculo", "Codigo",
         i(1000101), 1000101, "Lucro", n(20), n(33.33)},
        {"Tabela",
         "UPDATE OR INSERT INTO Tabela (Codigo, Promocao, loja) "
         "VALUES (:Codigo, :Promocao, 'BREVANO') MATCHING (Codigo)",
         "INSERT INTO Tabela (Codigo) VALUES (:Codigo)", "SELECT * FROM Tabela", "Codigo",
         i(7000101), 7000101, "Promocao", t("INDICAR"), t("70000")},
        {"preco_anterior",
         "UPDATE OR INSERT INTO preco_anterior (codigo_promocional, preco1) "
         "VALUES (:codigo_promocional, :preco1) MATCHING (codigo_promocional)",
         "INSERT INTO preco_anterior (codigo_promocional) VALUES (:codigo_promocional)",
         "SELECT * FROM preco_anterior", "codigo_promocional", i(5000101), 5000101, "preco1",
         n(10.9), n(12.9)},
        // The flag editors bind the family code as text.
        {"N_Promocao",
         "UPDATE OR INSERT INTO N_Promocao (produto, flag2) VALUES (:produto, :flag2) "
         "MATCHING (produto)",
         "INSERT INTO N_Promocao (produto) VALUES (:produto)", "SELECT * FROM N_Promocao",
         "produto", t("1000101"), 1000101, "flag2", i(12), i(30)},
        {"N_Compras",
         "UPDATE OR INSERT INTO N_Compras (produto, observacao) VALUES (:produto, :observacao) "
         "MATCHING (produto)",
         "INSERT INTO N_Compras (produto) VALUES (:produto)", "SELECT * FROM N_Compras", "produto",
         i(1000101), 1000101, "observacao", t("primeira"), t("revisão")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("tabela ") + std::string(c.tabela));
        // Each write must report one row, whether it ended as an insert or as an update. The
        // parameters are built anew for each call, so nothing carries over from the write before.
        auto gravar = [&](const Value& chave, const Value& valor) {
            db::Params p;
            p.set(c.chave, chave);
            p.set(c.coluna, valor);
            EXPECT_EQ(conexao_->execute(c.gravar, p), 1);
        };
        // For Calculo this writes 1000101 with Lucro 20, overwrites it with 33.33, then adds
        // 1000102 with 20. Two rows must remain, and 1000101 must hold 33.33. Were the second
        // write an insert, it would either fail on the key or leave three rows.
        gravar(c.valorChave, c.antes);
        gravar(c.valorChave, c.depois);
        // The neighbouring key shows that the match is on the key's value and that the first row
        // is left alone.
        gravar(i(c.chaveLida + 1), c.antes);

        const db::Rows linhas = conexao_->query(c.ler);
        ASSERT_EQ(linhas.size(), 2u);
        // The query sets no order, so the row is searched by its key. Without the flag, a result
        // lacking that key would skip the check and pass unnoticed.
        bool achou = false;
        for (const auto& linha : linhas) {
            if (linha.integer(c.chave) == c.chaveLida) {
                achou = true;
                conferirColuna(linha, {c.coluna, c.depois});
            }
        }
        EXPECT_TRUE(achou);
        // The key is bound as an integer here, also for N_Promocao, whose earlier writes bound it
        // as text. The refusal shows that the text had been stored as the same number, and that
        // the table itself guards the key.
        EXPECT_THROW(conexao_->execute(c.inserirChave, {{c.chave, i(c.chaveLida)}}), db::Error);
    }
}

TEST_P(EsquemaLojaTest, ProcedimentoAtualizaAsQuantidadesDoProduto) {
    constexpr std::string_view kInserir =
        "INSERT INTO Produtos (Codigo, Codigo_Referencia, Quant1, Quant2, Quant3, Quant4) "
        "VALUES (:Codigo, :Referencia, 0, 0, 0, 0)";
    // A reference row and a variant of the same family, both starting with quantities of 0. With
    // both present the test can tell a change to one code from a change to the whole family.
    conexao_->execute(kInserir, {{"Codigo", i(1000101)}, {"Referencia", i(1000101)}});
    conexao_->execute(kInserir, {{"Codigo", i(5000101)}, {"Referencia", i(1000101)}});

    // The values differ except for the last two, so arguments passed in the wrong order would show
    // up in the first three columns.
    EXPECT_NO_THROW(conexao_->execute(
        "EXECUTE PROCEDURE produtos_atualiza_quant(:Codigo, :Q1, :Q2, :Q3, :Q4)",
        {{"Codigo", i(5000101)}, {"Q1", i(1)}, {"Q2", i(6)}, {"Q3", i(12)}, {"Q4", i(12)}}));

    // Sorting by Codigo fixes the positions: linhas[0] is the reference 1000101 and linhas[1] the
    // variant 5000101.
    const db::Rows linhas = conexao_->query(
        "SELECT Codigo, Quant1, Quant2, Quant3, Quant4 FROM Produtos ORDER BY Codigo");
    ASSERT_EQ(linhas.size(), 2u);
    // The reference must keep its zeros: the procedure changes the code it is given, not the
    // family that the code belongs to.
    EXPECT_EQ(linhas[0].integer("Quant1"), 0);
    EXPECT_EQ(linhas[0].integer("Quant4"), 0);
    EXPECT_EQ(linhas[1].integer("Codigo"), 5000101);
    EXPECT_EQ(linhas[1].integer("Quant1"), 1);
    EXPECT_EQ(linhas[1].integer("Quant2"), 6);
    EXPECT_EQ(linhas[1].integer("Quant3"), 12);
    EXPECT_EQ(linhas[1].integer("Quant4"), 12);
}

// Firebird checks table privileges for embedded attachments too: a clerk who
// does not own the database must still reach every table and the procedure.
TEST_P(EsquemaLojaTest, UsuarioQueNaoEDonoUsaTabelasEProcedimento) {
    // Elsewhere the test can simply name another user. On a server that user would have to exist
    // first.
    if (banco_.onServer()) {
        GTEST_SKIP() << "on a server the test has only its own user";
    }
    // A second connection under another user name, to the database whose tables SetUp created
    // through conexao_. It can only work if the schema grants the rights.
    db::FirebirdConnection balconista;
    balconista.setCredentials({"BALCONISTA", ""});
    balconista.setConnectionString(banco_.connectionString());
    balconista.connect();

    // Covers inserting and selecting on each store table under the other user. It also leaves
    // product 1000107 in place, which the procedure call below updates.
    gravarELerTudo(balconista, casosLoja());
    EXPECT_NO_THROW(balconista.execute(
        "EXECUTE PROCEDURE produtos_atualiza_quant(:Codigo, :Q1, :Q2, :Q3, :Q4)",
        {{"Codigo", i(1000107)}, {"Q1", i(5)}, {"Q2", i(5)}, {"Q3", i(5)}, {"Q4", i(5)}}));
    // Produtos holds just the one row written above. Its Quant3 was 22, so reading 5 proves that
    // the procedure took effect and did not merely run without an error.
    const auto produto = balconista.queryOne("SELECT Quant3 FROM Produtos");
    ASSERT_TRUE(produto.has_value());
    EXPECT_EQ(produto->integer("Quant3"), 5);
}

// Becomes the last part of the test name, as in .../Nosso. GoogleTest accepts only letters, digits
// and underscores here, and each name must be unique within the suite.
std::string nomeDoEsquema(const ::testing::TestParamInfo<Esquema>& caso) {
    return caso.param.nome;
}

// Runs each EsquemaLojaTest once per schema. Another variant of the store schema needs only one
// more Esquema here to go through all of these tests.
INSTANTIATE_TEST_SUITE_P(Esquemas, EsquemaLojaTest,
                         ::testing::Values(Esquema{"Nosso", criarEsquemaLoja},
                                           Esquema{"Estrangeiro", criarEsquemaLojaEstrangeiro}),
                         nomeDoEsquema);

// Has no members of its own: the single test creates its database and connection in its body.
class EsquemaSuporteTest : public ::testing::TestWithParam<Esquema> {};

TEST_P(EsquemaSuporteTest, TabelasGuardamSeusValoresEAListaAdmiteRepetidos) {
    // Declared before the connection, so it is destroyed after it, as in the store fixture.
    db::testing::TestDatabase banco{"suporte"};
    auto conexao = banco.connect();
    GetParam().criar(*conexao);
    // Leaves 12.9 in VALORES_PADRAO and ID 4 in Propriedade, the starting point for the steps
    // below.
    gravarELerTudo(*conexao, casosSuporte());

    // The standard values are read DISTINCT and in order; the table itself
    // takes a value twice.
    for (const double v : {10.9, 9.9, 12.9}) {
        // Afterwards the table holds 12.9, 10.9, 9.9 and 12.9. The second 12.9 must be accepted,
        // so a unique key on VALOR would make this throw.
        conexao->execute(carga::kInserirValorPadrao, {{"VALOR", n(v)}});
    }
    const db::Rows valores =
        conexao->query("SELECT DISTINCT VALOR FROM VALORES_PADRAO ORDER BY VALOR");
    // Four rows are stored but three values are distinct: 9.9, 10.9 and 12.9. The first and the
    // last are checked below, which also shows the numeric order; sorted as text, 9.9 would come
    // last.
    ASSERT_EQ(valores.size(), 3u);
    EXPECT_EQ(*valores[0].number("VALOR"), 9.9);
    EXPECT_EQ(*valores[2].number("VALOR"), 12.9);

    // ID 4 is already taken by the row from casosSuporte. The name is a different one, so the
    // clash is on the ID alone.
    EXPECT_THROW(conexao->execute(carga::kInserirPropriedade,
                                  {{"ID", i(4)}, {"NOME", t("OUTRA")}, {"VALOR", t("")}}),
                 db::Error);
}

INSTANTIATE_TEST_SUITE_P(Esquemas, EsquemaSuporteTest,
                         ::testing::Values(Esquema{"Nosso", criarEsquemaSuporte},
                                           Esquema{"Estrangeiro", criarEsquemaSuporteEstrangeiro}),
                         nomeDoEsquema);

}  // namespace
}  // namespace zmv::schema

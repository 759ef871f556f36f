// The store database as this system builds it: integers as INTEGER, numbers
// as DOUBLE PRECISION, text as VARCHAR, date-times as TIMESTAMP. Primary keys
// are the keys the update-or-insert writers match on; the indexes serve the
// product load (family by reference code), the footer (sales of a family,
// arrivals of a product) and the last-calculation line.
#include <array>
#include <string_view>

#include "schema/ddl.h"
#include "schema/esquema.h"

namespace zmv::schema {
namespace {

// Order matters, since each statement commits before the next: an index comes after its table, and
// the procedure after Produtos, which its body updates. std::to_array takes the element count from
// the list, so adding a statement needs no number changed. A PRIMARY KEY brings its own unique
// index in Firebird, so no CREATE INDEX repeats the key. log_calculo, pedidos_produtos and
// entradaresumo have no key and accept repeated rows: one code may have many log lines, one order
// many items. In the procedure, the colon names are its own PSQL variables, not parameters bound
// by the client.
constexpr auto kDdlLoja = std::to_array<std::string_view>({
    R"(CREATE TABLE Produtos (
    Codigo INTEGER NOT NULL,
    Codigo_Referencia INTEGER,
    Nome VARCHAR(120),
    Tipo VARCHAR(40),
    Cor VARCHAR(40),
    Cor_id INTEGER,
    Classe VARCHAR(60),
    Classe_id INTEGER,
    Estoque_Atual DOUBLE PRECISION,
    Estoque_Maximo DOUBLE PRECISION,
    Filo VARCHAR(10),
    Origem_Produto INTEGER,
    Fabricante VARCHAR(60),
    Fabricante_id INTEGER,
    Unidade VARCHAR(10),
    EAN VARCHAR(20),
    Cest VARCHAR(10),
    NCM VARCHAR(10),
    Tabela VARCHAR(10),
    cfop_dentro_uf INTEGER,
    cfop_fora_uf INTEGER,
    icms_fuf_cpf DOUBLE PRECISION,
    icms_fuf_cnpj DOUBLE PRECISION,
    icms_duf_cpf DOUBLE PRECISION,
    icms_duf_cnpj DOUBLE PRECISION,
    Vardin1 DOUBLE PRECISION,
    Vardin2 DOUBLE PRECISION,
    Vardin3 DOUBLE PRECISION,
    Vardin4 DOUBLE PRECISION,
    Vardin5 DOUBLE PRECISION,
    Vardin6 DOUBLE PRECISION,
    VardinAnt1 DOUBLE PRECISION,
    VardinAnt2 DOUBLE PRECISION,
    VardinAnt3 DOUBLE PRECISION,
    VardinAnt4 DOUBLE PRECISION,
    Pomarel1 DOUBLE PRECISION,
    Pomarel2 DOUBLE PRECISION,
    Pomarel3 DOUBLE PRECISION,
    Pomarel4 DOUBLE PRECISION,
    Quant1 INTEGER,
    Quant2 INTEGER,
    Quant3 INTEGER,
    Quant4 INTEGER,
    Embalagem INTEGER,
    Obs VARCHAR(500),
    ultima_chegada TIMESTAMP,
    Dolar_Entrada DOUBLE PRECISION,
    Dolar_Entrada_Calculado DOUBLE PRECISION,
    Novidades VARCHAR(10),
    Custo_Filial DOUBLE PRECISION,
    Custo_Saida DOUBLE PRECISION,
    Despesa DOUBLE PRECISION,
    Cat DOUBLE PRECISION,
    ipi DOUBLE PRECISION,
    pis DOUBLE PRECISION,
    cofins DOUBLE PRECISION,
    cst_icms VARCHAR(3),
    cst_ipi VARCHAR(3),
    cst_pis VARCHAR(3),
    cst_cofins VARCHAR(3),
    Calc_Auto VARCHAR(3),
    Site VARCHAR(1),
    Preco_Fabrica DOUBLE PRECISION,
    Desconto DOUBLE PRECISION,
    Comissao DOUBLE PRECISION,
    CONSTRAINT PK_PRODUTOS PRIMARY KEY (Codigo)
))",
    "CREATE INDEX IX_PRODUTOS_REFERENCIA ON Produtos (Codigo_Referencia)",

    R"(CREATE TABLE Calculo (
    Codigo INTEGER NOT NULL,
    Codigo_Referencia INTEGER,
    Loja VARCHAR(20),
    Data TIMESTAMP,
    Hora TIME,
    Usuario VARCHAR(60),
    Dt_Entrada TIMESTAMP,
    Nota_Fiscal DOUBLE PRECISION,
    Pedido DOUBLE PRECISION,
    IPI DOUBLE PRECISION,
    Vlr_IPI DOUBLE PRECISION,
    Substituicao DOUBLE PRECISION,
    Vlr_Financeiro DOUBLE PRECISION,
    Pis DOUBLE PRECISION,
    Vlr_PIS DOUBLE PRECISION,
    Cofins DOUBLE PRECISION,
    Vlr_Cofins DOUBLE PRECISION,
    Frete DOUBLE PRECISION,
    Vlr_Frete DOUBLE PRECISION,
    ICM_Entrada DOUBLE PRECISION,
    Vlr_ICME DOUBLE PRECISION,
    Valor_Fabrica DOUBLE PRECISION,
    Vlr_Filial DOUBLE PRECISION,
    CAT INTEGER,
    ICM_Saida DOUBLE PRECISION,
    Vlr_ICMS DOUBLE PRECISION,
    IPI_Saida DOUBLE PRECISION,
    Vlr_IPI_Saida DOUBLE PRECISION,
    Pis_Saida DOUBLE PRECISION,
    Vlr_Pis_Saida DOUBLE PRECISION,
    Cofins_Saida DOUBLE PRECISION,
    Vlr_Cofins_Saida DOUBLE PRECISION,
    irpj DOUBLE PRECISION,
    Vlr_IRPJ DOUBLE PRECISION,
    csll DOUBLE PRECISION,
    Vlr_csll DOUBLE PRECISION,
    previdencia DOUBLE PRECISION,
    Vlr_previdencia DOUBLE PRECISION,
    FGTS DOUBLE PRECISION,
    Vlr_FGTS DOUBLE PRECISION,
    Despesa DOUBLE PRECISION,
    Vlr_Despesa DOUBLE PRECISION,
    Custo_Saida DOUBLE PRECISION,
    Lucro DOUBLE PRECISION,
    Vlr_AVista DOUBLE PRECISION,
    Vlr_30dd DOUBLE PRECISION,
    Vlr_3060dd DOUBLE PRECISION,
    Vlr_306090dd DOUBLE PRECISION,
    Vlr_BALCAO1 DOUBLE PRECISION,
    Vlr_BALCAO2 DOUBLE PRECISION,
    Lancado VARCHAR(3),
    Novo_Calculo VARCHAR(1),
    Calculo_Lote VARCHAR(1),
    Arquivo VARCHAR(255),
    ST_Pago VARCHAR(1),
    ICMS_Pago VARCHAR(1),
    dola_negociado DOUBLE PRECISION,
    dola_calculado DOUBLE PRECISION,
    dola_pago DOUBLE PRECISION,
    dola_recalculado DOUBLE PRECISION,
    dola_dt_negociado TIMESTAMP,
    dola_dt_calculado TIMESTAMP,
    dola_dt_pago TIMESTAMP,
    dola_dt_recalculado TIMESTAMP,
    CONSTRAINT PK_CALCULO PRIMARY KEY (Codigo)
))",

    R"(CREATE TABLE log_calculo (
    codigo INTEGER NOT NULL,
    usuario VARCHAR(60),
    data_hora TIMESTAMP
))",
    "CREATE INDEX IX_LOG_CALCULO_CODIGO ON log_calculo (codigo, data_hora)",

    R"(CREATE TABLE Tabela (
    Codigo INTEGER NOT NULL,
    CodRef INTEGER,
    Promocao VARCHAR(10),
    loja VARCHAR(20),
    Quant1 INTEGER,
    Quant2 INTEGER,
    Quant3 INTEGER,
    Quant4 INTEGER,
    Valor1 DOUBLE PRECISION,
    Valor2 DOUBLE PRECISION,
    Valor3 DOUBLE PRECISION,
    Valor4 DOUBLE PRECISION,
    classe VARCHAR(60),
    nome VARCHAR(120),
    filo VARCHAR(10),
    titulo VARCHAR(60),
    CONSTRAINT PK_TABELA PRIMARY KEY (Codigo)
))",
    "CREATE INDEX IX_TABELA_CODREF ON Tabela (CodRef)",
    "CREATE INDEX IX_TABELA_PROMOCAO ON Tabela (Promocao)",

    R"(CREATE TABLE preco_anterior (
    codigo_promocional INTEGER NOT NULL,
    produto INTEGER,
    Data DATE,
    tabela VARCHAR(10),
    promocao_n INTEGER,
    preco1 DOUBLE PRECISION,
    preco2 DOUBLE PRECISION,
    preco3 DOUBLE PRECISION,
    preco4 DOUBLE PRECISION,
    preco5 DOUBLE PRECISION,
    preco6 DOUBLE PRECISION,
    custo_saida DOUBLE PRECISION,
    custo_filial DOUBLE PRECISION,
    preco_fabrica DOUBLE PRECISION,
    estoque DOUBLE PRECISION,
    CONSTRAINT PK_PRECO_ANTERIOR PRIMARY KEY (codigo_promocional)
))",

    R"(CREATE TABLE N_Promocao (
    produto INTEGER NOT NULL,
    flag1 INTEGER,
    flag2 INTEGER,
    flag3 INTEGER,
    flag4 INTEGER,
    flag5 INTEGER,
    flag6 INTEGER,
    flag_abc VARCHAR(1),
    CONSTRAINT PK_N_PROMOCAO PRIMARY KEY (produto)
))",

    R"(CREATE TABLE N_Compras (
    produto INTEGER NOT NULL,
    flag1 VARCHAR(10),
    flag2 VARCHAR(10),
    flag3 VARCHAR(10),
    observacao VARCHAR(500),
    CONSTRAINT PK_N_COMPRAS PRIMARY KEY (produto)
))",

    R"(CREATE TABLE produtos_preco_minimo (
    produto INTEGER NOT NULL,
    valor DOUBLE PRECISION,
    valor2 DOUBLE PRECISION,
    CONSTRAINT PK_PRODUTOS_PRECO_MINIMO PRIMARY KEY (produto)
))",

    R"(CREATE TABLE pedidos_mestre (
    pedido INTEGER NOT NULL,
    data DATE,
    tipo_pedido VARCHAR(20),
    CONSTRAINT PK_PEDIDOS_MESTRE PRIMARY KEY (pedido)
))",
    "CREATE INDEX IX_PEDIDOS_MESTRE_DATA ON pedidos_mestre (data)",

    R"(CREATE TABLE pedidos_produtos (
    cod_pedido INTEGER NOT NULL,
    codigo INTEGER,
    codigo_referencia INTEGER,
    quantidade DOUBLE PRECISION,
    valor_unitario DOUBLE PRECISION,
    custo DOUBLE PRECISION,
    tipo_pagamento INTEGER
))",
    "CREATE INDEX IX_PEDIDOS_PRODUTOS_PEDIDO ON pedidos_produtos (cod_pedido)",
    "CREATE INDEX IX_PEDIDOS_PRODUTOS_CODIGO ON pedidos_produtos (codigo)",
    "CREATE INDEX IX_PEDIDOS_PRODUTOS_REFERENCIA ON pedidos_produtos (codigo_referencia)",

    R"(CREATE TABLE entradaresumo (
    id INTEGER NOT NULL,
    data DATE,
    quantidade DOUBLE PRECISION,
    estoque_anterior INTEGER
))",
    "CREATE INDEX IX_ENTRADARESUMO_ID ON entradaresumo (id, data)",

    R"(CREATE TABLE entradas (
    id INTEGER NOT NULL,
    codpro INTEGER,
    data DATE,
    quant DOUBLE PRECISION,
    obs VARCHAR(100),
    fornecedor VARCHAR(100),
    cod_fornecedor INTEGER,
    CONSTRAINT PK_ENTRADAS PRIMARY KEY (id)
))",
    "CREATE INDEX IX_ENTRADAS_CODPRO ON entradas (codpro, data)",

    R"(CREATE PROCEDURE produtos_atualiza_quant (
    p_codigo INTEGER,
    p_quant1 INTEGER,
    p_quant2 INTEGER,
    p_quant3 INTEGER,
    p_quant4 INTEGER)
AS
BEGIN
    UPDATE Produtos
       SET Quant1 = :p_quant1,
           Quant2 = :p_quant2,
           Quant3 = :p_quant3,
           Quant4 = :p_quant4
     WHERE Codigo = :p_codigo;
END)",
});

}  // namespace

// The tables come first and the grants after them, in two runs of executarDdl over one connection.
// Nothing is undone when a statement fails: the exception leaves, the statements before it stay
// committed and the later ones never run. If the index on Tabela (CodRef) failed, for instance,
// Produtos, Calculo, log_calculo and Tabela would remain, without grants. Calling again on that
// database would then stop at the first statement, because Produtos already exists; a new attempt
// needs an empty database.
void criarEsquemaLoja(db::Connection& conexao) {
    // The keys set here decide what the writers in gravacao.cpp and flags.cpp do. Calculo, Tabela
    // and preco_anterior hold one row per product code, N_Promocao and N_Compras one per produto,
    // so UPDATE OR INSERT with MATCHING on that column finds at most one row to replace.
    // Codigo_Referencia is indexed but not unique: several products can share it, and a statement
    // filtering on it may touch many rows. The two-column indexes put the code first and the date
    // second, which suits a search for one code by date. A column omitted on insert is NULL, since
    // no column has a default.
    detail::executarDdl(conexao, kDdlLoja);
    // GRANT fails on a table or procedure that does not exist, so this list can run only once all
    // of kDdlLoja has. A table added there needs its own line in kPermissoesLoja, or ordinary
    // users other than its owner get a privilege error. The grant of SELECT and UPDATE goes to the
    // procedure itself: a caller of produtos_atualiza_quant needs only EXECUTE, and the
    // procedure's own rights cover its WHERE on Codigo and its write of Quant1 to Quant4.
    detail::executarDdl(conexao, detail::kPermissoesLoja);
}

}  // namespace zmv::schema

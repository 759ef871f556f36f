#pragma once
// Statements that fill the tables of a store or support database row by row,
// every column of the table bound by a parameter of the column's own name
// (":Codigo" for Codigo). The demo data builder and the schema tests use them.
#include <string_view>

namespace zmv::schema::carga {

// One product row, every column.
inline constexpr std::string_view kInserirProduto = R"(INSERT INTO Produtos (
    Codigo, Codigo_Referencia, Nome, Tipo, Cor, Cor_id, Classe, Classe_id, Estoque_Atual,
    Estoque_Maximo, Filo, Origem_Produto, Fabricante, Fabricante_id, Unidade, EAN, Cest,
    NCM, Tabela, cfop_dentro_uf, cfop_fora_uf, icms_fuf_cpf, icms_fuf_cnpj, icms_duf_cpf,
    icms_duf_cnpj, Vardin1, Vardin2, Vardin3, Vardin4, Vardin5, Vardin6, VardinAnt1,
    VardinAnt2, VardinAnt3, VardinAnt4, Pomarel1, Pomarel2, Pomarel3, Pomarel4, Quant1,
    Quant2, Quant3, Quant4, Embalagem, Obs, ultima_chegada, Dolar_Entrada,
    Dolar_Entrada_Calculado, Novidades, Custo_Filial, Custo_Saida, Despesa, Cat, ipi, pis,
    cofins, cst_icms, cst_ipi, cst_pis, cst_cofins, Calc_Auto, Site, Preco_Fabrica,
    Desconto, Comissao)
VALUES (
    :Codigo, :Codigo_Referencia, :Nome, :Tipo, :Cor, :Cor_id, :Classe, :Classe_id,
    :Estoque_Atual, :Estoque_Maximo, :Filo, :Origem_Produto, :Fabricante, :Fabricante_id,
    :Unidade, :EAN, :Cest, :NCM, :Tabela, :cfop_dentro_uf, :cfop_fora_uf, :icms_fuf_cpf,
    :icms_fuf_cnpj, :icms_duf_cpf, :icms_duf_cnpj, :Vardin1, :Vardin2, :Vardin3, :Vardin4,
    :Vardin5, :Vardin6, :VardinAnt1, :VardinAnt2, :VardinAnt3, :VardinAnt4, :Pomarel1,
    :Pomarel2, :Pomarel3, :Pomarel4, :Quant1, :Quant2, :Quant3, :Quant4, :Embalagem, :Obs,
    :ultima_chegada, :Dolar_Entrada, :Dolar_Entrada_Calculado, :Novidades, :Custo_Filial,
    :Custo_Saida, :Despesa, :Cat, :ipi, :pis, :cofins, :cst_icms, :cst_ipi, :cst_pis,
    :cst_cofins, :Calc_Auto, :Site, :Preco_Fabrica, :Desconto, :Comissao))";

// The last calculation of a product code.
inline constexpr std::string_view kInserirCalculo = R"(INSERT INTO Calculo (
    Codigo, Codigo_Referencia, Loja, Data, Hora, Usuario, Dt_Entrada, Nota_Fiscal, Pedido,
    IPI, Vlr_IPI, Substituicao, Vlr_Financeiro, Pis, Vlr_PIS, Cofins, Vlr_Cofins, Frete,
    Vlr_Frete, ICM_Entrada, Vlr_ICME, Valor_Fabrica, Vlr_Filial, CAT, ICM_Saida, Vlr_ICMS,
    IPI_Saida, Vlr_IPI_Saida, Pis_Saida, Vlr_Pis_Saida, Cofins_Saida, Vlr_Cofins_Saida,
    irpj, Vlr_IRPJ, csll, Vlr_csll, previdencia, Vlr_previdencia, FGTS, Vlr_FGTS, Despesa,
    Vlr_Despesa, Custo_Saida, Lucro, Vlr_AVista, Vlr_30dd, Vlr_3060dd, Vlr_306090dd,
    Vlr_BALCAO1, Vlr_BALCAO2, Lancado, Novo_Calculo, Calculo_Lote, Arquivo, ST_Pago,
    ICMS_Pago, dola_negociado, dola_calculado, dola_pago, dola_recalculado,
    dola_dt_negociado, dola_dt_calculado, dola_dt_pago, dola_dt_recalculado)
VALUES (
    :Codigo, :Codigo_Referencia, :Loja, :Data, :Hora, :Usuario, :Dt_Entrada, :Nota_Fiscal,
    :Pedido, :IPI, :Vlr_IPI, :Substituicao, :Vlr_Financeiro, :Pis, :Vlr_PIS, :Cofins,
    :Vlr_Cofins, :Frete, :Vlr_Frete, :ICM_Entrada, :Vlr_ICME, :Valor_Fabrica, :Vlr_Filial,
    :CAT, :ICM_Saida, :Vlr_ICMS, :IPI_Saida, :Vlr_IPI_Saida, :Pis_Saida, :Vlr_Pis_Saida,
    :Cofins_Saida, :Vlr_Cofins_Saida, :irpj, :Vlr_IRPJ, :csll, :Vlr_csll, :previdencia,
    :Vlr_previdencia, :FGTS, :Vlr_FGTS, :Despesa, :Vlr_Despesa, :Custo_Saida, :Lucro,
    :Vlr_AVista, :Vlr_30dd, :Vlr_3060dd, :Vlr_306090dd, :Vlr_BALCAO1, :Vlr_BALCAO2,
    :Lancado, :Novo_Calculo, :Calculo_Lote, :Arquivo, :ST_Pago, :ICMS_Pago,
    :dola_negociado, :dola_calculado, :dola_pago, :dola_recalculado, :dola_dt_negociado,
    :dola_dt_calculado, :dola_dt_pago, :dola_dt_recalculado))";

// One line of calculation history.
inline constexpr std::string_view kInserirLogCalculo = R"(INSERT INTO log_calculo (
    codigo, usuario, data_hora)
VALUES (
    :codigo, :usuario, :data_hora))";

// A promotion-table row.
inline constexpr std::string_view kInserirTabela = R"(INSERT INTO Tabela (
    Codigo, CodRef, Promocao, loja, Quant1, Quant2, Quant3, Quant4, Valor1, Valor2, Valor3,
    Valor4, classe, nome, filo, titulo)
VALUES (
    :Codigo, :CodRef, :Promocao, :loja, :Quant1, :Quant2, :Quant3, :Quant4, :Valor1,
    :Valor2, :Valor3, :Valor4, :classe, :nome, :filo, :titulo))";

// Prices of a code before its last calculation.
inline constexpr std::string_view kInserirPrecoAnterior = R"(INSERT INTO preco_anterior (
    codigo_promocional, produto, Data, tabela, promocao_n, preco1, preco2, preco3, preco4,
    preco5, preco6, custo_saida, custo_filial, preco_fabrica, estoque)
VALUES (
    :codigo_promocional, :produto, :Data, :tabela, :promocao_n, :preco1, :preco2, :preco3,
    :preco4, :preco5, :preco6, :custo_saida, :custo_filial, :preco_fabrica, :estoque))";

// Promotion flags of a family.
inline constexpr std::string_view kInserirNPromocao = R"(INSERT INTO N_Promocao (
    produto, flag1, flag2, flag3, flag4, flag5, flag6, flag_abc)
VALUES (
    :produto, :flag1, :flag2, :flag3, :flag4, :flag5, :flag6, :flag_abc))";

// Purchase flags of a family.
inline constexpr std::string_view kInserirNCompras = R"(INSERT INTO N_Compras (
    produto, flag1, flag2, flag3, observacao)
VALUES (
    :produto, :flag1, :flag2, :flag3, :observacao))";

// Minimum prices of a family.
inline constexpr std::string_view kInserirPrecoMinimo = R"(INSERT INTO produtos_preco_minimo (
    produto, valor, valor2)
VALUES (
    :produto, :valor, :valor2))";

// A sales order.
inline constexpr std::string_view kInserirPedido = R"(INSERT INTO pedidos_mestre (
    pedido, data, tipo_pedido)
VALUES (
    :pedido, :data, :tipo_pedido))";

// One item of a sales order.
inline constexpr std::string_view kInserirPedidoItem = R"(INSERT INTO pedidos_produtos (
    cod_pedido, codigo, codigo_referencia, quantidade, valor_unitario, custo, tipo_pagamento)
VALUES (
    :cod_pedido, :codigo, :codigo_referencia, :quantidade, :valor_unitario, :custo,
    :tipo_pagamento))";

// Summary of one arrival of goods.
inline constexpr std::string_view kInserirEntradaResumo = R"(INSERT INTO entradaresumo (
    id, data, quantidade, estoque_anterior)
VALUES (
    :id, :data, :quantidade, :estoque_anterior))";

// One stock entry (purchase, count, assembly).
inline constexpr std::string_view kInserirEntrada = R"(INSERT INTO entradas (
    id, codpro, data, quant, obs, fornecedor, cod_fornecedor)
VALUES (
    :id, :codpro, :data, :quant, :obs, :fornecedor, :cod_fornecedor))";

// A named setting of the support database.
inline constexpr std::string_view kInserirPropriedade = R"(INSERT INTO Propriedade (
    ID, NOME, VALOR)
VALUES (
    :ID, :NOME, :VALOR))";

// One standard price value.
inline constexpr std::string_view kInserirValorPadrao = R"(INSERT INTO VALORES_PADRAO (
    VALOR)
VALUES (
    :VALOR))";

}  // namespace zmv::schema::carga

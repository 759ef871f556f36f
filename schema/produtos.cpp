/*
 * Answers product lookups with fixed SELECT texts; it writes nothing, keeps no state and takes no
 * transaction. Each function binds one code and hands back the row or rows found, or a yes or no
 * for the promotion test. Some take a product's own code, while the two family lists take the
 * reference code. A caller holding only a variant's code can get the reference from
 * Codigo_Referencia of the combined product row and then ask for the lists.
 */
#include "schema/produtos.h"

#include <string_view>

namespace zmv::schema::produtos {
namespace {

// NULLS LAST keeps an entry without data_hora from passing as the newest while a dated one exists.
// Entries with the same data_hora have no further order, so either may be returned.
constexpr std::string_view kUltimoLogCalculo = R"(SELECT FIRST 1 usuario, data_hora
  FROM log_calculo
 WHERE codigo = :Codigo
 ORDER BY data_hora DESC NULLS LAST)";

// The prices come from Produtos and Lucro from Calculo, so an empty result does not tell the
// caller which of the two rows is missing.
constexpr std::string_view kPrecosComLucro = R"(SELECT p.Vardin1, p.Vardin2, p.Vardin3,
       p.Vardin4, p.Vardin5, p.Vardin6, c.Lucro
  FROM Produtos p
  JOIN Calculo c ON c.Codigo = p.Codigo
 WHERE p.Codigo = :Codigo)";

// The variant joins order their codes descending, so the first row carries
// the highest code of each range.
constexpr std::string_view kProdutoComFamilia = R"(SELECT
       p.Codigo, p.Codigo_Referencia, p.Nome, p.Tipo, p.Cor, p.Cor_id, p.Classe,
       p.Classe_id, p.Estoque_Atual, p.Estoque_Maximo, p.Filo, p.Origem_Produto,
       p.Fabricante, p.Fabricante_id, p.Unidade, p.EAN, p.Cest, p.NCM, p.Tabela,
       p.cfop_dentro_uf, p.cfop_fora_uf, p.icms_fuf_cpf, p.icms_fuf_cnpj,
       p.icms_duf_cpf, p.icms_duf_cnpj,
       p.Vardin1, p.Vardin2, p.Vardin3, p.Vardin4, p.Vardin5, p.Vardin6,
       p.Pomarel1, p.Pomarel2, p.Pomarel3, p.Pomarel4,
       p.Quant1, p.Quant2, p.Quant3, p.Quant4, p.Embalagem, p.Obs, p.ultima_chegada,
       p.Dolar_Entrada, p.Dolar_Entrada_Calculado, p.Novidades, p.Custo_Filial,
       p.Custo_Saida, p.Despesa, p.Cat, p.ipi, p.pis, p.cofins,
       p.cst_icms, p.cst_ipi, p.cst_pis, p.cst_cofins, p.Calc_Auto, p.Site,
       r.Nome AS Ref_Nome, r.Fabricante AS Ref_Fabricante, r.Classe AS Ref_Classe,
       r.Classe_id AS Ref_Classe_id, r.Filo AS Ref_Filo,
       r.Origem_Produto AS Ref_Origem_Produto, r.cst_icms AS Ref_Cst_Icms,
       r.cst_pis AS Ref_Cst_Pis, r.ipi AS Ref_Ipi, r.pis AS PIS_Saida,
       r.cofins AS Cofins_Saida, r.Quant1 AS Ref_Quant1,
       r.Estoque_Atual AS Ref_Estoque_Atual, r.Embalagem AS Ref_Embalagem,
       r.Cor AS Ref_Cor, r.Tipo AS Ref_Tipo,
       c.dola_negociado, c.dola_calculado, c.dola_pago, c.dola_recalculado,
       c.dola_dt_negociado, c.dola_dt_calculado, c.dola_dt_pago, c.dola_dt_recalculado,
       n.flag1, n.flag2, n.flag3, n.flag4, n.flag5, n.flag6, n.flag_abc,
       m.valor AS Minimo_Valor, m.valor2 AS Minimo_Valor2,
       v5.Codigo AS Cod50, v6.Codigo AS Cod60, v7.Codigo AS Cod70,
       v8.Codigo AS Cod80, v9.Codigo AS Cod90
  FROM Produtos p
  JOIN Produtos r ON r.Codigo = p.Codigo_Referencia
  LEFT JOIN Calculo c ON c.Codigo = p.Codigo
  LEFT JOIN N_Promocao n ON n.produto = p.Codigo_Referencia
  LEFT JOIN produtos_preco_minimo m ON m.produto = p.Codigo_Referencia
  LEFT JOIN Produtos v5 ON v5.Codigo_Referencia = p.Codigo_Referencia
        AND v5.Codigo BETWEEN 5000000 AND 5999999
  LEFT JOIN Produtos v6 ON v6.Codigo_Referencia = p.Codigo_Referencia
        AND v6.Codigo BETWEEN 6000000 AND 6999999
  LEFT JOIN Produtos v7 ON v7.Codigo_Referencia = p.Codigo_Referencia
        AND v7.Codigo BETWEEN 7000000 AND 7999999
  LEFT JOIN Produtos v8 ON v8.Codigo_Referencia = p.Codigo_Referencia
        AND v8.Codigo BETWEEN 8000000 AND 8999999
  LEFT JOIN Produtos v9 ON v9.Codigo_Referencia = p.Codigo_Referencia
        AND v9.Codigo BETWEEN 9000000 AND 9999999
 WHERE p.Codigo = :Codigo
 ORDER BY v5.Codigo DESC, v6.Codigo DESC, v7.Codigo DESC, v8.Codigo DESC, v9.Codigo DESC)";

// Names a subset of the Calculo columns: Despesa, Custo_Saida and the stored sale prices are not
// among them. A reader that needs another column must have it added here; registroCalculo in
// gravacao.h is the read for the whole row.
constexpr std::string_view kCalculo = R"(SELECT
       Codigo, Nota_Fiscal, Pedido, IPI, Vlr_IPI, Substituicao, Vlr_Financeiro,
       Pis, Vlr_PIS, Cofins, Vlr_Cofins, Frete, Vlr_Frete, ICM_Entrada, Vlr_ICME,
       Valor_Fabrica, Vlr_Filial, CAT, ICM_Saida, Vlr_ICMS, IPI_Saida, Vlr_IPI_Saida,
       Pis_Saida, Vlr_Pis_Saida, Cofins_Saida, Vlr_Cofins_Saida, Vlr_FGTS, Lucro,
       Novo_Calculo, Calculo_Lote, ST_Pago, ICMS_Pago,
       dola_negociado, dola_calculado, dola_pago, dola_recalculado,
       dola_dt_negociado, dola_dt_calculado, dola_dt_pago, dola_dt_recalculado
  FROM Calculo
 WHERE Codigo = :Codigo)";

// The placeholder is called Codigo but is compared with Codigo_Referencia, which lets doCodigo
// serve this statement too. The reference row itself is listed only when it refers to its own
// code.
constexpr std::string_view kFamilia = R"(SELECT Codigo, Vardin1, Vardin2, Vardin3, Vardin4,
       Quant1, Quant2, Quant3, Quant4, Estoque_Atual
  FROM Produtos
 WHERE Codigo_Referencia = :Codigo
 ORDER BY Codigo)";

// Rows under other Promocao values, such as "NULO", do not count. These labels have five digits,
// unlike the two-digit ones kept in Produtos.Tabela.
constexpr std::string_view kVarianteEmTabela = R"(SELECT COUNT(*) AS Quantas
  FROM Tabela
 WHERE Codigo = :Codigo
   AND Promocao IN ('50000', '60000', '70000', '80000', '90000'))";

// Fits only statements whose single placeholder is :Codigo; one that uses another name, such as
// :CodRef, needs its own binding.
db::Params doCodigo(std::int64_t codigo) {
    db::Params p;
    p.setInt("Codigo", codigo);
    return p;
}

// In code order, as the family read: where a family has two variants in one
// table the last row of the range, the highest code, is the one shown.
constexpr std::string_view kPrecosFora = R"(SELECT Codigo, Codigo_Referencia AS CodRef,
    Pomarel1 AS Preco1, Pomarel2 AS Preco2, Pomarel3 AS Preco3, Pomarel4 AS Preco4
FROM Produtos
WHERE Codigo_Referencia = :CodRef
ORDER BY Codigo)";

// The aliases match those of kPrecosFora, so a caller reads Preco1 to Preco4 without knowing which
// price set was chosen. A column added to one statement must be added to the other.
constexpr std::string_view kPrecosDentro = R"(SELECT Codigo, Codigo_Referencia AS CodRef,
    Vardin1 AS Preco1, Vardin2 AS Preco2, Vardin3 AS Preco3, Vardin4 AS Preco4
FROM Produtos
WHERE Codigo_Referencia = :CodRef
ORDER BY Codigo)";

}  // namespace

std::optional<db::Row> ultimoLogCalculo(db::Connection& conexao, std::int64_t codigo) {
    return conexao.queryOne(kUltimoLogCalculo, doCodigo(codigo));
}

std::optional<db::Row> precosComLucro(db::Connection& conexao, std::int64_t codigo) {
    return conexao.queryOne(kPrecosComLucro, doCodigo(codigo));
}

// The five variant joins are independent, so they multiply: two codes in the 5000000 range and
// three in the 6000000 range make six rows. Sorting each range downwards puts the highest code of
// every range together in the first row; with 5000123 and 5000456, Cod50 is 5000456. A range
// without a variant leaves its column null.
std::optional<db::Row> produtoComFamilia(db::Connection& conexao, std::int64_t codigo) {
    return conexao.queryOne(kProdutoComFamilia, doCodigo(codigo));
}

std::optional<db::Row> calculo(db::Connection& conexao, std::int64_t codigo) {
    return conexao.queryOne(kCalculo, doCodigo(codigo));
}

db::Rows familia(db::Connection& conexao, std::int64_t codigoReferencia) {
    return conexao.query(kFamilia, doCodigo(codigoReferencia));
}

bool varianteEmTabela(db::Connection& conexao, std::int64_t codigo) {
    const auto linha = conexao.queryOne(kVarianteEmTabela, doCodigo(codigo));
    // COUNT returns a row even when nothing matches, so the usual "no" is a zero, not a missing
    // row. A missing row or a null count is also read as false.
    return linha && linha->integer("Quantas").value_or(0) > 0;
}

// Expects the reference code, unlike the function of the same name in lote, which accepts any
// member of the family. The flag only chooses the price columns; the rows and their order are the
// same either way.
db::Rows precosDaFamilia(db::Connection& conexao, std::int64_t codigoReferencia,
                         bool foraDoEstado) {
    return conexao.query(foraDoEstado ? kPrecosFora : kPrecosDentro,
                         {{"CodRef", codigoReferencia}});
}

}  // namespace zmv::schema::produtos

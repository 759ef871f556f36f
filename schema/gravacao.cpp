/*
 * Writes the outcome of a price calculation to a store database: the product row, its Calculo
 * record, its previous prices and its promotion-table line. The functions bind named parameters to
 * a constant statement and run it; those taking a db::Transaction pass it on, so a caller can
 * group several writes. The parameter names are the link between the binding code and the SQL, so
 * both must change together. The previous prices are read from Produtos, so precosParaHistorico
 * has to run before atualizarProduto replaces them.
 */
#include "schema/gravacao.h"

#include <string_view>

namespace zmv::schema::gravacao {
namespace {

// Stored in the loja column of both Calculo and Tabela, which is VARCHAR(20) in criarEsquemaLoja.
constexpr std::string_view kLoja = "BREVANO";

// Desconto is a literal 0, so saving prices always clears a product's discount. An UPDATE by key
// changes one row at most and does nothing for an unknown code.
constexpr std::string_view kAtualizarProduto = R"(UPDATE Produtos SET
       Vardin1 = :Vardin1, Vardin2 = :Vardin2, Vardin3 = :Vardin3,
       Vardin4 = :Vardin4, Vardin5 = :Vardin5, Vardin6 = :Vardin6,
       Pomarel1 = :Pomarel1, Pomarel2 = :Pomarel2, Pomarel3 = :Pomarel3, Pomarel4 = :Pomarel4,
       VardinAnt1 = :VardinAnt1, VardinAnt2 = :VardinAnt2,
       VardinAnt3 = :VardinAnt3, VardinAnt4 = :VardinAnt4,
       Cat = :Cat, Custo_Filial = :Custo_Filial, Custo_Saida = :Custo_Saida,
       Despesa = :Despesa, Preco_Fabrica = :Preco_Fabrica, Desconto = 0,
       Quant1 = :Quant1, Quant2 = :Quant2, Quant3 = :Quant3, Quant4 = :Quant4,
       Comissao = :Comissao, Dolar_Entrada = :Dolar_Entrada,
       Dolar_Entrada_Calculado = :Dolar_Entrada_Calculado
 WHERE Codigo = :Codigo)";

// Calculo keeps a single record per code: a second calculation replaces the first in every listed
// column, NULLs included, so an absent Dt_Entrada clears the stored date. The column list and the
// VALUES list pair up by position; a column inserted in one must take the same place in the other.
constexpr std::string_view kGravarRegistroCalculo = R"(UPDATE OR INSERT INTO Calculo (
       Codigo, Codigo_Referencia, Loja, Data, Hora, Usuario, Dt_Entrada,
       Nota_Fiscal, Pedido, IPI, Vlr_IPI, Frete, Vlr_Frete, ICM_Entrada, Vlr_ICME,
       CAT, ICM_Saida, Vlr_ICMS, Despesa, Vlr_Despesa, Custo_Saida, Lucro,
       Vlr_AVista, Vlr_30dd, Vlr_3060dd, Vlr_306090dd, Vlr_BALCAO1, Vlr_BALCAO2,
       Lancado, Substituicao, Vlr_Financeiro, Valor_Fabrica, Vlr_Filial,
       IPI_Saida, Vlr_IPI_Saida,
       dola_negociado, dola_calculado, dola_pago, dola_recalculado,
       dola_dt_negociado, dola_dt_calculado, dola_dt_pago, dola_dt_recalculado,
       Novo_Calculo, Calculo_Lote, Arquivo, irpj, Vlr_IRPJ, csll, Vlr_csll,
       previdencia, Vlr_previdencia, Pis, Vlr_PIS, Pis_Saida, Vlr_Pis_Saida,
       Cofins, Vlr_Cofins, Cofins_Saida, Vlr_Cofins_Saida, FGTS, Vlr_FGTS,
       ST_Pago, ICMS_Pago)
VALUES (
       :Codigo, :Codigo_Referencia, :Loja, :Data, :Hora, :Usuario, :Dt_Entrada,
       :Nota_Fiscal, :Pedido, :IPI, :Vlr_IPI, :Frete, :Vlr_Frete, :ICM_Entrada, :Vlr_ICME,
       :CAT, :ICM_Saida, :Vlr_ICMS, :Despesa, :Vlr_Despesa, :Custo_Saida, :Lucro,
       :Vlr_AVista, :Vlr_30dd, :Vlr_3060dd, :Vlr_306090dd, :Vlr_BALCAO1, :Vlr_BALCAO2,
       :Lancado, :Substituicao, :Vlr_Financeiro, :Valor_Fabrica, :Vlr_Filial,
       :IPI_Saida, :Vlr_IPI_Saida,
       :dola_negociado, :dola_calculado, :dola_pago, :dola_recalculado,
       :dola_dt_negociado, :dola_dt_calculado, :dola_dt_pago, :dola_dt_recalculado,
       :Novo_Calculo, :Calculo_Lote, :Arquivo, :irpj, :Vlr_IRPJ, :csll, :Vlr_csll,
       :previdencia, :Vlr_previdencia, :Pis, :Vlr_PIS, :Pis_Saida, :Vlr_Pis_Saida,
       :Cofins, :Vlr_Cofins, :Cofins_Saida, :Vlr_Cofins_Saida, :FGTS, :Vlr_FGTS,
       :ST_Pago, :ICMS_Pago)
MATCHING (Codigo))";

// The star returns whatever columns the table has, in its own order, so callers should read them
// by name.
constexpr std::string_view kRegistroCalculo = "SELECT * FROM Calculo WHERE Codigo = :Codigo";

// The parameter is called Codigo but is compared with Codigo_Referencia, so the whole family
// changes.
constexpr std::string_view kAtualizarCat =
    "UPDATE Produtos SET Cat = :Cat WHERE Codigo_Referencia = :Codigo";
constexpr std::string_view kAtualizarOrigem =
    "UPDATE Produtos SET Origem_Produto = :Origem WHERE Codigo_Referencia = :Codigo";

constexpr std::string_view kPrecosDoCodigo = R"(SELECT codigo_referencia, codigo, tabela,
       Vardin1, Vardin2, Vardin3, Vardin4, Vardin5, Vardin6,
       estoque_atual, custo_saida, custo_filial, preco_fabrica
  FROM Produtos
 WHERE codigo = :Codigo
 ORDER BY codigo)";
constexpr std::string_view kPrecosDaFamilia = R"(SELECT codigo_referencia, codigo, tabela,
       Vardin1, Vardin2, Vardin3, Vardin4, Vardin5, Vardin6,
       estoque_atual, custo_saida, custo_filial, preco_fabrica
  FROM Produtos
 WHERE codigo_referencia = :Codigo
 ORDER BY codigo)";

// promocao_n is fixed at 0. Matching on codigo_promocional keeps one row per product, so each save
// overwrites the prices saved before.
constexpr std::string_view kSalvarPrecoAnterior = R"(UPDATE OR INSERT INTO preco_anterior (
       Data, produto, codigo_promocional, tabela, promocao_n,
       preco1, preco2, preco3, preco4, preco5, preco6,
       custo_saida, custo_filial, preco_fabrica, estoque)
VALUES (:Data, :produto, :codigo_promocional, :tabela, 0,
       :preco1, :preco2, :preco3, :preco4, :preco5, :preco6,
       :custo_saida, :custo_filial, :preco_fabrica, :estoque)
MATCHING (codigo_promocional))";

constexpr std::string_view kMarcarStPago =
    "UPDATE Calculo SET ST_Pago = :Pago WHERE Codigo = :Codigo";
constexpr std::string_view kMarcarIcmsPago =
    "UPDATE Calculo SET ICMS_Pago = :Pago WHERE Codigo = :Codigo";

// NULO is a text value here, not SQL NULL: IN does not match a row whose Promocao is NULL, so such
// a row stays.
constexpr std::string_view kPurgarTabela = "DELETE FROM Tabela WHERE Promocao IN ('90000', 'NULO')";
constexpr std::string_view kPurgarTabelaMantendo90000 =
    "DELETE FROM Tabela WHERE Promocao IN ('NULO')";

// titulo is not listed, so an update keeps it and an insert leaves it NULL unless the column has a
// default.
constexpr std::string_view kPublicarLinhaTabela = R"(UPDATE OR INSERT INTO Tabela (
       Promocao, loja, Valor1, Valor2, Valor3, Valor4, Quant1, Quant2, Quant3, Quant4,
       Codigo, classe, nome, filo, CodRef)
VALUES (:Promocao, :loja, :Valor1, :Valor2, :Valor3, :Valor4,
       :Quant1, :Quant2, :Quant3, :Quant4, :Codigo, :classe, :nome, :filo, :CodRef)
MATCHING (Codigo))";

db::Value data(const std::optional<base::Date>& d) {
    return d ? db::Value{*d} : db::Value{db::Null{}};
}

}  // namespace

// Replaces prices, costs and quantities of one code. Cat is bound as an integer here, whereas
// atualizarCat binds a double for the whole family.
void atualizarProduto(db::Connection& conexao, const PrecosDoProduto& p, db::Transaction* tx) {
    db::Params ps;
    static constexpr std::array<std::string_view, 6> kVardin = {"Vardin1", "Vardin2", "Vardin3",
                                                                "Vardin4", "Vardin5", "Vardin6"};
    for (std::size_t i = 0; i < 6; ++i) {
        ps.setDouble(kVardin[i], p.vardin[i]);
    }
    static constexpr std::array<std::string_view, 4> kPomarel = {"Pomarel1", "Pomarel2", "Pomarel3",
                                                                 "Pomarel4"};
    static constexpr std::array<std::string_view, 4> kAnt = {"VardinAnt1", "VardinAnt2",
                                                             "VardinAnt3", "VardinAnt4"};
    static constexpr std::array<std::string_view, 4> kQuant = {"Quant1", "Quant2", "Quant3",
                                                               "Quant4"};
    // These three groups have four entries each, against six for Vardin, so VardinAnt has no
    // counterpart of Vardin5 and Vardin6.
    for (std::size_t i = 0; i < 4; ++i) {
        ps.setDouble(kPomarel[i], p.pomarel[i]);
        ps.setDouble(kAnt[i], p.vardinAnt[i]);
        ps.setInt(kQuant[i], p.quant[i]);
    }
    ps.setInt("Cat", p.cat)
        .setDouble("Custo_Filial", p.custoFilial)
        .setDouble("Custo_Saida", p.custoSaida)
        .setDouble("Despesa", p.despesa)
        .setDouble("Preco_Fabrica", p.precoFabrica)
        .setDouble("Comissao", p.comissao)
        .setDouble("Dolar_Entrada", p.dolarEntrada)
        .setDouble("Dolar_Entrada_Calculado", p.dolarEntradaCalculado)
        .setInt("Codigo", p.codigo);
    conexao.executeWithoutCount(kAtualizarProduto, ps, tx);
}

// Positions carry meaning in the arrays: precos[0] to precos[5] become Vlr_AVista, Vlr_30dd,
// Vlr_3060dd, Vlr_306090dd, Vlr_BALCAO1 and Vlr_BALCAO2, while dolares and datasDolares both
// follow negociado, calculado, pago, recalculado. Of the dates, only dtEntrada goes through
// data(), which allows it to be absent. ST_Pago and ICMS_Pago are written too, so this overrides
// what marcarStPago or marcarIcmsPago stored unless the caller passes the current marks.
void gravarRegistroCalculo(db::Connection& conexao, const RegistroCalculo& r, db::Transaction* tx) {
    db::Params ps;
    ps.setInt("Codigo", r.codigo)
        .setInt("Codigo_Referencia", r.codigoReferencia)
        .setText("Loja", std::string(kLoja))
        .set("Data", db::Value{r.data})
        .set("Hora", db::Value{r.hora})
        .setText("Usuario", r.usuario)
        .set("Dt_Entrada", data(r.dtEntrada))
        .setDouble("Nota_Fiscal", r.notaFiscal)
        .setDouble("Pedido", r.pedido)
        .setDouble("IPI", r.ipi)
        .setDouble("Vlr_IPI", r.vlrIpi)
        .setDouble("Frete", r.frete)
        .setDouble("Vlr_Frete", r.vlrFrete)
        .setDouble("ICM_Entrada", r.icmEntrada)
        .setDouble("Vlr_ICME", r.vlrIcme)
        .setInt("CAT", r.cat)
        .setDouble("ICM_Saida", r.icmSaida)
        .setDouble("Vlr_ICMS", r.vlrIcms)
        .setDouble("Despesa", r.despesa)
        .setDouble("Vlr_Despesa", r.vlrDespesa)
        .setDouble("Custo_Saida", r.custoSaida)
        .setDouble("Lucro", r.lucro)
        .setDouble("Vlr_AVista", r.precos[0])
        .setDouble("Vlr_30dd", r.precos[1])
        .setDouble("Vlr_3060dd", r.precos[2])
        .setDouble("Vlr_306090dd", r.precos[3])
        .setDouble("Vlr_BALCAO1", r.precos[4])
        .setDouble("Vlr_BALCAO2", r.precos[5])
        .setText("Lancado", r.lancado)
        .setDouble("Substituicao", r.substituicao)
        .setDouble("Vlr_Financeiro", r.vlrFinanceiro)
        .setDouble("Valor_Fabrica", r.valorFabrica)
        .setDouble("Vlr_Filial", r.vlrFilial)
        .setDouble("IPI_Saida", r.ipiSaida)
        .setDouble("Vlr_IPI_Saida", r.vlrIpiSaida)
        .setDouble("dola_negociado", r.dolares[0])
        .setDouble("dola_calculado", r.dolares[1])
        .setDouble("dola_pago", r.dolares[2])
        .setDouble("dola_recalculado", r.dolares[3])
        .set("dola_dt_negociado", db::Value{r.datasDolares[0]})
        .set("dola_dt_calculado", db::Value{r.datasDolares[1]})
        .set("dola_dt_pago", db::Value{r.datasDolares[2]})
        .set("dola_dt_recalculado", db::Value{r.datasDolares[3]})
        .setText("Novo_Calculo", r.novoCalculo)
        .setText("Calculo_Lote", r.calculoLote)
        .setText("Arquivo", r.arquivo)
        .setDouble("irpj", r.irpj)
        .setDouble("Vlr_IRPJ", r.vlrIrpj)
        .setDouble("csll", r.csll)
        .setDouble("Vlr_csll", r.vlrCsll)
        .setDouble("previdencia", r.previdencia)
        .setDouble("Vlr_previdencia", r.vlrPrevidencia)
        .setDouble("Pis", r.pis)
        .setDouble("Vlr_PIS", r.vlrPis)
        .setDouble("Pis_Saida", r.pisSaida)
        .setDouble("Vlr_Pis_Saida", r.vlrPisSaida)
        .setDouble("Cofins", r.cofins)
        .setDouble("Vlr_Cofins", r.vlrCofins)
        .setDouble("Cofins_Saida", r.cofinsSaida)
        .setDouble("Vlr_Cofins_Saida", r.vlrCofinsSaida)
        .setDouble("FGTS", r.fgts)
        .setDouble("Vlr_FGTS", r.vlrFgts)
        .setText("ST_Pago", r.stPago)
        .setText("ICMS_Pago", r.icmsPago);
    conexao.executeWithoutCount(kGravarRegistroCalculo, ps, tx);
}

std::optional<db::Row> registroCalculo(db::Connection& conexao, std::int64_t codigo) {
    return conexao.queryOne(kRegistroCalculo, {{"Codigo", db::Value{codigo}}});
}

// Called with reference 500, it sets Cat on each product whose Codigo_Referencia is 500, not on
// the product with Codigo 500.
void atualizarCat(db::Connection& conexao, std::int64_t referencia, double cat,
                  db::Transaction* tx) {
    conexao.executeWithoutCount(kAtualizarCat,
                                {{"Cat", db::Value{cat}}, {"Codigo", db::Value{referencia}}}, tx);
}

void atualizarOrigem(db::Connection& conexao, std::int64_t referencia, std::int64_t origem,
                     db::Transaction* tx) {
    conexao.executeWithoutCount(
        kAtualizarOrigem, {{"Origem", db::Value{origem}}, {"Codigo", db::Value{referencia}}}, tx);
}

// familia decides what codigo means: with false, 500 selects the product with Codigo 500; with
// true, it selects all products with Codigo_Referencia 500, in order of Codigo. Both texts use the
// same parameter name, which lets one argument list serve them.
db::Rows precosParaHistorico(db::Connection& conexao, std::int64_t codigo, bool familia) {
    return conexao.query(familia ? kPrecosDaFamilia : kPrecosDoCodigo,
                         {{"Codigo", db::Value{codigo}}});
}

// Expects one row from precosParaHistorico and stores it under the given day; a family needs one
// call per row. Values pass from the row to the parameters with no numeric conversion written in
// between, whatever type the columns have.
void salvarPrecoAnterior(db::Connection& conexao, const db::Row& l, base::Date dia,
                         db::Transaction* tx) {
    const auto valor = [&](std::string_view coluna) { return l.value(coluna); };
    db::Params ps;
    // The names shift between tables: codigo_referencia becomes produto, and codigo becomes
    // codigo_promocional, the key.
    ps.set("Data", db::Value{dia})
        .set("produto", valor("codigo_referencia"))
        .set("codigo_promocional", valor("codigo"))
        .set("tabela", valor("tabela"));
    static constexpr std::array<std::string_view, 6> kVardin = {"Vardin1", "Vardin2", "Vardin3",
                                                                "Vardin4", "Vardin5", "Vardin6"};
    static constexpr std::array<std::string_view, 6> kPreco = {"preco1", "preco2", "preco3",
                                                               "preco4", "preco5", "preco6"};
    for (std::size_t i = 0; i < 6; ++i) {
        ps.set(kPreco[i], valor(kVardin[i]));
    }
    ps.set("custo_saida", valor("custo_saida"))
        .set("custo_filial", valor("custo_filial"))
        .set("preco_fabrica", valor("preco_fabrica"))
        .set("estoque", valor("estoque_atual"));
    conexao.executeWithoutCount(kSalvarPrecoAnterior, ps, tx);
}

// Writes S or N on an existing record; a code without one stays without, as this never inserts. It
// takes no transaction, so a caller cannot pass its own.
void marcarStPago(db::Connection& conexao, std::int64_t codigo, bool pago) {
    conexao.executeWithoutCount(kMarcarStPago, {{"Pago", db::Value{std::string(pago ? "S" : "N")}},
                                                {"Codigo", db::Value{codigo}}});
}

// Works like marcarStPago on its own column, so each mark changes without touching the other.
void marcarIcmsPago(db::Connection& conexao, std::int64_t codigo, bool pago) {
    conexao.executeWithoutCount(
        kMarcarIcmsPago,
        {{"Pago", db::Value{std::string(pago ? "S" : "N")}}, {"Codigo", db::Value{codigo}}});
}

// Run it before publicarLinhaTabela: it would also delete lines just published under one of the
// purged values. With manter90000 true, lines with Promocao 90000 survive and NULO lines go; with
// false, both go.
void purgarTabela(db::Connection& conexao, bool manter90000, db::Transaction* tx) {
    conexao.executeWithoutCount(manter90000 ? kPurgarTabelaMantendo90000 : kPurgarTabela, {}, tx);
}

// Publishing a code that already has a line replaces it, even if that line belonged to another
// promotion, because Codigo alone is matched. A code thus appears in one promotion at a time.
void publicarLinhaTabela(db::Connection& conexao, const LinhaTabela& l, db::Transaction* tx) {
    db::Params ps;
    ps.setText("Promocao", l.promocao).setText("loja", std::string(kLoja));
    static constexpr std::array<std::string_view, 4> kValor = {"Valor1", "Valor2", "Valor3",
                                                               "Valor4"};
    static constexpr std::array<std::string_view, 4> kQuant = {"Quant1", "Quant2", "Quant3",
                                                               "Quant4"};
    // Index 0 fills Valor1 and Quant1, index 3 fills Valor4 and Quant4.
    for (std::size_t i = 0; i < 4; ++i) {
        ps.setDouble(kValor[i], l.valor[i]);
        ps.setInt(kQuant[i], l.quant[i]);
    }
    ps.setInt("Codigo", l.codigo)
        .setText("classe", l.classe)
        .setText("nome", l.nome)
        .setText("filo", l.filo)
        .setInt("CodRef", l.codRef);
    conexao.executeWithoutCount(kPublicarLinhaTabela, ps, tx);
}

}  // namespace zmv::schema::gravacao

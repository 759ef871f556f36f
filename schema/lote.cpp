/*
 * Reads product families and writes the batch run's prices and table rows, each through one fixed
 * SQL text whose values are bound by name. No state is kept between calls; what links them is the
 * connection and the optional transaction the caller passes along. Price reads and both price
 * writers share one list of column names or its order, so prices travel as six values from Vardin1
 * to Vardin6. The reads differ in their key: one takes the reference code itself, others start
 * from a family member and look its reference code up first.
 */
#include "schema/lote.h"

#include <stdexcept>
#include <string_view>

namespace zmv::schema::lote {
namespace {

constexpr std::string_view kProduto = R"(SELECT Codigo, Nome, Tipo, Cor, Fabricante, Vardin2
  FROM Produtos
 WHERE Codigo = :Codigo)";

// The tables in use come as flags, so the text of the statement never
// changes and stays prepared.
constexpr std::string_view kFamilia = R"(SELECT p.Codigo, p.Nome, p.Tipo, p.Cor, p.Fabricante,
       p.Vardin1, p.Vardin2, p.Vardin3, p.Vardin4, p.Vardin5, p.Vardin6,
       a.preco1 AS p_ant1, a.preco2 AS p_ant2, a.preco3 AS p_ant3,
       a.preco4 AS p_ant4, a.preco5 AS p_ant5, a.preco6 AS p_ant6,
       COALESCE(pm.valor, 0) AS preco_minimo, COALESCE(pm.valor2, 0) AS preco_minimo2
  FROM Produtos p
  LEFT JOIN preco_anterior a ON a.codigo_promocional = p.Codigo
  LEFT JOIN produtos_preco_minimo pm ON pm.produto = p.Codigo_Referencia
 WHERE p.Codigo_Referencia = :Codigo
   AND (p.Tabela = 'NR'
        OR (p.Tabela = '50' AND :Usa50 = 1)
        OR (p.Tabela = '60' AND :Usa60 = 1)
        OR (p.Tabela = '70' AND :Usa70 = 1)
        OR (p.Tabela = '80' AND :Usa80 = 1)
        OR (p.Tabela = '90' AND :Usa90 = 1))
 ORDER BY p.Codigo)";

// Matching on Codigo alone means a code already in Tabela is moved to the new Promocao instead of
// gaining a second row. An update touches just the five columns named here; the others keep what
// they held.
constexpr std::string_view kEntrarNaTabela = R"(UPDATE OR INSERT INTO Tabela (
    Promocao, loja, Codigo, CodRef, titulo)
VALUES (
    :Promocao, :loja, :Codigo, :CodRef, :titulo)
MATCHING (Codigo))";

// The six prices are overwritten together, so a caller that changes one must pass the other five
// as they stand. Only the row of the code itself is written, not its family.
constexpr std::string_view kGravarPrecos = R"(UPDATE Produtos
   SET Vardin1 = :Vardin1,
       Vardin2 = :Vardin2,
       Vardin3 = :Vardin3,
       Vardin4 = :Vardin4,
       Vardin5 = :Vardin5,
       Vardin6 = :Vardin6
 WHERE Codigo = :Codigo)";

// The inner select turns a member's code into its reference code, so a variant and its siblings
// give the same list. With 5000123 and 123 both referring to 123, either code returns both rows.
// Unlike kFamilia, Tabela is not filtered.
constexpr std::string_view kPrecosDaFamilia = R"(SELECT p.Codigo, p.Codigo_Referencia, p.Vardin1,
       p.Vardin2, p.Vardin3, p.Vardin4, p.Vardin5, p.Vardin6, p.Custo_Saida
  FROM Produtos p
 WHERE p.Codigo_Referencia = (SELECT r.Codigo_Referencia
                                FROM Produtos r
                               WHERE r.Codigo = :Codigo)
 ORDER BY p.Codigo)";

// Up to kCodigosPorLeitura listed codes at a time; a slot left null lists
// none.
constexpr std::string_view kPrecosDasFamilias = R"(SELECT r.Codigo AS Listado, p.Codigo,
       p.Codigo_Referencia, p.Vardin1, p.Vardin2, p.Vardin3, p.Vardin4, p.Vardin5,
       p.Vardin6, p.Custo_Saida
  FROM Produtos r
  JOIN Produtos p ON p.Codigo_Referencia = r.Codigo_Referencia
 WHERE r.Codigo IN (:Codigo1, :Codigo2, :Codigo3, :Codigo4, :Codigo5, :Codigo6, :Codigo7,
                    :Codigo8, :Codigo9, :Codigo10, :Codigo11, :Codigo12, :Codigo13,
                    :Codigo14, :Codigo15, :Codigo16)
 ORDER BY r.Codigo, p.Codigo)";

// These names must stay in step with the placeholders of kPrecosDasFamilias and with
// kCodigosPorLeitura. Raising the constant alone would still compile and leave empty names at the
// end of this array.
constexpr std::array<std::string_view, kCodigosPorLeitura> kCodigosListados = {
    "Codigo1", "Codigo2",  "Codigo3",  "Codigo4",  "Codigo5",  "Codigo6",  "Codigo7",  "Codigo8",
    "Codigo9", "Codigo10", "Codigo11", "Codigo12", "Codigo13", "Codigo14", "Codigo15", "Codigo16"};

// Index i stands for column i + 1: precos[0] is bound to Vardin1 and precos[5] to Vardin6.
constexpr std::array<std::string_view, 6> kVardin = {"Vardin1", "Vardin2", "Vardin3",
                                                     "Vardin4", "Vardin5", "Vardin6"};

// The statement compares its flags with the number 1, so a bool is bound as an integer.
std::int64_t um(bool sim) {
    return sim ? 1 : 0;
}

}  // namespace

std::optional<db::Row> produto(db::Connection& conexao, std::int64_t codigo) {
    return conexao.queryOne(kProduto, db::Params().setInt("Codigo", codigo));
}

// With every flag false only the "NR" rows come back. The code is compared directly with
// Codigo_Referencia, so a variant's own code finds nothing unless rows refer to it.
db::Rows familia(db::Connection& conexao, std::int64_t codigoReferencia, TabelasEmUso tabelas) {
    db::Params p;
    p.setInt("Codigo", codigoReferencia)
        .setInt("Usa50", um(tabelas.t50))
        .setInt("Usa60", um(tabelas.t60))
        .setInt("Usa70", um(tabelas.t70))
        .setInt("Usa80", um(tabelas.t80))
        .setInt("Usa90", um(tabelas.t90));
    return conexao.query(kFamilia, p);
}

void entrarNaTabela(db::Connection& conexao, std::int64_t codigo, std::int64_t codRef,
                    std::string_view promocao, db::Transaction* tx) {
    db::Params p;
    p.setText("Promocao", std::string(promocao))
        .setText("loja", "BREVANO")
        .setInt("Codigo", codigo)
        .setInt("CodRef", codRef)
        .setText("titulo", "CALCULO EM LOTE");
    conexao.executeWithoutCount(kEntrarNaTabela, p, tx);
}

db::Rows precosDaFamilia(db::Connection& conexao, std::int64_t codigo, db::Transaction* tx) {
    return conexao.query(kPrecosDaFamilia, db::Params().setInt("Codigo", codigo), tx);
}

namespace {

// Shared by both price writers, so they bind the same values to the same statement and differ only
// in whether a row count is returned.
db::Params paramsDosPrecos(std::int64_t codigo, const std::array<double, 6>& precos) {
    db::Params p;
    for (std::size_t i = 0; i < precos.size(); ++i) {
        p.set(kVardin[i], db::Value{precos[i]});
    }
    p.setInt("Codigo", codigo);
    return p;
}

}  // namespace

// A code repeated in the list still gives its rows once, because IN tests membership. Two
// different codes of one family give that family twice, once under each Listado, so a caller must
// group by Listado rather than by Codigo.
db::Rows precosDasFamilias(db::Connection& conexao, std::span<const std::int64_t> codigos,
                           db::Transaction* tx) {
    // Checked before anything is bound: a seventeenth code would have no slot, and the loop below
    // would drop it silently.
    if (codigos.size() > kCodigosPorLeitura) {
        throw std::invalid_argument("códigos demais para uma leitura das famílias");
    }
    db::Params p;
    for (std::size_t i = 0; i < kCodigosListados.size(); ++i) {
        if (i < codigos.size()) {
            p.setInt(kCodigosListados[i], codigos[i]);
        } else {
            // The text has sixteen placeholders whatever the list's length, so unused ones are
            // bound too. Three codes fill Codigo1 to Codigo3 and leave thirteen nulls; a
            // comparison with null is never true, so an empty list returns no rows.
            p.setNull(kCodigosListados[i]);
        }
    }
    return conexao.query(kPrecosDasFamilias, p, tx);
}

std::int64_t gravarPrecos(db::Connection& conexao, std::int64_t codigo,
                          const std::array<double, 6>& precos, db::Transaction* tx) {
    return conexao.execute(kGravarPrecos, paramsDosPrecos(codigo, precos), tx);
}

void gravarPrecosSemContagem(db::Connection& conexao, std::int64_t codigo,
                             const std::array<double, 6>& precos, db::Transaction* tx) {
    conexao.executeWithoutCount(kGravarPrecos, paramsDosPrecos(codigo, precos), tx);
}

}  // namespace zmv::schema::lote

/*
 * Writes, reads and removes promotion rows of Tabela and sets the four quantity steps of a
 * product, each function pairing one constant statement with its bound parameters. The names given
 * to the parameters must match the colon names in the SQL, because the name is what links a value
 * to its place. Reads give one row or nothing. Writes go through executeWithoutCount and return
 * nothing, so a caller does not learn here how many rows were touched.
 */
#include "schema/promocoes.h"

#include <string_view>

namespace zmv::schema::promocoes {
namespace {

constexpr std::string_view kVarianteParaTabela = R"(SELECT codigo, Vardin1, Vardin2, Vardin3,
       Vardin4, quant1, quant2, quant3, quant4, Codigo_Referencia
  FROM Produtos
 WHERE codigo = :Codigo)";

constexpr std::string_view kInserirLinhaTabela = R"(INSERT INTO Tabela (
    Quant1, Quant2, Quant3, Quant4, Valor1, Valor2, Valor3, Valor4,
    Codigo, Promocao, CodRef, loja)
VALUES (
    :Quant1, :Quant2, :Quant3, :Quant4, :Valor1, :Valor2, :Valor3, :Valor4,
    :Codigo, :Promocao, :CodRef, :loja))";

constexpr std::string_view kLinhaTabela = R"(SELECT Codigo, CodRef, Promocao, loja, titulo,
       Quant1, Quant2, Quant3, Quant4, Valor1, Valor2, Valor3, Valor4
  FROM Tabela
 WHERE Codigo = :Codigo)";

constexpr std::string_view kRemoverDaTabela = R"(DELETE FROM Tabela
 WHERE Codigo = :Codigo)";

// Both codes go in one DELETE, so they are removed together or not at all. Giving the same code
// twice just removes that code's rows.
constexpr std::string_view kRemoverDuasDaTabela = R"(DELETE FROM Tabela
 WHERE Codigo = :Codigo
    OR Codigo = :OutroCodigo)";

constexpr std::string_view kProcedimentoQuantidades =
    R"(EXECUTE PROCEDURE produtos_atualiza_quant (:pCodigo, :pQuant1, :pQuant2, :pQuant3,
    :pQuant4))";

constexpr std::string_view kAtualizarQuantidades = R"(UPDATE produtos
   SET quant1 = :pQuant1,
       quant2 = :pQuant2,
       quant3 = :pQuant3,
       quant4 = :pQuant4
 WHERE codigo = :pCodigo)";

// The store text of every promotion row.
constexpr std::string_view kLoja = "BREVANO";

// Index i stands for the same step in all three arrays and in the arrays of LinhaTabela: index 2
// is Quant3, Valor3 and pQuant3.
constexpr std::array<std::string_view, 4> kQuant = {"Quant1", "Quant2", "Quant3", "Quant4"};
constexpr std::array<std::string_view, 4> kValor = {"Valor1", "Valor2", "Valor3", "Valor4"};
constexpr std::array<std::string_view, 4> kPQuant = {"pQuant1", "pQuant2", "pQuant3", "pQuant4"};

// The procedure call and the UPDATE use the same p-prefixed names, so this one builder serves
// both. Quantities {1, 6, 12, 12} are bound as pQuant1 = 1, pQuant2 = 6, pQuant3 = 12 and pQuant4
// = 12.
db::Params dasQuantidades(std::int64_t codigo, const std::array<std::int64_t, 4>& q) {
    db::Params p;
    p.setInt("pCodigo", codigo);
    for (std::size_t i = 0; i < q.size(); ++i) {
        p.setInt(kPQuant[i], q[i]);
    }
    return p;
}

}  // namespace

std::optional<db::Row> varianteParaTabela(db::Connection& conexao, std::int64_t codigo) {
    return conexao.queryOne(kVarianteParaTabela, {{"Codigo", codigo}});
}

void inserirLinhaTabela(db::Connection& conexao, const LinhaTabela& linha) {
    db::Params p;
    for (std::size_t i = 0; i < kQuant.size(); ++i) {
        p.set(kQuant[i], linha.quantidades[i]);
        p.set(kValor[i], linha.valores[i]);
    }
    p.set("Codigo", linha.codigo);
    // Promocao is a plain string and always bound as text, unlike the db::Value fields around it,
    // which may carry a null.
    p.setText("Promocao", linha.promocao);
    p.set("CodRef", linha.codRef);
    p.setText("loja", std::string(kLoja));
    conexao.executeWithoutCount(kInserirLinhaTabela, p);
}

std::optional<db::Row> linhaTabela(db::Connection& conexao, std::int64_t codigo) {
    return conexao.queryOne(kLinhaTabela, {{"Codigo", codigo}});
}

void removerDaTabela(db::Connection& conexao, std::int64_t codigo, db::Transaction* tx) {
    conexao.executeWithoutCount(kRemoverDaTabela, {{"Codigo", codigo}}, tx);
}

void removerDaTabela(db::Connection& conexao, std::int64_t codigo, std::int64_t outroCodigo) {
    conexao.executeWithoutCount(kRemoverDuasDaTabela,
                                {{"Codigo", codigo}, {"OutroCodigo", outroCodigo}});
}

// Takes no transaction, so this route cannot be joined to a caller's larger unit of work;
// atualizarQuantidades can.
void atualizarQuantidadesPorProcedimento(db::Connection& conexao, std::int64_t codigo,
                                         const std::array<std::int64_t, 4>& quantidades) {
    conexao.executeWithoutCount(kProcedimentoQuantidades, dasQuantidades(codigo, quantidades));
}

void atualizarQuantidades(db::Connection& conexao, std::int64_t codigo,
                          const std::array<std::int64_t, 4>& quantidades, db::Transaction* tx) {
    conexao.executeWithoutCount(kAtualizarQuantidades, dasQuantidades(codigo, quantidades), tx);
}

}  // namespace zmv::schema::promocoes

#pragma once
// The statements of a save on a store database: the product row's prices,
// the calculation record, the family's CAT and origin, the previous-price
// history, the marks of the stored calculation and the promotion rows the
// save publishes and purges. Every value is bound. A statement given a
// transaction joins it; without one it commits on its own.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/datetime.h"
#include "db/connection.h"

namespace zmv::schema::gravacao {

// What a save writes into the Produtos row of `codigo`.
struct PrecosDoProduto {
    std::int64_t codigo = 0;
    std::array<double, 6> vardin{};       // Vardin1 … Vardin6
    std::array<double, 4> pomarel{};      // Pomarel1 … Pomarel4
    std::array<double, 4> vardinAnt{};    // VardinAnt1 … VardinAnt4
    std::array<std::int64_t, 4> quant{};  // Quant1 … Quant4
    std::int64_t cat = 0;
    double custoFilial = 0, custoSaida = 0, despesa = 0, precoFabrica = 0, comissao = 0;
    double dolarEntrada = 0, dolarEntradaCalculado = 0;
};
// Obs and Site stay as stored; a code without a row changes nothing.
void atualizarProduto(db::Connection& conexao, const PrecosDoProduto& p,
                      db::Transaction* tx = nullptr);

// The calculation record of one code: every column of Calculo (Loja is the
// chain's fixed store text, as in Tabela).
struct RegistroCalculo {
    std::int64_t codigo = 0, codigoReferencia = 0;
    std::string usuario;
    base::Date data{};
    base::Time hora{};
    std::optional<base::Date> dtEntrada;
    double notaFiscal = 0, pedido = 0, ipi = 0, vlrIpi = 0, frete = 0, vlrFrete = 0, icmEntrada = 0,
           vlrIcme = 0;
    std::int64_t cat = 0;
    double icmSaida = 0, vlrIcms = 0, despesa = 0, vlrDespesa = 0, custoSaida = 0, lucro = 0;
    std::array<double, 6> precos{};  // Vlr_AVista … Vlr_306090dd, Vlr_BALCAO1, Vlr_BALCAO2
    std::string lancado;
    double substituicao = 0, vlrFinanceiro = 0, valorFabrica = 0, vlrFilial = 0, ipiSaida = 0,
           vlrIpiSaida = 0;
    std::array<double, 4> dolares{};  // negociado, calculado, pago, recalculado
    std::array<base::Date, 4> datasDolares{};
    std::string novoCalculo, calculoLote, arquivo;
    double irpj = 0, vlrIrpj = 0, csll = 0, vlrCsll = 0, previdencia = 0, vlrPrevidencia = 0;
    double pis = 0, vlrPis = 0, pisSaida = 0, vlrPisSaida = 0, cofins = 0, vlrCofins = 0,
           cofinsSaida = 0, vlrCofinsSaida = 0, fgts = 0, vlrFgts = 0;
    std::string stPago, icmsPago;
};
// Update or insert, matching on the code.
void gravarRegistroCalculo(db::Connection& conexao, const RegistroCalculo& r,
                           db::Transaction* tx = nullptr);

// Every column of the Calculo row of a code, as a save left it.
std::optional<db::Row> registroCalculo(db::Connection& conexao, std::int64_t codigo);

// Cat of every row of the family.
void atualizarCat(db::Connection& conexao, std::int64_t referencia, double cat,
                  db::Transaction* tx = nullptr);
// Origem_Produto of every row of the family.
void atualizarOrigem(db::Connection& conexao, std::int64_t referencia, std::int64_t origem,
                     db::Transaction* tx = nullptr);

// The rows whose current prices go into the history: the row of `codigo`,
// or, with `familia`, every row of the reference code `codigo`; lowest code
// first. Columns codigo_referencia, codigo, tabela, Vardin1 … Vardin6,
// estoque_atual, custo_saida, custo_filial, preco_fabrica.
db::Rows precosParaHistorico(db::Connection& conexao, std::int64_t codigo, bool familia);
// One preco_anterior row from a row of precosParaHistorico, dated `dia`.
void salvarPrecoAnterior(db::Connection& conexao, const db::Row& linha, base::Date dia,
                         db::Transaction* tx = nullptr);

// ST_Pago or ICMS_Pago ("S" / "N") of the Calculo row of a code.
void marcarStPago(db::Connection& conexao, std::int64_t codigo, bool pago);
void marcarIcmsPago(db::Connection& conexao, std::int64_t codigo, bool pago);

// Deletes every "NULO" row of Tabela, and every "90000" row unless
// `manter90000`.
void purgarTabela(db::Connection& conexao, bool manter90000, db::Transaction* tx = nullptr);

// A Tabela row from the worksheet, update or insert matching on the code.
struct LinhaTabela {
    std::int64_t codigo = 0;
    std::string promocao;
    std::array<std::int64_t, 4> quant{};
    std::array<double, 4> valor{};
    std::string classe, nome, filo;
    std::int64_t codRef = 0;
};
void publicarLinhaTabela(db::Connection& conexao, const LinhaTabela& l,
                         db::Transaction* tx = nullptr);

}  // namespace zmv::schema::gravacao

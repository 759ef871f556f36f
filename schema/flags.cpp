/*
 * Reads and writes the flags of a product family through three kinds of statement: fixed queries
 * by key, fixed writes of a known set of columns, and batch writes whose column list depends on
 * the values given. For a batch, pecasFlags or pecasCompras pairs each optional value with its SQL
 * pieces, rodar binds those present, and montar joins their pieces into the statement. The sql
 * functions stop at montar's text and need no connection.
 */
#include "schema/flags.h"

namespace zmv::schema::flags {
namespace {

constexpr std::string_view kPromocao = R"(SELECT flag1, flag2, flag3, flag4, flag5, flag6,
       flag_abc
  FROM N_Promocao
 WHERE produto = :produto)";

constexpr std::string_view kCompras = R"(SELECT flag1, flag2, flag3, observacao
  FROM N_Compras
 WHERE produto = :produto)";

// The class is bound as flagAbc here and as flag_abc in the batch pieces, so the two statements do
// not share that parameter name.
constexpr std::string_view kGravarFlags =
    "Update or Insert into n_promocao (produto, flag1, flag2, flag3, flag4, flag5, flag6, "
    "flag_Abc)    Values (:produto, :flag1, :flag2, :flag3, :flag4, :flag5, :flag6, :flagAbc) "
    "Matching (Produto) ";

constexpr std::string_view kGravarPromoNumerica =
    "Update or Insert into n_promocao (produto, flag2)    Values (:produto, :promocao ) "
    "Matching (Produto) ";

constexpr std::string_view kGravarPromoComissao =
    "Update or Insert into n_promocao (produto, flag1)    Values (:produto, :promocao ) "
    "Matching (Produto) ";

// A plain UPDATE: a reference without products changes nothing and inserts nothing.
constexpr std::string_view kGravarCalcAuto = R"(UPDATE Produtos
   SET Calc_Auto = :Calc_Auto
 WHERE Codigo_Referencia = :Codigo_Referencia)";

// The fixed pieces of the batch statements, column by column.
constexpr std::array<std::string_view, 6> kColunasFlag = {", flag1", ", flag2", ", flag3",
                                                          ", flag4", ", flag5", ", flag6"};
// Each piece begins with a comma because produto always comes before it.
constexpr std::array<std::string_view, 6> kParametrosFlag = {", :flag1", ", :flag2", ", :flag3",
                                                             ", :flag4", ", :flag5", ", :flag6"};
constexpr std::array<std::string_view, 6> kNomesFlag = {"flag1", "flag2", "flag3",
                                                        "flag4", "flag5", "flag6"};
constexpr std::string_view kValores = ") Values (:produto";
constexpr std::string_view kCasando = ") Matching (Produto) ";

// One optional column of a batch statement: its column piece, its parameter
// piece and the parameter's name.
struct Peca {
    std::string_view coluna;
    std::string_view parametro;
    std::string_view nome;
    // Points into the caller's FlagsLote or ComprasLote, which must outlive the array of pieces.
    const std::optional<std::string>* valor;
};

// Both loops test the same optionals in the same order, so columns and parameters line up. With
// only the second flag given, the result is Update or Insert into n_promocao (produto , flag2)
// Values (:produto, :flag2) Matching (Produto).
template <std::size_t N>
std::string montar(std::string_view inicio, const std::array<Peca, N>& pecas) {
    std::string sql(inicio);
    for (const Peca& p : pecas) {
        if (p.valor->has_value()) {
            sql += p.coluna;
        }
    }
    sql += kValores;
    for (const Peca& p : pecas) {
        if (p.valor->has_value()) {
            sql += p.parametro;
        }
    }
    sql += kCasando;
    return sql;
}

template <std::size_t N>
void rodar(db::Connection& conexao, std::int64_t produto, std::string_view inicio,
           const std::array<Peca, N>& pecas, db::Transaction* tx) {
    db::Params p;
    p.setInt("produto", produto);
    bool algum = false;
    for (const Peca& peca : pecas) {
        // An empty string counts as given and overwrites the stored value; only an absent optional
        // leaves the column alone.
        if (peca.valor->has_value()) {
            p.setText(peca.nome, **peca.valor);
            algum = true;
        }
    }
    // Without this test, a batch with no values would still insert a row holding just the key for
    // a new family.
    if (algum) {
        conexao.executeWithoutCount(montar(inicio, pecas), p, tx);
    }
}

std::array<Peca, 7> pecasFlags(const FlagsLote& v) {
    std::array<Peca, 7> pecas{};
    for (std::size_t i = 0; i < 6; ++i) {
        pecas[i] = {kColunasFlag[i], kParametrosFlag[i], kNomesFlag[i], &v.flags[i]};
    }
    pecas[6] = {", flag_abc", ", :flag_abc", "flag_abc", &v.abc};
    return pecas;
}

// N_Compras names its flags like the first three of N_Promocao, so the same pieces serve; slot 3
// is the observation.
std::array<Peca, 4> pecasCompras(const ComprasLote& v) {
    std::array<Peca, 4> pecas{};
    for (std::size_t i = 0; i < 3; ++i) {
        pecas[i] = {kColunasFlag[i], kParametrosFlag[i], kNomesFlag[i], &v.flags[i]};
    }
    pecas[3] = {", observacao", ", :observacao", "observacao", &v.observacao};
    return pecas;
}

constexpr std::string_view kInicioFlags = "Update or Insert into n_promocao (produto ";
constexpr std::string_view kInicioCompras = "Update or Insert into n_compras (produto ";

}  // namespace

std::optional<db::Row> promocao(db::Connection& conexao, std::int64_t produto) {
    return conexao.queryOne(kPromocao, {{"produto", produto}});
}

std::optional<db::Row> compras(db::Connection& conexao, std::int64_t produto) {
    return conexao.queryOne(kCompras, {{"produto", produto}});
}

// All seven columns are replaced, whatever was stored.
void gravarFlags(db::Connection& conexao, std::string_view produto,
                 const std::array<std::int64_t, 6>& flags, std::string_view abc) {
    db::Params p;
    p.setText("produto", std::string(produto));
    for (std::size_t i = 0; i < flags.size(); ++i) {
        p.setInt(kNomesFlag[i], flags[i]);
    }
    p.setText("flagAbc", std::string(abc));
    conexao.executeWithoutCount(kGravarFlags, p);
}

// For a family with no row yet this inserts one, with the other flags NULL in the schema of
// criarEsquemaLoja.
void gravarPromoNumerica(db::Connection& conexao, std::string_view produto, std::int64_t promocao) {
    conexao.executeWithoutCount(kGravarPromoNumerica,
                                {{"produto", std::string(produto)}, {"promocao", promocao}});
}

void gravarPromoComissao(db::Connection& conexao, std::string_view produto, std::int64_t promocao) {
    conexao.executeWithoutCount(kGravarPromoComissao,
                                {{"produto", std::string(produto)}, {"promocao", promocao}});
}

void gravarCalcAuto(db::Connection& conexao, std::string_view codigoReferencia,
                    std::string_view calcAuto) {
    conexao.executeWithoutCount(kGravarCalcAuto,
                                {{"Calc_Auto", std::string(calcAuto)},
                                 {"Codigo_Referencia", std::string(codigoReferencia)}});
}

void gravarFlagsLote(db::Connection& conexao, std::int64_t produto, const FlagsLote& valores,
                     db::Transaction* tx) {
    rodar(conexao, produto, kInicioFlags, pecasFlags(valores), tx);
}

void gravarComprasLote(db::Connection& conexao, std::int64_t produto, const ComprasLote& valores,
                       db::Transaction* tx) {
    rodar(conexao, produto, kInicioCompras, pecasCompras(valores), tx);
}

// With no value given this still returns a statement with produto alone, although gravarFlagsLote
// would run none.
std::string sqlFlagsLote(const FlagsLote& valores) {
    return montar(kInicioFlags, pecasFlags(valores));
}

std::string sqlComprasLote(const ComprasLote& valores) {
    return montar(kInicioCompras, pecasCompras(valores));
}

}  // namespace zmv::schema::flags

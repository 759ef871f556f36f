#pragma once
// The worksheet's screen areas, each declared once: the behaviour, the
// descriptor table's checks and the Qt view all read these lists. A field
// added to an area is added here (and declared in descritores.cpp with its
// kind, tab position and handlers); a name here that the descriptor table
// does not declare stops the worksheet's construction.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace zmv::worksheet {

// ---- the purchase and sale sides: typed rate (or amount) and the amount
// derived from it; an empty amount leaves that column blank.
struct LinhaCusto {
    std::string_view campo;
    std::string_view valor;
};

inline constexpr std::array<LinhaCusto, 9> kLadoCompra = {{
    {"eNF", ""},
    {"ePedido", ""},
    {"eIPI_Entrada", "vIPI_Entrada"},
    {"eSubstituicao", "vSubstituicao"},
    {"ePIS_Entrada", "vPIS_Entrada"},
    {"eCofins_Entrada", "vCofins_Entrada"},
    {"eFrete", "vFrete"},
    {"eICMS_Entrada", "vICMS_Entrada"},
    {"eValorFabrica", ""},
}};

// The dollar rates of an imported product's purchase.
inline constexpr std::array<LinhaCusto, 2> kDolarEntrada = {{
    {"eDolarEntrada", ""},
    {"eDolarEntradaCalculado", ""},
}};

inline constexpr std::array<LinhaCusto, 13> kLadoVenda = {{
    {"eCAT", ""},
    {"eIPI_Saida", "vIPI_Saida"},
    {"eICMS_Saida", "vICMS_Saida"},
    {"ePIS_Saida", "vPIS_Saida"},
    {"eCofins_Saida", "vCofins_Saida"},
    {"eIRPJ", "vIRPJ"},
    {"eCSLL", "vCSLL"},
    {"eDespesas", "vDespesas"},
    {"ePREVIDENCIA", "vPrevidencia"},
    {"eFGTS", "vFGTS"},
    {"eCusto", ""},
    {"eLucro", ""},
    {"eFilial", ""},
}};

// ---- the price grid, row by row: caption, the prices being set
// ("Calculado"), the chosen store's current prices ("Atual"), the
// headquarters' ("Vardin"), and either the out-of-state price ("Valor p/
// fora", rows 1 to 4) or the counter margin (rows 5 and 6).
struct LinhaPreco {
    std::string_view legenda;
    std::string_view calculado;
    std::string_view atual;
    std::string_view vardin;
    std::string_view fora;
    std::string_view margem;
};

inline constexpr std::array<LinhaPreco, 6> kGradePrecos = {{
    {"lblLinha1", "VlCalculado1", "vlAtual1", "vlVardin1", "vlrFora1", ""},
    {"lblLinha2", "VlCalculado2", "vlAtual2", "vlVardin2", "vlrFora2", ""},
    {"lblLinha3", "VlCalculado3", "vlAtual3", "vlVardin3", "vlrFora3", ""},
    {"lblLinha4", "VlCalculado4", "vlAtual4", "vlVardin4", "vlrFora4", ""},
    {"lblLinha5", "VlBalcao5", "VlAtual5", "VlVardin5", "", "eDifBalcao1"},
    {"lblLinha6", "VlBalcao6", "VlAtual6", "VlVardin6", "", "eDifBalcao2"},
}};

namespace detail {
template <std::size_t N>
constexpr std::array<std::string_view, N> colunaDaGrade(std::string_view LinhaPreco::*coluna) {
    std::array<std::string_view, N> r{};
    for (std::size_t i = 0; i < N; ++i) {
        r[i] = kGradePrecos[i].*coluna;
    }
    return r;
}
}  // namespace detail

// The grid's columns as lists.
inline constexpr std::array<std::string_view, 6> kPrecosCalculados =
    detail::colunaDaGrade<6>(&LinhaPreco::calculado);
inline constexpr std::array<std::string_view, 6> kPrecosAtuais =
    detail::colunaDaGrade<6>(&LinhaPreco::atual);
inline constexpr std::array<std::string_view, 6> kPrecosVardin =
    detail::colunaDaGrade<6>(&LinhaPreco::vardin);
inline constexpr std::array<std::string_view, 4> kValoresFora =
    detail::colunaDaGrade<4>(&LinhaPreco::fora);

// ---- the dollar quotes: the quote, its date field, and the columns of the
// product row they are loaded from.
struct Cotacao {
    std::string_view campo, data, coluna, colunaData;
};

inline constexpr std::array<Cotacao, 4> kCotacoes = {{
    {"eDolarNegociado", "eDtDolarNegociado", "dola_negociado", "dola_dt_negociado"},
    {"eDolarCalculado", "eDtDolarCalculado", "dola_calculado", "dola_dt_calculado"},
    {"eDolarPago", "eDtDolarPago", "dola_pago", "dola_dt_pago"},
    {"eDolarRecalculado", "eDtDolarRecalculado", "dola_recalculado", "dola_dt_recalculado"},
}};

// ---- the promotion area, table by table (50 000 … 90 000): the check box,
// the label with the variant's code, the value fields (filled from the
// variant's Vardin1, Vardin2) and the quantity fields (from its Quant1 …
// Quant4), and the variant codes of the table.
struct AreaTabela {
    std::string_view legenda;  // the table's caption
    std::string_view caixa;
    std::string_view rotuloCodigo;
    std::array<std::string_view, 2> valores;      // empty names pad the list
    std::array<std::string_view, 4> quantidades;  // empty names pad the list
    // The fields the variant's Quant1 … Quant4 are taken from; none for the
    // 90 000 table.
    std::array<std::string_view, 4> passos;
    // 50 000 and 70 000: a ticked box enables the code label as well.
    bool rotuloSegueCaixa;
    std::int64_t primeiroCodigo;  // the table's codes start here

    // The value fields, then the quantity fields.
    template <class F>
    void paraCadaCampo(F&& f) const {
        for (std::string_view v : valores) {
            if (!v.empty()) {
                f(v);
            }
        }
        for (std::string_view q : quantidades) {
            if (!q.empty()) {
                f(q);
            }
        }
    }
};

inline constexpr std::array<AreaTabela, 5> kAreaPromocoes = {{
    {"50 000",
     "cb50000",
     "Label84",
     {"eVlr50", ""},
     {"eQde501", "eQde502", "eQde503", ""},
     {"eQde501", "eQde502", "eQde503", "eQde503"},
     true,
     5000000},
    {"60 000",
     "cb60000",
     "Label90",
     {"eVlr60", "eVlr602"},
     {"eQde60", "", "", ""},
     {"eQde60", "eQde60", "eQde60", "eQde60"},
     false,
     6000000},
    {"70 000",
     "cb70000",
     "Label106",
     {"eVlr70", ""},
     {"eQde701", "eQde702", "eQde703", "eQde704"},
     {"eQde701", "eQde702", "eQde703", "eQde704"},
     true,
     7000000},
    {"80 000",
     "cb80000",
     "Label118",
     {"eVlr80", ""},
     {"eQde80", "", "", ""},
     {"eQde80", "eQde80", "eQde80", "eQde80"},
     false,
     8000000},
    {"90 000",
     "cb90000",
     "Label121",
     {"eVlr90", ""},
     {"", "", "", ""},
     {"", "", "", ""},
     false,
     9000000},
}};

// The table of a variant code: 5 000 000 – 5 999 999 the first, …, from
// 9 000 000 on the last; nullptr below 5 000 000.
inline const AreaTabela* areaDoCodigo(std::int64_t codigo) {
    const AreaTabela* area = nullptr;
    for (const AreaTabela& a : kAreaPromocoes) {
        if (codigo >= a.primeiroCodigo) {
            area = &a;
        }
    }
    return area;
}

// Every control name the lists above hold, for the descriptor table's check.
template <class F>
void paraCadaNomeDasAreas(F&& f) {
    const auto nome = [&](std::string_view n) {
        if (!n.empty()) {
            f(n);
        }
    };
    for (const LinhaCusto& l : kLadoCompra) {
        for (std::string_view n : {l.campo, l.valor}) {
            nome(n);
        }
    }
    for (const LinhaCusto& l : kDolarEntrada) {
        for (std::string_view n : {l.campo, l.valor}) {
            nome(n);
        }
    }
    for (const LinhaCusto& l : kLadoVenda) {
        for (std::string_view n : {l.campo, l.valor}) {
            nome(n);
        }
    }
    for (const LinhaPreco& l : kGradePrecos) {
        for (std::string_view n : {l.legenda, l.calculado, l.atual, l.vardin, l.fora, l.margem}) {
            nome(n);
        }
    }
    for (const Cotacao& q : kCotacoes) {
        nome(q.campo);
        nome(q.data);
    }
    for (const AreaTabela& t : kAreaPromocoes) {
        nome(t.caixa);
        nome(t.rotuloCodigo);
        t.paraCadaCampo(nome);
    }
}

}  // namespace zmv::worksheet

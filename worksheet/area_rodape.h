#pragma once
// The footer's screen area, declared once: the sales grid, the arrival area,
// the column captions and the general footer's store blocks. Clearing,
// collecting, the store blocks' copies and the Qt view all read these lists;
// the controls themselves are declared in descritores.cpp.
#include <array>
#include <cstddef>
#include <string_view>

#include "regras/rodape.h"
#include "worksheet/areas.h"

namespace zmv::worksheet {

// ---- the sales grid, row by row (regras::LinhaDoRodape): the row's
// caption, its quantity cells (Normal, 50 000 … 80 000, À VISTA, Total, as
// regras::ColunaDoRodape), then sales value, profit and margin (empty for
// the transfers).
struct LinhaRodape {
    std::string_view legenda;
    std::array<std::string_view, regras::kColunasQuantidade> quantidades;
    std::string_view valor;
    std::string_view lucro;
    std::string_view margem;
};

inline constexpr std::array<LinhaRodape, 4> kGradeRodape = {{
    {"lblRod30",
     {"Label32", "Label33", "Label34", "Label35", "Label36", "Label37", "Label53"},
     "Label45",
     "Label49",
     "Label55"},
    {"lblRod90",
     {"Label73", "Label74", "Label75", "Label77", "Label78", "Label80", "Label83"},
     "Label46",
     "Label50",
     "Label54"},
    {"lblRod366",
     {"Label28", "Label38", "Label39", "Label40", "Label41", "Label42", "Label43"},
     "Label47",
     "Label51",
     "Label52"},
    {"lblRodTransferencias",
     {"Label4", "Label5", "Label10", "Label16", "Label18", "Label20", "Label24"},
     "",
     "",
     ""},
}};

// Captions above the grid's columns: the quantities, then value, profit,
// margin.
inline constexpr std::array<std::string_view, regras::kColunasQuantidade + 3> kColunasRodape = {
    "lblRodNormal", "lblRod50000", "lblRod60000", "lblRod70000", "lblRod80000",
    "lblRodAVista", "lblRodTotal", "lblRodValor", "lblRodLucro", "lblRodMargem",
};

// ---- the arrival area.
struct AreaChegadas {
    std::string_view data;             // date of the last arrival
    std::string_view estoqueAnterior;  // stock before it
    std::string_view quantidade;       // its quantity
    std::string_view estoqueAtual;     // the product's stock now
    std::string_view fornecedor;       // supplier line
    // The second and third newest purchase entries: date, quantity.
    std::array<std::string_view, 2> datasCompras;
    std::array<std::string_view, 2> quantidadesCompras;
};

inline constexpr AreaChegadas kChegadasRodape = {
    "Label12",
    "Label13",
    "Label17",
    "Label15",
    "LblUltimaChegada",
    {"Label44", "Label56"},
    {"Label48", "Label58"},
};

// ---- the general footer (panCompras): one block per store with copies of
// the footer cells and of the promotion area. A copy takes its source row
// whole (kind, format, locking, handlers) under the name
// NomeNoBloco(source, block), inside the block's group, enabled.
struct BlocoRodape {
    std::string_view grupo;   // the block's group, a row of Descritores()
    std::string_view sufixo;  // appended to the copied names
    std::string_view loja;    // store key the block shows (list form)
};

inline constexpr std::array<BlocoRodape, 5> kBlocosRodape = {{
    {"grpVardin", "Vardin", "VARDIN"},
    {"grpDornaca", "Dornaca", "DORNAÇA"},
    {"grpTimbalo", "Timbalo", "TIMBALO"},
    {"grpMirolag", "Mirolag", "MIROLAG"},
    {"grpSovel", "Sovel", "SOVEL"},
}};

namespace detail {
// What a block repeats, in this order: the arrival row and the supplier
// line, the three period rows (no transfers), the promotion code labels,
// then the promotion values and quantities.
inline constexpr std::size_t kCopiasPorBloco = 5 + regras::kPeriodos * 10 + 5 + 6 + 9;

constexpr std::array<std::string_view, kCopiasPorBloco> copiasNoBloco() {
    std::array<std::string_view, kCopiasPorBloco> r{};
    std::size_t i = 0;
    for (std::string_view n :
         {kChegadasRodape.data, kChegadasRodape.estoqueAnterior, kChegadasRodape.quantidade,
          kChegadasRodape.estoqueAtual, kChegadasRodape.fornecedor}) {
        r[i++] = n;
    }
    for (std::size_t p = 0; p < regras::kPeriodos; ++p) {
        for (std::string_view n : kGradeRodape[p].quantidades) {
            r[i++] = n;
        }
        r[i++] = kGradeRodape[p].valor;
        r[i++] = kGradeRodape[p].lucro;
        r[i++] = kGradeRodape[p].margem;
    }
    for (const AreaTabela& t : kAreaPromocoes) {
        r[i++] = t.rotuloCodigo;
    }
    for (const AreaTabela& t : kAreaPromocoes) {
        for (std::string_view v : t.valores) {
            if (!v.empty()) {
                r[i++] = v;
            }
        }
    }
    for (const AreaTabela& t : kAreaPromocoes) {
        for (std::string_view q : t.quantidades) {
            if (!q.empty()) {
                r[i++] = q;
            }
        }
    }
    return r;
}
}  // namespace detail

inline constexpr std::array<std::string_view, detail::kCopiasPorBloco> kCopiasNoBloco =
    detail::copiasNoBloco();

// Every control name of the footer area, for the descriptor table's check.
template <class F>
void paraCadaNomeDoRodape(F&& f) {
    for (const LinhaRodape& l : kGradeRodape) {
        f(l.legenda);
        for (std::string_view n : l.quantidades) {
            f(n);
        }
        for (std::string_view n : {l.valor, l.lucro, l.margem}) {
            if (!n.empty()) {
                f(n);
            }
        }
    }
    for (std::string_view n : kColunasRodape) {
        f(n);
    }
    for (std::string_view n :
         {kChegadasRodape.data, kChegadasRodape.estoqueAnterior, kChegadasRodape.quantidade,
          kChegadasRodape.estoqueAtual, kChegadasRodape.fornecedor}) {
        f(n);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        f(kChegadasRodape.datasCompras[i]);
        f(kChegadasRodape.quantidadesCompras[i]);
    }
    for (const BlocoRodape& b : kBlocosRodape) {
        f(b.grupo);
    }
}

}  // namespace zmv::worksheet

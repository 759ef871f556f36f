#pragma once
// The promotion area of the worksheet, table by table (50 000 … 90 000): the
// check box, the label with the variant's code, the value fields (filled
// from the variant's Vardin1, Vardin2) and the quantity fields (from its
// Quant1 … Quant4), and the variant codes of the table.
#include <array>
#include <cstdint>
#include <string_view>

namespace zmv::worksheet {

struct AreaTabela {
    std::string_view caixa;
    std::string_view rotuloCodigo;
    std::array<std::string_view, 2> valores;      // empty names pad the list
    std::array<std::string_view, 4> quantidades;  // empty names pad the list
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
    {"cb50000", "Label84", {"eVlr50", ""}, {"eQde501", "eQde502", "eQde503", ""}, true, 5000000},
    {"cb60000", "Label90", {"eVlr60", "eVlr602"}, {"eQde60", "", "", ""}, false, 6000000},
    {"cb70000",
     "Label106",
     {"eVlr70", ""},
     {"eQde701", "eQde702", "eQde703", "eQde704"},
     true,
     7000000},
    {"cb80000", "Label118", {"eVlr80", ""}, {"eQde80", "", "", ""}, false, 8000000},
    {"cb90000", "Label121", {"eVlr90", ""}, {"", "", "", ""}, false, 9000000},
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

}  // namespace zmv::worksheet

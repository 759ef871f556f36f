#pragma once
// Rows for the fill statements of the tests' store databases.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "db/params.h"
#include "schema/carga.h"

namespace zmv::worksheet::testing {

using Campos = std::initializer_list<std::pair<std::string_view, db::Value>>;

inline db::Value t(const char* v) {
    return db::Value{std::string(v)};
}

// A row for one of the fill statements: every column null but those given.
inline db::Params linha(std::string_view sql, Campos valores) {
    db::Params p;
    for (const std::string& nome : db::parseNamedParameters(sql).names) {
        p.setNull(nome);
    }
    for (const auto& [nome, valor] : valores) {
        p.set(nome, valor);
    }
    return p;
}

// A product of family 1000101 with a full tax setup and prices from
// `vardin1` up, then the columns of `extra`.
inline db::Params produtoComPrecos(std::int64_t codigo, double vardin1, Campos extra = {}) {
    db::Params p =
        linha(schema::carga::kInserirProduto, {{"Codigo", codigo},
                                               {"Codigo_Referencia", std::int64_t{1000101}},
                                               {"Nome", t("PASTILHA FREIO")},
                                               {"Fabricante", t("TORVEL")},
                                               {"Filo", t("M")},
                                               {"Classe", t("FREIOS")},
                                               {"Classe_id", std::int64_t{1001}},
                                               {"Origem_Produto", std::int64_t{0}},
                                               {"cst_icms", t("00")},
                                               {"cst_pis", t("01")},
                                               {"pis", 1.65},
                                               {"cofins", 7.6},
                                               {"Vardin1", vardin1},
                                               {"Vardin2", vardin1 + 1},
                                               {"Vardin3", vardin1 + 2},
                                               {"Vardin4", vardin1 + 3},
                                               {"Custo_Saida", 10.0},
                                               {"Cat", 100.0}});
    for (const auto& [nome, valor] : extra) {
        p.set(nome, valor);
    }
    return p;
}

}  // namespace zmv::worksheet::testing

#pragma once
// Workbooks for tests, written with libxlsxwriter as a spreadsheet
// application would save them: numbers as numbers, texts as shared
// strings, formulas with their last result.
#include <xlsxwriter.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace zmv::batch::testing {

struct Formula {
    std::string expressao;
    double resultado;
};
// An empty cell, a number, a text or a formula.
using Celula = std::variant<std::monostate, double, std::string, Formula>;
using Linhas = std::vector<std::vector<Celula>>;

// One worksheet per entry of `abas`; row 1 is the first entry of its rows.
inline void gravarXlsx(const std::filesystem::path& caminho, const std::vector<Linhas>& abas) {
    lxw_workbook* pasta = workbook_new(caminho.c_str());
    if (pasta == nullptr) {
        throw std::runtime_error("workbook_new");
    }
    for (const Linhas& linhas : abas) {
        lxw_worksheet* folha = workbook_add_worksheet(pasta, nullptr);
        for (std::size_t l = 0; l < linhas.size(); ++l) {
            for (std::size_t c = 0; c < linhas[l].size(); ++c) {
                const auto linha = static_cast<lxw_row_t>(l);
                const auto coluna = static_cast<lxw_col_t>(c);
                const Celula& v = linhas[l][c];
                if (const auto* n = std::get_if<double>(&v)) {
                    worksheet_write_number(folha, linha, coluna, *n, nullptr);
                } else if (const auto* t = std::get_if<std::string>(&v)) {
                    worksheet_write_string(folha, linha, coluna, t->c_str(), nullptr);
                } else if (const auto* f = std::get_if<Formula>(&v)) {
                    worksheet_write_formula_num(folha, linha, coluna, f->expressao.c_str(), nullptr,
                                                f->resultado);
                }
            }
        }
    }
    if (workbook_close(pasta) != LXW_NO_ERROR) {
        throw std::runtime_error("workbook_close");
    }
}

}  // namespace zmv::batch::testing

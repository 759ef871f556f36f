// New workbooks as .xlsx through libxlsxwriter. The library names the file
// when the workbook is made, so the cells wait in memory until "save as".
#include <xlsxwriter.h>

#include <map>
#include <utility>

#include "batch/planilha.h"

namespace zmv::batch {
namespace {

// Cells are keyed by row and column, both from 1. salvarComo leaves them in place, so the same
// object can be changed and saved again.
class PastaXlsx final : public NovaPasta {
  public:
    void definirTexto(int linha, int coluna, std::string_view texto) override {
        // 1048576 rows by 16384 columns is the size of an .xlsx worksheet, so a bad position fails
        // here and not at the save.
        if (linha < 1 || coluna < 1 || linha > 1048576 || coluna > 16384) {
            throw ErroDePlanilha("Célula fora da planilha: linha " + std::to_string(linha) +
                                 ", coluna " + std::to_string(coluna));
        }
        // A second text for the same cell replaces the first, and an empty one clears it, as
        // salvarComo skips empty texts.
        celulas_[{linha, coluna}] = std::string(texto);
    }

    void salvarComo(const std::filesystem::path& caminho) override {
        lxw_workbook* pasta = workbook_new(caminho.c_str());
        if (pasta == nullptr) {
            throw ErroDePlanilha("Não foi possível criar " + caminho.string());
        }
        lxw_worksheet* folha = workbook_add_worksheet(pasta, nullptr);
        lxw_error erro = folha == nullptr ? LXW_ERROR_MEMORY_MALLOC_FAILED : LXW_NO_ERROR;
        for (const auto& [onde, texto] : celulas_) {
            if (erro != LXW_NO_ERROR) {
                break;
            }
            if (texto.empty()) {
                continue;
            }
            // libxlsxwriter counts from 0: the cell {1, 1} goes to row 0, column 0.
            erro = worksheet_write_string(folha, static_cast<lxw_row_t>(onde.first - 1),
                                          static_cast<lxw_col_t>(onde.second - 1), texto.c_str(),
                                          nullptr);
        }
        // workbook_close writes the file and frees the workbook, so it runs after a failed cell
        // too. The first error is the one reported.
        const lxw_error fechou = workbook_close(pasta);
        if (erro == LXW_NO_ERROR) {
            erro = fechou;
        }
        if (erro != LXW_NO_ERROR) {
            throw ErroDePlanilha("Não foi possível gravar " + caminho.string() + ": " +
                                 lxw_strerror(erro));
        }
    }

  private:
    std::map<std::pair<int, int>, std::string> celulas_;
};

}  // namespace

std::unique_ptr<NovaPasta> PlanilhasEmArquivo::nova() {
    return std::make_unique<PastaXlsx>();
}

}  // namespace zmv::batch

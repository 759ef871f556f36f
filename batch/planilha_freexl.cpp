// Legacy .xls workbooks (BIFF) through freexl. freexl reads the values the
// workbook keeps, formula cells included where the file holds their last
// result; it cannot read encrypted workbooks and never calculates. A
// damaged file can make freexl itself read or write out of bounds, so the
// import reads it in a process of its own (batch/leitor_xls.cpp).
#include <freexl.h>

#include <cstdio>

#include "batch/aba_em_memoria.h"
#include "batch/leitor_xls.h"
#include "batch/planilha.h"

namespace zmv::batch {
namespace {

class Arquivo {
  public:
    explicit Arquivo(const std::filesystem::path& caminho) {
        const int r = freexl_open(caminho.c_str(), &handle_);
        if (r != FREEXL_OK) {
            handle_ = nullptr;
            throw ErroDePlanilha("Não foi possível abrir a planilha " + caminho.string() +
                                 " (freexl: erro " + std::to_string(r) + ")");
        }
    }
    ~Arquivo() {
        if (handle_ != nullptr) {
            freexl_close(handle_);
        }
    }
    Arquivo(const Arquivo&) = delete;
    Arquivo& operator=(const Arquivo&) = delete;
    const void* handle() const { return handle_; }

  private:
    const void* handle_ = nullptr;
};

// "YYYY-MM-DD[ HH:MM:SS]" as "dd/mm/yyyy[ hh:mm:ss]"; a time alone as it is.
std::string dataDoFreexl(const char* t) {
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
    const int n = std::sscanf(t, "%d-%d-%d %d:%d:%d", &ano, &mes, &dia, &hora, &minuto, &segundo);
    if (n < 3) {
        return t;
    }
    return detail::textoDeDataHora(ano, mes, dia, hora, minuto, segundo);
}

}  // namespace

void lerCelulasXls(const std::filesystem::path& caminho, int aba, const ReceptorDeCelula& celula) {
    const Arquivo arquivo(caminho);
    unsigned int abas = 0;
    freexl_get_info(arquivo.handle(), FREEXL_BIFF_SHEET_COUNT, &abas);
    if (aba < 1 || static_cast<unsigned int>(aba) > abas) {
        throw ErroDePlanilha("A planilha " + caminho.string() + " não tem a aba " +
                             std::to_string(aba) + " (tem " + std::to_string(abas) + ")");
    }
    if (freexl_select_active_worksheet(arquivo.handle(), static_cast<unsigned short>(aba - 1)) !=
        FREEXL_OK) {
        throw ErroDePlanilha("Não foi possível ler a aba " + std::to_string(aba) + " de " +
                             caminho.string());
    }
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    if (freexl_worksheet_dimensions(arquivo.handle(), &linhas, &colunas) != FREEXL_OK) {
        throw ErroDePlanilha("Não foi possível ler a aba " + std::to_string(aba) + " de " +
                             caminho.string());
    }
    for (unsigned int l = 0; l < linhas; ++l) {
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v{};
            if (freexl_get_cell_value(arquivo.handle(), l, c, &v) != FREEXL_OK) {
                continue;
            }
            const int linha = static_cast<int>(l) + 1;
            const int coluna = static_cast<int>(c) + 1;
            switch (v.type) {
                case FREEXL_CELL_INT:
                    celula(linha, coluna, static_cast<double>(v.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    celula(linha, coluna, v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_TIME:
                    celula(linha, coluna, std::string(v.value.text_value));
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                    celula(linha, coluna, dataDoFreexl(v.value.text_value));
                    break;
                default:
                    break;
            }
        }
    }
}

}  // namespace zmv::batch

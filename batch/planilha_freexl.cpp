// Legacy .xls workbooks (BIFF) through freexl. freexl reads the values the
// workbook keeps, formula cells included where the file holds their last
// result; it cannot read encrypted workbooks and never calculates. freexl
// holds the worksheet it selected; its cells are asked of it one by one.
#include <freexl.h>

#include <cstdio>

#include <memory>
#include <string>

#include "batch/aba_em_memoria.h"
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

// The worksheet read cell by cell from freexl, which holds it: no copy.
class AbaFreexl final : public Aba {
  public:
    AbaFreexl(std::unique_ptr<Arquivo> arquivo, unsigned int linhas, unsigned short colunas)
        : arquivo_(std::move(arquivo)), linhas_(linhas), colunas_(colunas) {
        for (unsigned int l = linhas_; l > 0 && ultima_ == 0; --l) {
            for (unsigned short c = 0; c < colunas_; ++c) {
                if (!std::holds_alternative<std::monostate>(celula(l - 1, c))) {
                    ultima_ = static_cast<int>(l);
                    break;
                }
            }
        }
    }
    ValorCelula valor(std::string_view referencia) const override {
        const auto e = enderecoDe(referencia);
        if (!e) {
            throw ErroDePlanilha("Referência de célula inválida: '" + std::string(referencia) +
                                 "'");
        }
        if (static_cast<unsigned int>(e->linha) > linhas_ ||
            static_cast<unsigned int>(e->coluna) > colunas_) {
            return {};
        }
        return celula(static_cast<unsigned int>(e->linha) - 1,
                      static_cast<unsigned short>(e->coluna - 1));
    }
    int ultimaLinha() const override { return ultima_; }

  private:
    ValorCelula celula(unsigned int l, unsigned short c) const {
        FreeXL_CellValue v{};
        if (freexl_get_cell_value(arquivo_->handle(), l, c, &v) != FREEXL_OK) {
            return {};
        }
        switch (v.type) {
            case FREEXL_CELL_INT:
                return static_cast<double>(v.value.int_value);
            case FREEXL_CELL_DOUBLE:
                return v.value.double_value;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME:
                return std::string(v.value.text_value);
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                return dataDoFreexl(v.value.text_value);
            default:
                return {};
        }
    }
    std::unique_ptr<Arquivo> arquivo_;
    unsigned int linhas_;
    unsigned short colunas_;
    int ultima_ = 0;
};

}  // namespace

std::unique_ptr<Aba> abrirComFreexl(const std::filesystem::path& caminho, int aba) {
    auto arquivo = std::make_unique<Arquivo>(caminho);
    unsigned int abas = 0;
    freexl_get_info(arquivo->handle(), FREEXL_BIFF_SHEET_COUNT, &abas);
    if (aba < 1 || static_cast<unsigned int>(aba) > abas) {
        throw ErroDePlanilha("A planilha " + caminho.string() + " não tem a aba " +
                             std::to_string(aba) + " (tem " + std::to_string(abas) + ")");
    }
    if (freexl_select_active_worksheet(arquivo->handle(), static_cast<unsigned short>(aba - 1)) !=
        FREEXL_OK) {
        throw ErroDePlanilha("Não foi possível ler a aba " + std::to_string(aba) + " de " +
                             caminho.string());
    }
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    if (freexl_worksheet_dimensions(arquivo->handle(), &linhas, &colunas) != FREEXL_OK) {
        throw ErroDePlanilha("Não foi possível ler a aba " + std::to_string(aba) + " de " +
                             caminho.string());
    }
    return std::make_unique<AbaFreexl>(std::move(arquivo), linhas, colunas);
}

}  // namespace zmv::batch

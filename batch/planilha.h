#pragma once
// The spreadsheet engine: exactly what the batch import and export ask of a
// spreadsheet application. The import opens a workbook, takes one worksheet
// and reads cells by their A1 reference; the export makes a new workbook,
// puts texts into cells and saves it. Closing (the application's Quit) is
// the destruction of the object, so it happens on every way out.
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace zmv::batch {

// A cell's value: empty, a number or a text. Formula cells give the value
// the workbook keeps for them; dates come as text "dd/mm/yyyy" (with the
// time when it is not midnight), booleans as "VERDADEIRO" / "FALSO".
using ValorCelula = std::variant<std::monostate, double, std::string>;

// A workbook that cannot be opened, a worksheet that is not there, a cell
// reference that names no cell, a workbook that cannot be saved.
class ErroDePlanilha : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One worksheet of an open workbook.
class Aba {
  public:
    virtual ~Aba() = default;
    // The cell at an A1 reference ("K12"): letters of the column, then the
    // row number. Throws ErroDePlanilha for a reference that is not one.
    virtual ValorCelula valor(std::string_view referencia) const = 0;
    // The number of the last row that holds a value (0 for an empty
    // worksheet): what the progress bar counts to.
    virtual int ultimaLinha() const = 0;
};

// A new workbook being filled by the export.
class NovaPasta {
  public:
    virtual ~NovaPasta() = default;
    // Row and column 1-based.
    virtual void definirTexto(int linha, int coluna, std::string_view texto) = 0;
    virtual void salvarComo(const std::filesystem::path& caminho) = 0;
};

class Planilhas {
  public:
    virtual ~Planilhas() = default;
    // Opens the workbook and takes its worksheet `aba` (1 = the first).
    virtual std::unique_ptr<Aba> abrir(const std::filesystem::path& caminho, int aba) = 0;
    // The same for a reading that walks the rows once, from the top down:
    // any cell of the row last asked for or of a later row; a cell of an
    // earlier row may be an ErroDePlanilha. The engine need not hold the
    // whole worksheet for it. By default, the worksheet of `abrir`.
    virtual std::unique_ptr<Aba> abrirEmOrdem(const std::filesystem::path& caminho, int aba) {
        return abrir(caminho, aba);
    }
    virtual std::unique_ptr<NovaPasta> nova() = 0;
};

// Cell references: "K12" -> row 12, column 11 (both 1-based). Nothing for a
// text that is not letters followed by a row number.
struct Endereco {
    int linha = 0;
    int coluna = 0;
};
std::optional<Endereco> enderecoDe(std::string_view referencia);

// The engine of files: .xlsx and .ods read by readers of our own
// (batch/planilha_em_ordem.h), .xls with freexl; new workbooks are written
// as .xlsx with libxlsxwriter. Read from the top down, an .xlsx or .ods
// worksheet holds neither the document nor its rows: read once to check it
// and count its rows, then row by row on a thread of its own, a few rows
// ahead of the cells asked for (batch/aba_em_ordem.h).
class PlanilhasEmArquivo final : public Planilhas {
  public:
    std::unique_ptr<Aba> abrir(const std::filesystem::path& caminho, int aba) override;
    std::unique_ptr<Aba> abrirEmOrdem(const std::filesystem::path& caminho, int aba) override;
    std::unique_ptr<NovaPasta> nova() override;
};

// The readers one by one (the engine above picks one by the file's
// extension).
std::unique_ptr<Aba> abrirXlsxOds(const std::filesystem::path& caminho, int aba);
std::unique_ptr<Aba> abrirEmOrdemXlsxOds(const std::filesystem::path& caminho, int aba);
// .xls in a process of its own, the program zmv-leitor-xls beside the
// running executable: a file that crashes or hangs it is a workbook that
// cannot be read (ErroDePlanilha), never the clerk's program gone.
std::unique_ptr<Aba> abrirComFreexl(const std::filesystem::path& caminho, int aba);

}  // namespace zmv::batch

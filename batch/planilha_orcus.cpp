// .xlsx and .ods workbooks: the file mapped by liborcus, its format told by
// its parts and the worksheet read by our own readers
// (batch/planilha_em_ordem.h).
#include <orcus/stream.hpp>

#include <fstream>
#include <memory>

#include "batch/planilha.h"
#include "batch/planilha_em_ordem.h"

namespace zmv::batch {
namespace {

std::unique_ptr<Aba> abrirArquivo(const std::filesystem::path& caminho, int aba, Leitura leitura) {
    if (!std::ifstream(caminho, std::ios::binary)) {
        throw ErroDePlanilha("Não foi possível abrir a planilha " + caminho.string());
    }
    // The file mapped, not copied: a workbook costs no heap of its size.
    std::shared_ptr<const orcus::file_content> arquivo;
    try {
        arquivo = std::make_shared<const orcus::file_content>(caminho.string());
    } catch (const std::exception& e) {
        throw ErroDePlanilha("Não foi possível ler a planilha " + caminho.string() + ": " +
                             e.what());
    }
    const std::string_view bytes = arquivo->str();
    // Told by the zip's parts: liborcus's own detection parses the parts'
    // XML and ends the process on some malformed ones.
    switch (formatoDoZip(bytes)) {
        case FormatoDoZip::Xlsx:
            return abrirXlsx(caminho, aba, leitura, bytes, arquivo);
        case FormatoDoZip::Ods:
            return abrirOds(caminho, aba, leitura, bytes, arquivo);
        case FormatoDoZip::Outro:
            break;
    }
    throw ErroDePlanilha("A planilha " + caminho.string() +
                         " não está num formato conhecido (.xlsx, .ods, .xls)");
}

}  // namespace

std::unique_ptr<Aba> abrirXlsxOds(const std::filesystem::path& caminho, int aba) {
    return abrirArquivo(caminho, aba, Leitura::Toda);
}

std::unique_ptr<Aba> abrirEmOrdemXlsxOds(const std::filesystem::path& caminho, int aba) {
    return abrirArquivo(caminho, aba, Leitura::EmOrdem);
}

}  // namespace zmv::batch

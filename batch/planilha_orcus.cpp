// .xlsx and .ods workbooks: the file mapped and its format told by liborcus,
// the worksheet read by our own readers (batch/planilha_em_ordem.h).
#include <orcus/format_detection.hpp>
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
    switch (orcus::detect(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {
        case orcus::format_t::xlsx:
            return abrirXlsx(caminho, aba, leitura, bytes, arquivo);
        case orcus::format_t::ods:
            return abrirOds(caminho, aba, leitura, bytes, arquivo);
        default:
            throw ErroDePlanilha("A planilha " + caminho.string() +
                                 " não está num formato conhecido (.xlsx, .ods, .xls)");
    }
}

}  // namespace

std::unique_ptr<Aba> abrirXlsxOds(const std::filesystem::path& caminho, int aba) {
    return abrirArquivo(caminho, aba, Leitura::Toda);
}

std::unique_ptr<Aba> abrirEmOrdemXlsxOds(const std::filesystem::path& caminho, int aba) {
    return abrirArquivo(caminho, aba, Leitura::EmOrdem);
}

}  // namespace zmv::batch

// Workbook files as the import opens them, from any bytes. The first byte
// picks what the rest is:
//   0  the worksheet XML of an .ods (content.xml), put in a workbook
//   1  the worksheet XML of an .xlsx (xl/worksheets/sheet1.xml), put in a
//      workbook with a few shared strings
//   2  a whole .ods file      3  a whole .xlsx file      4  a whole .xls file
// The workbook is read as the import reads it: its first worksheet, row by
// row to its last row, the first columns of each. A file that cannot be
// read is an ErroDePlanilha; nothing else may come out, and no crash, hang
// or sanitizer report.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/planilha.h"
#include "batch/tests/zip_de_teste.h"
#include "fuzz/exigir.h"

namespace {

using zmv::batch::ErroDePlanilha;

struct Parte {
    std::string nome;
    std::string dados;
};

void gravar(const std::filesystem::path& caminho, const std::vector<Parte>& partes) {
    zmv::batch::testing::Zip zip;
    for (const Parte& p : partes) {
        zip.adicionar(p.nome, p.dados);
    }
    zip.gravar(caminho);
}

void ods(const std::filesystem::path& caminho, const std::string& conteudo) {
    gravar(
        caminho,
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
         {"META-INF/manifest.xml",
          R"(<?xml version="1.0" encoding="UTF-8"?>)"
          R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">)"
          R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>)"
          R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
          R"(</manifest:manifest>)"},
         {"content.xml", conteudo}});
}

void xlsx(const std::filesystem::path& caminho, const std::string& folha) {
    gravar(
        caminho,
        {{"[Content_Types].xml",
          R"(<?xml version="1.0" encoding="UTF-8"?>)"
          R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
          R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
          R"(<Default Extension="xml" ContentType="application/xml"/>)"
          R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
          R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
          R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
          R"(</Types>)"},
         {"_rels/.rels",
          R"(<?xml version="1.0" encoding="UTF-8"?>)"
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
          R"(</Relationships>)"},
         {"xl/workbook.xml",
          R"(<?xml version="1.0" encoding="UTF-8"?>)"
          R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
          R"(<sheets><sheet name="Dados" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
         {"xl/_rels/workbook.xml.rels",
          R"(<?xml version="1.0" encoding="UTF-8"?>)"
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
          R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
          R"(</Relationships>)"},
         {"xl/sharedStrings.xml",
          R"(<?xml version="1.0" encoding="UTF-8"?>)"
          R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">)"
          R"(<si><t>Código</t></si><si><t>VARDIN</t></si><si><t> 12,5 </t></si></sst>)"},
         {"xl/worksheets/sheet1.xml", folha}});
}

// The file of this run, unique to the process.
std::filesystem::path arquivoDaVez(std::string_view extensao) {
    return std::filesystem::temp_directory_path() /
           ("fuzz_planilha_" + std::to_string(::getpid()) + std::string(extensao));
}

// The rows the import would walk, and the columns a column map may name.
constexpr int kLinhasLidas = 300;
constexpr std::array<std::string_view, 8> kColunas = {"A", "B", "C", "D", "H", "Z", "AA", "AZ"};

void ler(const std::filesystem::path& caminho) {
    zmv::batch::PlanilhasEmArquivo planilhas;
    try {
        const auto aba = planilhas.abrirEmOrdem(caminho, 1);
        const int ultima = aba->ultimaLinha();
        zmv::fuzz::exigir(ultima >= 0);
        for (int linha = 1; linha <= ultima && linha <= kLinhasLidas; ++linha) {
            for (const std::string_view coluna : kColunas) {
                static_cast<void>(aba->valor(std::string(coluna) + std::to_string(linha)));
            }
        }
    } catch (const ErroDePlanilha&) {
        return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    if (tamanho == 0) {
        return 0;
    }
    const std::string resto(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
    const int modo = dados[0] % 5;
    const char* const extensoes[] = {".ods", ".xlsx", ".ods", ".xlsx", ".xls"};
    const auto caminho = arquivoDaVez(extensoes[modo]);
    if (modo == 0) {
        ods(caminho, resto);
    } else if (modo == 1) {
        xlsx(caminho, resto);
    } else {
        std::ofstream(caminho, std::ios::binary | std::ios::trunc) << resto;
    }
    ler(caminho);
    std::error_code erro;
    std::filesystem::remove(caminho, erro);
    return 0;
}

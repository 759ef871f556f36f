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
#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/planilha.h"

namespace {

using zmv::batch::ErroDePlanilha;

// The zip's little-endian fields.
void u16(std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFFu));
    s.push_back(static_cast<char>((v >> 8) & 0xFFu));
}
void u32(std::string& s, std::uint32_t v) {
    u16(s, v & 0xFFFFu);
    u16(s, v >> 16);
}

struct Parte {
    std::string nome;
    std::string dados;
};

// A zip of stored (uncompressed) parts, in the given order.
std::string zip(const std::vector<Parte>& partes) {
    std::string arquivo;
    std::string central;
    for (const Parte& p : partes) {
        const auto crc = static_cast<std::uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(p.dados.data()), static_cast<uInt>(p.dados.size())));
        const auto tamanho = static_cast<std::uint32_t>(p.dados.size());
        const auto deslocamento = static_cast<std::uint32_t>(arquivo.size());
        u32(arquivo, 0x04034b50);
        u16(arquivo, 20);  // version needed
        u16(arquivo, 0);   // flags
        u16(arquivo, 0);   // stored
        u32(arquivo, 0);   // time and date
        u32(arquivo, crc);
        u32(arquivo, tamanho);
        u32(arquivo, tamanho);
        u16(arquivo, static_cast<unsigned>(p.nome.size()));
        u16(arquivo, 0);
        arquivo += p.nome;
        arquivo += p.dados;

        u32(central, 0x02014b50);
        u16(central, 20);  // made by
        u16(central, 20);  // needed
        u16(central, 0);
        u16(central, 0);
        u32(central, 0);
        u32(central, crc);
        u32(central, tamanho);
        u32(central, tamanho);
        u16(central, static_cast<unsigned>(p.nome.size()));
        u16(central, 0);  // extra
        u16(central, 0);  // comment
        u16(central, 0);  // disk
        u16(central, 0);  // internal attributes
        u32(central, 0);  // external attributes
        u32(central, deslocamento);
        central += p.nome;
    }
    const auto inicioCentral = static_cast<std::uint32_t>(arquivo.size());
    arquivo += central;
    u32(arquivo, 0x06054b50);
    u16(arquivo, 0);
    u16(arquivo, 0);
    u16(arquivo, static_cast<unsigned>(partes.size()));
    u16(arquivo, static_cast<unsigned>(partes.size()));
    u32(arquivo, static_cast<std::uint32_t>(central.size()));
    u32(arquivo, inicioCentral);
    u16(arquivo, 0);
    return arquivo;
}

std::string ods(std::string conteudo) {
    return zip(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
         {"META-INF/manifest.xml",
          R"(<?xml version="1.0" encoding="UTF-8"?>)"
          R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">)"
          R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>)"
          R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
          R"(</manifest:manifest>)"},
         {"content.xml", std::move(conteudo)}});
}

std::string xlsx(std::string folha) {
    return zip(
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
         {"xl/worksheets/sheet1.xml", std::move(folha)}});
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
        if (ultima < 0) {
            std::abort();
        }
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
    std::string arquivo;
    std::string_view extensao;
    switch (dados[0] % 5) {
        case 0:
            arquivo = ods(resto);
            extensao = ".ods";
            break;
        case 1:
            arquivo = xlsx(resto);
            extensao = ".xlsx";
            break;
        case 2:
            arquivo = resto;
            extensao = ".ods";
            break;
        case 3:
            arquivo = resto;
            extensao = ".xlsx";
            break;
        default:
            arquivo = resto;
            extensao = ".xls";
            break;
    }
    const auto caminho = arquivoDaVez(extensao);
    { std::ofstream(caminho, std::ios::binary | std::ios::trunc) << arquivo; }
    ler(caminho);
    std::error_code erro;
    std::filesystem::remove(caminho, erro);
    return 0;
}

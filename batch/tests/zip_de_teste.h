/*
 * Builds each package in memory and writes it out in one go. Row data becomes content.xml text in
 * conteudoOds, and Zip then frames that text, or the XML a caller hands over, as archive entries.
 * Zip grows two buffers side by side, the entries themselves and the central directory that points
 * back into them, and gravar joins both with the closing record. Callers add the parts first and
 * write last; the XML that callers pass in is not checked, so a damaged part reaches the reader as
 * given.
 */
#pragma once
// Workbooks for tests and benchmarks written here as a zip of stored
// (uncompressed) XML parts: .ods from rows (numbers as floats, texts as
// strings, formulas with their last result), and .xlsx from the XML of its
// worksheet and shared texts. The parts are text that a test can change
// before they are zipped (a workbook broken mid-file).
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "batch/tests/pasta_de_teste.h"

namespace zmv::batch::testing {

// Works byte by byte, which is fine for UTF-8: the bytes of a multi-byte character are 0x80 or
// above and cannot match '&' or '<'. For example, "a<b&c" becomes "a&lt;b&amp;c". The input must
// be raw text, since text already escaped would be escaped twice.
inline std::string xmlDoTexto(std::string_view t) {
    std::string r;
    for (const char ch : t) {
        if (ch == '&') {
            r += "&amp;";
        } else if (ch == '<') {
            r += "&lt;";
        } else {
            r += ch;
        }
    }
    return r;
}

// A zip of stored (uncompressed) entries.
class Zip {
  public:
    // Appends the local header, name and data to corpo_ and the matching directory record to
    // central_, so the two stay in the same order. Sizes and offsets are cast to 32 bits and the
    // name length to 16, so an archive has to stay below 4 GiB. Names are not compared: adding the
    // same one twice gives two entries.
    void adicionar(const std::string& nome, const std::string& dados) {
        const auto crc = static_cast<std::uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(dados.data()), static_cast<uInt>(dados.size())));
        const auto tamanho = static_cast<std::uint32_t>(dados.size());
        // Taken before anything is appended, because the directory must point at the start of this
        // entry's local header. The header is 30 bytes long, so after "mimetype" (8 bytes) with
        // its 46 bytes of data the next entry starts at 30 + 8 + 46 = 84.
        const auto deslocamento = static_cast<std::uint32_t>(corpo_.size());
        u32(corpo_, 0x04034b50);
        u16(corpo_, 20);
        u16(corpo_, 0);
        u16(corpo_, 0);  // stored
        u16(corpo_, 0);
        // The date packs year since 1980, month and day as 0 << 9 | 1 << 5 | 1. Being fixed, it
        // makes the same parts give the same bytes on each run.
        u16(corpo_, 0x21);  // 1980-01-01
        u32(corpo_, crc);
        // Compressed size, then uncompressed size: equal because the data is stored as it is.
        u32(corpo_, tamanho);
        u32(corpo_, tamanho);
        u16(corpo_, static_cast<std::uint16_t>(nome.size()));
        u16(corpo_, 0);
        corpo_ += nome;
        corpo_ += dados;
        // The directory repeats the checksum, sizes and name of the local header; the two copies
        // must agree, so a change to one block needs the same change in the other.
        u32(central_, 0x02014b50);
        u16(central_, 20);
        u16(central_, 20);
        u16(central_, 0);
        u16(central_, 0);
        u16(central_, 0);
        u16(central_, 0x21);
        u32(central_, crc);
        u32(central_, tamanho);
        u32(central_, tamanho);
        u16(central_, static_cast<std::uint16_t>(nome.size()));
        u16(central_, 0);
        u16(central_, 0);
        u16(central_, 0);
        u16(central_, 0);
        u32(central_, 0);
        // Where the entry's local header starts, counted from the beginning of the file. It holds
        // because corpo_ is the first thing gravar writes.
        u32(central_, deslocamento);
        central_ += nome;
        ++entradas_;
    }
    // Changes nothing in the object, so the same archive can be written to several paths, or
    // written and then extended. An existing file at the path is replaced.
    void gravar(const std::filesystem::path& caminho) const {
        std::string fim;
        u32(fim, 0x06054b50);
        u16(fim, 0);
        u16(fim, 0);
        // Entries on this disk and entries in total, the same number in an archive of one piece.
        u16(fim, entradas_);
        u16(fim, entradas_);
        u32(fim, static_cast<std::uint32_t>(central_.size()));
        // The directory begins right after the entries, so its offset is the size of corpo_. This
        // ties the value to the order of the write below.
        u32(fim, static_cast<std::uint32_t>(corpo_.size()));
        u16(fim, 0);
        std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
        out << corpo_ << central_ << fim;
        // A stream that failed to open ignores what is sent to it and stays failed, so this one
        // test also covers a path that cannot be opened.
        if (!out) {
            throw std::runtime_error("não gravou " + caminho.string());
        }
    }

  private:
    // Zip integers are little-endian whatever the machine, hence the low byte first. The signature
    // 0x04034b50 comes out as 50 4B 03 04, which begins with the letters PK.
    static void u16(std::string& s, std::uint16_t v) {
        s.push_back(static_cast<char>(v & 0xFFU));
        s.push_back(static_cast<char>(v >> 8U));
    }
    static void u32(std::string& s, std::uint32_t v) {
        u16(s, static_cast<std::uint16_t>(v & 0xFFFFU));
        u16(s, static_cast<std::uint16_t>(v >> 16U));
    }
    std::string corpo_;
    std::string central_;
    std::uint16_t entradas_ = 0;
};

// Numbers with the digits that read back to the same double.
inline void numeroOds(std::string& corpo, double n, const char* formula) {
    // The longest result of this format, such as -1.7976931348623157e+308, has 24 characters, so
    // 32 leave room for the terminator.
    std::array<char, 32> buf{};
    std::snprintf(buf.data(), buf.size(), "%.17g", n);
    const std::string v = buf.data();
    corpo += "<table:table-cell";
    // A null formula means a plain number: the attribute is left out rather than written empty.
    if (formula != nullptr) {
        corpo += R"( table:formula=")";
        corpo += xmlDoTexto(formula);
        corpo += '"';
    }
    corpo += R"( office:value-type="float" office:value=")";
    // The value goes in twice: in the attribute as the typed number and in the paragraph as the
    // text shown. 0.1 appears in both as 0.10000000000000001.
    corpo += v;
    corpo += R"("><text:p>)";
    corpo += v;
    corpo += "</text:p></table:table-cell>";
}

// content.xml of a workbook with one worksheet per entry of `abas`.
inline std::string conteudoOds(const std::vector<Linhas>& abas) {
    std::string corpo;
    int numero = 0;
    for (const Linhas& linhas : abas) {
        // Worksheets are named by position, starting at Aba1, because the counter is raised before
        // it is used.
        corpo += R"(<table:table table:name="Aba)" + std::to_string(++numero) + R"(">)";
        for (const auto& linha : linhas) {
            corpo += "<table:table-row>";
            for (const Celula& c : linha) {
                if (const auto* n = std::get_if<double>(&c)) {
                    numeroOds(corpo, *n, nullptr);
                } else if (const auto* f = std::get_if<Formula>(&c)) {
                    // OpenDocument marks the formula language with a prefix, added here so that
                    // the rows hold the expression without it. The local string keeps the pointer
                    // passed on the next line valid during the call.
                    const std::string expressao = "of:" + f->expressao;
                    numeroOds(corpo, f->resultado, expressao.c_str());
                } else if (const auto* t = std::get_if<std::string>(&c)) {
                    corpo += R"(<table:table-cell office:value-type="string"><text:p>)";
                    corpo += xmlDoTexto(*t);
                    corpo += "</text:p></table:table-cell>";
                } else {
                    // An empty cell still has to be written, or the cells after it in the row
                    // would move one column to the left.
                    corpo += "<table:table-cell/>";
                }
            }
            corpo += "</table:table-row>";
        }
        corpo += "</table:table>";
    }
    std::string content =
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
        R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
        R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">)"
        R"(<office:body><office:spreadsheet>)";
    content += corpo;
    content += "</office:spreadsheet></office:body></office:document-content>";
    return content;
}

// The workbook of a content part.
inline void gravarOdsDoConteudo(const std::filesystem::path& caminho, const std::string& content) {
    const std::string manifest =
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">)"
        R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>)"
        R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
        "</manifest:manifest>";
    Zip zip;
    // The format wants this entry first and uncompressed, so that its text lies at the fixed
    // offset 30 + 8 = 38 and a reader can tell the type without unpacking anything.
    zip.adicionar("mimetype", "application/vnd.oasis.opendocument.spreadsheet");
    zip.adicionar("content.xml", content);
    zip.adicionar("META-INF/manifest.xml", manifest);
    zip.gravar(caminho);
}

inline void gravarOds(const std::filesystem::path& caminho, const std::vector<Linhas>& abas) {
    gravarOdsDoConteudo(caminho, conteudoOds(abas));
}

// An .xlsx of one worksheet whose XML is `folha` (the whole part), with the
// shared texts `textos` (the whole part; empty: none).
inline void gravarXlsxDasPartes(const std::filesystem::path& caminho, const std::string& folha,
                                const std::string& textos) {
    std::string tipos =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)";
    // The shared texts are mentioned in three places: the content type, the relationship and the
    // part itself. The same test guards each, so that none refers to something absent.
    if (!textos.empty()) {
        tipos +=
            R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)";
    }
    tipos += "</Types>";
    const std::string raiz =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
        "</Relationships>";
    // The sheet is found through r:id="rId1", which is looked up in xl/_rels/workbook.xml.rels.
    // The rId1 in the root relationships is a separate one, as identifiers count per relationships
    // part.
    const std::string pasta =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
        R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
        R"(<sheets><sheet name="Aba1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    // Targets are relative to the folder of the workbook part, so worksheets/sheet1.xml means
    // xl/worksheets/sheet1.xml.
    std::string relacoes =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)";
    if (!textos.empty()) {
        relacoes +=
            R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)";
    }
    relacoes += "</Relationships>";
    Zip zip;
    zip.adicionar("[Content_Types].xml", tipos);
    zip.adicionar("_rels/.rels", raiz);
    zip.adicionar("xl/workbook.xml", pasta);
    zip.adicionar("xl/_rels/workbook.xml.rels", relacoes);
    zip.adicionar("xl/worksheets/sheet1.xml", folha);
    if (!textos.empty()) {
        zip.adicionar("xl/sharedStrings.xml", textos);
    }
    zip.gravar(caminho);
}

}  // namespace zmv::batch::testing

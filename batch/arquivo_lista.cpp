/*
 * Turns a batch list into the text of an XML data packet and back, and moves that text to and from
 * disk. On the way out, the rows become a document whose field list comes from campos(), are
 * serialised as UTF-8 and only then converted to Windows-1252. On the way in, the bytes are
 * brought to UTF-8 first, then parsed, and each attribute is matched to a field by name and
 * checked against that field's type. Text that is no such packet, or a number that does not parse
 * whole, ends in ErroDeLista, so a caller gets the full list or none.
 */
#include "batch/arquivo_lista.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "base/texto.h"
#include "base/win1252.h"

namespace zmv::batch {
namespace {

const char* tipoNoArquivo(TipoCampo t) {
    switch (t) {
        case TipoCampo::Inteiro:
            return "i4";
        case TipoCampo::Real:
            return "r8";
        case TipoCampo::Texto:
            break;
    }
    return "string";
}

// Without a precision, to_chars gives the shortest text that reads back as the same double, with a
// point in any locale: 0.1 becomes "0.1". The longest such text is well within 64 characters.
std::string realNoArquivo(double v) {
    std::array<char, 64> buf{};
    const auto [fim, erro] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return std::string(buf.data(), erro == std::errc() ? fim : buf.data());
}

// pugixml may hand over the document in several pieces, so each one is appended.
struct EscritorDeTexto final : pugi::xml_writer {
    std::string texto;
    void write(const void* dados, std::size_t tamanho) override {
        texto.append(static_cast<const char*>(dados), tamanho);
    }
};

// `linha` is the 1-based position of the ROW within ROWDATA, not a line of the file.
[[noreturn]] void valorInvalido(std::size_t linha, const Campo& f, std::string_view valor) {
    throw ErroDeLista("Valor inválido na linha " + std::to_string(linha) + ", campo " +
                      std::string(f.nome) + ": '" + std::string(valor) + "'");
}

// Windows-1252, with every character the code page cannot hold written as
// a character reference, so that it reads back as it was.
std::string paraCodigoDePagina(std::string_view utf8) {
    std::string saida;
    saida.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // Markup passes through here untouched. The input is already escaped XML, so the "&" of a
        // reference added below is not escaped a second time.
        if (b < 0x80) {
            saida.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // The lead byte gives the sequence length and the top bits of the code point. For E2 86
        // 92, n is 3 and ponto goes 2, 134, 8594, written as "&#8594;" if the code page lacks it.
        std::size_t n = 1;
        char32_t ponto = 0;
        if (b >= 0xF0) {
            n = 4;
            ponto = b & 0x07U;
        } else if (b >= 0xE0) {
            n = 3;
            ponto = b & 0x0FU;
        } else if (b >= 0xC0) {
            n = 2;
            ponto = b & 0x1FU;
        }
        // A sequence cut off by the end of the text is shortened to what is left. n stays at least
        // 1, so the loop always advances.
        n = std::min(n, utf8.size() - i);
        for (std::size_t k = 1; k < n; ++k) {
            ponto = (ponto << 6U) | (static_cast<unsigned char>(utf8[i + k]) & 0x3FU);
        }
        const std::string um = base::paraWin1252(utf8.substr(i, n));
        // A genuine "?" took the ASCII branch above, so here it means that the conversion found no
        // equivalent. A stray single byte has no usable code point and keeps the converter's
        // result.
        if (um == "?" && n > 1) {
            saida += "&#" + std::to_string(static_cast<std::uint32_t>(ponto)) + ";";
        } else {
            saida += um;
        }
        i += n;
    }
    return saida;
}

// A template because the callers pass either a plain vector or the window's ListaLote.
template <typename Itens>
std::string textoDosItens(const Itens& itens) {
    pugi::xml_document doc;
    pugi::xml_node pacote = doc.append_child("DATAPACKET");
    pacote.append_attribute("Version") = "2.0";
    pugi::xml_node meta = pacote.append_child("METADATA");
    pugi::xml_node fields = meta.append_child("FIELDS");
    for (const Campo& f : campos()) {
        pugi::xml_node field = fields.append_child("FIELD");
        field.append_attribute("attrname") = std::string(f.nome).c_str();
        field.append_attribute("fieldtype") = tipoNoArquivo(f.tipo);
        if (f.tipo == TipoCampo::Texto) {
            field.append_attribute("WIDTH") = f.tamanho;
        }
    }
    meta.append_child("PARAMS");
    pugi::xml_node dados = pacote.append_child("ROWDATA");
    for (const ItemLote& item : itens) {
        pugi::xml_node row = dados.append_child("ROW");
        for (std::size_t i = 0; i < kNumCampos; ++i) {
            // The index serves as both the enum value and the position in campos(), so the two
            // must keep the same order.
            const C c = static_cast<C>(i);
            // An absent value leaves no attribute, so the reader never sets that field.
            if (!item.tem(c)) {
                continue;
            }
            const std::string nome(campos()[i].nome);
            const Valor& v = item.valor(c);
            if (const auto* x = std::get_if<std::int64_t>(&v)) {
                row.append_attribute(nome.c_str()) = std::to_string(*x).c_str();
            } else if (const auto* r = std::get_if<double>(&v)) {
                row.append_attribute(nome.c_str()) = realNoArquivo(*r).c_str();
            } else {
                row.append_attribute(nome.c_str()) = std::get<std::string>(v).c_str();
            }
        }
    }
    EscritorDeTexto escritor;
    // The output must be UTF-8 because paraCodigoDePagina decodes it as such. The declaration is
    // suppressed here and put in front by hand, naming no encoding, which sends LerTextoDaLista
    // down its Windows-1252 path.
    doc.save(escritor, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n" + paraCodigoDePagina(escritor.texto) +
           "\r\n";
}

void gravarTexto(const std::filesystem::path& arquivo, const std::string& texto) {
    std::error_code erro;
    // A failure here is not reported by itself: if the folder is missing, opening the file fails
    // and the check below throws.
    std::filesystem::create_directories(arquivo.parent_path(), erro);
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    out.write(texto.data(), static_cast<std::streamsize>(texto.size()));
    // Closing before the test flushes the buffer, so a write that fails only at that point is
    // noticed too.
    out.close();
    if (!out) {
        throw std::runtime_error("Não foi possível gravar a lista em " + arquivo.string());
    }
}

}  // namespace

std::string TextoDaLista(const std::vector<ItemLote>& itens) {
    return textoDosItens(itens);
}

// The whole text is built before the file is opened, so an exception while building it leaves an
// existing file as it was.
void GravarLista(const std::filesystem::path& arquivo, const std::vector<ItemLote>& itens) {
    gravarTexto(arquivo, textoDosItens(itens));
}
void GravarListaDaJanela(const std::filesystem::path& arquivo, const ListaLote& itens) {
    gravarTexto(arquivo, textoDosItens(itens));
}

std::vector<ItemLote> LerTextoDaLista(std::string_view bytes) {
    // A packet saved as UTF-8 by another tool says so (or starts with the
    // byte-order mark); ours carry no declaration and are Windows-1252. One
    // that says UTF-8 but is not is read as Windows-1252 too.
    std::string texto;
    // Only the first 200 bytes are searched, which keeps text in later rows from passing for an
    // encoding declaration.
    const std::string_view inicio = bytes.substr(0, 200);
    const bool bom = bytes.starts_with("\xEF\xBB\xBF");
    if (bom) {
        bytes.remove_prefix(3);
    }
    const bool diz = bom || inicio.find("encoding=\"UTF-8\"") != std::string_view::npos ||
                     inicio.find("encoding=\"utf-8\"") != std::string_view::npos;
    if (diz && base::utf8Valido(bytes)) {
        texto = std::string(bytes);
    } else {
        texto = base::deWin1252(bytes);
    }
    pugi::xml_document doc;
    // These flags replace pugixml's defaults: references are resolved, but whitespace inside
    // attributes is not turned into spaces. The encoding is fixed because the text is UTF-8 by
    // now, whatever the file declares.
    const pugi::xml_parse_result lido = doc.load_buffer(
        texto.data(), texto.size(), pugi::parse_cdata | pugi::parse_escapes, pugi::encoding_utf8);
    if (!lido) {
        throw ErroDeLista(std::string("O arquivo não é uma lista de cálculo: XML inválido (") +
                          lido.description() + ", posição " + std::to_string(lido.offset) + ")");
    }
    const pugi::xml_node pacote = doc.child("DATAPACKET");
    // A child of a missing node is an empty node, so the chain needs no checks between. A ROWDATA
    // without rows is valid and gives an empty list.
    if (!pacote || !pacote.child("METADATA").child("FIELDS") || !pacote.child("ROWDATA")) {
        throw ErroDeLista(
            "O arquivo não é uma lista de cálculo: falta o pacote de dados "
            "(DATAPACKET, METADATA, ROWDATA)");
    }
    std::vector<ItemLote> itens;
    std::size_t n = 0;
    for (const pugi::xml_node row : pacote.child("ROWDATA").children("ROW")) {
        ++n;
        ItemLote item;
        for (const pugi::xml_attribute a : row.attributes()) {
            const auto c = campoDoNome(a.name());
            if (!c) {
                continue;  // RowState and other attributes of no field
            }
            const Campo& f = campo(*c);
            const std::string_view v = a.value();
            switch (f.tipo) {
                case TipoCampo::Inteiro: {
                    std::int64_t x = 0;
                    const auto [fim, erro] = std::from_chars(v.data(), v.data() + v.size(), x);
                    // The number must fill the whole attribute: "12a", an empty value and one
                    // beyond 64 bits are all refused.
                    if (erro != std::errc() || fim != v.data() + v.size()) {
                        valorInvalido(n, f, v);
                    }
                    item.definirInteiro(*c, x);
                    break;
                }
                case TipoCampo::Real: {
                    std::string ponto(v);
                    // A decimal comma is accepted: "12,5" reads as 12.5. "1.234,50" becomes
                    // "1.234.50", where parsing stops at the second point, so it is refused rather
                    // than read as 1.234.
                    for (char& ch : ponto) {
                        if (ch == ',') {
                            ch = '.';
                        }
                    }
                    double x = 0;
                    const auto [fim, erro] =
                        std::from_chars(ponto.data(), ponto.data() + ponto.size(), x);
                    // from_chars also accepts "inf" and "nan", hence the separate test for a
                    // finite value.
                    if (erro != std::errc() || fim != ponto.data() + ponto.size() ||
                        !std::isfinite(x)) {
                        valorInvalido(n, f, v);
                    }
                    item.definirReal(*c, x);
                    break;
                }
                case TipoCampo::Texto:
                    item.definirTexto(*c, v);
                    break;
            }
        }
        // A ROW without any known attribute still adds an item, so the list keeps one item per
        // ROW, in file order.
        itens.push_back(std::move(item));
    }
    return itens;
}

// Read in binary so that the bytes reach the encoding test unchanged. An empty file yields empty
// text, which the parser refuses.
std::vector<ItemLote> LerLista(const std::filesystem::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) {
        throw ErroDeLista("Não foi possível abrir o arquivo " + arquivo.string());
    }
    std::ostringstream conteudo;
    conteudo << in.rdbuf();
    return LerTextoDaLista(conteudo.str());
}

}  // namespace zmv::batch

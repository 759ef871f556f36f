/*
 * Reads an INI file into an ordered list of sections with their entries, answers lookups on it and
 * writes it back. The constructor picks the decoding from the first bytes and hands the text to
 * interpretar, which fills secoes_; the lookups and escrever then work on that list in memory, and
 * disk is touched again only by salvar. Searches are linear and go through acharSecao and
 * mesmoNome, so reading, duplicate detection and writing agree on what counts as the same name.
 * Whatever encoding was read, salvar writes Windows-1252.
 */
#include "base/ini.h"

#include "base/texto.h"

#include "base/win1252.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace zmv::base {
namespace {

constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";
constexpr std::string_view kBomUtf16Le = "\xFF\xFE";
constexpr std::string_view kBomUtf16Be = "\xFE\xFF";

// Appends one code point as one to four UTF-8 bytes: U+00E9 takes the second branch and becomes C3
// A9. Surrogates are not checked here, so deUtf16 has to pair or replace them first.
void juntarUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// A file saved as "Unicode" by Notepad: UTF-16 after its byte-order mark.
// A surrogate without its pair becomes '?'; an odd last byte is dropped.
std::string deUtf16(std::string_view bytes, bool little) {
    const auto unidade = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(little ? (b << 8) | a : (a << 8) | b);
    };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t u = unidade(i);
        // The low half needs bytes i + 2 and i + 3, hence the bound. D83D followed by DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char16_t v = unidade(i + 2);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                juntarUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                    (static_cast<char32_t>(v) - 0xDC00));
                // Skips the low half; the loop's own step then skips the high one. An unpaired
                // high surrogate does not get here, so the unit after it is still decoded by
                // itself.
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back('?');
        } else {
            juntarUtf8(out, u);
        }
    }
    return out;
}

bool branco(char c) {
    return c == ' ' || c == '\t';
}

std::string_view aparar(std::string_view s) {
    while (!s.empty() && branco(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && branco(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool mesmoNome(std::string_view a, std::string_view b) {
    return iguaisSemCaixaAscii(a, b);
}

// A value written between double quotes is the text inside them: one pair
// of quotes around the whole value is taken off, as the Windows reader of
// these files does.
bool entreAspas(std::string_view s) {
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    return s.size() >= 2 && s.front() == '"' && s.back() == '"';
}

std::string_view semAspas(std::string_view s) {
    return entreAspas(s) ? s.substr(1, s.size() - 2) : s;
}

bool temQuebra(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

IniFile::IniFile(const std::filesystem::path& caminho) {
    std::error_code ec;
    // The error_code overload keeps a missing or inaccessible path from throwing; a folder is
    // turned away here too. In these cases existe_ stays false and the list stays empty.
    if (!std::filesystem::is_regular_file(caminho, ec)) {
        return;
    }
    std::ifstream arquivo(caminho, std::ios::binary);
    if (!arquivo) {
        return;
    }
    const std::string bytes((std::istreambuf_iterator<char>(arquivo)),
                            std::istreambuf_iterator<char>());
    if (arquivo.bad()) {
        return;
    }
    // Set only once the bytes are in, and before parsing, so an empty file that could be read
    // still counts as existing.
    existe_ = true;
    const std::string_view conteudo(bytes);
    if (conteudo.starts_with(kBomUtf8)) {
        interpretar(conteudo.substr(kBomUtf8.size()));
    } else if (conteudo.starts_with(kBomUtf16Le) || conteudo.starts_with(kBomUtf16Be)) {
        // Both UTF-16 marks are two bytes long, so one substr serves for either. The decoded
        // string is a temporary that lives until interpretar returns, which is enough because
        // entries are stored as copies.
        interpretar(deUtf16(conteudo.substr(2), conteudo.starts_with(kBomUtf16Le)));
    } else {
        interpretar(deWin1252(conteudo));
    }
}

void IniFile::interpretar(std::string_view texto) {
    // Points into secoes_, where a push_back may move the elements. It is therefore set again
    // right after each insertion and must not be kept across one.
    Secao* atual = nullptr;
    while (!texto.empty()) {
        // CR LF, LF and a lone CR all end a line.
        const auto fim = texto.find_first_of("\r\n");
        std::string_view linha = texto.substr(0, fim);
        if (fim == std::string_view::npos) {
            texto = {};
        } else {
            const bool crlf =
                texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n';
            texto.remove_prefix(fim + (crlf ? 2 : 1));
        }
        linha = aparar(linha);
        if (linha.empty() || linha.front() == ';' || linha.front() == '#') {
            continue;
        }
        if (linha.front() == '[') {
            std::string_view nome = linha.substr(1);
            // Text after the ']' is ignored, and without a ']' the rest of the line is the name:
            // "[abc" opens section abc.
            nome = aparar(nome.substr(0, nome.find(']')));
            // A repeated header finds the earlier section, so its keys are added to that one and
            // no second section is made.
            atual = acharSecao(nome);
            if (atual == nullptr) {
                secoes_.push_back(Secao{std::string(nome), {}});
                atual = &secoes_.back();
            }
            continue;
        }
        // The first '=' splits the line, so "a=b=c" is key a with value b=c.
        const auto igual = linha.find('=');
        if (atual == nullptr || igual == std::string_view::npos) {
            continue;
        }
        const std::string_view chave = aparar(linha.substr(0, igual));
        // Blanks go first and quotes second: blanks around the quotes are dropped, while those
        // inside them survive as part of the value.
        const std::string_view valor = semAspas(aparar(linha.substr(igual + 1)));
        const bool repetida =
            std::any_of(atual->entradas.begin(), atual->entradas.end(),
                        [&](const Entrada& e) { return mesmoNome(e.chave, chave); });
        if (!chave.empty() && !repetida) {
            atual->entradas.push_back(Entrada{std::string(chave), std::string(valor)});
        }
    }
}

const IniFile::Secao* IniFile::acharSecao(std::string_view nome) const {
    const auto it = std::find_if(secoes_.begin(), secoes_.end(),
                                 [&](const Secao& s) { return mesmoNome(s.nome, nome); });
    return it == secoes_.end() ? nullptr : &*it;
}

IniFile::Secao* IniFile::acharSecao(std::string_view nome) {
    // Casting const away is sound because this overload runs only on a non-const object, whose
    // sections are not const either.
    return const_cast<Secao*>(std::as_const(*this).acharSecao(nome));
}

bool IniFile::temSecao(std::string_view secao) const {
    return acharSecao(secao) != nullptr;
}

bool IniFile::temChave(std::string_view secao, std::string_view chave) const {
    const Secao* s = acharSecao(secao);
    return s != nullptr && std::any_of(s->entradas.begin(), s->entradas.end(),
                                       [&](const Entrada& e) { return mesmoNome(e.chave, chave); });
}

std::string IniFile::ler(std::string_view secao, std::string_view chave,
                         std::string_view padrao) const {
    if (const Secao* s = acharSecao(secao)) {
        for (const Entrada& e : s->entradas) {
            if (mesmoNome(e.chave, chave)) {
                // A key found with an empty value returns "", not `padrao`; the default is only
                // for a missing section or key.
                return e.valor;
            }
        }
    }
    return std::string(padrao);
}

int IniFile::lerInteiro(std::string_view secao, std::string_view chave, int padrao) const {
    const std::string texto = ler(secao, chave);
    std::string_view numero(texto);
    // from_chars accepts a leading '-' but not a '+', so the plus is taken off by hand.
    if (numero.starts_with('+')) {
        numero.remove_prefix(1);
    }
    int valor = 0;
    const auto [fim, erro] = std::from_chars(numero.data(), numero.data() + numero.size(), valor);
    // The end pointer must reach the end of the text: "12x" stops after 12 and yields `padrao`, as
    // does an out-of-range "99999999999". A missing key arrives here as an empty text.
    if (numero.empty() || erro != std::errc() || fim != numero.data() + numero.size()) {
        return padrao;
    }
    return valor;
}

std::vector<std::string> IniFile::chaves(std::string_view secao) const {
    std::vector<std::string> out;
    if (const Secao* s = acharSecao(secao)) {
        out.reserve(s->entradas.size());
        for (const Entrada& e : s->entradas) {
            out.push_back(e.chave);
        }
    }
    return out;
}

std::vector<std::string> IniFile::secoes() const {
    std::vector<std::string> out;
    out.reserve(secoes_.size());
    for (const Secao& s : secoes_) {
        out.push_back(s.nome);
    }
    return out;
}

void IniFile::escrever(std::string_view secao, std::string_view chave, std::string_view valor) {
    // All three checks come before the first change, so a call that throws leaves the sections as
    // they were.
    if (temQuebra(secao) || secao.find(']') != std::string_view::npos) {
        throw std::invalid_argument(fmt::format("Nome de seção inválido: \"{}\"", secao));
    }
    if (temQuebra(chave) || chave.find('=') != std::string_view::npos || aparar(chave).empty()) {
        throw std::invalid_argument(fmt::format("Nome de chave inválido: \"{}\"", chave));
    }
    if (temQuebra(valor)) {
        throw std::invalid_argument(
            fmt::format("O valor da chave \"{}\" não pode ter quebra de linha", chave));
    }
    // The reader trims names, so they are stored trimmed; otherwise a name could differ after a
    // save and reload. The value keeps its blanks, which salvar protects with quotes.
    secao = aparar(secao);
    chave = aparar(chave);
    Secao* s = acharSecao(secao);
    if (s == nullptr) {
        secoes_.push_back(Secao{std::string(secao), {}});
        s = &secoes_.back();
    }
    for (Entrada& e : s->entradas) {
        if (mesmoNome(e.chave, chave)) {
            // Writing replaces the value in place, keeping the key's position and first spelling,
            // whereas interpretar ignores a repeated key.
            e.valor = valor;
            return;
        }
    }
    s->entradas.push_back(Entrada{std::string(chave), std::string(valor)});
}

void IniFile::limparSecao(std::string_view secao) {
    if (Secao* s = acharSecao(secao)) {
        // Only the entries go, so the section keeps its place in the file and later calls to
        // escrever fill it again from the start.
        s->entradas.clear();
    }
}

void IniFile::salvar(const std::filesystem::path& caminho) const {
    std::string texto;
    for (std::size_t i = 0; i < secoes_.size(); ++i) {
        if (i > 0) {
            texto += "\r\n";
        }
        texto += '[';
        texto += secoes_[i].nome;
        texto += "]\r\n";
        for (const Entrada& e : secoes_[i].entradas) {
            texto += e.chave;
            texto += '=';
            // A value that is itself between quotes, or starts or ends with
            // a blank, reads back as it was only inside a pair of quotes.
            const bool aspas =
                entreAspas(e.valor) ||
                (!e.valor.empty() && (branco(e.valor.front()) || branco(e.valor.back())));
            // The added pair is the one semAspas takes off on reading: a value "a" with its own
            // quotes is written as ""a"" and comes back as "a".
            if (aspas) {
                texto += '"' + e.valor + '"';
            } else {
                texto += e.valor;
            }
            texto += "\r\n";
        }
    }
    // The full output is built and converted before any file is opened, and both ways of writing
    // below use the same bytes.
    const std::string bytes = paraWin1252(texto);
    const auto falha = [&] {
        return std::runtime_error(
            fmt::format("Não foi possível gravar o arquivo \"{}\"", caminho.string()));
    };
    const auto gravar = [&](std::ofstream& arquivo) {
        arquivo.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so an error such as a full disk may show up only here; the
        // stream state must be tested after the close, not before.
        arquivo.close();
        return !arquivo.fail();
    };

    // Written beside the file and then put in its place: a disk that fills
    // up midway (or any other failed write) leaves the file as it was,
    // never cut short.
    const std::filesystem::path novo = caminho.string() + ".novo";
    std::ofstream arquivo(novo, std::ios::binary | std::ios::trunc);
    if (arquivo) {
        std::error_code ec;
        if (gravar(arquivo)) {
            // The stream is already closed by gravar at this point. Renaming within the same
            // folder replaces the old file in one step.
            std::filesystem::rename(novo, caminho, ec);
            if (!ec) {
                return;
            }
        }
        // The removal is best effort and its result is ignored. Throwing here, rather than going
        // on to the in-place write, matters because opening `caminho` with trunc would empty a
        // file that is still whole.
        std::filesystem::remove(novo, ec);
        throw falha();
    }
    // A folder where nothing new may be made, with a file that may be
    // written: in place.
    std::ofstream noLugar(caminho, std::ios::binary | std::ios::trunc);
    if (!noLugar || !gravar(noLugar)) {
        throw falha();
    }
}

}  // namespace zmv::base

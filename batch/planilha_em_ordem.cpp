// .xlsx and .ods worksheets read from the top down without holding the
// document: the worksheet's part is inflated a piece at a time straight from
// the mapped file, its XML read as it comes, and the rows handed over one by
// one (batch/aba_em_ordem.h). Nothing grows with the rows; an .xlsx keeps
// its table of shared texts, which cells name by number.
//
// .xlsx cells: numbers, shared and inline texts, formula cells with the
// value the workbook keeps for them, booleans "VERDADEIRO" / "FALSO",
// dates written as dates "dd/mm/yyyy"; error values read as empty.
//
// .ods cells: float, percentage and currency cells give their number, dates
// "dd/mm/yyyy" (with the time when it is not midnight), booleans
// "VERDADEIRO" / "FALSO", texts their paragraphs (joined by line breaks,
// text:s as blanks); a formula cell gives the value the workbook keeps for
// it; notes are not part of the value. Repeated columns and rows repeat
// their cells.
#include <zlib.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "batch/aba_em_memoria.h"
#include "batch/aba_em_ordem.h"
#include "batch/planilha_em_ordem.h"

namespace zmv::batch {
namespace {

// The number the whole of `t` spells, or nothing when any of it is not.
template <typename T>
std::optional<T> numeroDoTextoTodo(std::string_view t, int base = 10) {
    // from_chars ignores the locale, so the decimal separator is the point whatever the machine's
    // settings. It takes no leading blanks and no plus sign.
    T n{};
    std::from_chars_result r{};
    if constexpr (std::is_integral_v<T>) {
        r = std::from_chars(t.data(), t.data() + t.size(), n, base);
    } else {
        r = std::from_chars(t.data(), t.data() + t.size(), n);
    }
    // The end pointer must reach the end of the text: "12a" stops at the 'a' and gives nothing. An
    // empty text and a number out of T's range come back as an error code, so they give nothing
    // too.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) {
        return std::nullopt;
    }
    return n;
}

using detail::AbaEmOrdem;
using detail::LinhaLida;
using detail::Remessa;

// The error of the zip and XML layers, which do not know the file's name. abrirXlsx and abrirOds
// catch it and rethrow it as ErroDePlanilha with the path; formatoDoZip takes it as a plain "no".
class ErroDeLeitura : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Little-endian number at p, with the bounds tested here so that callers may pass offsets taken
// from the file itself. The bytes go through unsigned char because a negative char would spread
// its sign over the upper bits.
std::uint32_t le16(std::string_view z, std::size_t p) {
    if (p + 2 > z.size()) {
        throw ErroDeLeitura("zip truncado");
    }
    return static_cast<std::uint32_t>(static_cast<unsigned char>(z[p])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(z[p + 1])) << 8U);
}
// Both halves go through le16 and so get its bounds test. The bytes 50 4B 05 06 give 0x4B50 and
// 0x0605, together 0x06054B50.
std::uint32_t le32(std::string_view z, std::size_t p) {
    return le16(z, p) | (le16(z, p + 2) << 16U);
}

// Where an entry's bytes lie in the zip.
struct Entrada {
    // Offset of the first data byte, already past the local header.
    std::size_t inicio = 0;
    // Bytes as they lie in the zip, so the compressed size for a deflated entry.
    std::size_t tamanho = 0;
    std::uint32_t metodo = 0;  // 0 stored, 8 deflated
};

// Finds an entry through the central directory at the end of the zip: first the end record, then
// the directory's headers one by one until the name matches. Names are compared byte by byte, case
// included. It throws when the entry is absent, so a returned Entrada lies inside `zip`.
Entrada acharEntrada(std::string_view zip, std::string_view nome) {
    if (zip.size() < 22) {
        throw ErroDeLeitura("não é um arquivo zip");
    }
    // The end record takes 22 bytes plus a comment of at most 65535, so its signature is searched
    // backwards from the last place it can start. The limit is 0 for small files, where the
    // subtraction would wrap around: with 100 bytes the search runs from 78 down to 0.
    std::size_t fim = zip.size() - 22;
    const std::size_t limite = zip.size() > 22 + 65535 ? zip.size() - 22 - 65535 : 0;
    while (le32(zip, fim) != 0x06054b50U) {
        if (fim == limite) {
            throw ErroDeLeitura("não é um arquivo zip");
        }
        --fim;
    }
    // The end record holds the number of entries at offset 10 and the start of the central
    // directory at offset 16.
    const std::uint32_t entradas = le16(zip, fim + 10);
    std::size_t p = le32(zip, fim + 16);
    for (std::uint32_t i = 0; i < entradas; ++i) {
        if (le32(zip, p) != 0x02014b50U) {
            throw ErroDeLeitura("diretório do zip inválido");
        }
        // Fields of the directory header, whose fixed part is 46 bytes long; the name follows it,
        // then the extra field and the comment.
        const std::uint32_t metodo = le16(zip, p + 10);
        const std::uint32_t compactado = le32(zip, p + 20);
        const std::uint32_t n = le16(zip, p + 28);
        const std::uint32_t extra = le16(zip, p + 30);
        const std::uint32_t comentario = le16(zip, p + 32);
        const std::uint32_t local = le32(zip, p + 42);
        if (p + 46 + n > zip.size()) {
            throw ErroDeLeitura("zip truncado");
        }
        if (zip.substr(p + 46, n) == nome) {
            if (le32(zip, local) != 0x04034b50U) {
                throw ErroDeLeitura("entrada do zip inválida: " + std::string(nome));
            }
            // The data starts after the local header: 30 fixed bytes, then a name and an extra
            // field whose lengths are read again here, because the local extra field may differ
            // from the one in the directory.
            const std::size_t dados = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
            // The size comes from the directory, since a zip written as a stream may leave it at
            // zero in the local header. 0xFFFFFFFF marks a ZIP64 entry, which is refused.
            if (compactado == 0xFFFFFFFFU || dados + compactado > zip.size()) {
                throw ErroDeLeitura("entrada do zip inválida: " + std::string(nome));
            }
            if (metodo != 0 && metodo != 8) {
                throw ErroDeLeitura("compressão do zip não suportada: " + std::to_string(metodo));
            }
            return {dados, compactado, metodo};
        }
        // The next header follows the three variable parts. With the name "content.xml" and
        // neither extra field nor comment, the step is 46 + 11 = 57 bytes.
        p += 46 + n + extra + comentario;
    }
    throw ErroDeLeitura("o arquivo não tem " + std::string(nome));
}

// An entry's bytes, a piece at a time.
class Fluxo {
  public:
    // Keeps a view into the zip, so the mapped bytes must outlive the object. A stored entry is
    // read in place, with pos_ and fim_ spanning it whole; for a deflated one both stay null,
    // hence equal, and the first proximo calls encher.
    Fluxo(std::string_view zip, const Entrada& e) : dados_(zip.substr(e.inicio, e.tamanho)) {
        if (e.metodo == 0) {
            pos_ = dados_.data();
            fim_ = pos_ + dados_.size();
            return;
        }
        compactado_ = true;
        z_ = std::make_unique<z_stream>();
        std::memset(z_.get(), 0, sizeof(z_stream));
        // The negative window size asks for raw deflate data: a zip entry carries no zlib header
        // or checksum around it.
        if (inflateInit2(z_.get(), -MAX_WBITS) != Z_OK) {
            throw ErroDeLeitura("zlib não iniciou");
        }
        // zlib reads the input and never writes it.
        z_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados_.data()));
        // The whole input is handed over at once, so encher never has to supply more. The size
        // fits because the zip gives it in 32 bits.
        z_->avail_in = static_cast<uInt>(dados_.size());
    }
    ~Fluxo() {
        if (z_) {
            inflateEnd(z_.get());
        }
    }
    // pos_ and fim_ point into this object's own saida_, so a copy would read the other object's
    // buffer. Deleting the copy also rules out a move.
    Fluxo(const Fluxo&) = delete;
    Fluxo& operator=(const Fluxo&) = delete;

    // The next byte; -1 at the end.
    int proximo() {
        if (pos_ == fim_ && !encher()) {
            return -1;
        }
        // The cast keeps a byte of 0xFF as 255, distinct from the -1 that means the end.
        return static_cast<unsigned char>(*pos_++);
    }

  private:
    // Refills saida_ and returns whether there is a byte to read. Called only when the previous
    // piece is used up, because it overwrites the buffer; zlib keeps its own window of past output
    // and does not need it.
    bool encher() {
        if (!compactado_ || acabou_) {
            return false;
        }
        z_->next_out = reinterpret_cast<Bytef*>(saida_.data());
        z_->avail_out = static_cast<uInt>(saida_.size());
        const int r = inflate(z_.get(), Z_NO_FLUSH);
        if (r == Z_STREAM_END) {
            acabou_ = true;
        } else if (r != Z_OK) {
            throw ErroDeLeitura(std::string("dados compactados inválidos (zlib: ") +
                                (z_->msg != nullptr ? z_->msg : std::to_string(r).c_str()) + ")");
        }
        pos_ = saida_.data();
        fim_ = pos_ + (saida_.size() - z_->avail_out);
        // No output, no end of stream and no input left: another call to inflate could get no
        // further, so the entry was cut short.
        if (pos_ == fim_ && !acabou_ && z_->avail_in == 0) {
            throw ErroDeLeitura("dados compactados truncados");
        }
        // A call may take input without giving output yet, in which case it tries again. A stream
        // that ends without a last byte gives false, which proximo reports as the end.
        return pos_ != fim_ || (!acabou_ && encher());
    }

    std::string_view dados_;
    bool compactado_ = false;
    bool acabou_ = false;
    std::unique_ptr<z_stream> z_;
    std::array<char, std::size_t{64} * 1024> saida_{};
    const char* pos_ = nullptr;
    const char* fim_ = nullptr;
};

// Appends one code point as one to four bytes: U+00E9 becomes C3 A9. The value is not checked
// here; entidade has already turned away surrogates and numbers past U+10FFFF.
void utf8(std::string& s, std::uint32_t c) {
    if (c < 0x80) {
        s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (c >> 6U)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3FU)));
    } else if (c < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (c >> 12U)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6U) & 0x3FU)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3FU)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (c >> 18U)));
        s.push_back(static_cast<char>(0x80 | ((c >> 12U) & 0x3FU)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6U) & 0x3FU)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3FU)));
    }
}

// XML read as it comes: start and end of elements (a self-closing element
// gives both), text. The nesting is checked.
class LeitorXml {
  public:
    // Depth goes with the event: at Inicio profundidade() counts the element just opened, at Fim
    // the element is already off the stack. That is why the walkers below compare profundidade() +
    // 1 with a stored level when an element ends.
    enum class Evento { Inicio, Fim, Texto, Acabou };
    struct Atributo {
        std::string nome;
        std::string valor;
    };

    explicit LeitorXml(Fluxo& f) : f_(f) {}

    // Reads up to the next event. One run of text can arrive as several Texto events, because a
    // comment, a processing instruction or a CDATA section splits it, so callers append texto()
    // instead of assigning it. Names, attributes and text belong to the reader and are overwritten
    // by later calls.
    Evento proximo() {
        // Second half of a self-closing element: the call before gave Inicio, this one gives Fim
        // without reading anything. The name is copied before the height drops, as topo() looks at
        // the height.
        if (fechaVazio_) {
            fechaVazio_ = false;
            nome_ = topo();
            --altura_;
            return Evento::Fim;
        }
        int c = ler();
        if (c == -1) {
            // The input may end only when no element is open, which is how a document cut between
            // two tags is noticed.
            if (altura_ != 0) {
                throw ErroDeLeitura("o documento acaba dentro de <" + topo() + ">");
            }
            return Evento::Acabou;
        }
        if (c != '<') {
            texto_.clear();
            while (c != -1 && c != '<') {
                if (c == '&') {
                    entidade(texto_);
                } else {
                    texto_.push_back(static_cast<char>(c));
                }
                c = ler();
            }
            // The '<' that ended the text, or the -1 of the end, is given back so that the next
            // call starts from it.
            devolvido_ = c;
            return Evento::Texto;
        }
        c = ler();
        if (c == '?') {
            pular("?>");
            return proximo();
        }
        if (c == '!') {
            return declaracao();
        }
        if (c == '/') {
            nome_.clear();
            for (c = ler(); c != '>'; c = ler()) {
                exigir(c);
                // Blanks are dropped, so "</row >" closes row.
                if (!espaco(c)) {
                    nome_.push_back(static_cast<char>(c));
                }
            }
            if (altura_ == 0 || topo() != nome_) {
                throw ErroDeLeitura("</" + nome_ + "> fecha " +
                                    (altura_ == 0 ? std::string("nada") : "<" + topo() + ">"));
            }
            --altura_;
            return Evento::Fim;
        }
        nome_.clear();
        atributos_.clear();
        while (c != '>' && c != '/' && !espaco(c)) {
            exigir(c);
            nome_.push_back(static_cast<char>(c));
            c = ler();
        }
        if (nome_.empty()) {
            throw ErroDeLeitura("elemento sem nome");
        }
        for (;;) {
            while (espaco(c)) {
                c = ler();
            }
            exigir(c);
            if (c == '>') {
                break;
            }
            if (c == '/') {
                // A '/' outside a value can only be the one of "/>".
                if (ler() != '>') {
                    throw ErroDeLeitura("'/' fora de lugar em <" + nome_ + ">");
                }
                // The element still goes onto the stack below, and the next call takes it off.
                fechaVazio_ = true;
                break;
            }
            Atributo a;
            while (c != '=' && !espaco(c)) {
                exigir(c);
                a.nome.push_back(static_cast<char>(c));
                c = ler();
            }
            while (espaco(c)) {
                c = ler();
            }
            if (c != '=') {
                throw ErroDeLeitura("atributo " + a.nome + " sem valor em <" + nome_ + ">");
            }
            c = ler();
            while (espaco(c)) {
                c = ler();
            }
            if (c != '"' && c != '\'') {
                throw ErroDeLeitura("valor sem aspas em <" + nome_ + ">");
            }
            // The value ends at the same kind of quote that opened it, so an apostrophe inside
            // double quotes is ordinary text.
            const int aspas = c;
            for (c = ler(); c != aspas; c = ler()) {
                exigir(c);
                if (c == '&') {
                    entidade(a.valor);
                } else if (c == '<') {
                    throw ErroDeLeitura("'<' num valor de <" + nome_ + ">");
                } else {
                    a.valor.push_back(static_cast<char>(c));
                }
            }
            atributos_.push_back(std::move(a));
            c = ler();
        }
        // The stack grows only when the document gets deeper than ever before. Otherwise an old
        // string is assigned over, and its memory serves again for the many rows and cells at the
        // same depth.
        if (altura_ == pilha_.size()) {
            pilha_.emplace_back();
        }
        pilha_[altura_++] = nome_;
        return Evento::Inicio;
    }

    // The element's name without its prefix.
    std::string_view local() const {
        // "table:table-cell" gives "table-cell". The prefix is cut off without looking up its
        // namespace. The view points into nome_, so it holds until the next call of proximo.
        const std::size_t p = nome_.find(':');
        return p == std::string::npos ? std::string_view(nome_)
                                      : std::string_view(nome_).substr(p + 1);
    }
    // The attribute of that name without its prefix; nothing when absent.
    const std::string* atributo(std::string_view local) const {
        for (const Atributo& a : atributos_) {
            const std::size_t p = a.nome.find(':');
            const std::string_view n = p == std::string::npos
                                           ? std::string_view(a.nome)
                                           : std::string_view(a.nome).substr(p + 1);
            if (n == local) {
                return &a.valor;
            }
        }
        return nullptr;
    }
    const std::string& texto() const { return texto_; }
    std::size_t profundidade() const { return altura_; }

  private:
    // One place of look-ahead: a character given back by the text branch comes out again before
    // the stream is read on.
    int ler() {
        if (devolvido_ != kNada) {
            const int c = devolvido_;
            devolvido_ = kNada;
            return c;
        }
        return f_.proximo();
    }
    static bool espaco(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    // Called inside the loops that wait for a closing character. Without it they would go on
    // forever at the end of the input, where ler keeps giving -1.
    void exigir(int c) const {
        if (c == -1) {
            throw ErroDeLeitura("o documento acaba no meio de uma marcação" +
                                (altura_ == 0 ? std::string() : " dentro de <" + topo() + ">"));
        }
    }
    void pular(std::string_view ate) {
        std::size_t casados = 0;
        while (casados < ate.size()) {
            const int c = ler();
            exigir(c);
            casados = c == ate[casados] ? casados + 1 : (c == ate[0] ? 1 : 0);
        }
    }
    Evento declaracao() {
        const int a = ler();
        if (a == '-') {
            if (ler() != '-') {
                throw ErroDeLeitura("comentário inválido");
            }
            pular("-->");
            return proximo();
        }
        // A CDATA section comes out as text exactly as written; entities in it are not decoded.
        if (a == '[') {
            for (const char esperado : std::string_view("CDATA[")) {
                if (ler() != esperado) {
                    throw ErroDeLeitura("seção CDATA inválida");
                }
            }
            texto_.clear();
            std::size_t casados = 0;
            while (casados < 3) {
                const int c = ler();
                exigir(c);
                texto_.push_back(static_cast<char>(c));
                // A third ']' keeps the count at 2, since the last two brackets may still belong
                // to the end mark. "a]]]>" counts 0, 1, 2, 2, 3, and cutting the three characters
                // of the mark leaves "a]".
                casados =
                    c == "]]>"[casados] ? casados + 1 : (c == ']' ? (casados == 2 ? 2 : 1) : 0);
            }
            texto_.resize(texto_.size() - 3);
            return Evento::Texto;
        }
        pular(">");
        return proximo();
    }
    // Called after the '&'; reads up to the ';' and appends the character meant. Beyond the five
    // names XML defines, only numeric references are known.
    void entidade(std::string& s) {
        std::string nome;
        for (int c = ler(); c != ';'; c = ler()) {
            exigir(c);
            // Bounds the name, so a stray '&' is reported soon instead of swallowing the text up
            // to some distant ';'.
            if (nome.size() > 10) {
                throw ErroDeLeitura("entidade inválida: &" + nome);
            }
            nome.push_back(static_cast<char>(c));
        }
        if (nome == "lt") {
            s.push_back('<');
        } else if (nome == "gt") {
            s.push_back('>');
        } else if (nome == "amp") {
            s.push_back('&');
        } else if (nome == "quot") {
            s.push_back('"');
        } else if (nome == "apos") {
            s.push_back('\'');
        } else if (nome.size() > 1 && nome[0] == '#') {
            const bool hexa = nome[1] == 'x' || nome[1] == 'X';
            // Skips "#" or "#x": "#233" in base 10 and "#xE9" in base 16 both give 233, the letter
            // é.
            const char* inicio = nome.data() + (hexa ? 2 : 1);
            const auto lido = numeroDoTextoTodo<std::uint32_t>(
                std::string_view(inicio,
                                 static_cast<std::size_t>(nome.data() + nome.size() - inicio)),
                hexa ? 16 : 10);
            // A number that cannot be read becomes 0, so the test below turns it away along with a
            // real zero.
            const std::uint32_t codigo = lido.value_or(0);
            // No character of XML: NUL, the UTF-16 surrogates, past U+10FFFF.
            if (codigo == 0 || (codigo >= 0xD800 && codigo <= 0xDFFF) || codigo > 0x10FFFF) {
                throw ErroDeLeitura("entidade inválida: &" + nome + ";");
            }
            utf8(s, codigo);
        } else {
            throw ErroDeLeitura("entidade desconhecida: &" + nome + ";");
        }
    }

    // ler gives -1 to 255, so -2 can stand for "nothing given back" while -1 can still be given
    // back.
    static constexpr int kNada = -2;
    Fluxo& f_;
    int devolvido_ = kNada;
    bool fechaVazio_ = false;
    std::string nome_;
    std::vector<Atributo> atributos_;
    std::string texto_;
    const std::string& topo() const { return pilha_[altura_ - 1]; }
    // The open elements; the strings are kept for reuse past the height.
    std::vector<std::string> pilha_;
    // How many strings of pilha_ are open elements. Those past it are leftovers, so pilha_.size()
    // is not the depth, and topo() needs a height above 0.
    std::size_t altura_ = 0;
};

// How often a cell, row or blank counts. An absent attribute means once; zero, a negative number
// or anything unreadable is an error, because every later row or column number would be off.
int repeticoes(const LeitorXml& x, std::string_view atributo) {
    const std::string* v = x.atributo(atributo);
    if (v == nullptr) {
        return 1;
    }
    const auto n = numeroDoTextoTodo<int>(*v);
    if (!n || *n < 1) {
        throw ErroDeLeitura("repetição inválida: " + *v);
    }
    return *n;
}

// "2024-03-15" or "2024-03-15T10:20:30[.123]".
std::string dataDoOds(const std::string& v) {
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
    // A date alone fills three fields and leaves the time at zero, so "2024-03-15" gives
    // "15/03/2024". A fraction of a second is left unread. A text with fewer than three fields is
    // returned as it stands.
    const int n =
        std::sscanf(v.c_str(), "%d-%d-%dT%d:%d:%d", &ano, &mes, &dia, &hora, &minuto, &segundo);
    if (n < 3) {
        return v;
    }
    return detail::textoDeDataHora(ano, mes, dia, hora, minuto, segundo);
}

// Walks the content part, handing each row of worksheet `aba` that holds a
// value to `linha`; returns the number of worksheets seen (all of them when
// `aba` is not there, else up to `aba`).
template <typename AoLerLinha>
int lerConteudo(std::string_view zip, int aba, AoLerLinha&& aoLer) {
    Fluxo fluxo(zip, acharEntrada(zip, "content.xml"));
    LeitorXml x(fluxo);
    using E = LeitorXml::Evento;
    int tabelas = 0;
    // These levels hold the depth at which an element opened. An open element has depth 1 or more,
    // so 0 is free to mean "not inside one".
    std::size_t nivelPlanilha = 0;  // depth of office:spreadsheet; 0 outside it
    std::size_t nivelTabela = 0;    // depth of the worksheet asked for
    std::size_t nivelLinha = 0;
    std::size_t nivelCelula = 0;
    std::size_t nivelNota = 0;  // inside a cell's note, left out
    std::size_t nivelParagrafo = 0;
    // Number of the row being read, counting from 1. The file gives no row numbers, so it has to
    // be advanced by each row's repetition, empty rows included.
    int numero = 1;
    int repetirLinha = 1;
    int coluna = 1;
    LinhaLida linha;
    // the cell being read
    std::string tipo;
    std::string valor;
    bool temValor = false;
    std::string texto;
    int paragrafos = 0;
    int repetirColuna = 1;
    for (;;) {
        const E e = x.proximo();
        if (e == E::Acabou) {
            return tabelas;
        }
        if (e == E::Texto) {
            // Text outside a paragraph, such as the line breaks between tags, and the text of
            // notes are dropped.
            if (nivelParagrafo != 0 && nivelNota == 0) {
                texto += x.texto();
            }
            continue;
        }
        const std::string_view local = x.local();
        if (e == E::Inicio) {
            const std::size_t d = x.profundidade();
            // Start tags are judged from the outside in: each branch is reached only when all the
            // outer levels are open, and looks for the next one.
            if (nivelPlanilha == 0) {
                if (local == "spreadsheet") {
                    nivelPlanilha = d;
                }
            } else if (nivelTabela == 0) {
                // Only direct children of the spreadsheet count as worksheets, so a table nested
                // deeper does not shift the numbering. The order of the conditions matters, as
                // tabelas must go up only for a real worksheet.
                if (local == "table" && d == nivelPlanilha + 1 && ++tabelas == aba) {
                    nivelTabela = d;
                    numero = 1;
                }
            } else if (nivelCelula == 0) {
                // The depth is not tested here, so rows wrapped in groups or header sections are
                // found too.
                if (local == "table-row") {
                    nivelLinha = d;
                    repetirLinha = repeticoes(x, "number-rows-repeated");
                    coluna = 1;
                    linha = LinhaLida{numero, {}};
                } else if (nivelLinha != 0 &&
                           (local == "table-cell" || local == "covered-table-cell")) {
                    nivelCelula = d;
                    repetirColuna = repeticoes(x, "number-columns-repeated");
                    const std::string* t = x.atributo("value-type");
                    tipo = t != nullptr ? *t : std::string();
                    // The attribute that holds the value depends on the type; the number types use
                    // the plain "value".
                    const char* campo = "value";
                    if (tipo == "date") {
                        campo = "date-value";
                    } else if (tipo == "boolean") {
                        campo = "boolean-value";
                    } else if (tipo == "string") {
                        campo = "string-value";
                    }
                    const std::string* v = x.atributo(campo);
                    // Kept apart from valor because an attribute that is there but empty is a
                    // value, while a missing one sends a string cell to its paragraphs.
                    temValor = v != nullptr;
                    valor = temValor ? *v : std::string();
                    texto.clear();
                    paragrafos = 0;
                }
            } else if (nivelNota == 0) {
                if (local == "annotation") {
                    nivelNota = d;
                } else if (local == "p" || local == "h") {
                    if (nivelParagrafo == 0) {
                        // The break goes in front of each paragraph but the first, so paragraphs
                        // "a" and "b" give "a\nb" with nothing at the end.
                        if (paragrafos++ > 0) {
                            texto.push_back('\n');
                        }
                        nivelParagrafo = d;
                    }
                } else if (nivelParagrafo != 0 && local == "s") {
                    const int n = repeticoes(x, "c");
                    texto.append(static_cast<std::size_t>(n), ' ');
                } else if (nivelParagrafo != 0 && local == "tab") {
                    texto.push_back('\t');
                } else if (nivelParagrafo != 0 && local == "line-break") {
                    texto.push_back('\n');
                }
            }
            continue;
        }
        // end of an element
        const std::size_t d = x.profundidade() + 1;
        if (d == nivelNota) {
            nivelNota = 0;
        } else if (d == nivelParagrafo) {
            nivelParagrafo = 0;
        } else if (d == nivelCelula) {
            nivelCelula = 0;
            ValorCelula v;
            if (tipo == "float" || tipo == "percentage" || tipo == "currency") {
                if (temValor) {
                    const auto n = numeroDoTextoTodo<double>(valor);
                    if (!n) {
                        throw ErroDeLeitura("número inválido na linha " + std::to_string(numero) +
                                            ": '" + valor + "'");
                    }
                    v = *n;
                }
            } else if (tipo == "date") {
                if (temValor) {
                    v = dataDoOds(valor);
                }
            } else if (tipo == "boolean") {
                if (temValor) {
                    v = std::string(valor == "true" ? "VERDADEIRO" : "FALSO");
                }
            } else if (tipo == "string" && temValor) {
                // The attribute goes before the paragraphs. The branch below also takes types not
                // named here, such as time, and gives the text shown in the cell. Without a type
                // the cell stays empty even if it has paragraphs.
                v = valor;
            } else if (!tipo.empty() && paragrafos > 0) {
                v = texto;
            }
            // Empty cells only move the column on. A row often ends in one empty cell repeated
            // thousands of times, which must not cost memory.
            if (!std::holds_alternative<std::monostate>(v)) {
                for (int k = 0; k < repetirColuna; ++k) {
                    linha.celulas.emplace_back(coluna + k, v);
                }
            }
            coluna += repetirColuna;
        } else if (d == nivelLinha) {
            nivelLinha = 0;
            if (!linha.celulas.empty()) {
                // Repeated rows go out in order, and the last one takes the original instead of a
                // copy. With numero 5 and three repetitions, the copies are rows 5 and 6, the
                // original is row 7, and the next row read is 8.
                for (int k = 1; k < repetirLinha; ++k) {
                    LinhaLida copia = linha;
                    copia.numero = numero + k - 1;
                    aoLer(std::move(copia));
                }
                linha.numero = numero + repetirLinha - 1;
                aoLer(std::move(linha));
                // The row was moved away, so it is given a known state again.
                linha = LinhaLida{};
            }
            // Done for empty rows as well: they are not handed over, but the rows after them must
            // keep their numbers.
            numero += repetirLinha;
        } else if (d == nivelTabela) {
            // The worksheet asked for ends: the rest is not read.
            return tabelas;
        }
    }
}

// ---- .xlsx ------------------------------------------------------------------------

// The parts of worksheet `aba`: its XML and the shared texts (empty when the
// workbook has none); `abas` is the number of worksheets.
struct PartesXlsx {
    // Path of the part inside the zip. It stays empty when the workbook has no such worksheet,
    // which abrirXlsx tests.
    std::string folha;
    std::string textos;
    int abas = 0;
};

// A relationship's target, as a path inside the zip.
std::string caminhoNoZip(std::string_view alvo) {
    // A target with a leading slash counts from the root of the zip, any other from the folder of
    // the workbook: "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" name the same part.
    if (!alvo.empty() && alvo.front() == '/') {
        return std::string(alvo.substr(1));
    }
    return "xl/" + std::string(alvo);
}

// Two steps, because the workbook names its worksheets by relationship id and not by path:
// xl/workbook.xml gives the id of sheet number `aba`, and the relationships file turns that id
// into a path.
PartesXlsx partesXlsx(std::string_view zip, int aba) {
    using E = LeitorXml::Evento;
    PartesXlsx r;
    std::string id;
    {
        Fluxo fluxo(zip, acharEntrada(zip, "xl/workbook.xml"));
        LeitorXml x(fluxo);
        for (E e = x.proximo(); e != E::Acabou; e = x.proximo()) {
            // The walk goes on after the match, so that abas ends as the total the error message
            // needs.
            if (e == E::Inicio && x.local() == "sheet" && ++r.abas == aba) {
                const std::string* v = x.atributo("id");
                if (v == nullptr) {
                    throw ErroDeLeitura("a aba " + std::to_string(aba) + " não tem relação");
                }
                id = *v;
            }
        }
    }
    // No worksheet with that number: the result carries the count and an empty path, and the
    // caller reports it.
    if (id.empty()) {
        return r;
    }
    Fluxo fluxo(zip, acharEntrada(zip, "xl/_rels/workbook.xml.rels"));
    LeitorXml x(fluxo);
    for (E e = x.proximo(); e != E::Acabou; e = x.proximo()) {
        if (e != E::Inicio || x.local() != "Relationship") {
            continue;
        }
        const std::string* rid = x.atributo("Id");
        const std::string* tipo = x.atributo("Type");
        const std::string* alvo = x.atributo("Target");
        if (rid == nullptr || tipo == nullptr || alvo == nullptr) {
            continue;
        }
        if (*rid == id) {
            r.folha = caminhoNoZip(*alvo);
        } else if (tipo->ends_with("/sharedStrings")) {
            r.textos = caminhoNoZip(*alvo);
        }
    }
    if (r.folha.empty()) {
        throw ErroDeLeitura("a relação " + id + " da aba " + std::to_string(aba) + " não existe");
    }
    return r;
}

// The shared texts, one after the other in one string.
class TextosXlsx {
  public:
    // Fills the table in the order of the file, which is the numbering the cells use. It has to
    // finish before lerFolha asks for a text; afterwards the table is only read, so both readings
    // can share it.
    void ler(std::string_view zip, const std::string& parte) {
        using E = LeitorXml::Evento;
        Fluxo fluxo(zip, acharEntrada(zip, parte));
        LeitorXml x(fluxo);
        std::size_t nivelSi = 0;
        std::size_t nivelT = 0;
        std::size_t nivelFonetica = 0;  // phonetic runs are not part of the text
        for (E e = x.proximo(); e != E::Acabou; e = x.proximo()) {
            const std::size_t d = x.profundidade();
            if (e == E::Inicio) {
                if (x.local() == "si") {
                    nivelSi = d;
                } else if (nivelSi != 0 && x.local() == "rPh") {
                    nivelFonetica = d;
                } else if (nivelSi != 0 && nivelFonetica == 0 && x.local() == "t") {
                    nivelT = d;
                }
            } else if (e == E::Texto) {
                if (nivelT != 0) {
                    todos_ += x.texto();
                }
            } else if (d + 1 == nivelT) {
                nivelT = 0;
            } else if (d + 1 == nivelFonetica) {
                nivelFonetica = 0;
            } else if (d + 1 == nivelSi) {
                nivelSi = 0;
                fins_.push_back(todos_.size());
            }
        }
    }
    std::string texto(std::size_t i) const {
        if (i >= fins_.size()) {
            throw ErroDeLeitura("o texto compartilhado " + std::to_string(i) + " não existe");
        }
        // A text starts where the one before it ends. With the ends 2, 2, 3, text 1 is zero
        // characters from 2 and text 2 is one character from 2, "c".
        const std::size_t inicio = i == 0 ? 0 : fins_[i - 1];
        return todos_.substr(inicio, fins_[i] - inicio);
    }

  private:
    std::string todos_;
    std::vector<std::size_t> fins_;
};

// Walks the worksheet's XML, handing each row that holds a value to `aoLer`.
template <typename AoLerLinha>
void lerFolha(std::string_view zip, const std::string& parte, const TextosXlsx& textos,
              AoLerLinha&& aoLer) {
    using E = LeitorXml::Evento;
    // The levels work as in lerConteudo, but rows and cells usually carry their own position here.
    // The walk runs to the end of the part, past the rows, so damage after them is found as well.
    Fluxo fluxo(zip, acharEntrada(zip, parte));
    LeitorXml x(fluxo);
    std::size_t nivelCelula = 0;
    std::size_t nivelValor = 0;   // <v>
    std::size_t nivelInline = 0;  // <is>
    std::size_t nivelT = 0;
    std::size_t nivelFonetica = 0;
    int numero = 0;
    int coluna = 0;
    LinhaLida linha;
    std::string tipo;
    std::string referencia;
    std::string valor;
    bool temValor = false;
    for (E e = x.proximo(); e != E::Acabou; e = x.proximo()) {
        const std::size_t d = x.profundidade();
        if (e == E::Texto) {
            if (nivelValor != 0 || nivelT != 0) {
                valor += x.texto();
            }
            continue;
        }
        const std::string_view local = x.local();
        if (e == E::Inicio) {
            if (local == "row") {
                const std::string* r = x.atributo("r");
                // A row without a number follows the one before it; numero starts at 0, so the
                // first such row is 1.
                int n = numero + 1;
                if (r != nullptr) {
                    const auto lido = numeroDoTextoTodo<int>(*r);
                    if (!lido || *lido < 1) {
                        throw ErroDeLeitura("número de linha inválido: " + *r);
                    }
                    n = *lido;
                }
                numero = n;
                // Back to 0 for each row, so that a first cell without a reference gets column 1.
                coluna = 0;
                linha = LinhaLida{numero, {}};
            } else if (local == "c" && nivelCelula == 0) {
                nivelCelula = d;
                const std::string* r = x.atributo("r");
                if (r != nullptr) {
                    const auto onde = enderecoDe(*r);
                    // A cell must name the row it lies in. Otherwise its value would silently land
                    // in another row than the file says.
                    if (!onde || onde->linha != numero) {
                        throw ErroDeLeitura("referência de célula inválida na linha " +
                                            std::to_string(numero) + ": " + *r);
                    }
                    referencia = *r;
                    coluna = onde->coluna;
                } else {
                    ++coluna;
                    // This text serves only the error messages; the position itself is in coluna.
                    referencia = "coluna " + std::to_string(coluna);
                }
                const std::string* t = x.atributo("t");
                // The format makes "n", a number, the type of a cell that states none.
                tipo = t != nullptr ? *t : std::string("n");
                valor.clear();
                temValor = false;
            } else if (nivelCelula != 0 && local == "v") {
                nivelValor = d;
                temValor = true;
            } else if (nivelCelula != 0 && local == "is") {
                nivelInline = d;
                temValor = true;
            } else if (nivelInline != 0 && local == "rPh") {
                nivelFonetica = d;
            } else if (nivelInline != 0 && nivelFonetica == 0 && local == "t") {
                nivelT = d;
            }
            continue;
        }
        if (d + 1 == nivelValor) {
            nivelValor = 0;
        } else if (d + 1 == nivelT) {
            nivelT = 0;
        } else if (d + 1 == nivelFonetica) {
            nivelFonetica = 0;
        } else if (d + 1 == nivelInline) {
            nivelInline = 0;
        } else if (d + 1 == nivelCelula) {
            nivelCelula = 0;
            // A cell that has only a style, or a formula without a kept value, gives nothing.
            if (!temValor) {
                continue;
            }
            // "<what> inválido em B7: '<value>'".
            const auto invalido = [&](std::string_view oque) {
                std::string motivo(oque);
                motivo += " inválido em ";
                motivo += referencia;
                motivo += ": '";
                motivo += valor;
                motivo += "'";
                return motivo;
            };
            ValorCelula v;
            if (tipo == "s") {
                // Read as an unsigned number, so a negative index fails here; one past the end of
                // the table fails in texto.
                const auto i = numeroDoTextoTodo<std::size_t>(valor);
                if (!i) {
                    throw ErroDeLeitura(invalido("texto compartilhado"));
                }
                v = textos.texto(*i);
            } else if (tipo == "str" || tipo == "inlineStr") {
                v = valor;
            } else if (tipo == "b") {
                v = std::string(valor == "0" ? "FALSO" : "VERDADEIRO");
            } else if (tipo == "d") {
                // Only cells of type "d" are turned into dates. A date kept as a serial number has
                // type "n" and comes out as that number, because styles are not read.
                v = dataDoOds(valor);
            } else if (tipo == "n") {
                // An empty <v> in a number cell reads as an empty cell and is not an error.
                if (!valor.empty()) {
                    const auto n = numeroDoTextoTodo<double>(valor);
                    if (!n) {
                        throw ErroDeLeitura(invalido("número"));
                    }
                    v = *n;
                }
            }
            // "e": an error value reads as empty.
            if (!std::holds_alternative<std::monostate>(v)) {
                linha.celulas.emplace_back(coluna, std::move(v));
            }
        } else if (local == "row") {
            // Rows without a value are not handed over, so the receiver must go by
            // LinhaLida::numero and not by counting calls.
            if (!linha.celulas.empty()) {
                aoLer(std::move(linha));
            }
            linha = LinhaLida{};
        }
    }
}

std::string erroDe(const std::filesystem::path& caminho, const std::exception& e) {
    return "Não foi possível ler a planilha " + caminho.string() + ": " + e.what();
}

}  // namespace

namespace {

// The rows of the first reading go into memory (a whole reading), or are
// only counted (a reading in order).
class Primeira {
  public:
    // toda is created only for a whole reading; whether it is null afterwards tells the openers
    // which kind of Aba to return.
    explicit Primeira(Leitura leitura) {
        if (leitura == Leitura::Toda) {
            toda = std::make_unique<detail::AbaEmMemoria>();
        }
    }
    void operator()(LinhaLida&& l) {
        // Only rows with a value arrive, so trailing empty rows do not count towards the last row.
        ultima = l.numero;
        if (toda) {
            for (auto& [coluna, v] : l.celulas) {
                toda->definir(l.numero, coluna, std::move(v));
            }
        }
    }
    int ultima = 0;
    std::unique_ptr<detail::AbaEmMemoria> toda;
};

}  // namespace

// Tells the formats apart by the part each must have, looking only at the directory and local
// header without inflating anything. Any reading error counts as "not there", so bytes that are no
// zip at all end as Outro.
FormatoDoZip formatoDoZip(std::string_view bytes) {
    const auto tem = [bytes](std::string_view parte) {
        try {
            acharEntrada(bytes, parte);
            return true;
        } catch (const ErroDeLeitura&) {
            return false;
        }
    };
    if (tem("xl/workbook.xml")) {
        return FormatoDoZip::Xlsx;
    }
    return tem("content.xml") ? FormatoDoZip::Ods : FormatoDoZip::Outro;
}

// Reads the worksheet once in full before returning, so a damaged file is reported here and not
// halfway through an import. A whole reading keeps the cells of that pass; a reading in order
// keeps only the last row's number and walks the part again later. `bytes` is a view of memory
// that `dono` keeps alive.
std::unique_ptr<Aba> abrirXlsx(const std::filesystem::path& caminho, int aba, Leitura leitura,
                               std::string_view bytes, std::shared_ptr<const void> dono) {
    PartesXlsx partes;
    // Shared because in a reading in order the second walk needs the texts after this function has
    // returned.
    auto textos = std::make_shared<TextosXlsx>();
    Primeira primeira(leitura);
    try {
        partes = partesXlsx(bytes, aba);
        if (!partes.folha.empty()) {
            if (!partes.textos.empty()) {
                textos->ler(bytes, partes.textos);
            }
            lerFolha(bytes, partes.folha, *textos, [&](LinhaLida l) { primeira(std::move(l)); });
        }
    } catch (const ErroDeLeitura& e) {
        throw ErroDePlanilha(erroDe(caminho, e));
    }
    // An empty path after a successful reading means the workbook is sound but has no such
    // worksheet, so the message tells how many it has.
    if (partes.folha.empty()) {
        throw ErroDePlanilha("A planilha " + caminho.string() + " não tem a aba " +
                             std::to_string(aba) + " (tem " + std::to_string(partes.abas) + ")");
    }
    if (primeira.toda) {
        return std::move(primeira.toda);
    }
    // The function given here outlives this call, so it owns copies of the path and the part's
    // name, a share of the texts, and dono; without dono the view in bytes would dangle once the
    // caller lets go of the file.
    return std::make_unique<AbaEmOrdem>(
        primeira.ultima,
        [bytes, dono = std::move(dono), caminho, folha = partes.folha,
         textos = std::shared_ptr<const TextosXlsx>(std::move(textos))](Remessa& remessa) {
            // The same conversion as in the first pass, needed again because this code runs later,
            // outside the try above.
            try {
                lerFolha(bytes, folha, *textos,
                         [&](LinhaLida l) { remessa.entregar(std::move(l)); });
            } catch (const ErroDeLeitura& e) {
                throw ErroDePlanilha(erroDe(caminho, e));
            }
        });
}

// Works like abrirXlsx in two passes, but one part holds everything: there are no shared texts,
// and lerConteudo finds the worksheet itself.
std::unique_ptr<Aba> abrirOds(const std::filesystem::path& caminho, int aba, Leitura leitura,
                              std::string_view bytes, std::shared_ptr<const void> dono) {
    Primeira primeira(leitura);
    int tabelas = 0;
    try {
        tabelas = lerConteudo(bytes, aba, [&](LinhaLida l) { primeira(std::move(l)); });
    } catch (const ErroDeLeitura& e) {
        throw ErroDePlanilha(erroDe(caminho, e));
    }
    // Zero needs its own test: with aba 0 and three worksheets no table ever matches, tabelas ends
    // at 3, and 3 < 0 is false.
    if (aba < 1 || tabelas < aba) {
        throw ErroDePlanilha("A planilha " + caminho.string() + " não tem a aba " +
                             std::to_string(aba) + " (tem " + std::to_string(tabelas) + ")");
    }
    if (primeira.toda) {
        return std::move(primeira.toda);
    }
    return std::make_unique<AbaEmOrdem>(
        primeira.ultima, [bytes, dono = std::move(dono), caminho, aba](Remessa& remessa) {
            try {
                // The count it returns is not needed, as the first pass has shown that the
                // worksheet is there.
                lerConteudo(bytes, aba, [&](LinhaLida l) { remessa.entregar(std::move(l)); });
            } catch (const ErroDeLeitura& e) {
                throw ErroDePlanilha(erroDe(caminho, e));
            }
        });
}

}  // namespace zmv::batch

/*
 * Holds the table that describes the fields and the row operations that rely on it. A field's
 * number in C is both its place in the table and its slot in a row, so a lookup is plain indexing.
 * Writes pass through ItemLote::definir, which checks the kind against the table and cuts texts,
 * while the readers and the grid's text go by the alternative a slot holds.
 */
#include "batch/lista.h"

#include <charconv>
#include <stdexcept>

#include "base/numbers.h"

namespace zmv::batch {
namespace {

using T = TipoCampo;

// An empty label falls back to the name, so the grid has a heading for fields that give none.
constexpr Campo inteiro(std::string_view nome, std::string_view rotulo = {}) {
    return {nome, T::Inteiro, 0, rotulo.empty() ? nome : rotulo, false};
}
constexpr Campo real(std::string_view nome, bool duasCasas, std::string_view rotulo = {}) {
    return {nome, T::Real, 0, rotulo.empty() ? nome : rotulo, duasCasas};
}
constexpr Campo texto(std::string_view nome, int tamanho) {
    return {nome, T::Texto, tamanho, nome, false};
}

// The order must be that of the enum C, since campo() indexes by its number: Codigo is 0, Produto
// 2. An entry added to only one of them shifts the description of the fields after it. Missing
// entries would still compile, as blank fields at the end.
constexpr std::array<Campo, kNumCampos> kCampos = {{
    inteiro("Codigo", "Código"),
    inteiro("CodRef"),
    texto("Produto", 60),
    real("Valor", true, "Valor Base"),
    inteiro("Perc"),
    real("NovoPreco1", true, "Novo Preço 1"),
    real("NovoPreco2", true),
    real("NovoPreco3", true),
    real("NovoPreco4", true),
    real("NovoPreco5", true),
    real("NovoPreco6", true),
    real("Lucro", true),
    texto("Empresa", 60),
    real("CustoSaida", true),
    real("CustoFilial", true),
    real("ValorFabrica", true),
    real("Preco1", true),
    real("Preco2", true),
    real("Preco3", true),
    real("Preco4", true),
    real("Preco5", true),
    real("Preco6", true),
    real("Custo50", true),
    real("Custo60", true),
    real("Custo70", true),
    real("Custo80", true),
    real("Custo90", true),
    texto("Calculado", 3),
    texto("Flag1", 3),
    texto("Flag2", 3),
    texto("Flag3", 3),
    texto("Flag4", 3),
    texto("Flag5", 3),
    inteiro("Flag6"),
    texto("ABC", 1),
    texto("Tabela", 1),
    texto("Quantidade", 6),
    inteiro("RegraPrecoCalculo"),
    inteiro("Origem"),
    texto("Compras1", 3),
    texto("Compras2", 3),
    texto("Compras3", 3),
    texto("Obs", 150),
    real("PrecoMinimo", false),
    real("PrecoMinimo2", false),
}};

}  // namespace

const std::array<Campo, kNumCampos>& campos() {
    return kCampos;
}

const Campo& campo(C c) {
    return kCampos[static_cast<std::size_t>(c)];
}

// The position found is the enum's value, which again depends on both orders agreeing.
std::optional<C> campoDoNome(std::string_view nome) {
    for (std::size_t i = 0; i < kNumCampos; ++i) {
        if (kCampos[i].nome == nome) {
            return static_cast<C>(i);
        }
    }
    return std::nullopt;
}

// Steps from lead byte to lead byte, so a cut never splits a character: "São" cut to 2 passes S (1
// byte) and ã (2 bytes) and returns the first 3 bytes. The limit is tested only while text
// remains, so one that fits exactly is returned whole.
std::string cortarTexto(std::string_view texto, int caracteres) {
    std::size_t pos = 0;
    int n = 0;
    while (pos < texto.size()) {
        if (n == caracteres) {
            return std::string(texto.substr(0, pos));
        }
        const auto b = static_cast<unsigned char>(texto[pos]);
        std::size_t largura = 1;
        if (b >= 0xF0) {
            largura = 4;
        } else if (b >= 0xE0) {
            largura = 3;
        } else if (b >= 0xC0) {
            largura = 2;
        }
        pos += largura;
        ++n;
    }
    return std::string(texto);
}

// Nothing is converted: asking for the integer of a Real or Texto field also gives 0, just as an
// absent value does. Use tem() to tell a stored 0 from none.
std::int64_t ItemLote::inteiro(C c) const {
    const Valor& v = v_[i(c)];
    if (const auto* x = std::get_if<std::int64_t>(&v)) {
        return *x;
    }
    return 0;
}

double ItemLote::real(C c) const {
    const Valor& v = v_[i(c)];
    if (const auto* x = std::get_if<double>(&v)) {
        return *x;
    }
    return 0;
}

std::string ItemLote::texto(C c) const {
    const Valor& v = v_[i(c)];
    if (const auto* x = std::get_if<std::string>(&v)) {
        return *x;
    }
    return {};
}

void ItemLote::definirInteiro(C c, std::int64_t v) {
    definir(c, Valor{v});
}

void ItemLote::definirReal(C c, double v) {
    definir(c, Valor{v});
}

void ItemLote::definirTexto(C c, std::string_view v) {
    definir(c, Valor{std::string(v)});
}

void ItemLote::definir(C c, Valor v) {
    const Campo& f = campo(c);
    // Keeps the rule that a slot holds nothing or its field's own kind. An int64 for a Real field
    // is refused, not converted, and the throw comes before the row is touched.
    const bool certo = std::holds_alternative<std::monostate>(v) ||
                       (f.tipo == TipoCampo::Inteiro && std::holds_alternative<std::int64_t>(v)) ||
                       (f.tipo == TipoCampo::Real && std::holds_alternative<double>(v)) ||
                       (f.tipo == TipoCampo::Texto && std::holds_alternative<std::string>(v));
    if (!certo) {
        throw std::logic_error("valor de outro tipo no campo " + std::string(f.nome));
    }
    if (auto* s = std::get_if<std::string>(&v)) {
        *s = cortarTexto(*s, f.tamanho);
    }
    v_[i(c)] = std::move(v);
}

// to_chars ignores the locale and writes no terminator, so the end comes from fim and the point is
// swapped by hand: 1234.5 gives "1234,5".
std::string numeroCurto(double v) {
    std::array<char, 64> buf{};
    const auto [fim, erro] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    std::string s(buf.data(), erro == std::errc() ? fim : buf.data());
    for (char& ch : s) {
        if (ch == '.') {
            ch = ',';
        }
    }
    return s;
}

std::string textoDaGrade(const ItemLote& item, C c) {
    const Valor& v = item.valor(c);
    if (const auto* x = std::get_if<std::int64_t>(&v)) {
        return std::to_string(*x);
    }
    if (const auto* x = std::get_if<double>(&v)) {
        // 12.5 shows as "12,50" in Valor but "12,5" in PrecoMinimo, which has no fixed decimals.
        return campo(c).duasCasas ? base::formatarNumero(*x, "0.00") : numeroCurto(*x);
    }
    if (const auto* x = std::get_if<std::string>(&v)) {
        return *x;
    }
    return {};
}

}  // namespace zmv::batch

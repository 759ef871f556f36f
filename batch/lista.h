#pragma once
// The batch list (csDados): its 45 fields, their kinds, sizes, labels and
// display formats, and a row of values. A field may hold no value at all.
#include <array>
#include <cstdint>
#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zmv::batch {

enum class TipoCampo { Inteiro, Real, Texto };

struct Campo {
    std::string_view nome;
    TipoCampo tipo;
    int tamanho;              // texts: characters
    std::string_view rotulo;  // display label (the name when it has none)
    bool duasCasas;           // display format "0.00"
};

// Indexes of the fields, in field order.
enum class C : std::size_t {
    Codigo,
    CodRef,
    Produto,
    Valor,
    Perc,
    NovoPreco1,
    NovoPreco2,
    NovoPreco3,
    NovoPreco4,
    NovoPreco5,
    NovoPreco6,
    Lucro,
    Empresa,
    CustoSaida,
    CustoFilial,
    ValorFabrica,
    Preco1,
    Preco2,
    Preco3,
    Preco4,
    Preco5,
    Preco6,
    Custo50,
    Custo60,
    Custo70,
    Custo80,
    Custo90,
    Calculado,
    Flag1,
    Flag2,
    Flag3,
    Flag4,
    Flag5,
    Flag6,
    ABC,
    Tabela,
    Quantidade,
    RegraPrecoCalculo,
    Origem,
    Compras1,
    Compras2,
    Compras3,
    Obs,
    PrecoMinimo,
    PrecoMinimo2,
};
inline constexpr std::size_t kNumCampos = 45;

const std::array<Campo, kNumCampos>& campos();
const Campo& campo(C c);
// The field of a name (exact spelling); nothing for an unknown name.
std::optional<C> campoDoNome(std::string_view nome);

inline C operator+(C c, std::size_t n) {
    return static_cast<C>(static_cast<std::size_t>(c) + n);
}

using Valor = std::variant<std::monostate, std::int64_t, double, std::string>;

class ItemLote {
  public:
    bool tem(C c) const { return !std::holds_alternative<std::monostate>(v_[i(c)]); }
    const Valor& valor(C c) const { return v_[i(c)]; }
    // 0 (or empty) for a field without a value.
    std::int64_t inteiro(C c) const;
    double real(C c) const;
    std::string texto(C c) const;

    void limpar(C c) { v_[i(c)] = std::monostate{}; }
    void definirInteiro(C c, std::int64_t v);
    void definirReal(C c, double v);
    // Texts longer than the field are cut to its size (in characters).
    void definirTexto(C c, std::string_view v);
    // Any value of the field's own kind (or none).
    void definir(C c, Valor v);

    bool operator==(const ItemLote&) const = default;

  private:
    static std::size_t i(C c) { return static_cast<std::size_t>(c); }
    std::array<Valor, kNumCampos> v_;
};

// The rows of a list. A row once stored stays where it is: adding rows
// never moves the ones already there, so a growing list costs its rows and
// nothing more (a vector copies itself into a buffer twice its size, both
// alive at once, each time it fills up). It takes and gives plain vectors of
// rows, as the saved file and the run hold them.
class ListaLote : public std::deque<ItemLote> {
  public:
    using std::deque<ItemLote>::deque;
    using std::deque<ItemLote>::operator=;
    ListaLote() = default;
    ListaLote(const std::vector<ItemLote>& itens)
        : std::deque<ItemLote>(itens.begin(), itens.end()) {}
    ListaLote& operator=(const std::vector<ItemLote>& itens) {
        assign(itens.begin(), itens.end());
        return *this;
    }
    ListaLote& operator=(std::vector<ItemLote>&& itens) {
        assign(std::make_move_iterator(itens.begin()), std::make_move_iterator(itens.end()));
        itens.clear();
        return *this;
    }
    operator std::vector<ItemLote>() const { return {begin(), end()}; }
};

// A text cut to at most `caracteres` UTF-8 characters.
std::string cortarTexto(std::string_view texto, int caracteres);

// The field's text as the grid shows it: two decimals (decimal comma) for
// the "0.00" fields, the shortest exact decimal for the other numbers,
// nothing for a field without a value.
std::string textoDaGrade(const ItemLote& item, C c);

// A number with the decimal comma, as short as reads back to the same double.
std::string numeroCurto(double v);

}  // namespace zmv::batch

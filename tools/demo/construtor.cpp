/*
 * Builds the demo databases from scratch, one Firebird file per store plus the support file, and
 * writes the dbconfig.ini that points to them. For each store the products, prices, calculations
 * and arrivals are first worked out in memory, then inserted together with the sales in a single
 * transaction. Prices come first because purchases, calculations, variants and sales are all
 * derived from them. A store's random choices come from one generator passed through the
 * functions, so adding, removing or reordering a draw changes what follows it; the family flags
 * use a generator of their own. Dates are counted back from today.
 */
#include "tools/demo/construtor.h"

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base/datetime.h"
#include "base/ini.h"
#include "base/numbers.h"
#include "db/error.h"
#include "db/firebird.h"
#include "regras/calculo.h"
#include "regras/derivacao.h"
#include "regras/precos_padrao.h"
#include "regras/produto.h"
#include "regras/variantes.h"
#include "schema/carga.h"
#include "schema/esquema.h"
#include "tools/demo/catalogo.h"
#include "tools/demo/sorteio.h"

namespace zmv::demo {
namespace {

using base::Date;
using base::DateTime;

// Starts the generator of each store and that of each family's flags. Reruns on the same day
// repeat everything; on another day the dates move along, and the sales also change, because the
// number of orders drawn depends on the weekday.
constexpr std::uint64_t kSemente = 0x5A4D5644454D4FULL;  // fixed: reruns give the same data
// Written as the store name in the calculation and promotion rows of all the databases, whichever
// store is being built.
constexpr std::string_view kLojaRegistro = "BREVANO";
// Users are picked with draws from 0 to 2; a longer or shorter list needs those bounds changed in
// montarFamilias and gravarHistorico.
constexpr std::array<std::string_view, 3> kUsuarios = {"DEMO", "GERENTE", "MARIA.SILVA"};

double r2(double v) {
    return base::arredondar(v, 2);
}
double r4(double v) {
    return base::arredondar(v, 4);
}

bool temMarca(const Familia& f, unsigned marca) {
    return (f.marcas & marca) != 0;
}

// Sold with PIS and Cofins paid at the factory.
bool monofasico(Categoria c) {
    // Steers the product row only, where it zeroes the PIS and Cofins rates and selects their CST;
    // the calculation takes its sale rates from the store's rules.
    return c == Categoria::Pneu || c == Categoria::Camara || c == Categoria::GraxaOleo ||
           c == Categoria::BicicletaUsada;
}

// Decides more than the tax: these families also get a small stock, small purchases, one unit per
// sale line, no Cest and their own commission. Assembly kits and used bicycles count as bicycles
// here, though neither receives assembly arrivals.
bool ehBicicleta(Categoria c) {
    return c == Categoria::Bicicleta || c == Categoria::BicicletaEletrica ||
           c == Categoria::KitMontagem || c == Categoria::BicicletaUsada;
}

// Table 5 gives "50" here and "50000" in promocao; the product and old-price rows use the short
// label, the promotion rows the long one.
std::string rotuloTabela(int faixa) {
    return faixa == 0 ? "NR" : std::to_string(faixa * 10);
}
std::string promocao(int faixa) {
    return std::to_string(faixa * 10000);
}

// Counts from 1. A name that is not in the list yields the size plus one instead of an error, so
// two unknown names would share an id; each name used in the catalogue has to be listed.
int indiceDe(std::span<const std::string_view> lista, std::string_view nome) {
    const auto it = std::find(lista.begin(), lista.end(), nome);
    return static_cast<int>(it - lista.begin()) + 1;
}

// 1016 is the class the worksheet reads as used bicycles: no other class
// gets it.
int classeId(const Familia& f) {
    constexpr int kBicicletaUsada = 1016;
    // Tested on the category before the list is searched, which is why the class name of used
    // bicycles does not appear in kClasses.
    if (f.categoria == Categoria::BicicletaUsada) {
        return kBicicletaUsada;
    }
    static constexpr std::array<std::string_view, 19> kClasses = {
        "FREIOS",    "TRANSMISSAO", "CABOS",         "ELETRICA", "ACESSORIOS",
        "PNEUS",     "CAMARAS",     "LUBRIFICANTES", "TINTAS",   "FILTROS",
        "SUSPENSAO", "MOTOR",       "ROLAMENTOS",    "GUIDOES",  "PEDAIS",
        "RODAS",     "BICICLETAS",  "CAPACETES",     "SELINS"};
    const int id = 1000 + indiceDe(kClasses, f.classe);
    // Steps over the reserved number: PEDAIS is 15th and keeps 1015, RODAS is 16th and moves from
    // 1016 to 1017, and the ones after it move up by one as well. New classes belong at the end,
    // or existing ids change.
    return id < kBicicletaUsada ? id : id + 1;
}

// The id is the position in the list plus 100, so TORVEL is 101 and DIVERSOS 117; reordering the
// list renumbers the manufacturers.
int fabricanteId(const Familia& f) {
    static constexpr std::array<std::string_view, 17> kFabricantes = {
        "TORVEL",   "RODAK",    "DURALIX",  "LUMIX",    "MAGNOR",  "VIPAL",
        "ROTAFLEX", "MOTORLUB", "CROMATEC", "IGNITEC",  "ROLMAX",  "KOVAC",
        "VELOZ",    "EVOLT",    "ENERGEX",  "CONFORTI", "DIVERSOS"};
    return 100 + indiceDe(kFabricantes, f.fabricante);
}

int corId(const Familia& f) {
    static constexpr std::array<std::string_view, 10> kCores = {
        "SEM COR",  "PRETO", "PRETO FOSCO", "VERMELHO", "PRATA",
        "AÇO INOX", "AZUL",  "AMARELO",     "VERDE",    "ROSA"};
    return indiceDe(kCores, f.cor);
}

// Makes a 13-digit EAN from the prefix 789, the code padded to nine digits and a check digit. For
// code 1000101 the digits 789001000101, weighted 1 and 3 in turn, add up to 49, so the check digit
// is 1.
std::string ean(std::int64_t codigo) {
    // The modulo keeps the number within nine digits, so the text is always twelve long before the
    // check digit and the weights fall on the right positions.
    std::string d = fmt::format("789{:09d}", codigo % 1000000000);
    int soma = 0;
    for (std::size_t k = 0; k < d.size(); ++k) {
        soma += (d[k] - '0') * (k % 2 == 0 ? 1 : 3);
    }
    // The outer modulo matters when the sum is a multiple of ten: 10 - 0 would give 10, which is
    // not a digit, and it becomes 0.
    d.push_back(static_cast<char>('0' + (10 - soma % 10) % 10));
    return d;
}

// The sale IPI rate of the product record.
double ipiSaida(const Familia& f) {
    // Being imported is tested first, so an imported bicycle would get 5 and not 10. The rate also
    // selects the IPI CST of the product row.
    return f.origem == 1 ? 5 : (ehBicicleta(f.categoria) ? 10 : 0);
}

std::string cstIcms(const Familia& f) {
    return temMarca(f, CstIcms60) ? "60" : "00";
}

// The family as the worksheet sees it once its reference row is loaded.
regras::Produto produtoDasRegras(const Familia& f) {
    // Takes the class id, the ICMS CST and the IPI rate from the same helpers as paramsProduto, so
    // the calculation works on the values that the product row stores. Changing one of them in
    // only one place would make the two disagree.
    return regras::ProdutoDoCadastro({std::string(f.nome), std::string(f.fabricante), classeId(f),
                                      std::string(f.filo), f.origem, cstIcms(f), ipiSaida(f)});
}

// ---- the rows of one store, built in memory first --------------------------

// The rates and amounts of a family's purchase, as the clerk types them.
struct Compra {
    // The first two are amounts of money; the rest are rates that the calculation turns into
    // amounts.
    double nf, pedido, ipi, st, pis, cofins, frete, icm;
};

// The family pointer refers to the static catalogue, so rows can be copied and moved freely.
struct Linha {  // one row of Produtos
    const Familia* familia;
    std::int64_t codigo;
    int faixa;  // 0 = reference row
    // In order: cash, 30 days, 30/60, 30/60/90 and the two counter prices, as paramsCalculo names
    // their columns. The first four also go with quant, position by position, in the promotion
    // rows.
    std::array<double, 6> precos;
    std::array<int, 4> quant;
    // The worksheet's calculation at the row's cash price: what Calcular
    // leaves, as a save stores it.
    regras::CamposCalculo calculo;
};

// One movement of stock, whether a purchase, an assembly, the yearly count or a manual entry. An
// absent supplier is written as NULL, while the yearly count carries a supplier text that is
// present but empty; the two must stay distinct.
struct Entrada {
    Date data;
    std::int64_t codpro;
    double quant;
    std::string obs;
    std::optional<std::string> fornecedor;
    std::optional<std::int64_t> codFornecedor;
    bool chegada;  // a purchase or an assembly: also in entradaresumo
    // Left at 0 when the entry is created and filled in by entradasDaFamilia once all the entries
    // of the family are sorted.
    int estoqueAnterior;
};

// All that one store knows about a family before anything is written. The stock, the last arrival,
// the time of calculation and the user are shared by the reference row and its variants; only
// codes, prices, quantities and calculations differ between rows.
struct FamiliaNaLoja {
    const Familia* familia;
    regras::Produto produto;
    Compra compra;
    // The writers rely on this order: they take the first element as the reference row without
    // checking its table, and gravarHistorico starts its variants at index 1.
    std::vector<Linha> linhas;  // reference row first
    double estoque;
    std::optional<Date> ultimaChegada;
    DateTime calculadoEm;
    std::string usuario;
};

// Derives the purchase from the sale price, not the other way round. At a cash price of 100,00 the
// invoice falls between 40,00 and 52,00, or is 78,00 for a family that must end up below its cost.
// A marked family skips that draw, so setting or clearing the mark also changes the data that
// follow.
Compra comprar(const Familia& f, double v1, Sorteio& s) {
    Compra c{};
    c.nf = r2(v1 * (temMarca(f, MargemNegativa) ? 0.78 : s.real(0.40, 0.52)));
    c.pedido = s.chance(70) ? c.nf : r2(c.nf * 0.98);
    // Imports have a fixed 15 and use no draw; ordinary parts get 0, 5 or 10; the other categories
    // stay at 0.
    c.ipi = f.origem == 1 ? 15 : (f.categoria == Categoria::Peca ? 5.0 * s.entre(0, 2) : 0);
    c.st = f.categoria == Categoria::GraxaOleo                                    ? 35.41
           : (f.categoria == Categoria::Pneu || f.categoria == Categoria::Camara) ? 24.94
                                                                                  : 0;
    c.pis = f.origem == 1 ? 2.1 : 1.65;
    c.cofins = f.origem == 1 ? 9.65 : 7.6;
    c.frete = s.chance(50) ? 3 : 5;
    c.icm = f.origem == 1 ? 4 : (s.chance(50) ? 7 : 12);
    return c;
}

// The worksheet's calculation of a row of code `codigo` at cash price `p1`,
// right after loading (nothing typed since): the purchase as typed, every
// other value from the store's rules.
regras::CamposCalculo calcular(const Loja& loja, const regras::Produto& produto,
                               std::int64_t codigo, const Compra& c, double p1) {
    // Loads the purchase and the price into otherwise default fields and passes an empty
    // Digitados, so no field counts as typed and the rules fill in the rest. The variants go
    // through here with the same purchase but their own code and cash price.
    regras::CamposCalculo campos;
    campos.eNF.carregar(c.nf);
    campos.ePedido.carregar(c.pedido);
    campos.eIPI_Entrada.carregar(c.ipi);
    campos.eSubstituicao.carregar(c.st);
    campos.ePIS_Entrada.carregar(c.pis);
    campos.eCofins_Entrada.carregar(c.cofins);
    campos.eFrete.carregar(c.frete);
    campos.eICMS_Entrada.carregar(c.icm);
    campos.VlCalculado1.carregar(p1);
    const regras::ResultadoCalculo r =
        regras::Calcular(*loja.regras, produto, codigo, regras::Digitados{}, campos);
    // A calculation that stops halfway ends the whole build instead of leaving incomplete costs in
    // the rows. It runs before gravarLoja opens its transaction, so no row of the store has been
    // written by then.
    if (r.parouNoPasso != 0) {
        throw std::runtime_error(
            fmt::format("O cálculo do código {} parou no passo {}", codigo, r.parouNoPasso));
    }
    return r.campos;
}

// The six prices of the normal table, derived from the cash price candidate
// `v1` as the worksheet derives them, on the chain's standard values.
std::array<double, 6> precosNormais(const Loja& loja, const Familia& f,
                                    const regras::Produto& produto, double v1) {
    // Only the cash price goes in; all six come back, the first one included. It may differ from
    // the v1 passed in, which is why montarFamilias continues with the returned value.
    regras::PrecosCalculados atuais;
    atuais.precos[0].carregar(v1);
    const regras::PrecosCalculados r = regras::DerivarPrecos(
        f.referencia, produto, loja.regras->grupoRD, {valoresPadrao(), true}, atuais);
    std::array<double, 6> p{};
    // The target has room for six values, so the derived set must not be longer than that.
    std::copy(r.precos.begin(), r.precos.end(), p.begin());
    return p;
}

// What a save of the normal product hands the variants' rules: its six
// prices and its calculation.
regras::ValoresDaPlanilha valoresDaPlanilha(const std::array<double, 6>& normais,
                                            const regras::CamposCalculo& c) {
    // Filled once per family from the reference row, then reused for each of its variants, whose
    // prices therefore follow the normal product and not one another, apart from the 60 000 to 70
    // 000 link.
    regras::ValoresDaPlanilha v;
    v.precos = normais;
    v.eNF = c.eNF;
    v.ePedido = c.ePedido;
    v.eCAT = c.eCAT;
    v.eValorFabrica = c.eValorFabrica;
    v.eICMS_Saida = c.eICMS_Saida;
    v.ePIS_Saida = c.ePIS_Saida;
    v.eCofins_Saida = c.eCofins_Saida;
    v.eIRPJ = c.eIRPJ;
    v.eCSLL = c.eCSLL;
    v.ePREVIDENCIA = c.ePREVIDENCIA;
    v.vIPI_Saida = c.vIPI_Saida;
    v.vICMS_Entrada = c.vICMS_Entrada;
    v.vPIS_Entrada = c.vPIS_Entrada;
    v.vCofins_Entrada = c.vCofins_Entrada;
    return v;
}

// The prices of promotion table `faixa` (5 … 9) as a save of the normal
// product writes them: the 80 000 table takes the 50 000 set, the 70 000
// cash price follows the 60 000 one when the family has that table.
std::array<double, 6> precosVariante(int faixa, const regras::ValoresDaPlanilha& v,
                                     const regras::Produto& produto, bool grupoRd,
                                     double referencia60) {
    static constexpr std::array<std::string_view, 5> kTabelas = {"50000", "60000", "70000", "50000",
                                                                 "90000"};
    // Maps tables 5 to 9 to positions 0 to 4: table 8 reads position 3 and so asks for the 50000
    // set. A number outside the range throws, since one below 5 wraps to a huge index.
    const std::string_view tabela = kTabelas.at(static_cast<std::size_t>(faixa - 5));
    // The 60 000 cash price is handed over for table 7 alone; it is 0 when the family has no such
    // variant.
    return regras::PrecosVariante(tabela, faixa == 7 ? referencia60 : 0, v, produto, grupoRd,
                                  {valoresPadrao(), true})
        .precos;
}

std::array<int, 4> quantidadesVariante(int faixa) {
    // Each quantity belongs to the price at the same position. In table 5, 2 units go with the
    // cash price and 6 with the 30-day one. Table 9 reaches the default and has no quantities.
    switch (faixa) {
        case 5:
            return {2, 6, 12, 12};
        case 6:
            return {3, 3, 3, 3};
        case 7:
            return {2, 4, 6, 10};
        case 8:
            return {5, 5, 5, 5};
        default:
            return {0, 0, 0, 0};
    }
}

struct Fornecedor {
    std::string_view nome;
    std::int64_t codigo;
};

// Imports have a single supplier and use no draw; the others choose between two by product line.
// Name and code are returned together so that an entry cannot mix them.
Fornecedor fornecedorDe(const Familia& f, Sorteio& s) {
    if (f.origem == 1) {
        return {"IMPORTADORA ORIENTE LTDA", 301};
    }
    if (f.filo == "B") {
        return s.chance(70) ? Fornecedor{"CICLO ATACADO BRASIL LTDA", 201}
                            : Fornecedor{"BIKE PARTS DISTRIBUIDORA", 202};
    }
    return s.chance(60) ? Fornecedor{"DISTRIBUIDORA MOTOPEÇAS SUL LTDA", 101}
                        : Fornecedor{"CENTRAL DAS MOTOS ATACADO", 102};
}

// Arrivals of one family over the year, oldest first.
std::vector<Entrada> entradasDaFamilia(const Familia& f, const Date& hoje, double estoqueFinal,
                                       Sorteio& s) {
    std::vector<Entrada> out;
    // Returns before any draw and before the yearly count, so the family has no entries at all and
    // its last arrival stays empty.
    if (temMarca(f, SemEntradas)) {
        return out;
    }
    const int compras = ehBicicleta(f.categoria) ? s.entre(1, 3) : s.entre(2, 6);
    for (int k = 0; k < compras; ++k) {
        const Fornecedor forn = fornecedorDe(f, s);
        // Parts arrive in whole packages: with 12 to a package the quantity is 12, 24, 36, 48 or
        // 60. Bicycles are counted one by one.
        const double quant = ehBicicleta(f.categoria)
                                 ? s.entre(1, 4)
                                 : static_cast<double>(f.embalagem * s.entre(1, 5));
        const std::string obs = fmt::format(
            "{} NF {:06d}", s.chance(70) ? "LANCAMENTO" : "LANÇAMENTO", s.entre(1000, 99999));
        out.push_back({base::somarDias(hoje, -s.entre(3, 360)), f.referencia, quant, obs,
                       std::string(forn.nome), forn.codigo, true, 0});
    }
    // Whole bicycles can also arrive by being assembled in the store. Such entries have no
    // supplier but still count as arrivals.
    if (f.categoria == Categoria::Bicicleta || f.categoria == Categoria::BicicletaEletrica) {
        for (int k = s.entre(1, 3); k > 0; --k) {
            out.push_back({base::somarDias(hoje, -s.entre(2, 200)), f.referencia,
                           static_cast<double>(s.entre(1, 2)), "MONTAGEM - ENTRADA", std::nullopt,
                           std::nullopt, true, 0});
        }
    }
    // The yearly count, sometimes written with the cedilla.
    out.push_back({base::somarDias(hoje, -s.entre(280, 330)), f.referencia,
                   static_cast<double>(s.entre(-3, 3)),
                   s.chance(50) ? "BALANCO ANUAL" : "BALANÇO ANUAL", std::string(), std::nullopt,
                   false, 0});
    // A manual entry without a supplier: neither a purchase nor an arrival.
    if (s.chance(30)) {
        out.push_back({base::somarDias(hoje, -s.entre(10, 300)), f.referencia,
                       static_cast<double>(s.entre(1, 3)), "LANCAMENTO AVULSO", std::nullopt,
                       std::nullopt, false, 0});
    }
    // The entries were created by kind, not by date. Both the walk back below and the search for
    // the last arrival in montarFamilias need them oldest first.
    std::sort(out.begin(), out.end(),
              [](const Entrada& a, const Entrada& b) { return a.data < b.data; });
    // Stock before each arrival, walking back from today's stock.
    double estoque = estoqueFinal;
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
        // Takes the entry off the later stock and adds 0 to 4 units, as if sold in between. With
        // 30 today, an arrival of 12 and a draw of 2, the stock before was 20, which becomes the
        // starting point for the entry before it. Counts and manual entries take part too; a count
        // of -3 raises the earlier figure. The result never goes below zero.
        estoque = std::max(0.0, estoque - it->quant + s.entre(0, 4));
        it->estoqueAnterior = static_cast<int>(estoque);
    }
    return out;
}

// Works out the whole store without touching the database. Steps within a family depend on one
// another: the snapped price feeds the purchase, both feed the calculation, that feeds the
// variants, and the stock feeds the arrivals. The arrivals are also appended to `entradas`, which
// gravarLoja sorts across families.
std::vector<FamiliaNaLoja> montarFamilias(const Loja& loja, const Date& hoje, Sorteio& s,
                                          std::vector<Entrada>& entradas) {
    const bool grupoRd = loja.regras->grupoRD;
    std::vector<FamiliaNaLoja> out;
    for (const Familia& f : familias()) {
        FamiliaNaLoja fl{&f, produtoDasRegras(f), {}, {}, 0, std::nullopt, {}, {}};
        // Base price, store level and a spread of 4 % either way, then snapped. A base of 29,90 in
        // a store at 1.04 gives 31,10, so the candidate lies between about 29,85 and 32,34.
        const auto normais =
            precosNormais(loja, f, fl.produto, f.precoBase * loja.fatorPreco * s.real(0.96, 1.04));
        const double v1 = normais[0];
        fl.compra = comprar(f, v1, s);
        fl.estoque = ehBicicleta(f.categoria) ? s.entre(0, 6) : s.entre(0, 60);
        if (f.categoria == Categoria::BicicletaUsada) {
            // Each used bicycle is a single piece. The stock is drawn first and then replaced, so
            // the random sequence advances the same way as for other families.
            fl.estoque = 1;
        }
        const regras::CamposCalculo normal =
            calcular(loja, fl.produto, f.referencia, fl.compra, v1);
        fl.linhas.push_back({&f, f.referencia, 0, normais, {s.entre(10, 50), 0, 0, 0}, normal});
        const regras::ValoresDaPlanilha valores = valoresDaPlanilha(normais, normal);
        double referencia60 = 0;
        // The ascending order is needed: table 6 has to be priced before table 7, which takes its
        // cash price from referencia60. Bit 0 of the mask stands for table 5, so T70, bit 2, is
        // table 7.
        for (int faixa = 5; faixa <= 9; ++faixa) {
            if ((f.variantes & (1u << (faixa - 5))) == 0) {
                continue;
            }
            const auto p = precosVariante(faixa, valores, fl.produto, grupoRd, referencia60);
            if (faixa == 6) {
                referencia60 = p[0];
            }
            const std::int64_t codigo = codigoVariante(f.referencia, faixa);
            // The variant has its own calculation, made at its own cash price, while the purchase
            // is that of the family.
            fl.linhas.push_back({&f, codigo, faixa, p, quantidadesVariante(faixa),
                                 calcular(loja, fl.produto, codigo, fl.compra, p[0])});
        }
        auto minhas = entradasDaFamilia(f, hoje, fl.estoque, s);
        for (const auto& e : minhas) {
            if (e.chegada) {
                // The entries are in date order, so the last assignment leaves the most recent
                // arrival. Counts and manual entries are passed over, and without arrivals the
                // date stays empty.
                fl.ultimaChegada = e.data;
            }
        }
        entradas.insert(entradas.end(), minhas.begin(), minhas.end());
        fl.calculadoEm = {base::somarDias(hoje, -s.entre(1, 200)),
                          {s.entre(8, 18), s.entre(0, 59), s.entre(0, 59), 0}};
        fl.usuario = std::string(kUsuarios[static_cast<std::size_t>(s.entre(0, 2))]);
        out.push_back(std::move(fl));
    }
    return out;
}

// ---- writing ------------------------------------------------------------------

db::Value ouNulo(bool nulo, db::Value v) {
    // Chooses only what is stored: the argument has already been evaluated by the caller, so a
    // draw inside it happens even when NULL is written, and the random sequence does not depend on
    // the mark.
    return nulo ? db::Value{db::Null{}} : std::move(v);
}

db::Params paramsProduto(const FamiliaNaLoja& fl, const Linha& l, Sorteio& s) {
    const Familia& f = *fl.familia;
    // The reference row's calculation supplies the branch cost and the factory price of every row,
    // so variants repeat those of the family. Sale cost, expense and Cat come from the row's own
    // calculation.
    const regras::CamposCalculo& calculo = fl.linhas.front().calculo;
    const bool nulos = temMarca(f, Nulos);
    const bool cst60 = temMarca(f, CstIcms60);
    const bool mono = monofasico(f.categoria);
    const double ipi = ipiSaida(f);
    // The zero is put in the product row alone; the calculation row keeps the value that the rules
    // worked out.
    const double cat = temMarca(f, CatZero) ? 0 : static_cast<double>(l.calculo.eCAT);
    static constexpr std::array<std::string_view, 3> kObs = {
        "Garantia de 90 dias — não trocar sem nota", "Conferir aplicação no catálogo",
        "Produto frágil: transportar na caixa original"};
    // Values 0 to 2 select one of the texts and 3 to 5 mean no remark, so about half of the rows
    // have NULL. The remainder by 3 used further down is still needed then, because the text is
    // looked up before ouNulo discards it.
    const int sorteioObs = s.entre(0, 5);

    db::Params p;
    p.setInt("Codigo", l.codigo)
        .setInt("Codigo_Referencia", f.referencia)
        .setText("Nome", std::string(f.nome))
        .setText("Tipo", std::string(f.tipo))
        .setText("Cor", std::string(f.cor))
        .setInt("Cor_id", corId(f))
        .setText("Classe", std::string(f.classe))
        .setInt("Classe_id", classeId(f))
        .setDouble("Estoque_Atual", fl.estoque)
        .setDouble("Estoque_Maximo", ehBicicleta(f.categoria) ? 10 : 120)
        .setText("Filo", std::string(f.filo))
        .setInt("Origem_Produto", f.origem)
        .setText("Fabricante", std::string(f.fabricante))
        .setInt("Fabricante_id", fabricanteId(f))
        .setText("Unidade", std::string(f.unidade))
        .setText("EAN", ean(l.codigo))
        .setText("Cest", ehBicicleta(f.categoria) ? "" : "0107500")
        .setText("NCM", std::string(f.ncm))
        .setText("Tabela", rotuloTabela(l.faixa))
        .setInt("cfop_dentro_uf", cst60 ? 5405 : 5102)
        .setInt("cfop_fora_uf", cst60 ? 6404 : 6102)
        .setDouble("icms_fuf_cpf", 18)
        .setDouble("icms_fuf_cnpj", f.origem == 1 ? 4 : 12)
        .setDouble("icms_duf_cpf", 18)
        .setDouble("icms_duf_cnpj", 18);
    for (std::size_t k = 0; k < 6; ++k) {
        p.setDouble(fmt::format("Vardin{}", k + 1), l.precos[k]);
    }
    for (std::size_t k = 0; k < 4; ++k) {
        // Equals the price that gravarPrecoAnterior stores for the same position, as both snap 95
        // % of the current one. Changing the factor here means changing it there.
        p.setDouble(fmt::format("VardinAnt{}", k + 1), precoPadrao(l.precos[k] * 0.95));
        p.setDouble(fmt::format("Pomarel{}", k + 1), r2(l.precos[k] * 1.06));
        p.setInt(fmt::format("Quant{}", k + 1), l.quant[k]);
    }
    // The chained calls evaluate their arguments from left to right, so the draws occur in the
    // order written; moving a setter that draws changes the data of later rows. Dollar rates are
    // drawn for imports only.
    p.setInt("Embalagem", f.embalagem)
        .set("Obs", ouNulo(sorteioObs > 2,
                           db::Value{std::string(kObs[static_cast<std::size_t>(sorteioObs % 3)])}))
        .set("ultima_chegada",
             fl.ultimaChegada ? db::Value{*fl.ultimaChegada} : db::Value{db::Null{}})
        .setDouble("Dolar_Entrada", f.origem == 1 ? r4(s.real(5.0, 5.4)) : 0)
        .setDouble("Dolar_Entrada_Calculado", f.origem == 1 ? r4(s.real(5.2, 5.5)) : 0)
        .setText("Novidades", s.chance(15) ? "S" : "N")
        .setDouble("Custo_Filial", calculo.eFilial)
        .setDouble("Custo_Saida", l.calculo.eCusto)
        .setDouble("Despesa", l.calculo.eDespesas)
        .set("Cat", ouNulo(nulos, db::Value{cat}))
        .setDouble("ipi", ipi)
        .setDouble("pis", mono ? 0 : 1.65)
        .setDouble("cofins", mono ? 0 : 7.6)
        .setText("cst_icms", cstIcms(f))
        .setText("cst_ipi", ipi > 0 ? "50" : "53")
        .setText("cst_pis", mono || cst60 ? "04" : "01")
        .setText("cst_cofins", mono || cst60 ? "04" : "01")
        .set("Calc_Auto",
             ouNulo(nulos, db::Value{std::string(temMarca(f, CalcAutoNao) ? "NAO" : "SIM")}))
        .set("Site", ouNulo(nulos, db::Value{std::string(s.chance(60) ? "S" : "N")}))
        .setDouble("Preco_Fabrica", calculo.eValorFabrica)
        .setDouble("Desconto", 0)
        .setDouble("Comissao", f.categoria == Categoria::Pneu || f.categoria == Categoria::Camara
                                   ? 1.5
                                   : (ehBicicleta(f.categoria) ? 2 : 3));
    return p;
}

// Takes no generator: the row follows entirely from what montarFamilias prepared, so columns can
// be added here without altering other data. Without an arrival the entry date falls three days
// before the calculation.
db::Params paramsCalculo(const FamiliaNaLoja& fl, const Linha& l, std::optional<Date> chegada) {
    const Familia& f = *fl.familia;
    const regras::CamposCalculo& c = l.calculo;
    const bool nulos = temMarca(f, Nulos);
    const bool lote = temMarca(f, CalculoEmLote);
    const bool importado = f.origem == 1;
    const Date dia = fl.calculadoEm.data;
    const Date semCotacao{1900, 1, 1};

    db::Params p;
    // Novo_Calculo depends on the reference, not on a draw: those divisible by five, such as
    // 1000105, get "N" in all the stores.
    p.setInt("Codigo", l.codigo)
        .setInt("Codigo_Referencia", f.referencia)
        .setText("Loja", std::string(kLojaRegistro))
        .set("Data", db::Value{dia})
        .set("Hora", db::Value{fl.calculadoEm.hora})
        .setText("Usuario", fl.usuario)
        .set("Dt_Entrada", db::Value{chegada.value_or(base::somarDias(dia, -3))})
        .setDouble("Nota_Fiscal", c.eNF)
        .setDouble("Pedido", c.ePedido)
        .setDouble("IPI", c.eIPI_Entrada)
        .setDouble("Vlr_IPI", c.vIPI_Entrada)
        .setDouble("Substituicao", c.eSubstituicao)
        .setDouble("Vlr_Financeiro", c.vSubstituicao)
        .setDouble("Pis", c.ePIS_Entrada)
        .setDouble("Vlr_PIS", c.vPIS_Entrada)
        .setDouble("Cofins", c.eCofins_Entrada)
        .setDouble("Vlr_Cofins", c.vCofins_Entrada)
        .setDouble("Frete", c.eFrete)
        .setDouble("Vlr_Frete", c.vFrete)
        .setDouble("ICM_Entrada", c.eICMS_Entrada)
        .setDouble("Vlr_ICME", c.vICMS_Entrada)
        .setDouble("Valor_Fabrica", c.eValorFabrica)
        .setDouble("Vlr_Filial", c.eFilial)
        .setInt("CAT", static_cast<std::int64_t>(c.eCAT))
        .setDouble("ICM_Saida", c.eICMS_Saida)
        .setDouble("Vlr_ICMS", c.vICMS_Saida)
        .setDouble("IPI_Saida", c.eIPI_Saida)
        .setDouble("Vlr_IPI_Saida", c.vIPI_Saida)
        .setDouble("Pis_Saida", c.ePIS_Saida)
        .setDouble("Vlr_Pis_Saida", c.vPIS_Saida)
        .setDouble("Cofins_Saida", c.eCofins_Saida)
        .setDouble("Vlr_Cofins_Saida", c.vCofins_Saida)
        .setDouble("irpj", c.eIRPJ)
        .setDouble("Vlr_IRPJ", c.vIRPJ)
        .setDouble("csll", c.eCSLL)
        .setDouble("Vlr_csll", c.vCSLL)
        .setDouble("previdencia", c.ePREVIDENCIA)
        .setDouble("Vlr_previdencia", c.vPrevidencia)
        .setDouble("FGTS", c.eFGTS)
        .setDouble("Vlr_FGTS", c.vFGTS)
        .setDouble("Despesa", c.eDespesas)
        .setDouble("Vlr_Despesa", c.vDespesas)
        .setDouble("Custo_Saida", c.eCusto)
        .setDouble("Lucro", c.eLucro)
        .setDouble("Vlr_AVista", l.precos[0])
        .setDouble("Vlr_30dd", l.precos[1])
        .setDouble("Vlr_3060dd", l.precos[2])
        .setDouble("Vlr_306090dd", l.precos[3])
        .setDouble("Vlr_BALCAO1", l.precos[4])
        .setDouble("Vlr_BALCAO2", l.precos[5])
        .setText("Lancado", "SIM")
        .setText("Novo_Calculo", f.referencia % 5 == 0 ? "N" : "S")
        .setText("Calculo_Lote", lote ? "S" : "")
        .setText("Arquivo", lote ? "ListaCalculo/lote_acessorios.xlsx" : "")
        .set("ST_Pago", ouNulo(nulos, db::Value{std::string(c.eSubstituicao > 0 ? "S" : "N")}))
        .set("ICMS_Pago",
             ouNulo(nulos, db::Value{std::string(temMarca(f, CstIcms60) ? "S" : "N")}));
    const std::array<std::string_view, 4> cotacoes = {"negociado", "calculado", "pago",
                                                      "recalculado"};
    const std::array<double, 4> valores = {5.12, 5.30, 5.18, 5.25};
    // Each name yields a value column and a date column. The mark for nulls is tested first and
    // wins over the origin. Imports get quotes dated 40, 30, 20 and 10 days before the
    // calculation; domestic goods get 0 with the 1900 date, not NULL.
    for (std::size_t k = 0; k < 4; ++k) {
        const std::string valor = fmt::format("dola_{}", cotacoes[k]);
        const std::string data = fmt::format("dola_dt_{}", cotacoes[k]);
        if (nulos) {
            p.setNull(valor).setNull(data);
        } else if (importado) {
            p.setDouble(valor, valores[k]);
            p.set(data, db::Value{base::somarDias(dia, -40 + 10 * static_cast<int>(k))});
        } else {
            p.setDouble(valor, 0);
            p.set(data, db::Value{semCotacao});
        }
    }
    return p;
}

struct Contagem {
    int produtos = 0;
    int calculos = 0;
    int pedidos = 0;
    int itens = 0;
    int entradas = 0;
};

// A product to sell, drawn by the family's popularity; the reference row
// sells more than its variants.
struct Sortido {
    // Both pointers lead into the vector of families, which must therefore neither change nor go
    // away while the urn is in use; gravarLoja keeps it const until the sales are written.
    const FamiliaNaLoja* familia;
    const Linha* linha;
};

// Turns weights into repeated entries, so that one uniform draw of an index respects them. Family
// 1000101, with popularity 30 and five variants, has 90 entries for its reference row and 30 for
// each variant, 240 in all.
std::vector<Sortido> urnaDeVendas(const std::vector<FamiliaNaLoja>& fams) {
    std::vector<Sortido> urna;
    for (const auto& fl : fams) {
        for (const auto& l : fl.linhas) {
            const int peso = fl.familia->popularidade * (l.faixa == 0 ? 3 : 1);
            for (int k = 0; k < peso; ++k) {
                urna.push_back({&fl, &l});
            }
        }
    }
    return urna;
}

void gravarVendas(db::Connection& c, db::Transaction& tx, const std::vector<FamiliaNaLoja>& fams,
                  const Date& hoje, Sorteio& s, Contagem& n) {
    const auto urna = urnaDeVendas(fams);
    std::int64_t pedido = 100000;
    // 366 days back from today and a few weeks older, outside the footer's
    // window.
    for (int idade = 400; idade >= 0; --idade) {
        // Beyond 366 days only ages divisible by three have orders: 399, 396 and so on down to
        // 369, eleven days in all.
        if (idade > 366 && idade % 3 != 0) {
            continue;
        }
        const Date dia = base::somarDias(hoje, -idade);
        const int diaDaSemana = static_cast<int>(base::diaSerial(dia) % 7);  // 0 = Monday
        int pedidos =
            diaDaSemana == 6 ? s.entre(0, 1) : (diaDaSemana == 5 ? s.entre(1, 3) : s.entre(2, 5));
        // The weekday may have drawn no orders. Today and the day 366 days back get at least one,
        // so that both edges of the window have sales to show.
        if (idade == 0 || idade == 366) {
            pedidos = std::max(pedidos, 1);
        }
        for (int k = 0; k < pedidos; ++k) {
            // Raised before use, so the first order is 100001. Its row is inserted before its
            // items, which carry the same number.
            ++pedido;
            const bool transferencia = s.chance(4);
            const std::string tipo = transferencia  ? "TRANSFERENCIA"
                                     : s.chance(10) ? "VENDA EXTERNA"
                                                    : "VENDA";
            c.execute(schema::carga::kInserirPedido,
                      {{"pedido", pedido}, {"data", dia}, {"tipo_pedido", tipo}}, &tx);
            ++n.pedidos;
            const int itens = transferencia ? s.entre(2, 4) : s.entre(1, 3);
            for (int j = 0; j < itens; ++j) {
                // Both bounds of the draw are included, hence the size minus one.
                const Sortido& x =
                    urna[static_cast<std::size_t>(s.entre(0, static_cast<int>(urna.size()) - 1))];
                const Familia& f = *x.familia->familia;
                double quant = f.categoria == Categoria::GraxaOleo ? s.entre(1, 6)
                               : ehBicicleta(f.categoria)          ? 1
                                                                   : s.entre(1, 3);
                // These starting values stay for transfers: payment type 9 and the family's branch
                // cost as the price, even when a variant was drawn. Sales replace both below.
                std::int64_t pagamento = 9;
                double preco = x.familia->linhas.front().calculo.eFilial;
                if (transferencia) {
                    // Transfers move larger amounts than sales: a bicycle, otherwise one per line,
                    // goes out in 2 to 5 units.
                    quant *= s.entre(2, 5);
                } else {
                    const int sorte = s.entre(1, 100);
                    // Splits a draw from 1 to 100 into 35 % type 1, 30 % type 2, 20 % type 3 and
                    // 15 % type 4. Types 1 and 2 pay the cash price, type 3 takes precos[1] and
                    // type 4 precos[2].
                    pagamento = sorte <= 35 ? 1 : sorte <= 65 ? 2 : sorte <= 85 ? 3 : 4;
                    preco =
                        x.linha
                            ->precos[pagamento <= 2 ? 0 : static_cast<std::size_t>(pagamento - 2)];
                }
                // The cost is that of the row sold, moved by up to 3 % so that lines of the same
                // product do not all show the same one.
                c.execute(schema::carga::kInserirPedidoItem,
                          {{"cod_pedido", pedido},
                           {"codigo", x.linha->codigo},
                           {"codigo_referencia", f.referencia},
                           {"quantidade", quant},
                           {"valor_unitario", preco},
                           {"custo", r4(x.linha->calculo.eCusto * s.real(0.97, 1.03))},
                           {"tipo_pagamento", pagamento}},
                          &tx);
                ++n.itens;
            }
        }
    }
}

// Logs the current calculation of the reference row with the same time and user as its Calculo
// row, up to three older ones, and a single entry for each variant. It must run only for families
// that have a calculation, which gravarLoja checks.
void gravarHistorico(db::Connection& c, db::Transaction& tx, const FamiliaNaLoja& fl, Sorteio& s) {
    // Older calculations of the family, then the one its Calculo rows hold.
    DateTime quando = fl.calculadoEm;
    std::vector<std::pair<DateTime, std::string>> linhas = {{quando, fl.usuario}};
    for (int k = s.entre(0, 3); k > 0; --k) {
        // The date is carried from one turn to the next, so each entry lies 20 to 60 days before
        // the previous one and the list runs from newest to oldest.
        quando.data = base::somarDias(quando.data, -s.entre(20, 60));
        quando.hora = {s.entre(8, 18), s.entre(0, 59), s.entre(0, 59), 0};
        linhas.emplace_back(quando,
                            std::string(kUsuarios[static_cast<std::size_t>(s.entre(0, 2))]));
    }
    for (const auto& [dh, usuario] : linhas) {
        c.execute(schema::carga::kInserirLogCalculo,
                  {{"codigo", fl.familia->referencia}, {"usuario", usuario}, {"data_hora", dh}},
                  &tx);
    }
    for (std::size_t k = 1; k < fl.linhas.size(); ++k) {
        c.execute(schema::carga::kInserirLogCalculo,
                  {{"codigo", fl.linhas[k].codigo},
                   {"usuario", fl.usuario},
                   {"data_hora", fl.calculadoEm}},
                  &tx);
    }
}

void gravarTabela(db::Connection& c, db::Transaction& tx, const FamiliaNaLoja& fl) {
    const Familia& f = *fl.familia;
    auto inserir = [&](const Linha& l, const std::string& promo, bool comTitulo) {
        db::Params p;
        p.setInt("Codigo", l.codigo)
            .setInt("CodRef", f.referencia)
            .setText("Promocao", promo)
            .setText("loja", std::string(kLojaRegistro))
            .setText("classe", std::string(f.classe))
            .setText("nome", std::string(f.nome))
            .setText("filo", std::string(f.filo))
            .set("titulo",
                 comTitulo ? db::Value{std::string("CALCULO EM LOTE")} : db::Value{db::Null{}});
        for (std::size_t k = 0; k < 4; ++k) {
            p.setInt(fmt::format("Quant{}", k + 1), l.quant[k]);
            p.setDouble(fmt::format("Valor{}", k + 1), l.precos[k]);
        }
        c.execute(schema::carga::kInserirTabela, p, &tx);
    };
    const bool lote = temMarca(f, CalculoEmLote);
    // At most one promotion row per product row. Family 1000101 gets its own table number for 50,
    // 60, 70 and 90, while its 80 variant, left out of emTabela, goes in as "NULO". A variant that
    // fits no case is skipped, and a reference row appears only when marked to be listed.
    for (const Linha& l : fl.linhas) {
        if (l.faixa == 0) {
            if (temMarca(f, Indicar)) {
                inserir(l, "INDICAR", true);
            }
        } else if ((f.emTabela & (1u << (l.faixa - 5))) != 0) {
            inserir(l, promocao(l.faixa), lote);
        } else if (l.faixa == 8 && temMarca(f, NuloNaTabela80)) {
            inserir(l, "NULO", false);
        }
    }
}

// Invents the state before the last calculation: costs at 96 % and prices at 95 %, the prices
// snapped again so that they remain standard values. Each row of the family gets one, dated with
// the day of the current calculation.
void gravarPrecoAnterior(db::Connection& c, db::Transaction& tx, const FamiliaNaLoja& fl) {
    for (const Linha& l : fl.linhas) {
        db::Params p;
        p.setInt("codigo_promocional", l.codigo)
            .setInt("produto", fl.familia->referencia)
            .set("Data", db::Value{fl.calculadoEm.data})
            .setText("tabela", rotuloTabela(l.faixa))
            .setInt("promocao_n", 0)
            .setDouble("custo_saida", r4(l.calculo.eCusto * 0.96))
            .setDouble("custo_filial", r4(l.calculo.eFilial * 0.96))
            .setDouble("preco_fabrica", r4(l.calculo.eValorFabrica * 0.96))
            .setDouble("estoque", fl.estoque);
        for (std::size_t k = 0; k < 6; ++k) {
            p.setDouble(fmt::format("preco{}", k + 1), precoPadrao(l.precos[k] * 0.95));
        }
        c.execute(schema::carga::kInserirPrecoAnterior, p, &tx);
    }
}

// Uses a generator started from the reference alone, which gives a family the same flags in each
// database and leaves the store's own sequence untouched. The mark skips both tables, N_Promocao
// and N_Compras.
void gravarFlags(db::Connection& c, db::Transaction& tx, const Familia& f) {
    if (temMarca(f, SemFlags)) {
        return;
    }
    // Flags belong to the family: the same in every store.
    Sorteio s(kSemente ^ static_cast<std::uint64_t>(f.referencia));
    db::Params p;
    p.setInt("produto", f.referencia);
    if (temMarca(f, Nulos)) {
        for (int k = 1; k <= 6; ++k) {
            p.setNull(fmt::format("flag{}", k));
        }
        p.setNull("flag_abc");
    } else {
        // Four of the eight places are 0, so about half of the families are in no promotion; the
        // repeated zeros are weights and not leftovers. The draw from 0 to 7 has to follow the
        // size of the array.
        static constexpr std::array<int, 8> kPromocoes = {0, 0, 0, 12, 15, 20, 30, 0};
        p.setInt("flag1", s.chance(30) ? 1 : 0)
            .setInt("flag2", kPromocoes[static_cast<std::size_t>(s.entre(0, 7))])
            .setInt("flag3", s.chance(20) ? 1 : 0)
            .setInt("flag4", s.chance(20) ? 1 : 0)
            .setInt("flag5", 0)
            .setInt("flag6", s.chance(10) ? 1 : 0)
            .setText("flag_abc", f.popularidade >= 10 ? "A" : (f.popularidade >= 5 ? "B" : "C"));
    }
    c.execute(schema::carga::kInserirNPromocao, p, &tx);

    if (s.chance(50)) {
        static constexpr std::array<std::string_view, 3> kObservacoes = {
            "Comprar só com pedido mínimo de 10 peças", "Fornecedor com prazo de 30 dias",
            "Avaliar troca de fornecedor"};
        c.execute(
            schema::carga::kInserirNCompras,
            {{"produto", f.referencia},
             {"flag1", std::string(s.chance(50) ? "S" : "N")},
             {"flag2", std::string(s.chance(50) ? "S" : "N")},
             {"flag3", std::string("N")},
             {"observacao", std::string(kObservacoes[static_cast<std::size_t>(s.entre(0, 2))])}},
            &tx);
    }
}

// Computes the store first and then writes it in one transaction, so an error on the way commits
// none of its rows. The single generator serves the preparation, the product rows, the histories,
// the minimum prices and finally the sales, in that order.
Contagem gravarLoja(db::Connection& c, const Loja& loja, std::size_t indice, const Date& hoje) {
    // The position in the store list makes the seed different for each store; moving a store in
    // the list gives it other data.
    Sorteio s(kSemente + indice * 7919);
    std::vector<Entrada> entradas;
    const auto fams = montarFamilias(loja, hoje, s, entradas);
    Contagem n;

    auto tx = c.begin();
    for (const auto& fl : fams) {
        const Familia& f = *fl.familia;
        for (const Linha& l : fl.linhas) {
            c.execute(schema::carga::kInserirProduto, paramsProduto(fl, l, s), &tx);
            ++n.produtos;
            // Without a calculation there is no history either: the same mark is tested again
            // after the loop. The product row is still written, with costs from the calculation
            // kept in memory.
            if (!temMarca(f, SemCalculo)) {
                c.execute(schema::carga::kInserirCalculo, paramsCalculo(fl, l, fl.ultimaChegada),
                          &tx);
                ++n.calculos;
            }
        }
        if (!temMarca(f, SemCalculo)) {
            gravarHistorico(c, tx, fl, s);
        }
        gravarTabela(c, tx, fl);
        // About a third of the families have an old price. Reference 1000101 is divisible by
        // three; 1000123 is not and gets one through its batch mark.
        if (temMarca(f, CalculoEmLote) || f.referencia % 3 == 0) {
            gravarPrecoAnterior(c, tx, fl);
        }
        gravarFlags(c, tx, f);
        if (!temMarca(f, SemMinimo)) {
            // The minimum is 85 % of the reference row's cash price. The second value is 0 in
            // about half of the cases, otherwise 85 % of the 30-day price.
            c.execute(schema::carga::kInserirPrecoMinimo,
                      {{"produto", f.referencia},
                       {"valor", r2(fl.linhas[0].precos[0] * 0.85)},
                       {"valor2", s.chance(50) ? 0.0 : r2(fl.linhas[0].precos[1] * 0.85)}},
                      &tx);
        }
    }

    // Entries arrive here grouped by family. Sorting the whole store by date makes the ids below
    // grow with time, and the stable sort keeps family order within a day.
    std::stable_sort(entradas.begin(), entradas.end(),
                     [](const Entrada& a, const Entrada& b) { return a.data < b.data; });
    std::int64_t id = 0;
    for (const Entrada& e : entradas) {
        c.execute(schema::carga::kInserirEntrada,
                  {{"id", ++id},
                   {"codpro", e.codpro},
                   {"data", e.data},
                   {"quant", e.quant},
                   {"obs", e.obs},
                   {"fornecedor", e.fornecedor ? db::Value{*e.fornecedor} : db::Value{db::Null{}}},
                   {"cod_fornecedor",
                    e.codFornecedor ? db::Value{*e.codFornecedor} : db::Value{db::Null{}}}},
                  &tx);
        ++n.entradas;
        // The summary takes purchases and assemblies only. Its id column receives the product
        // code, not the running number of the entry.
        if (e.chegada) {
            c.execute(schema::carga::kInserirEntradaResumo,
                      {{"id", e.codpro},
                       {"data", e.data},
                       {"quantidade", e.quant},
                       {"estoque_anterior", std::int64_t{e.estoqueAnterior}}},
                      &tx);
        }
    }

    // Comes last among the draws, so changes to the sales leave the rest of the store's data as
    // they were.
    gravarVendas(c, tx, fams, hoje, s, n);
    tx.commit();
    return n;
}

struct ContagemSuporte {
    int valores = 0;
    int propriedades = 0;
};

ContagemSuporte gravarSuporte(db::Connection& c) {
    ContagemSuporte n;
    auto tx = c.begin();
    const auto& valores = valoresPadrao();
    for (const double v : valores) {
        c.execute(schema::carga::kInserirValorPadrao, {{"VALOR", v}}, &tx);
        ++n.valores;
    }
    // Maintained by hand in the ERP: a value sometimes goes in twice.
    c.execute(schema::carga::kInserirValorPadrao, {{"VALOR", 12.90}}, &tx);
    // 12,90 is already a step of the ladder, so the table ends with 291 rows for 290 different
    // values, and the count reported includes the repeated one.
    ++n.valores;

    // DEMO holds every permission. CAIXA holds none: "CAIXA2" in a list is
    // another user, not CAIXA.
    struct Propriedade {
        std::int64_t id;
        std::string_view nome;
        std::string_view valor;
    };
    // The lists are separated in different ways, by semicolons, by commas with a space, and in one
    // case after a bracketed list of numbers, so whoever reads them has to split on more than one
    // sign.
    static constexpr std::array<Propriedade, 6> kPropriedades = {{
        {1, "PERMISSAO_CALCULO", "DEMO;GERENTE;CAIXA2"},
        {2, "PERMISSAO_CALCULO_50000", "DEMO, GERENTE"},
        {3, "PERMISSAO_CALCULO_NEGATIVO", "GERENTE, DEMO"},
        {4, "PERMISSAO_CALCULO_PROMOCOES", "Promocoes: [12;15;30], DEMO, GERENTE"},
        {5, "VERSAO_TABELAS", "2024.11"},
        {6, "EMAIL_TI", "ti@lojas.local"},
    }};
    for (const auto& prop : kPropriedades) {
        c.execute(
            schema::carga::kInserirPropriedade,
            {{"ID", prop.id}, {"NOME", std::string(prop.nome)}, {"VALOR", std::string(prop.valor)}},
            &tx);
        ++n.propriedades;
    }
    tx.commit();
    return n;
}

// A fresh, empty database at `caminho`; whatever was there is dropped.
void recriarBanco(const std::filesystem::path& caminho, const db::Credentials& cred) {
    if (std::filesystem::exists(caminho)) {
        try {
            // Tried first because Firebird can drop what belongs to the database itself. Only a
            // database error leads to the plain deletion; other exceptions pass through.
            db::FirebirdConnection::dropDatabase(caminho.string(), cred);
        } catch (const db::Error&) {
            // Not a database we can drop (damaged, or made by another
            // owner): the file goes as a plain file.
            std::error_code ec;
            // This overload reports through ec instead of throwing. Either sign of failure stops
            // the build, so a new database is never created over a file that could not be removed.
            if (!std::filesystem::remove(caminho, ec) || ec) {
                throw std::runtime_error(fmt::format("Não foi possível substituir {}: {}",
                                                     caminho.string(),
                                                     ec ? ec.message() : "arquivo em uso"));
            }
        }
    }
    db::FirebirdConnection::createDatabase(caminho.string(), cred);
}

double segundosDesde(std::chrono::steady_clock::time_point inicio) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

}  // namespace

// Goes through the stores one at a time, then the support database, and writes dbconfig.ini last.
// An exception leaves the loop at once, so an existing dbconfig.ini is replaced only after all the
// databases have been built.
void construirDemo(const OpcoesDemo& opcoes, std::ostream& progresso) {
    const auto inicio = std::chrono::steady_clock::now();
    std::filesystem::create_directories(opcoes.pastaBancos);
    std::filesystem::create_directories(opcoes.pastaConfig);
    // The paths end up in dbconfig.ini, which is read by a program that may run from another
    // folder, so they must not depend on the current one.
    const std::filesystem::path pasta = std::filesystem::absolute(opcoes.pastaBancos);
    // Read once and passed on, so that the stores share the same day even if the build runs past
    // midnight.
    const Date hoje = base::hoje();

    db::FirebirdConnection conexao;
    conexao.setCredentials(opcoes.credenciais);
    // The file is recreated before the connection is pointed at it. The same connection object
    // serves all the databases in turn, so fechar has to run before the next abrir.
    auto abrir = [&](const std::filesystem::path& caminho) {
        recriarBanco(caminho, opcoes.credenciais);
        conexao.setConnectionString(caminho.string());
        conexao.connect();
    };
    auto fechar = [&] {
        conexao.disconnect();
        conexao.closeAll();
    };

    base::IniFile ini;
    std::size_t indice = 0;
    for (const Loja& loja : lojas()) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::filesystem::path caminho = pasta / (std::string(loja.arquivo) + ".fdb");
        abrir(caminho);
        (opcoes.tiposEstrangeiros ? schema::criarEsquemaLojaEstrangeiro
                                  : schema::criarEsquemaLoja)(conexao);
        // The index advances with each store and becomes part of its seed, so it has to follow the
        // order of lojas().
        const Contagem n = gravarLoja(conexao, loja, indice++, hoje);
        fechar();
        // Entries are collected in build order, with the support file last, and only in memory;
        // the ordered copy made below is the one saved.
        ini.escrever("DB", loja.regras->chaveDiretorio, caminho.string());
        fmt::print(progresso,
                   "  {:<14} {:>3} produtos, {:>3} cálculos, {:>4} pedidos, {:>4} itens de venda, "
                   "{:>3} entradas ({:.2f} s)\n",
                   caminho.filename().string(), n.produtos, n.calculos, n.pedidos, n.itens,
                   n.entradas, segundosDesde(t0));
    }

    const auto t0 = std::chrono::steady_clock::now();
    const std::filesystem::path suporte = pasta / "suporte.fdb";
    abrir(suporte);
    (opcoes.tiposEstrangeiros ? schema::criarEsquemaSuporteEstrangeiro
                              : schema::criarEsquemaSuporte)(conexao);
    const ContagemSuporte ns = gravarSuporte(conexao);
    fechar();
    ini.escrever("DB", "SUPORTE", suporte.string());
    fmt::print(progresso, "  {:<14} {} valores padrão, {} propriedades ({:.2f} s)\n",
               suporte.filename().string(), ns.valores, ns.propriedades, segundosDesde(t0));

    // The keys in the order the worksheet reads them.
    base::IniFile ordenado;
    // Each key must have been written above under the same name. A key from chavesDoDiretorio that
    // matches no store built here would have no path to copy.
    for (const std::string_view chave : chavesDoDiretorio()) {
        ordenado.escrever("DB", chave, ini.ler("DB", chave));
    }
    const std::filesystem::path arquivoIni =
        std::filesystem::absolute(opcoes.pastaConfig) / "dbconfig.ini";
    ordenado.salvar(arquivoIni);
    fmt::print(progresso, "  {}\n", arquivoIni.string());
    // The worksheet tells it is on the VARDIN database by comparing the
    // lower-cased connection string with this entry.
    const std::string vardin = ordenado.ler("DB", regras::matriz().chaveDiretorio);
    // Looks at the letters A to Z only and merely warns; the files are already in place. A capital
    // drive letter, as in C:, is enough to trigger it.
    if (std::any_of(vardin.begin(), vardin.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; })) {
        fmt::print(progresso,
                   "  aviso: o caminho da VARDIN tem letras maiúsculas; a planilha não vai "
                   "reconhecer que está no banco da VARDIN.\n");
    }
    fmt::print(progresso, "Pronto em {:.2f} s.\n", segundosDesde(inicio));
}

}  // namespace zmv::demo

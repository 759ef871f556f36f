#pragma once
// What the demo data set is made of: the thirteen stores, the product
// families every store sells (the same catalogue everywhere; prices, stock
// and sales differ per store), and the chain's ladder of standard prices.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "regras/lojas.h"

namespace zmv::demo {

struct Loja {
    const regras::Loja* regras;  // who the store is and its rules
    std::string_view arquivo;    // file name without ".fdb"
    double fatorPreco;           // the store's prices against the headquarters'
};

// In the order of the store list; VARDIN, the headquarters, first.
std::span<const Loja> lojas();

// The keys of dbconfig.ini in the order the worksheet reads them.
std::vector<std::string_view> chavesDoDiretorio();

enum class Categoria {
    Peca,
    Pneu,
    Camara,
    GraxaOleo,
    Tinta,
    Bicicleta,
    BicicletaEletrica,
    KitMontagem,
    BicicletaUsada,
};

// Promotion tables of a family, as bits: 50 000 … 90 000.
enum Tabelas : unsigned {
    T50 = 1u << 0,
    T60 = 1u << 1,
    T70 = 1u << 2,
    T80 = 1u << 3,
    T90 = 1u << 4,
};

// What makes a family an edge case worth having in the demo.
enum Marcas : unsigned {
    SemCalculo = 1u << 0,       // no Calculo row (and no history)
    Nulos = 1u << 1,            // Cat, Calc_Auto, Site, flags and ST_Pago null
    SemMinimo = 1u << 2,        // no produtos_preco_minimo row
    SemFlags = 1u << 3,         // no N_Promocao / N_Compras row
    SemEntradas = 1u << 4,      // never arrived: no entradas rows
    CalcAutoNao = 1u << 5,      // out of the automatic calculation
    MargemNegativa = 1u << 6,   // priced below its cost
    CalculoEmLote = 1u << 7,    // last saved by an automatic run
    CstIcms60 = 1u << 8,        // ICMS already paid by substitution
    CatZero = 1u << 9,          // Cat 0 (read as 100)
    Indicar = 1u << 10,         // listed by an automatic run ("INDICAR")
    NuloNaTabela80 = 1u << 11,  // its 80 000 variant waits for the purge ("NULO")
};

struct Familia {
    std::int64_t referencia;  // 1 000 000 – 4 999 999
    std::string_view nome;
    std::string_view fabricante;
    std::string_view filo;  // "M" or "B"
    std::string_view classe;
    std::string_view tipo;
    std::string_view cor;
    std::string_view unidade;
    std::string_view ncm;
    Categoria categoria;
    double precoBase;  // the headquarters' cash price, before snapping
    int origem;        // 1 = imported
    unsigned variantes;
    unsigned emTabela;  // the variants that have their promotion row
    unsigned marcas;
    int embalagem;
    int popularidade;  // relative weight in the sales
};

std::span<const Familia> familias();

// Code of a family's variant in a promotion table (faixa 5 … 9).
std::int64_t codigoVariante(std::int64_t referencia, int faixa);

// The chain's standard price values, ascending, each once.
const std::vector<double>& valoresPadrao();

// x snapped to the standard values as the worksheet snaps a price with
// nothing before it, in cents.
double precoPadrao(double x);

}  // namespace zmv::demo

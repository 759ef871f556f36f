#pragma once
// What the rules know of the product being priced: the category flags and
// tax data loading sets, and the description the rules search for words.
#include <cstdint>
#include <string>
#include <string_view>

namespace zmv::regras {

struct Produto {
    bool ProdBikeUsada = false;
    bool ProdGraxaOleo = false;
    bool ProdBicicletaEletrica = false;
    bool ProdBicicletaKit = false;
    bool ProdTinta = false;
    bool ProdPneu = false;
    bool ProdCamara = false;
    bool ProdPneuCamara = false;
    bool ProdOutros = false;
    int ProdOrigem = 0;  // 1: imported
    std::string ProdFilo;
    std::string ProdCstIcms;
    double ProdIpiSaida = 0;
    // The text of lblProduto: the product's name, a blank, its manufacturer.
    std::string descricao;

    bool linhaM() const { return ProdFilo == "M"; }
    bool descricaoContem(std::string_view parte) const {
        return descricao.find(parte) != std::string::npos;
    }
};

// What loading reads of the product's reference row.
struct Cadastro {
    std::string nome;
    std::string fabricante;
    std::int64_t classeId = 0;  // 1016: used bicycles
    std::string filo;
    int origem = 0;
    std::string cstIcms;
    double ipiSaida = 0;
};

// The product as the rules see it: the description is the name, a blank
// and the manufacturer; the category flags come from the first characters
// of the name (GRAXA, OLEO, TINTA, PNEU, CAMARA, BICICLETA) and from words
// anywhere in the description (ELETRICA, KIT MONT), letter case as written.
Produto ProdutoDoCadastro(const Cadastro& c);

}  // namespace zmv::regras

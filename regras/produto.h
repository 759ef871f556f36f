#pragma once
// What the rules know of the product being priced: the category flags and
// tax data loading sets, and the description the rules search for words.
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

}  // namespace zmv::regras

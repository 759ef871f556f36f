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

// The category flags of a product from its class, the reference row's name
// (by its first characters) and the description (anywhere), letter case as
// written: used bicycles by class 1016, grease and oil, electric bicycles,
// bicycles and assembly kits, paint, tyres, inner tubes; "others" is none of
// tyres, tubes, paint, grease, bicycles.
void ClassificarProduto(Produto& p, std::int64_t classeId, std::string_view nome);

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
// and the manufacturer; the category flags as ClassificarProduto gives them.
Produto ProdutoDoCadastro(const Cadastro& c);

}  // namespace zmv::regras

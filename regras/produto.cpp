/*
 * Sets a product's category flags by case-sensitive text tests and its class number.
 * ProdutoDoCadastro builds the description first, because ClassificarProduto searches it as well
 * as the name.
 */
#include "regras/produto.h"

namespace zmv::regras {
namespace {

bool comeca(std::string_view texto, std::string_view inicio) {
    return texto.substr(0, inicio.size()) == inicio;
}

}  // namespace

void ClassificarProduto(Produto& p, std::int64_t classeId, std::string_view nome) {
    p.ProdBikeUsada = classeId == 1016;
    p.ProdGraxaOleo = comeca(nome, "GRAXA") || comeca(nome, "OLEO");
    p.ProdBicicletaEletrica = comeca(nome, "BICICLETA") && p.descricaoContem("ELETRICA");
    // An electric bicycle sets this flag too; the categories may overlap.
    p.ProdBicicletaKit = comeca(nome, "BICICLETA") || p.descricaoContem("KIT MONT");
    p.ProdTinta = comeca(nome, "TINTA");
    p.ProdPneu = comeca(nome, "PNEU");
    p.ProdCamara = comeca(nome, "CAMARA");
    p.ProdPneuCamara = p.ProdPneu || p.ProdCamara;
    // Has to come last, as it reads the flags above. ProdBikeUsada is not among them, so a used
    // item can also count as "others".
    p.ProdOutros = !(p.ProdPneuCamara || p.ProdTinta || p.ProdGraxaOleo || p.ProdBicicletaKit);
}

Produto ProdutoDoCadastro(const Cadastro& c) {
    Produto p;
    p.descricao = c.nome + " " + c.fabricante;
    ClassificarProduto(p, c.classeId, c.nome);
    p.ProdOrigem = c.origem;
    p.ProdFilo = c.filo;
    p.ProdCstIcms = c.cstIcms;
    p.ProdIpiSaida = c.ipiSaida;
    return p;
}

}  // namespace zmv::regras

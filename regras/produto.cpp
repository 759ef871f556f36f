#include "regras/produto.h"

namespace zmv::regras {
namespace {

bool comeca(std::string_view texto, std::string_view inicio) {
    return texto.substr(0, inicio.size()) == inicio;
}

}  // namespace

Produto ProdutoDoCadastro(const Cadastro& c) {
    Produto p;
    p.descricao = c.nome + " " + c.fabricante;
    p.ProdBikeUsada = c.classeId == 1016;
    p.ProdGraxaOleo = comeca(c.nome, "GRAXA") || comeca(c.nome, "OLEO");
    p.ProdBicicletaEletrica = comeca(c.nome, "BICICLETA") && p.descricaoContem("ELETRICA");
    p.ProdBicicletaKit = comeca(c.nome, "BICICLETA") || p.descricaoContem("KIT MONT");
    p.ProdTinta = comeca(c.nome, "TINTA");
    p.ProdPneu = comeca(c.nome, "PNEU");
    p.ProdCamara = comeca(c.nome, "CAMARA");
    p.ProdPneuCamara = p.ProdPneu || p.ProdCamara;
    p.ProdOutros = !(p.ProdPneuCamara || p.ProdTinta || p.ProdGraxaOleo || p.ProdBicicletaKit);
    p.ProdOrigem = c.origem;
    p.ProdFilo = c.filo;
    p.ProdCstIcms = c.cstIcms;
    p.ProdIpiSaida = c.ipiSaida;
    return p;
}

}  // namespace zmv::regras

#include "stores/selecao_loja.h"

#include "stores/lojas.h"
#include "stores/trocar_banco.h"

namespace zmv::stores {

std::string_view SelecaoLoja::selecionar(std::string_view textoDaLista, bool haSelecao) {
    if (textoDaLista != lojaAtual_) {
        EscolherLoja(textoDaLista, haSelecao);
    }
    lojaAtual_ = textoDaLista;
    return kFocoAposEscolha;
}

void SelecaoLoja::EscolherLoja(std::string_view textoDaLista, bool haSelecao) {
    if (!haSelecao) {
        return;
    }
    const std::string& alvo = diretorio_.conexaoDaLoja(textoDaLista);
    trocarPara(conexao_, alvo);
    lojaGrupoRD_ = ehGrupoRD(textoDaLista);
}

}  // namespace zmv::stores

#include "stores/selecao_loja.h"

#include <string>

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
    const std::string anterior = conexao_.connectionString();
    const bool estavaConectado = conexao_.connected();
    try {
        trocarPara(conexao_, alvo);
    } catch (...) {
        // Back on the database of the store still chosen; only if that
        // fails too is the connection left on none.
        if (estavaConectado) {
            detail::voltarDepoisDeFalha(conexao_, anterior);
        } else {
            conexao_.setConnectionString(anterior);
        }
        throw;
    }
    lojaGrupoRD_ = ehGrupoRD(textoDaLista);
}

}  // namespace zmv::stores

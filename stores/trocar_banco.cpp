#include "stores/trocar_banco.h"

namespace zmv::stores {

void trocarPara(db::Connection& conexao, std::string conexaoAlvo) {
    conexao.disconnect();
    conexao.setConnectionString(std::move(conexaoAlvo));
    conexao.connect();
}

namespace detail {

void voltarDepoisDeFalha(db::Connection& conexao, const std::string& bancoRetorno) noexcept {
    try {
        trocarPara(conexao, bancoRetorno);
    } catch (...) {  // NOLINT(bugprone-empty-catch): the failure being handled is the one reported
    }
}

}  // namespace detail

}  // namespace zmv::stores

#pragma once
// A worksheet opened on the benchmarks' demo at a store, its working
// connection recorded (bench::Gravador), activated as the launcher does it,
// with the clerk's load of a code.
#include <stdexcept>
#include <string>

#include "bench/comandos_puros.h"
#include "bench/demo_da_bancada.h"
#include "db/firebird.h"
#include "forms/tests/dialogos_gravados.h"
#include "stores/diretorio.h"
#include "worksheet/TFormPrincipal.h"

namespace zmv::bench {

struct PlanilhaNoDemo {
    explicit PlanilhaNoDemo(const std::string& loja) {
        f.definirTratadorDeErro([](const std::exception_ptr& e) { std::rethrow_exception(e); });
        f.Criar();
        f.Abrir("Cálculo de Preços", alvo.prefixo + (demoNoAlvo() / "db" / "vardin.fdb").string(),
                alvo.credenciais.user, alvo.credenciais.password);
        f.Ativar();  // the store directory, standard values and permissions
        if (!f.Permissoes.PermissaoCalculo) {
            // The server's login is not among the demo's users: it is given
            // the demo user's rights to save.
            f.Permissoes.PermissaoCalculo = true;
            f.Permissoes.PermissaoCalculo50000 = true;
            f.mostrar("btGravar", true);
        }
        if (!f.usuarioEscolhe("eLojas", loja)) {
            throw std::runtime_error("loja fora da lista: " + loja);
        }
    }

    // The clerk types the code and Enter; the load ends in eData.
    void carregar(const std::string& codigo) {
        f.usuarioFoca("eCodigo");
        f.usuarioDigita(codigo);
        f.usuarioTecla(forms::Tecla::de(forms::Tecla::Codigo::Enter));
        if (f.nomeDoFoco() != "eData") {
            throw std::runtime_error("a carga de " + codigo + " não terminou");
        }
    }

    // Where the demo is reached: embedded, or through the run's server.
    std::string rotulo(const std::string& codigo) const {
        return codigo + (alvo.prefixo.empty() ? " embutido" : " servidor");
    }

    const Alvo alvo = bench::alvo();
    db::FirebirdConnection real;
    Gravador conexao{real};
    forms::testing::DialogosGravados dialogos;
    stores::DiretorioLojas diretorio;
    worksheet::Ambiente ambiente{conexao, dialogos, diretorio, demoNoAlvo() / "cfg"};
    worksheet::TFormPrincipal f{ambiente};
};

}  // namespace zmv::bench

#pragma once
// A worksheet as the tests open it: failures the form reports are kept in
// `erros` (their texts), then it is created and opened on `banco` as DEMO.
#include <exception>
#include <string>
#include <vector>

#include "worksheet/TFormPrincipal.h"

namespace zmv::worksheet::testing {

inline void guardarErros(TFormPrincipal& f, std::vector<std::string>& erros) {
    f.definirTratadorDeErro([&erros](const std::exception_ptr& e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            erros.push_back(ex.what());
        }
    });
}

inline void abrirPlanilha(TFormPrincipal& f, std::vector<std::string>& erros,
                          const std::string& banco, const std::string& senha) {
    guardarErros(f, erros);
    f.Criar();
    f.Abrir("Cálculo de Preços", banco, "DEMO", senha);
}

}  // namespace zmv::worksheet::testing

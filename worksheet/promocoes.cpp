// The promotion area as loading uses it: locking and unlocking the five
// tables, and whether a variant is in one of them.
#include "schema/produtos.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/areas.h"

namespace zmv::worksheet {

void TFormPrincipal::TravarPromocoes() {
    for (const AreaTabela& t : kAreaPromocoes) {
        // Unticked with its click action: with EscritaTabelasArmada off the
        // action writes nothing.
        marcar(t.caixa, false, false);
        clicar(t.caixa);
        habilitar(t.caixa, false);
        habilitar(t.rotuloCodigo, false);
    }
    for (const AreaTabela& t : kAreaPromocoes) {
        t.paraCadaCampo([this](std::string_view campo) { habilitar(campo, false); });
    }
}

void TFormPrincipal::LiberarPromocoes() {
    EscritaTabelasArmada = false;
    for (const AreaTabela& t : kAreaPromocoes) {
        habilitar(t.caixa, true);
        habilitar(t.rotuloCodigo, true);
    }
    for (const AreaTabela& t : kAreaPromocoes) {
        t.paraCadaCampo([this](std::string_view campo) { habilitar(campo, true); });
    }
}

bool TFormPrincipal::VarianteEmTabela(std::int64_t codigo) {
    return schema::produtos::varianteEmTabela(ambiente_.AIBZMV, codigo);
}

}  // namespace zmv::worksheet

#include "worksheet/lote.h"

#include <string>

#include "base/paths.h"
#include "batch/TFrmLote.h"
#include "batch/planilha.h"
#include "regras/lojas.h"
#include "worksheet/TFormPrincipal.h"

namespace zmv::worksheet {
namespace {

// The workbook last imported: kept while the module is loaded.
std::string& UltimaPlanilha() {
    static std::string caminho;
    return caminho;
}

}  // namespace

void LigarLote(TFormPrincipal& planilha) {
    planilha.eventos("Button5").clique = [&planilha] { AbrirLote(planilha); };
}

void AbrirLote(TFormPrincipal& planilha) {
    Ambiente& amb = planilha.ambiente();
    batch::PlanilhasEmArquivo planilhas;
    batch::AmbienteLote ambiente{
        amb.AIBZMV,
        amb.dialogos,
        planilhas,
        amb.pastaConfig,
        amb.pastaLista.empty() ? base::pastaPessoal() / "ListaCalculo" : amb.pastaLista,
        UltimaPlanilha(),
        amb.abrirNoAplicativo};
    batch::TFrmLote lote(ambiente);
    // The store as the store directory spells it (DORNAÇA is DORNACA).
    const regras::Loja* loja = regras::lojaDaLista(planilha.LojaAtual());
    lote.DefinirLoja(loja != nullptr ? std::string(loja->chaveDiretorio) : planilha.LojaAtual());
    lote.DefinirLojaAtual(planilha.LojaAtual());
    // Failures go to the worksheet's error reporter.
    lote.definirTratadorDeErro([&planilha](const std::exception_ptr& erro) {
        planilha.protegido([&erro] { std::rethrow_exception(erro); });
    });
    amb.dialogos.exibirModal(lote);
    planilha.focar("eCodigo");
}

}  // namespace zmv::worksheet

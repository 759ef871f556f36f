#pragma once
// The worksheet's "Automático" button: a fresh batch window for the
// current store.
namespace zmv::worksheet {

class TFormPrincipal;

// Gives "Automático" (Button5) its click.
void LigarLote(TFormPrincipal& planilha);

// Opens the batch window modally for the worksheet's store; afterwards
// the focus goes back to the code entry. Running the list the window was
// closed with ("Executar") comes with the automatic run.
void AbrirLote(TFormPrincipal& planilha);

}  // namespace zmv::worksheet

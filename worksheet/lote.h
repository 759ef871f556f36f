#pragma once
// The worksheet's "Automático" button: the automatic batch run over a list
// of a fresh batch window for the current store.
namespace zmv::worksheet {

class TFormPrincipal;

// Gives "Automático" (Button5) its click.
void LigarLote(TFormPrincipal& planilha);

// "Automático": opens the batch window modally for the worksheet's store
// and, when it was closed with "Executar" and the clerk confirms, runs its
// list: each row's flags, purchase flags, origin, promotion table and
// quantities, then either the worksheet's load, calculation and save or
// the new prices written straight into the product; each row one
// transaction. The marked list is written to CalcTemp.xml and shown in a
// second batch window; the focus goes back to the code entry.
void AbrirLote(TFormPrincipal& planilha);

}  // namespace zmv::worksheet

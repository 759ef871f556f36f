#pragma once
// The choice of a store in the worksheet's store list (eLojas), without the
// list itself: the form hands over the list's text and whether an entry is
// selected, and moves the focus where it is told.
#include <string>
#include <string_view>
#include <utility>

#include "db/connection.h"
#include "stores/diretorio.h"

namespace zmv::stores {

// The control that gets the focus once a store has been chosen.
inline constexpr std::string_view kFocoAposEscolha = "eCodigo";

class SelecaoLoja {
  public:
    // Nothing chosen yet: LojaAtual empty, LojaGrupoRD off. The directory
    // is read, not copied: a re-read at activation is seen at the next choice.
    SelecaoLoja(db::Connection& conexao, const DiretorioLojas& diretorio)
        : conexao_(conexao), diretorio_(diretorio) {}

    // The list's selection handler. When the list's text differs from
    // LojaAtual, EscolherLoja runs; then LojaAtual becomes the text. Returns
    // the control to focus (kFocoAposEscolha). A failure of EscolherLoja goes
    // on to the caller before LojaAtual changes, so choosing the same store
    // again retries the switch.
    std::string_view selecionar(std::string_view textoDaLista, bool haSelecao);

    // Points the working connection at the chosen store's directory entry
    // (disconnect, set the string, connect; the credentials stay) and sets
    // LojaGrupoRD. Does nothing when no entry is selected. When connecting
    // fails the connection goes back to the database it was on (connected
    // again when it was connected before), the failure goes on and
    // LojaGrupoRD keeps its value: it follows only a store actually reached.
    // Only when the way back fails too is the connection left disconnected.
    // Throws std::invalid_argument, before touching the connection, for a
    // text that names no store.
    void EscolherLoja(std::string_view textoDaLista, bool haSelecao);

    // Set without switching: the first entry of the list when the module
    // starts, the list's text when a code is entered.
    void definirLojaAtual(std::string loja) { lojaAtual_ = std::move(loja); }

    const std::string& LojaAtual() const { return lojaAtual_; }
    bool LojaGrupoRD() const { return lojaGrupoRD_; }

  private:
    db::Connection& conexao_;
    const DiretorioLojas& diretorio_;
    std::string lojaAtual_;
    bool lojaGrupoRD_ = false;
};

}  // namespace zmv::stores

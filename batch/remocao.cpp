/*
 * Takes a list of product families out of one promotion table, or all of them, and tells the clerk
 * how it went. TirarDaTabela asks first, then hands the list to RemoverFamilias, which deletes
 * through schema::remocao and gives back a count and perhaps an error, and the closing message
 * follows from those two. Families commit one by one, so an error message can come after removals
 * that stay.
 */
#include "batch/remocao.h"

#include <exception>

#include "schema/remocao.h"

namespace zmv::batch {

// Points into the constant kTabelasParaTirar, so the caller frees nothing. The match is exact:
// "50.000" is found, "50000" is not.
const TabelaParaTirar* tabelaParaTirar(std::string_view legenda) {
    for (const TabelaParaTirar& t : kTabelasParaTirar) {
        if (t.legenda == legenda) {
            return &t;
        }
    }
    return nullptr;
}

ResultadoRemocao RemoverFamilias(db::Connection& conexao, const TabelaParaTirar& tabela,
                                 const std::vector<std::optional<std::int64_t>>& familias) {
    ResultadoRemocao r;
    for (const std::optional<std::int64_t>& familia : familias) {
        try {
            // Begun inside the try, so a failure to start the transaction is also reported in
            // r.erro.
            db::Transaction tx = conexao.begin();
            if (tabela.todas) {
                schema::remocao::removerFamiliaExcetoReferencia(conexao, familia, tx);
            } else {
                schema::remocao::removerFamiliaDaFaixa(conexao, familia, tabela.primeiro,
                                                       tabela.ultimo, tx);
            }
            tx.commit();
        } catch (const std::exception& e) {
            // The transaction has rolled back on its way out of the block.
            r.erro = e.what();
            // The count goes back with the error: if the third family fails, processados is 2.
            return r;
        }
        ++r.processados;
    }
    return r;
}

void TirarDaTabela(db::Connection& conexao, forms::Dialogos& dialogos, std::string_view titulo,
                   const TabelaParaTirar& tabela, std::string_view lojaAtual,
                   const std::vector<std::optional<std::int64_t>>& familias) {
    const std::string t(tabela.legenda);
    // A delete is not undone: No is the button that Enter presses.
    if (!dialogos.perguntar("Confirmação",
                            "Deseja remover estes produtos da tabela " + t + " na empresa " +
                                std::string(lojaAtual) + "?",
                            false)) {
        return;
    }
    const ResultadoRemocao r = RemoverFamilias(conexao, tabela, familias);
    if (r.erro) {
        // The database's own message goes with it, for whoever looks into it.
        dialogos.erro(titulo, "Ocorreu algum erro ao tenter remover os produtos da tabela " + t +
                                  "\r\n" + *r.erro);
        return;
    }
    // The count is of list rows, not of deleted entries, so zero here means that the list was
    // empty.
    if (r.processados > 0) {
        dialogos.mensagem(
            titulo, std::to_string(r.processados) + " produtos foram removidos da tabela " + t);
    } else {
        dialogos.mensagem(titulo, "Nenhum produto para ser removido da tabela " + t);
    }
}

}  // namespace zmv::batch

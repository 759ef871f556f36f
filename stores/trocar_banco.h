#pragma once
// Pointing the one working connection at another database for a while.
//
// The connection reaches every store and the support database by changing
// its connection string and reconnecting; the credentials stay those the
// launcher gave. A switch closes and reopens the connection, so nothing else
// may use it meanwhile; everything runs on the user-interface thread and a
// switch never lets pending events run.
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "db/connection.h"

namespace zmv::stores {

// Disconnect, set the connection string, connect. When connecting fails the
// connection is left disconnected, pointing at `conexaoAlvo`.
void trocarPara(db::Connection& conexao, std::string conexaoAlvo);

namespace detail {
// The way back after a failure: trocarPara(bancoRetorno) with any failure of
// its own dropped, so that the failure being handled is the one reported.
void voltarDepoisDeFalha(db::Connection& conexao, const std::string& bancoRetorno) noexcept;
}  // namespace detail

// TrocarBanco returning to BancoRetorno: switch to `conexaoAlvo`, run
// `leituras()`, switch to `bancoRetorno`; the result of `leituras` is
// returned.
//
// The way back runs also when connecting to the target or the reads fail;
// the failure then goes on to the caller unchanged. If the way back fails
// as well, the first failure is still the one that goes on: it is the cause
// the clerk has to see (the way back usually fails for the same reason, an
// unreachable server), and the connection is then left disconnected,
// pointing at `bancoRetorno`, so whatever uses it next fails plainly
// instead of running on the wrong database. When the reads succeed and only
// the way back fails, that failure goes on and the reads' result is lost:
// the caller must not go on as if it were back.
//
// `bancoRetorno` is taken by value: it may be the connection's own string,
// which the switch changes.
template <class Leituras>
std::invoke_result_t<Leituras&> TrocarBanco(db::Connection& conexao, std::string conexaoAlvo,
                                            std::string bancoRetorno, Leituras&& leituras) {
    using Resultado = std::invoke_result_t<Leituras&>;
    static_assert(!std::is_reference_v<Resultado>,
                  "the reads must return a value, not a reference");
    if constexpr (std::is_void_v<Resultado>) {
        try {
            trocarPara(conexao, std::move(conexaoAlvo));
            leituras();
        } catch (...) {
            detail::voltarDepoisDeFalha(conexao, bancoRetorno);
            throw;
        }
        trocarPara(conexao, std::move(bancoRetorno));
    } else {
        std::optional<Resultado> resultado;
        try {
            trocarPara(conexao, std::move(conexaoAlvo));
            resultado.emplace(leituras());
        } catch (...) {
            detail::voltarDepoisDeFalha(conexao, bancoRetorno);
            throw;
        }
        trocarPara(conexao, std::move(bancoRetorno));
        return std::move(*resultado);
    }
}

// TrocarBanco returning to the connection string in use: the string is
// recorded at the call, and the connection goes back to it at the end of the
// reads and also when they (or the connect to the target) fail, exactly as
// TrocarBanco above does with BancoRetorno. Returning on failure too is
// deliberate: the callers (the footer above all) must be back on the chosen
// store's database before the failure is reported, or the next save would
// land in another store's database.
template <class Leituras>
std::invoke_result_t<Leituras&> TrocarBancoEVoltar(db::Connection& conexao, std::string conexaoAlvo,
                                                   Leituras&& leituras) {
    std::string emUso = conexao.connectionString();
    return TrocarBanco(conexao, std::move(conexaoAlvo), std::move(emUso),
                       std::forward<Leituras>(leituras));
}

// A switch that stays: to `conexaoAlvo`, where `leituras()` runs and the
// connection then remains. When connecting or the reads fail, it goes back
// to `bancoRetorno` as TrocarBanco does, and the failure goes on.
template <class Leituras>
std::invoke_result_t<Leituras&> TrocarBancoEFicar(db::Connection& conexao, std::string conexaoAlvo,
                                                  const std::string& bancoRetorno,
                                                  Leituras&& leituras) {
    try {
        trocarPara(conexao, std::move(conexaoAlvo));
        return leituras();
    } catch (...) {
        detail::voltarDepoisDeFalha(conexao, bancoRetorno);
        throw;
    }
}

}  // namespace zmv::stores

/*
 * Resolves store keys to Firebird connection strings. The constructor fixes the entries and their
 * order; LerDiretorioLojas then fills each string from dbconfig.ini or from conexaoPadrao, and the
 * lookups scan those same entries. A read that finds the file but no known key also arms a
 * one-time notice, which comAvisoDosPadroes takes out and appends to a database error.
 * LerAjustesDeConexao reads another section of the same file and keeps no state.
 */
#include "stores/diretorio.h"

#include <stdexcept>
#include <system_error>

#include "base/ini.h"
#include "base/paths.h"
#include "base/texto.h"
#include "db/error.h"
#include "stores/lojas.h"

#ifndef ZMV_SERVIDOR_PADRAO
#error "ZMV_SERVIDOR_PADRAO (the chain's database server host) is set by stores/CMakeLists.txt"
#endif

namespace zmv::stores {
namespace {

constexpr std::string_view kSecao = "DB";

std::invalid_argument chaveDesconhecida(std::string_view chave) {
    return std::invalid_argument("Chave desconhecida no diretório de lojas: " + std::string(chave));
}

}  // namespace

std::string_view servidorPadrao() {
    return ZMV_SERVIDOR_PADRAO;
}

std::string conexaoPadrao(std::string_view chave) {
    std::string caminho;
    if (chave == kSuporte) {
        caminho = R"(d:\zmv\dados\zmvsuporte.fdb)";
    } else if (const Loja* loja = acharLoja(chave); loja == nullptr) {
        throw chaveDesconhecida(chave);
    } else if (loja->pasta.empty()) {
        caminho = R"(d:\zmv\dados\zmv.fdb)";
    } else {
        // With server srv and folder abc the result is srv:d:\zmv\lojas\abc\dados\zmv.fdb.
        caminho = R"(d:\zmv\lojas\)" + std::string(loja->pasta) + R"(\dados\zmv.fdb)";
    }
    return std::string(servidorPadrao()) + ":" + caminho;
}

DiretorioLojas::DiretorioLojas() {
    // SUPORTE first, then each store's directory key at its read position.
    entradas_.resize(lojas().size() + 1);
    entradas_[0].chave = kSuporte;
    for (const Loja& loja : lojas()) {
        // Index 0 belongs to SUPORTE, so each ordemLeitura must be a distinct value from 1 to
        // lojas().size(); at() throws std::out_of_range for a larger one.
        entradas_.at(static_cast<std::size_t>(loja.ordemLeitura)).chave = loja.chaveDiretorio;
    }
}

bool DiretorioLojas::LerDiretorioLojas(const std::filesystem::path& pasta) {
    const auto caminho = pasta / "dbconfig.ini";
    const base::IniFile ini(caminho);
    // A file that is there but cannot be read (a folder of that name, no
    // permission) gives no key, as an empty one does: the defaults.
    std::error_code erro;
    // Both checks must fail before the file counts as absent. The error_code overload turns a
    // failed lookup into false instead of an exception.
    if (!ini.existe() && !std::filesystem::exists(caminho, erro)) {
        return false;
    }
    bool algumaNoArquivo = false;
    for (Entrada& entrada : entradas_) {
        entrada.conexao = ini.ler(kSecao, entrada.chave, conexaoPadrao(entrada.chave));
        // Presence counts, not the value: a file that spells out a default address is still
        // configured, and one key is enough.
        algumaNoArquivo = algumaNoArquivo || ini.temChave(kSecao, entrada.chave);
    }
    arquivo_ = caminho.string();
    padroesEmUso_ = !algumaNoArquivo;
    avisar_ = padroesEmUso_;
    return true;
}

std::string DiretorioLojas::avisoDosPadroes() {
    if (!avisar_) {
        return {};
    }
    // Cleared before returning so that only the first caller gets the sentence; the next read that
    // finds no known key arms it again.
    avisar_ = false;
    return "O arquivo " + arquivo_ +
           " está vazio ou não pôde ser lido: estão em uso os endereços padrão dos bancos "
           "(servidor " +
           std::string(servidorPadrao()) + ").";
}

db::FirebirdSettings LerAjustesDeConexao(const std::filesystem::path& pasta) {
    constexpr std::string_view kSecaoConexao = "Conexao";
    const base::IniFile ini(pasta / "dbconfig.ini");
    const auto ler = [&ini, kSecaoConexao](std::string_view chave, int minimo, int maximo,
                                           int padrao) {
        const int v = ini.lerInteiro(kSecaoConexao, chave, padrao);
        // Out of range falls back to the default, not to the nearest bound: 7200 for
        // EsperaTravaSegundos gives the default, not 3600.
        return v < minimo || v > maximo ? padrao : v;
    };
    db::FirebirdSettings ajustes;
    ajustes.lockTimeoutSeconds =
        ler("EsperaTravaSegundos", 1, 3600, db::FirebirdSettings{}.lockTimeoutSeconds);
    ajustes.callTimeoutSeconds =
        ler("LimiteChamadaSegundos", 0, 86400, db::FirebirdSettings{}.callTimeoutSeconds);
    return ajustes;
}

bool DiretorioLojas::LerDiretorioLojas() {
    return LerDiretorioLojas(base::pastaDoExecutavel());
}

const std::string& DiretorioLojas::conexao(std::string_view chaveDiretorio) const {
    for (const Entrada& entrada : entradas_) {
        if (entrada.chave == chaveDiretorio) {
            // This refers into entradas_, so a later LerDiretorioLojas rewrites the string behind
            // it.
            return entrada.conexao;
        }
    }
    throw chaveDesconhecida(chaveDiretorio);
}

const std::string& DiretorioLojas::conexaoDaLoja(std::string_view chaveLista) const {
    return conexao(chaveDiretorio(chaveLista));
}

std::exception_ptr comAvisoDosPadroes(const std::exception_ptr& erro, DiretorioLojas& diretorio) {
    try {
        // Rethrowing is how the type of the stored exception is found, so erro must not be null.
        // The notice is taken only in the db::Error branch, so another kind of failure leaves it
        // for later.
        std::rethrow_exception(erro);
    } catch (const db::Error& e) {
        const std::string aviso = diretorio.avisoDosPadroes();
        if (!aviso.empty()) {
            return std::make_exception_ptr(
                db::Error(e.kind(), std::string(e.what()) + "\r\r" + aviso, e.codes()));
        }
    } catch (...) {  // NOLINT(bugprone-empty-catch): other failures go on as they are
    }
    return erro;
}

bool naVardin(const db::Connection& conexao, const DiretorioLojas& diretorio) {
    return base::minusculas(conexao.connectionString()) ==
           base::minusculas(diretorio.conexao(regras::matriz().chaveDiretorio));
}

}  // namespace zmv::stores

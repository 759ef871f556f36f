#pragma once
// The store directory (ConexaoLoja): one Firebird connection string per
// directory key of the stores, plus SUPORTE for the support database. It
// holds no credentials: every database is opened with the user name and
// password the launcher handed over.
//
// The entries start empty and are filled from dbconfig.ini at each
// activation of the worksheet. A key missing from an existing file takes
// its built-in default, "<server>:<path>", where <server> is the chain's
// database server host fixed at build time (CMake cache variable
// ZMV_SERVIDOR_PADRAO) and <path> is
//   SUPORTE     d:\zmv\dados\zmvsuporte.fdb
//   VARDIN      d:\zmv\dados\zmv.fdb
//   any other   d:\zmv\lojas\<folder of the store>\dados\zmv.fdb
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "db/firebird.h"

namespace zmv::stores {

// The directory key of the support database.
inline constexpr std::string_view kSuporte = "SUPORTE";

// The chain's database server host the built-in defaults name.
std::string_view servidorPadrao();

// The built-in default of a directory key (SUPORTE or a store key in either
// form). Throws std::invalid_argument for any other key.
std::string conexaoPadrao(std::string_view chave);

class DiretorioLojas {
  public:
    // Every entry empty.
    DiretorioLojas();

    // Reads <pasta>/dbconfig.ini, section "DB": each key with its built-in
    // default, the value as the INI reader gives it (so a key written with
    // nothing after '=' is empty, not the default). Section and key names
    // match without regard to letter case. When the file does not exist
    // nothing changes and false is returned; nothing is reported. A file
    // that is there but cannot be read reads as an empty one.
    // A value between double quotes is the text inside them.
    bool LerDiretorioLojas(const std::filesystem::path& pasta);
    // The same, in the folder of the running executable.
    bool LerDiretorioLojas();

    // The last read found the file but none of the keys in it (an empty
    // file, or one that is not a settings file of section "DB"): every entry
    // is its built-in default, on a server the clerk never configured.
    bool padroesEmUso() const { return padroesEmUso_; }
    // Once after such a read, the sentence that tells so, for the message
    // of the first database failure; empty otherwise and afterwards.
    std::string avisoDosPadroes();

    // The entry of a directory key: SUPORTE or a store's directory form,
    // spelled exactly. Throws std::invalid_argument for any other key.
    const std::string& conexao(std::string_view chaveDiretorio) const;
    // The entry of a store given in its list form (the directory form is
    // accepted too). Throws std::invalid_argument for a key that names no store.
    const std::string& conexaoDaLoja(std::string_view chaveLista) const;

  private:
    struct Entrada {
        std::string_view chave;
        std::string conexao;
    };
    // In the order dbconfig.ini is read.
    std::vector<Entrada> entradas_;
    std::string arquivo_;
    bool padroesEmUso_ = false;
    bool avisar_ = false;
};

// The first database failure after a read of dbconfig.ini that gave only
// the built-in defaults says so in its message (avisoDosPadroes appended
// after an empty line); any other failure, and any later one, comes back
// as it was.
std::exception_ptr comAvisoDosPadroes(const std::exception_ptr& erro, DiretorioLojas& diretorio);

// The database timeouts of the worksheet's connection, from section
// "Conexao" of <pasta>/dbconfig.ini:
//   EsperaTravaSegundos    how long a write waits for rows another
//                          workstation holds (1 to 3600; default 5)
//   LimiteChamadaSegundos  the longest one call into the database may take
//                          before the attachment is cut (0: no bound, or up
//                          to 86400; default 30)
// A missing file, section or key, or a value that is not a whole number in
// its range, gives the default.
db::FirebirdSettings LerAjustesDeConexao(const std::filesystem::path& pasta);

// The working connection is on the headquarters (VARDIN) database: the
// connection string in use and the directory's VARDIN entry are equal once
// both are lower-cased (ASCII and the accented Latin-1 letters), so an entry
// written with capitals in dbconfig.ini is still recognised.
bool naVardin(const db::Connection& conexao, const DiretorioLojas& diretorio);

}  // namespace zmv::stores

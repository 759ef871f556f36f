#pragma once
// Windows INI settings files (dbconfig.ini, config_columns.ini).
//
// On disk the files are Windows-1252; in memory everything is UTF-8. A file
// that starts with a UTF-8 byte-order mark was saved as UTF-8 by some editor
// and is read as such; one that starts with a UTF-16 mark (Notepad's
// "Unicode") is read as UTF-16. Section and key names match without regard to ASCII
// case; the spelling first seen is the one kept and written.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zmv::base {

class IniFile {
  public:
    // An empty file, not read from anywhere.
    IniFile() = default;

    // Reads the file. A missing or unreadable file leaves the object empty
    // and existe() false. Reading is tolerant: blank lines, lines starting
    // with ';' or '#', lines without '=' and keys before the first section
    // are skipped; blanks around names and values are trimmed; CR LF, LF
    // and a lone CR all end a line. A value between double quotes is the
    // text inside them (one pair is taken off: "a b" reads as a b, ""x""
    // as "x"). A section that appears twice is one
    // section; of a key that appears twice in it the first value counts.
    explicit IniFile(const std::filesystem::path& caminho);

    // The file named at construction existed and was read.
    bool existe() const { return existe_; }

    bool temSecao(std::string_view secao) const;
    bool temChave(std::string_view secao, std::string_view chave) const;

    // The value of the key; `padrao` when the section or the key is missing.
    // A key written with nothing after the '=' reads as "".
    std::string ler(std::string_view secao, std::string_view chave,
                    std::string_view padrao = {}) const;

    // The value as a decimal integer (optional sign); `padrao` when the key
    // is missing, empty or not a whole number in the range of int.
    int lerInteiro(std::string_view secao, std::string_view chave, int padrao) const;

    // The section's keys in file order; empty when the section is missing.
    std::vector<std::string> chaves(std::string_view secao) const;
    // Section names in file order.
    std::vector<std::string> secoes() const;

    // Sets a key. A new key goes to the end of its section, a new section to
    // the end of the file. Names holding a line break, a key holding '=' or
    // a section holding ']', and values holding a line break cannot be
    // stored in the format and throw std::invalid_argument.
    void escrever(std::string_view secao, std::string_view chave, std::string_view valor);

    // Removes every key of the section; the section itself stays, empty.
    void limparSecao(std::string_view secao);

    // Writes the whole file in Windows-1252 with CR LF line ends, one empty
    // line between sections; a value that starts and ends with a double
    // quote, or with a blank, is written inside a pair of quotes, so it
    // reads back as it was. Comments and skipped lines
    // of a file that was read are not written back. Throws std::runtime_error naming the path when
    // the file cannot be written.
    void salvar(const std::filesystem::path& caminho) const;

  private:
    struct Entrada {
        std::string chave;
        std::string valor;
    };
    struct Secao {
        std::string nome;
        std::vector<Entrada> entradas;
    };

    const Secao* acharSecao(std::string_view nome) const;
    Secao* acharSecao(std::string_view nome);
    void interpretar(std::string_view texto);

    std::vector<Secao> secoes_;
    bool existe_ = false;
};

}  // namespace zmv::base

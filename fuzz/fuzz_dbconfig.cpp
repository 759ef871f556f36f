// dbconfig.ini as the clerk's machine may hold it: any bytes. Reading never
// fails; every store's entry is one line of text; a file read and written
// back by the INI writer reads the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "base/ini.h"
#include "fuzz/exigir.h"
#include "regras/lojas.h"
#include "stores/diretorio.h"

namespace {

using zmv::fuzz::exigir;

const std::filesystem::path& pasta() {
    static const std::filesystem::path p = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("zmv-fuzz-dbconfig-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return p;
}

void gravar(const std::filesystem::path& arquivo, std::string_view bytes) {
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A key or section that the writer puts at the start of a line where the
// reader would take it for a comment or a section: not a round trip case.
bool nomeLegivel(std::string_view nome) {
    return !nome.empty() && nome.front() != ';' && nome.front() != '#' && nome.front() != '[';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const std::string_view bytes(reinterpret_cast<const char*>(dados), tamanho);
    const auto arquivo = pasta() / "dbconfig.ini";
    gravar(arquivo, bytes);

    zmv::stores::DiretorioLojas diretorio;
    exigir(diretorio.LerDiretorioLojas(pasta()));
    exigir(diretorio.conexao(zmv::stores::kSuporte).find_first_of("\r\n") == std::string::npos);
    for (const zmv::regras::Loja& loja : zmv::regras::lojas()) {
        const std::string& conexao = diretorio.conexaoDaLoja(loja.chave);
        exigir(conexao.find_first_of("\r\n") == std::string::npos);
    }

    // The writer and the reader agree (files saved as UTF-8 hold characters
    // the Windows-1252 writer cannot, so only the others are compared).
    const zmv::base::IniFile lido(arquivo);
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        return 0;
    }
    zmv::base::IniFile copia;
    for (const std::string& secao : lido.secoes()) {
        if (!nomeLegivel(secao)) {
            return 0;
        }
        for (const std::string& chave : lido.chaves(secao)) {
            if (!nomeLegivel(chave)) {
                return 0;
            }
            copia.escrever(secao, chave, lido.ler(secao, chave));
        }
    }
    const auto outro = pasta() / "copia.ini";
    copia.salvar(outro);
    const zmv::base::IniFile relido(outro);
    // (A section without keys is not written: the writer makes sections
    // through their keys.)
    for (const std::string& secao : lido.secoes()) {
        exigir(relido.temSecao(secao) == !lido.chaves(secao).empty());
        exigir(relido.chaves(secao) == lido.chaves(secao));
        for (const std::string& chave : lido.chaves(secao)) {
            exigir(relido.ler(secao, chave) == lido.ler(secao, chave));
        }
    }
    return 0;
}

// config_columns.ini as any bytes: the column map reads without failing,
// its title row leaves the import rows it can number, and every cell
// reference the import makes from its letters either names a cell or is
// refused as a reference (an ErroDePlanilha the import reports).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "batch/aba_em_memoria.h"
#include "batch/mapa_colunas.h"
#include "batch/planilha.h"
#include "fuzz/exigir.h"

namespace {

using zmv::fuzz::exigir;

const std::filesystem::path& arquivo() {
    static const std::filesystem::path p = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("zmv-fuzz-mapa-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d / std::string(zmv::batch::kArquivoMapa);
    }();
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace zmv::batch;
    {
        std::ofstream out(arquivo(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(dados), static_cast<std::streamsize>(tamanho));
    }
    const MapaColunas m = LerMapaColunas(arquivo());
    exigir(m.Cabecalho >= 0 && m.Cabecalho <= kUltimaLinhaDePlanilha);

    std::vector<std::string> letras = {m.Codigo, m.Empresa, m.Origem, m.ABC, m.OBS};
    letras.insert(letras.end(), m.Flag.begin(), m.Flag.end());
    letras.insert(letras.end(), m.COMPRAS.begin(), m.COMPRAS.end());
    for (const TTabela& t : m.tabelas) {
        letras.insert(letras.end(), t.Preco.begin(), t.Preco.end());
        letras.push_back(t.EntraSaiTabela);
        letras.push_back(t.Quantidade);
        exigir(t.EntraTabela == (t.TemPrecos && &t != &m.tabelas[0]));
    }
    detail::AbaEmMemoria aba;
    aba.definir(m.Cabecalho + 1, 1, 1.0);
    for (const std::string& l : letras) {
        try {
            static_cast<void>(aba.valor(l + std::to_string(m.Cabecalho + 1)));
        } catch (const ErroDePlanilha&) {
            exigir(!enderecoDe(l + std::to_string(m.Cabecalho + 1)));
        }
    }
    static_cast<void>(m.algumaTabelaMantemPrecos());
    for (std::size_t i = 0; i < kNumTabelas; ++i) {
        static_cast<void>(m.tabelaEmUso(i));
    }
    return 0;
}

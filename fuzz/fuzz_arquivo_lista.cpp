// The saved batch list (CalcTemp.xml) as any bytes: a file that is not a
// list is an ErroDeLista, never a crash; a list that reads is shown in the
// grid and written back to the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "batch/arquivo_lista.h"
#include "batch/lista.h"
#include "fuzz/exigir.h"

using zmv::fuzz::exigir;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace zmv::batch;
    const std::string_view bytes(reinterpret_cast<const char*>(dados), tamanho);
    std::vector<ItemLote> itens;
    try {
        itens = LerTextoDaLista(bytes);
    } catch (const ErroDeLista&) {
        return 0;
    }
    for (const ItemLote& item : itens) {
        for (std::size_t c = 0; c < kNumCampos; ++c) {
            static_cast<void>(textoDaGrade(item, static_cast<C>(c)));
        }
    }
    exigir(LerTextoDaLista(TextoDaLista(itens)) == itens);
    return 0;
}

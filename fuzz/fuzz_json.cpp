// The transcript's strings: whatever bytes a control, a dialog or a script
// line holds, the JSON string printed for it is valid UTF-8, has no raw
// control character and ends only at its closing quote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/texto.h"
#include "fuzz/exigir.h"
#include "script/json.h"

using zmv::fuzz::exigir;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    const std::string json = zmv::script::jsonTexto(texto);
    exigir(zmv::base::utf8Valido(json));
    exigir(json.size() >= 2 && json.front() == '"' && json.back() == '"');
    for (std::size_t i = 1; i + 1 < json.size(); ++i) {
        const auto b = static_cast<unsigned char>(json[i]);
        exigir(b >= 0x20);
        if (json[i] == '\\') {
            ++i;  // the escaped character
            exigir(i + 1 < json.size());
        } else {
            exigir(json[i] != '"');
        }
    }
    // Text that was valid UTF-8 comes through unchanged but for the escapes.
    if (zmv::base::utf8Valido(texto) && texto.find_first_of("\"\\") == std::string_view::npos) {
        bool controle = false;
        for (const char ch : texto) {
            controle = controle || static_cast<unsigned char>(ch) < 0x20;
        }
        if (!controle) {
            exigir(json == "\"" + std::string(texto) + "\"");
        }
    }
    return 0;
}

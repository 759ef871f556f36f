/*
 * Finds the plug-ins in a folder by loading each .so and asking it for its description, category
 * and icons. A library that fails to load or lacks an export becomes a line in falhas, and the
 * search goes on with the next one.
 */
#include "launcher/modulos.h"

#include <dlfcn.h>

#include <algorithm>
#include <system_error>

namespace zmv::launcher {
namespace {

namespace ex = plugin::exportacoes;

// dlsym() knows nothing of types, so F must match the real signature of the export.
template <typename F>
F achar(void* biblioteca, const char* nome) {
    return reinterpret_cast<F>(dlsym(biblioteca, nome));
}

}  // namespace

Descoberta descobrirModulos(const std::filesystem::path& pasta) {
    Descoberta d;
    std::vector<std::filesystem::path> arquivos;
    std::error_code erro;
    // With the error code, a missing folder yields an empty result instead of an exception.
    for (const auto& entrada : std::filesystem::directory_iterator(pasta, erro)) {
        if (entrada.path().extension() == ".so") {
            arquivos.push_back(entrada.path());
        }
    }
    // Directory order is unspecified; sorting keeps the menus the same from run to run.
    std::sort(arquivos.begin(), arquivos.end());
    for (const auto& arquivo : arquivos) {
        const std::string nome = arquivo.filename().string();
        // RTLD_NOW makes unresolved symbols fail here and not in mid-use. RTLD_LOCAL keeps apart
        // the equal export names of different modules.
        void* biblioteca = dlopen(arquivo.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (biblioteca == nullptr) {
            const char* motivo = dlerror();
            d.falhas.push_back(nome + ": " + (motivo == nullptr ? "não carregou" : motivo));
            continue;
        }
        const auto description = achar<ex::Description>(biblioteca, ex::kDescription);
        const auto category = achar<ex::Category>(biblioteca, ex::kCategory);
        const auto selectIcon = achar<ex::SelectIcon>(biblioteca, ex::kSelectIcon);
        const auto categoryIcon = achar<ex::CategoryIcon>(biblioteca, ex::kCategoryIcon);
        const auto callProc = achar<ex::CallProc>(biblioteca, ex::kCallProc);
        if (description == nullptr || category == nullptr || selectIcon == nullptr ||
            categoryIcon == nullptr || callProc == nullptr) {
            d.falhas.push_back(nome + ": não é um módulo (faltam exportações)");
            dlclose(biblioteca);
            continue;
        }
        Modulo m;
        m.arquivo = arquivo;
        m.descricao = QString::fromUtf16(description());
        m.categoria = QString::fromUtf16(category());
        m.icone = selectIcon();
        m.iconeCategoria = categoryIcon();
        // This pointer leads into the library, which is why its handle is never closed.
        m.callProc = callProc;
        d.modulos.push_back(std::move(m));
    }
    return d;
}

}  // namespace zmv::launcher

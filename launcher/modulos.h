#pragma once
// The plug-ins in the launcher's plugins/ folder: every library there that
// has the five exports, with what they say about themselves. Libraries are
// loaded once and never unloaded: an opened module lives as long as the
// launcher.
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

#include "plugin/exports.h"

namespace zmv::launcher {

struct Modulo {
    std::filesystem::path arquivo;
    QString descricao;
    QString categoria;
    int icone = 0;
    int iconeCategoria = 0;
    plugin::exportacoes::CallProc callProc = nullptr;
};

struct Descoberta {
    std::vector<Modulo> modulos;      // by file name
    std::vector<std::string> falhas;  // "file: why", for the libraries left out
};

Descoberta descobrirModulos(const std::filesystem::path& pasta);

}  // namespace zmv::launcher

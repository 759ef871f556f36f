#pragma once
// What a worksheet works with and does not own: the working connection, the
// dialogs, the module's store directory and the folder of its settings
// (dbconfig.ini) and log, the batch list's folder and the desktop's way of
// opening a saved workbook.
#include <filesystem>
#include <functional>

#include "db/connection.h"
#include "forms/dialogs.h"
#include "stores/diretorio.h"

namespace zmv::worksheet {

struct Ambiente {
    db::Connection& AIBZMV;
    forms::Dialogos& dialogos;
    stores::DiretorioLojas& diretorio;
    std::filesystem::path pastaConfig;
    // Folder of the batch list (CalcTemp.xml); empty: ListaCalculo in the
    // user's home folder.
    std::filesystem::path pastaLista = {};
    // Opens a workbook in the desktop's application; empty without one.
    std::function<void(const std::filesystem::path&)> abrirNoAplicativo = {};
};

}  // namespace zmv::worksheet

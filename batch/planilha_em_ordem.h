#pragma once
// .xlsx and .ods worksheets read from the top down by a reader of our own,
// which holds neither the document nor its rows (batch/planilha_em_ordem.cpp).
#include <filesystem>
#include <memory>
#include <string_view>

#include "batch/planilha.h"

namespace zmv::batch {

// The workbook's bytes stay valid while `dono` lives; the worksheet keeps it.
// The content is read once to check it and count its rows, then row by row
// on the reader's thread. Throws ErroDePlanilha naming the file.
std::unique_ptr<Aba> abrirEmOrdemXlsx(const std::filesystem::path& caminho, int aba,
                                      std::string_view bytes, std::shared_ptr<const void> dono);
std::unique_ptr<Aba> abrirEmOrdemOds(const std::filesystem::path& caminho, int aba,
                                     std::string_view bytes, std::shared_ptr<const void> dono);

}  // namespace zmv::batch

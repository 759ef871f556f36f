#pragma once
// .xlsx and .ods worksheets read from the top down by a reader of our own,
// which holds neither the document nor its rows (batch/planilha_em_ordem.cpp).
#include <filesystem>
#include <memory>
#include <string_view>

#include "batch/planilha.h"

namespace zmv::batch {

// How a worksheet is read: whole into memory, for cells in any order; or
// from the top down, row by row (batch/aba_em_ordem.h): read once to check
// it and count its rows, then on the reader's thread.
enum class Leitura { Toda, EmOrdem };

// Which of the two a zip holds, by its parts: an .xlsx has xl/workbook.xml,
// an .ods content.xml. Any bytes may be given.
enum class FormatoDoZip { Xlsx, Ods, Outro };
FormatoDoZip formatoDoZip(std::string_view bytes);

// The workbook's bytes stay valid while `dono` lives; a reading in order
// keeps it. Throws ErroDePlanilha naming the file.
std::unique_ptr<Aba> abrirXlsx(const std::filesystem::path& caminho, int aba, Leitura leitura,
                               std::string_view bytes, std::shared_ptr<const void> dono);
std::unique_ptr<Aba> abrirOds(const std::filesystem::path& caminho, int aba, Leitura leitura,
                              std::string_view bytes, std::shared_ptr<const void> dono);

}  // namespace zmv::batch

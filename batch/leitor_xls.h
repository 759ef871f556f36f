#pragma once
// The .xls reader's own process. freexl reads a legacy workbook in the
// program zmv-leitor-xls, which writes the worksheet's cells to its standard
// output as records; the import's process spawns it, reads the records and
// keeps the cells. Whatever a damaged file does to freexl (it can read and
// write out of bounds), only that process goes; the import sees a workbook
// that cannot be read.
//
// Records, integers little-endian:
//   'C' row u32, column u32, then 'N' and the 8 bytes of a double, or 'T',
//       a length u32 and that many bytes of UTF-8 text
//   'E' a length u32 and the message of the reader's error
//   'F' the end: every cell was written
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "batch/planilha.h"

namespace zmv::batch {

using ReceptorDeCelula = std::function<void(int linha, int coluna, ValorCelula valor)>;

// Every cell of worksheet `aba` (1 = the first) that holds a value, row by
// row, in this process. Throws ErroDePlanilha.
void lerCelulasXls(const std::filesystem::path& caminho, int aba, const ReceptorDeCelula& celula);

// The records.
void gravarCelula(std::string& saida, int linha, int coluna, const ValorCelula& valor);
void gravarErro(std::string& saida, std::string_view mensagem);
void gravarFim(std::string& saida);

// The worksheet the records give. Throws ErroDePlanilha with the reader's
// message for an 'E' record, and for records that are cut short or make no
// sense (`caminho` names the file in the message).
std::unique_ptr<Aba> abaDosRegistros(std::string_view registros,
                                     const std::filesystem::path& caminho);

// How long the .xls reader may take before it is taken for hung and killed.
inline constexpr std::chrono::milliseconds kTempoDoLeitorXls{120000};

// The worksheet the program `leitor` writes as records for FILE SHEET, run
// as a process of its own with no standard input. A program that cannot be
// started, dies, ends with another code than 0, writes records cut short or
// takes longer than `tempo` (it is then killed) gives ErroDePlanilha.
std::unique_ptr<Aba> abaDeOutroProcesso(const std::filesystem::path& leitor,
                                        const std::filesystem::path& caminho, int aba,
                                        std::chrono::milliseconds tempo);

}  // namespace zmv::batch

#pragma once
// The saved batch list (CalcTemp.xml): the list as an XML data packet in
// Windows-1252, without an encoding declaration. METADATA lists the 45
// fields in order, ROWDATA one ROW per item whose attributes are the fields
// that hold a value. Integers are written in decimal, floats as the shortest
// decimal (with a point) that reads back to the same double, texts escaped
// as XML attributes.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/lista.h"

namespace zmv::batch {

inline constexpr std::string_view kArquivoLista = "CalcTemp.xml";

// A file that is not a saved list, or that cannot be read; the message
// says why.
class ErroDeLista : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The packet's text (Windows-1252 bytes).
std::string TextoDaLista(const std::vector<ItemLote>& itens);
// Writes the file, creating its folder first; throws std::runtime_error
// naming the path when it cannot be written.
void GravarLista(const std::filesystem::path& arquivo, const std::vector<ItemLote>& itens);
// The same for the batch window's list, written as it stands (not copied
// into a vector first).
void GravarListaDaJanela(const std::filesystem::path& arquivo, const ListaLote& itens);

// Reads a packet. Unknown attributes of a row (RowState and the like) and
// whatever PARAMS carries are ignored; a value that does not fit its field
// is an ErroDeLista naming the row and the field.
std::vector<ItemLote> LerTextoDaLista(std::string_view bytes);
std::vector<ItemLote> LerLista(const std::filesystem::path& arquivo);

}  // namespace zmv::batch

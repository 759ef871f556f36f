#pragma once
// The library's C interface, as a launcher calls it (the launcher looks the
// functions up by these names). Texts handed in are 8-bit Windows-1252;
// texts handed out are UTF-16 and live as long as the library.
//
//   Description   the module's title
//   Category      the menu the launcher lists it under
//   SelectIcon    index of the module's icon in the launcher's icon list
//   CategoryIcon  index of the category's icon
//   CallProc      opens the worksheet inside the launcher's window: caption,
//                 native id of the window to live in, module id (handed back
//                 through the launcher's own SetLibOpen), a value nobody
//                 reads, database connection string, user name, password, and
//                 a text nobody reads. Never throws; failures are shown.
//
// A launcher exports `int SetLibOpen(std::int32_t)` from its executable;
// the module finds it there and calls it once per CallProc. The host must be
// a Qt Widgets application running on the same Qt.
#include <cstdint>

namespace zmv::plugin::exportacoes {

using Description = const char16_t* (*)();
using Category = const char16_t* (*)();
using SelectIcon = std::int32_t (*)();
using CategoryIcon = std::int32_t (*)();
using CallProc = void (*)(const char* titulo, std::uintptr_t janelaPai, std::int32_t idModulo,
                          std::int32_t reservado4, const char* banco, const char* usuario,
                          const char* senha, const char* reservado8);
using SetLibOpen = int (*)(std::int32_t idModulo);

inline constexpr const char* kDescription = "Description";
inline constexpr const char* kCategory = "Category";
inline constexpr const char* kSelectIcon = "SelectIcon";
inline constexpr const char* kCategoryIcon = "CategoryIcon";
inline constexpr const char* kCallProc = "CallProc";
inline constexpr const char* kSetLibOpen = "SetLibOpen";

}  // namespace zmv::plugin::exportacoes

#pragma once
// Writes dbconfig.ini into a folder as the launcher's folder holds it:
// Windows-1252 on disk, the text given in UTF-8.
#include <filesystem>
#include <fstream>
#include <string_view>

#include "base/win1252.h"

namespace zmv::stores::testing {

inline void gravarDbconfig(const std::filesystem::path& pasta, std::string_view utf8) {
    std::ofstream(pasta / "dbconfig.ini", std::ios::binary) << base::paraWin1252(utf8);
}

}  // namespace zmv::stores::testing

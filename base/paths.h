#pragma once
// Folders the program keeps its files in.
#include <filesystem>

namespace zmv::base {

// Folder of the running executable (through /proc/self/exe), without a
// trailing separator. Throws std::runtime_error when it cannot be found.
std::filesystem::path pastaDoExecutavel();

// The user's home folder: $HOME when set and not empty, else the password
// database's entry of the current user. Empty when neither is known.
std::filesystem::path pastaPessoal();

}  // namespace zmv::base

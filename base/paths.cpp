/*
 * Locates the executable's folder from the /proc/self/exe link and the user's home from the
 * environment or the password database; the first lookup reports failure by throwing, the second
 * by an empty path.
 */
#include "base/paths.h"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace zmv::base {

std::filesystem::path pastaDoExecutavel() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        throw std::runtime_error(
            fmt::format("Não foi possível localizar a pasta do executável: {}", ec.message()));
    }
    return exe.parent_path();
}

std::filesystem::path pastaPessoal() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    // sysconf gives -1 when the system states no limit, hence the fallback size.
    long tamanho = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (tamanho <= 0) {
        tamanho = 16384;
    }
    std::vector<char> buffer(static_cast<std::size_t>(tamanho));
    passwd entrada{};
    passwd* resultado = nullptr;
    if (getpwuid_r(getuid(), &entrada, buffer.data(), buffer.size(), &resultado) == 0 &&
        resultado != nullptr && resultado->pw_dir != nullptr) {
        // pw_dir points into buffer, so the path is built before the buffer goes away.
        return resultado->pw_dir;
    }
    return {};
}

}  // namespace zmv::base

#pragma once
// The demo data set the worksheet benchmarks load from: built once per run
// by zmv-demo (ZMV_DEMO_EXE) in a temporary folder, with db/ and cfg/.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "db/tests/test_database.h"

namespace zmv::bench {

inline const std::filesystem::path& demo() {
    static db::testing::TempFolder pasta;
    static const std::filesystem::path feito = [] {
        const std::string cmd = std::string(ZMV_DEMO_EXE) + " --out " +
                                (pasta.path() / "db").string() + " --config " +
                                (pasta.path() / "cfg").string() + " >/dev/null";
        if (std::system(cmd.c_str()) != 0) {
            throw std::runtime_error("zmv-demo falhou");
        }
        // A server process must be able to reach the files too.
        std::filesystem::permissions(pasta.path(), std::filesystem::perms::all);
        return pasta.path();
    }();
    return feito;
}

}  // namespace zmv::bench

#pragma once
// The demo data set the worksheet benchmarks load from: built once per run
// by zmv-demo (ZMV_DEMO_EXE) in a temporary folder, with db/ and cfg/.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/ini.h"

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

// Where the benchmarks reach the demo: embedded by default, through the
// server of ZMV_TEST_FB_SERVER when it is set (bench/run).
struct Alvo {
    std::string prefixo;  // "host/port:" on a server, empty embedded
    db::Credentials credenciais{"DEMO", ""};
};

inline Alvo alvo() {
    Alvo a;
    if (const auto s = db::testing::testServer()) {
        a.prefixo = s->server + ":";
        a.credenciais = s->credentials;
    }
    return a;
}

// The demo of the run, its dbconfig.ini pointing through the server when
// there is one.
inline const std::filesystem::path& demoNoAlvo() {
    static const std::filesystem::path feito = [] {
        const std::filesystem::path& pasta = demo();
        const std::string prefixo = alvo().prefixo;
        const base::IniFile ini(pasta / "cfg" / "dbconfig.ini");
        base::IniFile novo;
        for (const std::string& chave : ini.chaves("DB")) {
            novo.escrever("DB", chave, prefixo + ini.ler("DB", chave));
        }
        novo.salvar(pasta / "cfg" / "dbconfig.ini");
        return pasta;
    }();
    return feito;
}

// The two sides of a measurement, one after the other, the first on even
// rounds and the second on odd ones, so neither always runs on what the
// other left warm.
template <class A, class B>
void emRodizio(std::size_t rodada, A&& primeiro, B&& segundo) {
    if (rodada % 2 == 0) {
        primeiro();
        segundo();
    } else {
        segundo();
        primeiro();
    }
}

inline double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace zmv::bench

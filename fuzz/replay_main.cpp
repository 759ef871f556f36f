// Replays fuzz inputs without libFuzzer: every file named on the command
// line, or found in a folder named there, goes once through the target's
// LLVMFuzzerTestOneInput. A finding aborts the program (the targets check
// with abort(), the sanitizer builds stop at a report), so the run fails.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho);

namespace {

int reproduzir(const std::filesystem::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) {
        std::cerr << "não foi possível ler " << arquivo << "\n";
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int falhas = 0;
    int casos = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path alvo = argv[i];
        std::vector<std::filesystem::path> arquivos;
        if (std::filesystem::is_directory(alvo)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(alvo)) {
                if (e.is_regular_file()) {
                    arquivos.push_back(e.path());
                }
            }
            std::sort(arquivos.begin(), arquivos.end());
        } else {
            arquivos.push_back(alvo);
        }
        for (const auto& a : arquivos) {
            falhas += reproduzir(a);
            ++casos;
        }
    }
    if (casos == 0) {
        std::cerr << "nenhuma entrada para reproduzir\n";
        return 1;
    }
    std::cout << casos << " entradas reproduzidas\n";
    return falhas == 0 ? 0 : 1;
}

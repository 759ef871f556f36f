// zmv-demo: builds the demo data set (13 store databases and the support
// database as embedded Firebird files) and the dbconfig.ini pointing at them.
//
//   zmv-demo --out DIR [--config DIR_OF_INI]
//
// The databases belong to the user DEMO. The embedded engine checks no
// password; one given in ZMV_DEMO_PASSWORD is passed on as it is.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "base/paths.h"
#include "tools/demo/construtor.h"

namespace {

// Turns the command line into an OpcoesDemo and hands it to construirDemo, which does the
// building. lerArgumentos checks only the form of the arguments; main decides whether they are
// enough and fills in the defaults. The exit status tells a calling script the outcome: 0 for a
// finished build or the help text, 2 for a command line it cannot use, 1 for an exception during
// the build.
constexpr std::string_view kUso =
    "Uso: zmv-demo --out PASTA_DOS_BANCOS [--config PASTA_DO_DBCONFIG] [--tipos-estrangeiros]\n"
    "Cria os 13 bancos das lojas e o banco de suporte (Firebird embutido) em\n"
    "PASTA_DOS_BANCOS e grava o dbconfig.ini em PASTA_DO_DBCONFIG (por padrão,\n"
    "a pasta deste programa). Arquivos existentes são substituídos.\n"
    "--tipos-estrangeiros cria os bancos com os tipos de outra instalação\n"
    "(valores NUMERIC, textos CHAR).\n";

struct Argumentos {
    std::optional<std::filesystem::path> saida;
    std::optional<std::filesystem::path> config;
    bool ajuda = false;
    bool tiposEstrangeiros = false;
};

// An option that needs a folder but comes last has no value to take, so it ends in the error
// branch like an unknown word. When an option is repeated, the last value wins.
std::optional<Argumentos> lerArgumentos(int argc, char** argv) {
    Argumentos a;
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg == "--help" || arg == "-h") {
            a.ajuda = true;
        } else if (arg == "--tipos-estrangeiros") {
            a.tiposEstrangeiros = true;
        } else if ((arg == "--out" || arg == "--config") && k + 1 < argc) {
            (arg == "--out" ? a.saida : a.config) = std::filesystem::path(argv[++k]);
        } else {
            std::cerr << "zmv-demo: argumento inválido: " << arg << "\n";
            return std::nullopt;
        }
    }
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = lerArgumentos(argc, argv);
    // Help is let through without --out. Past this check and the help branch, saida has a value,
    // which the dereference below relies on.
    if (!args || (!args->ajuda && !args->saida)) {
        std::cerr << kUso;
        return 2;
    }
    if (args->ajuda) {
        std::cout << kUso;
        return 0;
    }
    try {
        zmv::demo::OpcoesDemo opcoes;
        opcoes.pastaBancos = *args->saida;
        opcoes.tiposEstrangeiros = args->tiposEstrangeiros;
        opcoes.pastaConfig = args->config ? *args->config : zmv::base::pastaDoExecutavel();
        const char* senha = std::getenv("ZMV_DEMO_PASSWORD");
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        opcoes.credenciais = {"DEMO", senha == nullptr ? std::string() : std::string(senha)};

        std::cout << "zmv-demo: criando os bancos em "
                  << std::filesystem::absolute(opcoes.pastaBancos).string() << "\n";
        zmv::demo::construirDemo(opcoes, std::cout);
        return 0;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "zmv-demo: falhou: " << e.what() << "\n";
        return 1;
    }
}

// zmv-estacao-teste LOJA SEDE SUPORTE CODIGO PRECO
//
// A second workstation for the tests: a worksheet in a process of its own,
// logged in with ZMV_TEST_FB_USER / ZMV_TEST_FB_PASSWORD, that opens on the
// three databases, loads CODIGO on SOVEL and types PRECO as the cash price,
// then prints "pronto" and waits for orders on its standard input:
//   gravar   F5; prints "erro TEXT" for each error the reporter got
//            (line breaks as \r, \n), "commit NS" with the monotonic clock
//            when the save's commit started, then "feito"
//   fim      ends the process
#include <time.h>

#include <cstdint>
#include <iostream>
#include <string>

#include "db/tests/test_database.h"
#include "stress/loja_no_servidor.h"

namespace {

std::int64_t agoraMonotonico() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::string numaLinha(const std::string& texto) {
    std::string r;
    for (const char c : texto) {
        if (c == '\r') {
            r += "\\r";
        } else if (c == '\n') {
            r += "\\n";
        } else {
            r += c;
        }
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zmv;
    if (argc != 6) {
        std::cerr << "uso: zmv-estacao-teste LOJA SEDE SUPORTE CODIGO PRECO\n";
        return 2;
    }
    try {
        stress::Estacao estacao(
            stress::Bancos{argv[1], argv[2], argv[3], db::testing::testCredentials()});
        std::int64_t inicioDoCommit = 0;
        estacao.conexao().antes = [&inicioDoCommit](db::testing::Passo p) {
            if (p == db::testing::Passo::Commit) {
                inicioDoCommit = agoraMonotonico();
            }
        };
        estacao.abrir();
        if (!estacao.carregar(std::stoll(argv[4]), argv[5]) || !estacao.erros().empty()) {
            std::cout << "falhou ao carregar" << std::endl;
            return 1;
        }
        std::cout << "pronto" << std::endl;
        std::string ordem;
        while (std::getline(std::cin, ordem)) {
            if (ordem == "fim") {
                return 0;
            }
            if (ordem != "gravar") {
                std::cout << "ordem desconhecida: " << ordem << std::endl;
                return 2;
            }
            const std::size_t antes = estacao.erros().size();
            inicioDoCommit = 0;
            estacao.gravar();
            for (std::size_t i = antes; i < estacao.erros().size(); ++i) {
                std::cout << "erro " << numaLinha(estacao.erros()[i]) << "\n";
            }
            if (inicioDoCommit != 0) {
                std::cout << "commit " << inicioDoCommit << "\n";
            }
            std::cout << "feito" << std::endl;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "zmv-estacao-teste: " << e.what() << "\n";
        return 1;
    }
}

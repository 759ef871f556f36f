// zmv-leitor-xls FILE SHEET: the cells of worksheet SHEET (1 = the first)
// of a legacy .xls workbook, as records on standard output (see
// batch/leitor_xls.h). The import runs it as a process of its own.
#include <cstdio>
#include <exception>
#include <string>

#include "base/numbers.h"
#include "batch/leitor_xls.h"

namespace {

bool escrever(const std::string& s) {
    return std::fwrite(s.data(), 1, s.size(), stdout) == s.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("uso: zmv-leitor-xls ARQUIVO ABA\n", stderr);
        return 2;
    }
    const auto aba = zmv::base::inteiroDoTexto(argv[2]);
    std::string saida;
    try {
        if (!aba) {
            throw zmv::batch::ErroDePlanilha(std::string("Aba inválida: ") + argv[2]);
        }
        zmv::batch::lerCelulasXls(
            argv[1], static_cast<int>(*aba),
            [&saida](int linha, int coluna, const zmv::batch::ValorCelula& v) {
                zmv::batch::gravarCelula(saida, linha, coluna, v);
                if (saida.size() >= 65536) {
                    if (!escrever(saida)) {
                        throw std::runtime_error("saída fechada");
                    }
                    saida.clear();
                }
            });
        zmv::batch::gravarFim(saida);
    } catch (const zmv::batch::ErroDePlanilha& e) {
        saida.clear();
        zmv::batch::gravarErro(saida, e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zmv-leitor-xls: %s\n", e.what());
        return 1;
    }
    return escrever(saida) && std::fflush(stdout) == 0 ? 0 : 1;
}

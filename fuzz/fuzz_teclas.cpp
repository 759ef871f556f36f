// The keys a clerk presses in the worksheet's numeric and code fields, in
// any order: a field never takes more digits than a double shows exactly
// (counting the decimals the field shows),
// the code field holds only digits, every field reads as a finite number,
// and nothing the keys start escapes as anything but a database failure
// (there is no database here: the worksheet is not open).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "db/error.h"
#include "db/firebird.h"
#include "forms/tests/dialogos_gravados.h"
#include "stores/diretorio.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/ambiente.h"

namespace {

using zmv::forms::Tecla;

// A failed check names the control and its text, then aborts.
void exigir(bool condicao, const zmv::forms::Controle& c) {
    if (!condicao) {
        std::fprintf(stderr, "falhou em %s: \"%s\"\n", c.nome.c_str(), c.texto.c_str());
        std::abort();
    }
}

// What a key of the fuzz input stands for.
const std::vector<std::string> kCaracteres = {"0", "1", "5", "9", ",", ".",
                                              "-", "+", "e", " ", "a", "ç"};
const std::vector<Tecla::Codigo> kTeclas = {
    Tecla::Codigo::Enter,    Tecla::Codigo::Backspace, Tecla::Codigo::Esc,  Tecla::Codigo::Tab,
    Tecla::Codigo::ShiftTab, Tecla::Codigo::Cima,      Tecla::Codigo::Baixo};

struct Planilha {
    zmv::db::FirebirdConnection conexao;
    zmv::forms::testing::DialogosGravados dialogos;
    zmv::stores::DiretorioLojas diretorio;
    zmv::worksheet::Ambiente ambiente{conexao, dialogos, diretorio,
                                      std::filesystem::temp_directory_path()};
    zmv::worksheet::TFormPrincipal form{ambiente};
    std::vector<std::string> campos;
    bool falhaInesperada = false;

    Planilha() {
        for (const auto& c : form.controles()) {
            if (c->tipo == zmv::forms::Tipo::Numero) {
                campos.push_back(c->nome);
            }
        }
        form.definirTratadorDeErro([this](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const zmv::db::Error&) {  // NOLINT(bugprone-empty-catch): no database here
            } catch (...) {
                falhaInesperada = true;
            }
        });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    Planilha p;
    zmv::worksheet::TFormPrincipal& f = p.form;
    f.focarSemEventos("eCodigo");
    for (std::size_t i = 0; i < tamanho; ++i) {
        const std::uint8_t b = dados[i];
        const zmv::forms::Controle* antes = f.foco();
        const std::string textoAntes = antes != nullptr ? antes->texto : std::string();
        if (b >= 0xE0U && i + 1 < tamanho) {
            // Move to a field, as a click does.
            const std::string& nome = p.campos[dados[++i] % p.campos.size()];
            f.usuarioFoca(nome);
        } else if (b >= 0xC0U) {
            f.usuarioTecla(Tecla::de(kTeclas[b % kTeclas.size()]));
        } else {
            f.usuarioTecla(Tecla::letra(kCaracteres[b % kCaracteres.size()]));
        }
        if (const zmv::forms::Controle* foco = f.foco();
            foco != nullptr && foco->tipo == zmv::forms::Tipo::Numero) {
            // What was typed there, and what the field shows once it writes
            // it, stays within what a double shows exactly.
            if (foco == antes && foco->texto != textoAntes) {
                exigir(zmv::forms::digitosNoCampo(foco->texto, foco->casas) <=
                           zmv::forms::kMaximoDigitosSignificativos,
                       *foco);
                exigir(zmv::forms::digitosSignificativos(zmv::base::formatarCasas(
                           zmv::base::TextoParaNumero(foco->texto), foco->casas, false)) <=
                           zmv::forms::kMaximoDigitosSignificativos,
                       *foco);
            }
            exigir(std::isfinite(zmv::base::TextoParaNumero(foco->texto)), *foco);
        }
        const zmv::forms::Controle& codigo = f.c("eCodigo");
        exigir(zmv::base::SoDigitos(codigo.texto).size() == codigo.texto.size(), codigo);
        exigir(!p.falhaInesperada, codigo);
    }
    return 0;
}

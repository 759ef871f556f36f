#pragma once
// The batch benchmarks' worksheet: open on the demo's VARDIN database
// (embedded, or on the server of ZMV_TEST_FB_SERVER), its statements passing
// through a recorder, and a list of 1,000 rows of the demo's normal
// products, each as often as 1,000 rows take, priced at its own price 2 (or,
// `distintos`, of 1,000 products of their own added to the demo, each once);
// the automatic run of that list through the batch window, with "Executar"
// or with "Simular" (and the window it brings back closed).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/TFrmLote.h"
#include "bench/comandos_puros.h"
#include "bench/demo_da_bancada.h"
#include "db/firebird.h"
#include "forms/tests/dialogos_gravados.h"
#include "schema/carga.h"
#include "schema/lote.h"
#include "stores/diretorio.h"
#include "worksheet/TFormPrincipal.h"
#include "worksheet/lote.h"
#include "worksheet/tests/linhas_de_teste.h"

namespace zmv::bench {

class LoteNoDemo {
  public:
    static constexpr std::size_t kLinhas = 1000;
    // The first of the products of their own.
    static constexpr std::int64_t kPrimeiroDistinto = 2000001;

    // soPrecos: price-only mode; calculation mode otherwise.
    explicit LoteNoDemo(bool soPrecos, bool distintos = false) {
        const std::filesystem::path& pasta = demoNoAlvo();
        dialogos.respostaFixa = true;
        f.definirTratadorDeErro([](const std::exception_ptr& e) { std::rethrow_exception(e); });
        f.Criar();
        f.Abrir("Cálculo de Preços", alvo_.prefixo + (pasta / "db" / "vardin.fdb").string(),
                alvo_.credenciais.user, alvo_.credenciais.password);
        diretorio.LerDiretorioLojas(pasta / "cfg");
        f.usuarioEscolhe("eLojas", "VARDIN");
        f.Permissoes.PermissaoCalculo = true;
        f.Permissoes.PermissaoCalculo50000 = true;
        f.Permissoes.PermissaoCalculoNegativo = true;

        std::vector<batch::ItemLote> modelos;
        if (distintos) {
            for (std::int64_t i = 0; i < static_cast<std::int64_t>(kLinhas); ++i) {
                const std::int64_t codigo = kPrimeiroDistinto + i;
                if (!schema::lote::produto(real, codigo)) {
                    const double preco = 10 + static_cast<double>(i % 90);
                    real.execute(schema::carga::kInserirProduto,
                                 worksheet::testing::linha(
                                     schema::carga::kInserirProduto,
                                     {{"Codigo", codigo},
                                      {"Codigo_Referencia", codigo},
                                      {"Nome", worksheet::testing::t("PASTILHA FREIO")},
                                      {"Tabela", worksheet::testing::t("NR")},
                                      {"Vardin1", preco},
                                      {"Vardin2", preco + 1},
                                      {"Vardin3", preco + 2},
                                      {"Vardin4", preco + 3},
                                      {"Vardin5", preco + 4},
                                      {"Vardin6", preco + 5},
                                      {"Custo_Saida", preco / 2}}));
                }
            }
        }
        for (std::int64_t codigo = distintos ? kPrimeiroDistinto : 1000101;
             codigo <
             (distintos ? kPrimeiroDistinto + static_cast<std::int64_t>(kLinhas) : 1000400);
             ++codigo) {
            if (const auto p = schema::lote::produto(real, codigo)) {
                batch::ItemLote i;
                i.definirInteiro(batch::C::Codigo, codigo);
                i.definirInteiro(batch::C::CodRef, codigo);
                i.definirTexto(batch::C::Empresa, "VARDIN");
                i.definirReal(batch::C::NovoPreco1, p->number("Vardin2").value_or(10));
                i.definirInteiro(batch::C::RegraPrecoCalculo, 0);
                modelos.push_back(i);
            }
        }
        if (modelos.empty()) {
            throw std::runtime_error("o demo não tem produtos normais");
        }
        for (std::size_t i = 0; i < kLinhas; ++i) {
            lista.push_back(modelos[i % modelos.size()]);
        }
        dialogos.aoExibirModal = [this, soPrecos](forms::Formulario& form) {
            auto& lote = dynamic_cast<batch::TFrmLote&>(form);
            if (lote.csDados.empty()) {
                lote.csDados = lista;
                lote.ListaComPrecos = true;
                lote.marcar("eNaoCalcular", soPrecos);
                lote.clicar(simular_ ? "btSimular" : "btExecutar");
            }
        };
    }

    // The whole list once, run ("Executar") or tried ("Simular").
    void rodar(bool simular) {
        simular_ = simular;
        worksheet::AbrirLote(f);
        simular_ = false;
        if (!dialogos.doTipo("error").empty()) {
            throw std::runtime_error("o lote mostrou um erro: " +
                                     dialogos.doTipo("error").front().texto);
        }
        dialogos.registros.clear();
    }

    const Alvo& alvo() const { return alvo_; }

    Alvo alvo_ = bench::alvo();
    db::FirebirdConnection real;
    Gravador conexao{real};
    forms::testing::DialogosGravados dialogos;
    stores::DiretorioLojas diretorio;
    worksheet::Ambiente ambiente{conexao, dialogos, diretorio, demoNoAlvo() / "cfg",
                                 demoNoAlvo() / "lista"};
    worksheet::TFormPrincipal f{ambiente};
    std::vector<batch::ItemLote> lista;

  private:
    bool simular_ = false;
};

}  // namespace zmv::bench

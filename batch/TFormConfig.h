#pragma once
// The column map editor: the letters of every column of the workbook to
// import, the title row, the worksheet and each price table's rule. "Ok"
// writes config_columns.ini key by key and closes with kConfirmado;
// "Cancelar" and Esc close without writing.
//
// Controls: eCabecalho, eAba, eCodigo, eEmpresa, eOrigem, eFlag1 … eFlag6,
// eABC; per table (suffix NORMAL, 50000 … 90000) cbRegra_, ePreco1_ …
// ePreco6_, eQuantidade_ (not NORMAL and 90000), eTabela_ and chTabela_
// (not NORMAL), btLimpar_; eCompras1 … eCompras3, eObs; btOk, btCancelar;
// the captions as labels.
#include <filesystem>
#include <string>
#include <vector>

#include "batch/mapa_colunas.h"
#include "forms/dialogs.h"
#include "forms/formulario.h"

namespace zmv::batch {

class TFormConfig : public forms::Formulario {
  public:
    static constexpr int kConfirmado = 1;

    TFormConfig(forms::Dialogos& dialogos, std::filesystem::path arquivo);

    // Fills the entries from the map, each table's rule with its change
    // behaviour (the normal table's cascade included).
    void Preencher(const MapaColunas& mapa);
    // Writes the file from the entries, key by key; false (with the
    // conversion error shown) when the title row or the worksheet is not a
    // whole number: the keys before it are written, the rest are not.
    bool Gravar();

    // The rule list of a table changed.
    void MudarRegra(std::size_t tabela);
    // "Limpar" of a table.
    void Limpar(std::size_t tabela);

    // Control names.
    static std::string nomeRegra(std::size_t tabela);
    static std::string nomePreco(std::size_t tabela, int preco);  // preco 1 … 6
    static std::string nomeQuantidade(std::size_t tabela);
    static std::string nomeTabela(std::size_t tabela);
    static std::string nomeMarca(std::size_t tabela);
    static std::string nomeLimpar(std::size_t tabela);
    static bool temQuantidade(std::size_t tabela);
    // The tables in screen order: Normal, 70.000, 50.000, 60.000, 80.000, 90.000.
    static const std::vector<std::size_t>& ordemNaTela();

  private:
    void Declarar();
    void TeclaColuna(forms::Tecla& tecla);
    void TeclaNumero(forms::Tecla& tecla);
    void TeclaDoFormulario(forms::Tecla& tecla);
    void Enter();
    std::string texto(const std::string& nome) const { return c(nome).texto; }

    forms::Dialogos& dialogos_;
    std::filesystem::path arquivo_;
    std::vector<std::string> ordemEnter_;
};

}  // namespace zmv::batch

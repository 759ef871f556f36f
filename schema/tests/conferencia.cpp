/*
 * Reads or empties one whole table picked by an enum value. comandosDe alone maps that value to
 * the table's name and its two statements, and each public function uses one field of the result.
 * A new enum value needs a case there and an entry in kTabelasConferidas.
 */
#include "schema/tests/conferencia.h"

namespace zmv::schema::testing {
namespace {

// The views point at string literals, so they stay valid after the temporary returned by
// comandosDe is gone.
struct Comandos {
    std::string_view nome;
    std::string_view ler;
    std::string_view esvaziar;
};

constexpr Comandos comandosDe(TabelaConferida t) {
    switch (t) {
        case TabelaConferida::Produtos:
            return {"Produtos", "SELECT * FROM Produtos ORDER BY Codigo", "DELETE FROM Produtos"};
        case TabelaConferida::Calculo:
            return {"Calculo", "SELECT * FROM Calculo ORDER BY Codigo", "DELETE FROM Calculo"};
        case TabelaConferida::Tabela:
            return {"Tabela", "SELECT * FROM Tabela ORDER BY Codigo, Promocao",
                    "DELETE FROM Tabela"};
        case TabelaConferida::PrecoAnterior:
            return {"preco_anterior", "SELECT * FROM preco_anterior ORDER BY codigo_promocional",
                    "DELETE FROM preco_anterior"};
        case TabelaConferida::NPromocao:
            return {"N_Promocao", "SELECT * FROM N_Promocao ORDER BY produto",
                    "DELETE FROM N_Promocao"};
        case TabelaConferida::NCompras:
            return {"N_Compras", "SELECT * FROM N_Compras ORDER BY produto",
                    "DELETE FROM N_Compras"};
    }
    // Each enumerator returns above, so only a value cast from outside the enum gets here.
    return {};
}

}  // namespace

std::string_view nomeDe(TabelaConferida t) {
    return comandosDe(t).nome;
}

db::Rows linhasDe(db::Connection& conexao, TabelaConferida t) {
    return conexao.query(comandosDe(t).ler);
}

void esvaziar(db::Connection& conexao, TabelaConferida t) {
    conexao.execute(comandosDe(t).esvaziar);
}

}  // namespace zmv::schema::testing

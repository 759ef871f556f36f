// The support database: named settings (the calculation permissions among
// them) and the chain's standard price values.
#include <array>
#include <string_view>

#include "schema/ddl.h"
#include "schema/esquema.h"

namespace zmv::schema {
namespace {

constexpr auto kDdlSuporte = std::to_array<std::string_view>({
    R"(CREATE TABLE Propriedade (
    ID INTEGER NOT NULL,
    NOME VARCHAR(60),
    VALOR VARCHAR(2000),
    CONSTRAINT PK_PROPRIEDADE PRIMARY KEY (ID)
))",
    "CREATE INDEX IX_PROPRIEDADE_NOME ON Propriedade (NOME)",

    // No key: the list is read DISTINCT, a value may well be there twice.
    R"(CREATE TABLE VALORES_PADRAO (
    VALOR DOUBLE PRECISION
))",
    "CREATE INDEX IX_VALORES_PADRAO_VALOR ON VALORES_PADRAO (VALOR)",

    "GRANT ALL ON Propriedade TO PUBLIC",
    "GRANT ALL ON VALORES_PADRAO TO PUBLIC",
});

}  // namespace

void criarEsquemaSuporte(db::Connection& conexao) {
    detail::executarDdl(conexao, kDdlSuporte);
}

}  // namespace zmv::schema

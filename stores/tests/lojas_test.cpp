/*
 * Pins down the fixed store table: the order of the list, the spellings that find a store, and the
 * members of the RD group. The lookups are checked together on the same keys, because they must
 * agree on what names a store.
 */
#include "stores/lojas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>
#include <vector>

namespace zmv::stores {
namespace {

using ::testing::ElementsAre;

TEST(LojasTest, OrdemDaLista) {
    EXPECT_THAT(chavesDaLista(), ElementsAre("VARDIN", "KELMARO", "DORNAÇA", "TIMBALO", "MIROLAG",
                                             "SOVEL", "RUNDEPAL", "RD-MIROLA", "RD-PENTOR", "RDK-1",
                                             "RDT-1", "GAVENTO", "TALUSSO"));
}

TEST(LojasTest, AchaPelaFormaDaListaEPelaDoDiretorio) {
    struct Caso {
        std::string_view chave;
        std::string_view lista;
        std::string_view diretorio;
    };
    const Caso casos[] = {
        {"DORNAÇA", "DORNAÇA", "DORNACA"},       {"DORNACA", "DORNAÇA", "DORNACA"},
        {"MIROLAG", "MIROLAG", "MIROLA"},        {"MIROLA", "MIROLAG", "MIROLA"},
        {"RD-MIROLA", "RD-MIROLA", "RD-MIROLA"}, {"VARDIN", "VARDIN", "VARDIN"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        const Loja* loja = acharLoja(c.chave);
        ASSERT_NE(loja, nullptr);
        // Whichever spelling was asked for, the entry found carries the list form: both MIROLA and
        // MIROLAG give MIROLAG.
        EXPECT_EQ(loja->chave, c.lista);
        EXPECT_EQ(chaveDiretorio(c.chave), c.diretorio);
    }

    // Spelled exactly: other letter case, blanks, the support key and an
    // empty list text name no store.
    for (std::string_view chave : {"vardin", "Dornaça", "SOVEL ", "SUPORTE", ""}) {
        SCOPED_TRACE(chave);
        EXPECT_EQ(acharLoja(chave), nullptr);
        // An unknown key is a null pointer for acharLoja, an exception here and a plain false for
        // ehGrupoRD.
        EXPECT_THROW(chaveDiretorio(chave), std::invalid_argument);
        EXPECT_FALSE(ehGrupoRD(chave));
    }
}

TEST(LojasTest, GrupoRDSaoRundepalRdPentorERdk1) {
    std::vector<std::string_view> grupo;
    // Walking the whole list also proves who is left out: RD-MIROLA and RDT-1 are not in the group
    // despite their prefix.
    for (std::string_view chave : chavesDaLista()) {
        if (ehGrupoRD(chave)) {
            grupo.push_back(chave);
        }
    }
    EXPECT_THAT(grupo, ElementsAre("RUNDEPAL", "RD-PENTOR", "RDK-1"));
}

}  // namespace
}  // namespace zmv::stores

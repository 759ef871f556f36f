/*
 * Runs the UTF-8 check and the UTF-8 repair over one table of byte strings. Each row becomes its
 * own test case, which compares both functions with the expected results and then feeds the
 * repaired text back to the check.
 */
#include "base/texto.h"

#include <gtest/gtest.h>

#include <string>

namespace zmv::base {
namespace {

// Byte strings and whether they are well-formed UTF-8, with what they look
// like once every stray byte is U+FFFD.
struct CasoUtf8 {
    // Ends up in the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* nome;
    std::string bytes;
    bool valido;
    std::string saneado;
};

const std::string kTroca = "\xEF\xBF\xBD";

class Utf8Test : public ::testing::TestWithParam<CasoUtf8> {};

TEST_P(Utf8Test, ValidoESaneado) {
    EXPECT_EQ(utf8Valido(GetParam().bytes), GetParam().valido);
    EXPECT_EQ(utf8Saneado(GetParam().bytes), GetParam().saneado);
    EXPECT_TRUE(utf8Valido(utf8Saneado(GetParam().bytes)));
}

// Some literals are split after a hex escape because the escape takes in every hex digit that
// follows: \xC7 with an A right behind it would be read as \xC7A.
INSTANTIATE_TEST_SUITE_P(
    Casos, Utf8Test,
    ::testing::Values(
        CasoUtf8{"Vazio", "", true, ""}, CasoUtf8{"Ascii", "PNEU 90/90", true, "PNEU 90/90"},
        CasoUtf8{"Acentos", "DORNAÇA Câmara", true, "DORNAÇA Câmara"},
        CasoUtf8{"QuatroBytes", "\xF0\x9F\x9A\xB2", true, "\xF0\x9F\x9A\xB2"},
        CasoUtf8{"Windows1252",
                 "DORNA\xC7"
                 "A",
                 false, "DORNA" + kTroca + "A"},
        CasoUtf8{"ContinuacaoSolta", "a\x80z", false, "a" + kTroca + "z"},
        CasoUtf8{"SequenciaCortadaNoFim", "C\xC3", false, "C" + kTroca},
        CasoUtf8{"SobrelongaDeDoisBytes", "\xC0\xAF", false, kTroca + kTroca},
        CasoUtf8{"SobrelongaDeTresBytes", "\xE0\x80\xAF", false, kTroca + kTroca + kTroca},
        CasoUtf8{"Substituto", "\xED\xA0\x80", false, kTroca + kTroca + kTroca},
        CasoUtf8{"AlemDe10FFFF", "\xF4\x90\x80\x80", false, kTroca + kTroca + kTroca + kTroca},
        CasoUtf8{"ByteFF", "\xFF", false, kTroca}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace zmv::base

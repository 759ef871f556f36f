#include "base/win1252.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zmv::base {
namespace {

struct Par {
    const char* utf8;
    const char* bytes;
};

// Characters the page holds, with their byte: both directions must agree.
TEST(Win1252, CaracteresDaPaginaNosDoisSentidos) {
    const std::vector<Par> pares = {
        {"Preço", "Pre\xE7o"},
        {"ÇÃÉçãéÀÓ", "\xC7\xC3\xC9\xE7\xE3\xE9\xC0\xD3"},
        {"Cálculo Número", "C\xE1lculo N\xFAmero"},
        {"€", "\x80"},
        {"‚ƒ„…†‡", "\x82\x83\x84\x85\x86\x87"},
        {"Š‹Œ", "\x8A\x8B\x8C"},
        {"Ž", "\x8E"},
        {"‘’“”•–—", "\x91\x92\x93\x94\x95\x96\x97"},
        {"˜™š›œžŸ", "\x98\x99\x9A\x9B\x9C\x9E\x9F"},
        {"\u00A0", "\xA0"},  // no-break space, first of the Latin-1 half
        {"ÿ", "\xFF"},
        {"plain ASCII 0123 ~", "plain ASCII 0123 ~"},
    };
    for (const auto& p : pares) {
        SCOPED_TRACE(p.utf8);
        EXPECT_EQ(paraWin1252(p.utf8), p.bytes);
        EXPECT_EQ(deWin1252(p.bytes), p.utf8);
    }
}

TEST(Win1252, BytesIndefinidosViramControlesDoMesmoValor) {
    const std::vector<Par> pares = {
        {"\xC2\x81", "\x81"}, {"\xC2\x8D", "\x8D"}, {"\xC2\x8F", "\x8F"},
        {"\xC2\x90", "\x90"}, {"\xC2\x9D", "\x9D"},
    };
    for (const auto& p : pares) {
        EXPECT_EQ(deWin1252(p.bytes), p.utf8);
        EXPECT_EQ(paraWin1252(p.utf8), p.bytes);
    }
}

TEST(Win1252, TodoByteSobreviveAIdaEVolta) {
    std::string todos;
    for (int b = 0; b < 256; ++b) {
        todos.push_back(static_cast<char>(b));
    }
    const std::string utf8 = deWin1252(todos);
    EXPECT_EQ(paraWin1252(utf8), todos);
    // Every byte from 0x80 up takes more than one UTF-8 byte.
    EXPECT_GT(utf8.size(), todos.size() + 127);
}

TEST(Win1252, ForaDaPaginaOuUtf8InvalidoViraInterrogacao) {
    const std::vector<Par> casos = {
        {"a→b", "a?b"},
        {"😀", "?"},
        {"x😀y", "x?y"},
        {"Ā", "?"},             // U+0100, just past Latin-1
        {"\xE2\x82\xAD", "?"},  // U+20AD, next to the euro sign
        {"a\x80"
         "b",
         "a?b"},              // lone continuation byte
        {"fim\xC3", "fim?"},  // sequence cut by the end of the text
        {"\xC3(", "?("},      // lead byte without its continuation
        {"\xE2\x86"
         "A",
         "??A"},                    // each byte of a broken sequence
        {"\xC0\xAF", "??"},         // overlong '/'
        {"\xE0\x80\xAF", "???"},    // overlong '/' in three bytes
        {"\xED\xA0\x80", "?"},      // a surrogate is no character
        {"\xF4\x90\x80\x80", "?"},  // beyond U+10FFFF
        {"\xFF\xFE", "??"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(paraWin1252(c.utf8), c.bytes);
    }
}

TEST(Win1252, TextoVazio) {
    EXPECT_EQ(paraWin1252(""), "");
    EXPECT_EQ(deWin1252(""), "");
    EXPECT_EQ(paraWin1252(std::string(3, '\0')), std::string(3, '\0'));
}

}  // namespace
}  // namespace zmv::base

#include "base/texto.h"

namespace zmv::base {
namespace {

TEST(Texto, CaseFoldingOfNamesAndPaths) {
    EXPECT_EQ(maiusculasAscii("Codigo_ação1"), "CODIGO_AçãO1");
    EXPECT_TRUE(iguaisSemCaixaAscii("Rd-Pentor", "RD-PENTOR"));
    EXPECT_FALSE(iguaisSemCaixaAscii("DORNAÇA", "dornaça"));  // only ASCII folds here
    EXPECT_FALSE(iguaisSemCaixaAscii("A", "AB"));
    EXPECT_EQ(minusculas("D:\\ZMV\\Lojas\\DORNAÇA\\ÀÉÎÕÜ×Þ.FDB"),
              "d:\\zmv\\lojas\\dornaça\\àéîõü×þ.fdb");
    EXPECT_EQ(maiusculas("não, à vista: çéîõü÷þß ÿ"), "NÃO, À VISTA: ÇÉÎÕÜ÷Þß ÿ");
}

}  // namespace
}  // namespace zmv::base

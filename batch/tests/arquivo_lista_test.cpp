// The saved list: every kind of field survives a write and a read, accents
// and characters the code page lacks included; the file is Windows-1252
// without an encoding declaration; foreign attributes are ignored; a file
// that is not a list says why.
#include "batch/arquivo_lista.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "db/tests/test_database.h"

namespace zmv::batch {
namespace {

// Fills all kNumCampos columns by the type campo() reports for each, so a column added to that
// table is covered here without a change. The assignments after the loop replace some of those
// values with harder ones and have to stay below it.
ItemLote cheio() {
    ItemLote item;
    for (std::size_t i = 0; i < kNumCampos; ++i) {
        const C c = static_cast<C>(i);
        switch (campo(c).tipo) {
            case TipoCampo::Inteiro:
                // The index makes each integer column's value different, so two columns swapped on
                // the way through the file would fail the comparison.
                item.definirInteiro(c, 1000000 + static_cast<std::int64_t>(i));
                break;
            case TipoCampo::Real:
                // Tenths and thirds have no exact binary form. The value compares equal after the
                // read only if the writer emits enough digits to restore the same double.
                item.definirReal(c, 0.1 * static_cast<double>(i) + 1.0 / 3.0);
                break;
            case TipoCampo::Texto:
                item.definirTexto(c, "Ç");
                break;
        }
    }
    // Quotes, ampersand and angle brackets need escaping inside an XML attribute. The euro sign
    // has a Windows-1252 byte, but the arrow has none, so it cannot be written as a plain byte.
    item.definirTexto(C::Produto, "PEÇA \"A\" & <B> çãé € → fim");
    // An XML parser turns a raw line break or tab in an attribute into a space, so these come back
    // only if written as character references.
    item.definirTexto(C::Obs, "linha 1\r\nlinha 2\ttab");
    item.definirReal(C::Lucro, -12.345);
    item.definirReal(C::Preco1, std::numeric_limits<double>::max());
    item.definirInteiro(C::Flag6, -7);
    return item;
}

TEST(ArquivoListaTest, EveryFieldKindReadsBackTheSame) {
    ItemLote vazio;
    ItemLote poucos;
    poucos.definirInteiro(C::Codigo, 1000101);
    // An empty string and a zero are values that were set, not missing fields: after the read ABC
    // must be present while Produto, never set, stays absent.
    poucos.definirTexto(C::ABC, "");
    poucos.definirReal(C::NovoPreco2, 0);
    const std::vector<ItemLote> itens = {cheio(), vazio, poucos};
    const auto lido = LerTextoDaLista(TextoDaLista(itens));
    ASSERT_EQ(lido.size(), 3U);
    EXPECT_EQ(lido[0], itens[0]);
    EXPECT_EQ(lido[1], itens[1]);
    EXPECT_EQ(lido[2], itens[2]);
    EXPECT_FALSE(lido[2].tem(C::Produto));
    EXPECT_TRUE(lido[2].tem(C::ABC));
}

TEST(ArquivoListaTest, TheFileIsWindows1252WithoutAnEncodingDeclaration) {
    ItemLote item;
    item.definirTexto(C::Produto, "PEÇA €");
    item.definirTexto(C::Calculado, "NÃO");
    const std::string texto = TextoDaLista({item});
    // Matching up to the closing ?> is what proves that no encoding attribute follows standalone.
    EXPECT_TRUE(texto.starts_with("<?xml version=\"1.0\" standalone=\"yes\"?>"));
    // The literal is split because a hex escape takes in every hex digit that follows, and the A
    // after \xC7 is one. The O after \xC3 below is not, so that literal stays whole.
    EXPECT_NE(texto.find("Produto=\"PE\xC7"
                         "A \x80\""),
              std::string::npos);
    EXPECT_NE(texto.find("Calculado=\"N\xC3O\""), std::string::npos);
    EXPECT_NE(texto.find("<FIELD attrname=\"Produto\" fieldtype=\"string\" WIDTH=\"60\"/>"),
              std::string::npos);
    EXPECT_NE(texto.find("<FIELD attrname=\"Lucro\" fieldtype=\"r8\"/>"), std::string::npos);
    EXPECT_NE(texto.find("<FIELD attrname=\"Flag6\" fieldtype=\"i4\"/>"), std::string::npos);
}

TEST(ArquivoListaTest, AListOfNoRowsIsStillAPacketWithMetadata) {
    db::testing::TempFolder pasta;
    const auto arquivo = pasta.path() / "ListaCalculo" / "CalcTemp.xml";
    GravarLista(arquivo, {});
    // Binary mode gives the bytes exactly as written, with no line-end translation on Windows.
    std::ifstream in(arquivo, std::ios::binary);
    const std::string texto((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(texto.find("<PARAMS/></METADATA><ROWDATA/>"), std::string::npos);
    EXPECT_TRUE(LerLista(arquivo).empty());
}

// FIELDS declares just Codigo, yet Produto and NovoPreco1 are read too: a row's attributes count
// by their names, whether or not the metadata lists them. The price also shows the decimal comma,
// 12,5 giving 12.5.
TEST(ArquivoListaTest, RowStateAndExtraParamsAreIgnored) {
    const std::string texto =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"Codigo\" fieldtype=\"i4\"/></FIELDS><PARAMS CHANGE_LOG=\"1 0 4\" "
        "LCID=\"1046\"/></METADATA><ROWDATA><ROW RowState=\"4\" Codigo=\"1000101\" "
        "Produto=\"PE\xC7"
        "A\" NovoPreco1=\"12,5\"/></ROWDATA></DATAPACKET>";
    const auto lido = LerTextoDaLista(texto);
    ASSERT_EQ(lido.size(), 1U);
    EXPECT_EQ(lido[0].inteiro(C::Codigo), 1000101);
    EXPECT_EQ(lido[0].texto(C::Produto), "PEÇA");
    EXPECT_EQ(lido[0].real(C::NovoPreco1), 12.5);
}

struct CasoRuim {
    // Becomes the last part of the test's name, so it must be unique and hold nothing but letters,
    // digits and underscores.
    const char* nome;
    const char* texto;
    const char* mensagem;  // the start of the message
};

class ArquivoRuimTest : public ::testing::TestWithParam<CasoRuim> {};

// Only ErroDeLista is caught, so an exception of another type also fails the test.
TEST_P(ArquivoRuimTest, AFileThatIsNotAListSaysWhy) {
    try {
        LerTextoDaLista(GetParam().texto);
        FAIL() << "lido sem erro";
    } catch (const ErroDeLista& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with(GetParam().mensagem)) << e.what();
    }
}

// Rows are numbered from 1 and empty ones count: in RealRuim the bad Lucro sits in the second ROW,
// after an empty one, and the message says linha 2.
INSTANTIATE_TEST_SUITE_P(
    Casos, ArquivoRuimTest,
    ::testing::Values(
        CasoRuim{"Texto", "isto não é XML", "O arquivo não é uma lista de cálculo: XML inválido"},
        CasoRuim{"OutroXml", "<lista><item/></lista>",
                 "O arquivo não é uma lista de cálculo: falta o pacote de dados"},
        CasoRuim{"Vazio", "", "O arquivo não é uma lista de cálculo: XML inválido"},
        CasoRuim{"InteiroRuim",
                 "<DATAPACKET><METADATA><FIELDS/></METADATA><ROWDATA><ROW Codigo=\"12a\"/>"
                 "</ROWDATA></DATAPACKET>",
                 "Valor inválido na linha 1, campo Codigo: '12a'"},
        CasoRuim{"RealRuim",
                 "<DATAPACKET><METADATA><FIELDS/></METADATA><ROWDATA><ROW/><ROW Lucro=\"x\"/>"
                 "</ROWDATA></DATAPACKET>",
                 "Valor inválido na linha 2, campo Lucro: 'x'"}),
    [](const ::testing::TestParamInfo<CasoRuim>& i) { return std::string(i.param.nome); });

// The byte order mark and the declaration each claim UTF-8, but \xC7 followed by A is not valid
// UTF-8, since a continuation byte would have to come next.
TEST(ArquivoListaTest, AListThatSaysUtf8ButIsNotReadsAsWindows1252) {
    const std::string linhas =
        "<DATAPACKET><METADATA><FIELDS/></METADATA><ROWDATA><ROW Codigo=\"1000101\" "
        "Produto=\"PE\xC7"
        "A\"/></ROWDATA></DATAPACKET>";
    for (const std::string& texto :
         {"\xEF\xBB\xBF" + linhas, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + linhas}) {
        const auto lido = LerTextoDaLista(texto);
        ASSERT_EQ(lido.size(), 1U);
        EXPECT_EQ(lido[0].texto(C::Produto), "PEÇA");
        // A second trip through the writer shows that the text was stored decoded, not as the raw
        // bytes.
        EXPECT_EQ(LerTextoDaLista(TextoDaLista(lido)), lido);
    }
}

TEST(ArquivoListaTest, ANumberThatIsNotFiniteIsAnInvalidValue) {
    // Common number parsers accept the first four spellings, and 1e999 is well formed but beyond
    // the largest double, so a check of syntax alone would let them through.
    for (const char* valor : {"nan", "inf", "-inf", "infinity", "1e999"}) {
        const std::string texto =
            std::string("<DATAPACKET><METADATA><FIELDS/></METADATA><ROWDATA><ROW NovoPreco1=\"") +
            valor + "\"/></ROWDATA></DATAPACKET>";
        EXPECT_THROW(LerTextoDaLista(texto), ErroDeLista) << valor;
    }
}

}  // namespace
}  // namespace zmv::batch

// The addenda text as the builders read it back, the older layout's section
// names, and the values a key line cannot carry.
#include <gtest/gtest.h>

#include "cfdi/addenda/cfdi.Addendas.Text.h"
#include "core/foundation/KVR.IniTexts.h"

namespace kvr::cfdi::addendas {
namespace {

// Each row is one text and the single value looked up in it. A missing key, a missing section and
// an empty value all read as "", so a builder cannot tell them apart. Where a key stands in two
// sections of one name, "01" is expected and not "02": the later section adds keys but replaces
// none.
TEST(AddendaText, ReadsBackAsTheBuildersSeeIt) {
  struct Case {
    const char* what;
    const char* text;
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"a header of empty values", "[Addenda_ADO]\r\nTipoAddenda=\r\nValor=\r\n\r\n", "Addenda_ADO",
       "TipoAddenda", ""},
      {"a missing key", "[Addenda_ADO]\r\nValor=x\r\n", "Addenda_ADO", "TipoAddenda", ""},
      {"a missing section", "[Addenda_Ford]\r\nGSDB=1\r\n", "Addenda_ADO", "Valor", ""},
      {"section and key in lower case", "[addenda_ado]\r\ntipoaddenda=01\r\n", "Addenda_ADO",
       "TipoAddenda", "01"},
      {"blanks around the equals sign and at the end", "[Addenda_ADO]\r\nValor =  v \r\n",
       "Addenda_ADO", "Valor", "v"},
      {"a further equals sign", "[Addenda_ADO]\r\nValor=a=b=c\r\n", "Addenda_ADO", "Valor",
       "a=b=c"},
      {"two sections of one name, the key in both",
       "[Addenda_ADO]\r\nTipoAddenda=01\r\n\r\n[Addenda_Ford]\r\nGSDB=9\r\n[Addenda_ADO]"
       "\r\nTipoAddenda=02\r\nValor=v\r\n",
       "Addenda_ADO", "TipoAddenda", "01"},
      {"... and a key only the second one has",
       "[Addenda_ADO]\r\nTipoAddenda=01\r\n[Addenda_ADO]\r\nValor=v\r\n", "Addenda_ADO", "Valor",
       "v"},
      {"lines before the first section are dropped", "Valor=x\r\n[Addenda_ADO]\r\n", "Addenda_ADO",
       "Valor", ""},
      {"a comment line", "[Addenda_ADO]\r\n;Valor=x\r\nValor=y\r\n", "Addenda_ADO", "Valor", "y"},
      {"LF and CR line ends", "[Addenda_ADO]\nTipoAddenda=1\rValor=2\n", "Addenda_ADO", "Valor",
       "2"},
      {"a line without an equals sign", "[Addenda_ADO]\r\nValor\r\n", "Addenda_ADO", "Valor", ""},
  };
  for (const auto& c : cases) {
    // A new ini for each row keeps the sections of one text from answering the look-ups of the
    // next.
    TKVRMemIni ini;
    MemIniLoadText(ini, c.text);
    EXPECT_EQ(AddendaValue(ini, c.section, c.key), c.value) << c.what;
  }
}

// Sections 1, 2 and 4 exist. The read at n = 3 comes back empty and ends the loop, so "d" of
// section 4 is not collected.
TEST(AddendaText, LineSectionsReadUpToTheFirstGap) {
  TKVRMemIni ini;
  MemIniLoadText(ini,
                 "[Addenda_X]\r\nA=1\r\n\r\n[Addenda_X_Concepto1]\r\nK=a\r\n\r\n[Addenda_X_"
                 "Concepto2]\r\nK=b\r\n\r\n"
                 "[Addenda_X_Concepto4]\r\nK=d\r\n\r\n");
  std::vector<std::string> read;
  for (int n = 1;; ++n) {
    const std::string v = AddendaValue(ini, "Addenda_X_Concepto" + std::to_string(n), "K");
    // The loop has no other end than an empty value, so a section that is there with an empty K
    // would stop it just as a missing one does.
    if (v.empty()) break;
    read.push_back(v);
  }
  EXPECT_EQ(read, (std::vector<std::string>{"a", "b"}));
}

// The names are matched with their opening bracket, which is why a current header is left alone
// and renaming twice changes nothing more. In the fifth row a current and a legacy header end up
// with one name, and the reader then takes them as one section.
TEST(AddendaText, LegacySectionNamesTakeTheirPrefix) {
  struct Case {
    const char* text;
    const char* renamed;
  } cases[] = {
      {"[HomeDepot]\r\nPedido-Numero=1\r\n", "[Addenda_HomeDepot]\r\nPedido-Numero=1\r\n"},
      {"[HomeDepot_Concepto12]\r\n", "[Addenda_HomeDepot_Concepto12]\r\n"},
      {"[AmericanStandard]\r\nTipoProveedor=NACIONAL\r\n[AmericanStandard_Concepto3]\r\nX=1\r\n",
       "[Addenda_AmericanStandard]\r\nTipoProveedor=NACIONAL\r\n[Addenda_AmericanStandard_"
       "Concepto3]\r\nX=1\r\n"},
      // Already current: nothing changes (the prefix stands before the bracket's name).
      {"[Addenda_AmericanStandard]\r\n[Addenda_AmericanStandard_Concepto1]\r\n",
       "[Addenda_AmericanStandard]\r\n[Addenda_AmericanStandard_Concepto1]\r\n"},
      {"[Addenda_HomeDepot]\r\n[HomeDepot]\r\n", "[Addenda_HomeDepot]\r\n[Addenda_HomeDepot]\r\n"},
      // Letter case counts: another spelling is no legacy name.
      {"[homedepot]\r\n[AMERICANSTANDARD]\r\n", "[homedepot]\r\n[AMERICANSTANDARD]\r\n"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RenameLegacyAddendaSections(c.text), c.renamed) << c.text;

  // Read back, the legacy header and line section are the current ones.
  TKVRMemIni ini;
  MemIniLoadText(ini, RenameLegacyAddendaSections(
                          "[AmericanStandard]\r\nA=1\r\n[AmericanStandard_Concepto3]\r\nB=2\r\n"));
  // The two look-ups use only the prefixed names, so they succeed only if the renaming came before
  // the load and kept the number 3 of the line section.
  EXPECT_EQ(AddendaValue(ini, "Addenda_AmericanStandard", "A"), "1");
  EXPECT_EQ(AddendaValue(ini, "Addenda_AmericanStandard_Concepto3", "B"), "2");
}

// The writer's empty last line becomes the blank line that closes a section, hence the two CR LF
// at the end. No lines at all give an empty text, not a lone line end.
TEST(AddendaText, LinesAndTheValuesTheyCannotCarry) {
  EXPECT_EQ(AddendaTextOf({"[Addenda_ADO]", "TipoAddenda=1", ""}),
            "[Addenda_ADO]\r\nTipoAddenda=1\r\n\r\n");
  EXPECT_EQ(AddendaTextOf({}), "");
  // Tab, markup characters and letters outside ASCII must pass. The UTF-8 bytes of "ñ" are
  // negative where char is signed, so a check for codes below 0x20 has to compare them unsigned or
  // it would refuse the word.
  struct Case {
    const char* value;
    bool refused;
  } cases[] = {
      {"", false},        {"plain", false}, {"tab\there", false}, {"ñandú & <x>", false},
      {"a\r\nb", true},   {"a\nb", true},   {"a\rb", true},       {"\n[Addenda_Ford]", true},
      {"bell\x07", true}, {"\x1f", true},
  };
  for (const auto& c : cases) {
    const std::string refusal = AddendaValueRefusal("Valor", c.value);
    EXPECT_EQ(!refusal.empty(), c.refused) << c.value;
    if (c.refused) {
      // Only the quoted field name is required of the refusal; its wording may change freely.
      EXPECT_NE(refusal.find("\"Valor\""), std::string::npos) << refusal;
    }
  }
  // The length is given because a plain literal would end at the NUL, leaving "nul", which is a
  // value that can be carried.
  EXPECT_FALSE(AddendaValueRefusal("Valor", std::string("nul\0x", 5)).empty());
  // Blanks and control characters are mixed at both ends, so the trimming has to treat them as one
  // set; the blank inside "a b" stays.
  EXPECT_EQ(TrimAddendaValue(" \t\x01 P1 \x02\r\n"), "P1");
  EXPECT_EQ(TrimAddendaValue("a b"), "a b");
}

}  // namespace
}  // namespace kvr::cfdi::addendas

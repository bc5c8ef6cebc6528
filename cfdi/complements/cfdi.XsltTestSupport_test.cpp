// The stylesheet harness reproduces the reference folder's expected strings,
// so the builders' tests compare against the tax authority's own output.
#include <gtest/gtest.h>

#include "cfdi/complements/cfdi.XsltTestSupport.h"

namespace kvr::cfdi::testing {
namespace {

std::string Sample(const std::string& rel) {
  return ReadTextFile(XsltReferenceDir() + "/samples/" + rel);
}
// Expected files lie flat in one folder, so a sample's path becomes its name: each slash turns
// into two underscores and .xml is dropped. The first case, cfdiutils/cfdi32-real.xml, gives
// cfdiutils__cfdi32-real, to which the loop adds .cadena.txt or .tfd.txt.
std::string Expected(const std::string& name) {
  return ReadTextFile(XsltReferenceDir() + "/samples/expected/" + name);
}

TEST(XsltHarness, MasterAndStampStylesheetsGiveTheExpectedStrings) {
  struct Case {
    const char* sample;
    const char* version;
    const char* expected;
  };
  for (const Case& c : {Case{"cfdiutils/cfdi32-real.xml", "3.2", "cfdiutils__cfdi32-real"},
                        Case{"satcfdi/comprobante32/cfdv32-nomina.xml", "3.2",
                             "satcfdi__comprobante32__cfdv32-nomina"},
                        Case{"satcfdi/comprobante33/cfdv33-signed-tfd.xml", "3.3",
                             "satcfdi__comprobante33__cfdv33-signed-tfd"}}) {
    // A failed EXPECT does not stop the loop, so the trace tells which sample a mismatch came
    // from.
    SCOPED_TRACE(c.sample);
    std::string xml = Sample(c.sample);
    EXPECT_EQ(MasterString(c.version, xml), Expected(std::string(c.expected) + ".cadena.txt"));
    EXPECT_EQ(StampString(xml), Expected(std::string(c.expected) + ".tfd.txt"));
  }
}

// The expected string is the root's version and two totals, then the child's three attributes,
// each behind one pipe.
TEST(XsltHarness, WrapperRunsOneComplementStylesheet) {
  std::string xml =
      R"(<implocal:ImpuestosLocales xmlns:implocal="http://www.sat.gob.mx/implocal" version="1.0" )"
      R"(TotaldeRetenciones="0.00" TotaldeTraslados="3.00"><implocal:TrasladosLocales )"
      R"(ImpLocTrasladado="ISH" TasadeTraslado="3.00" Importe="3.00"/></implocal:ImpuestosLocales>)";
  EXPECT_EQ(ComplementString("implocal/implocal.xslt", xml), "|1.0|0.00|3.00|ISH|3.00|3.00");
}

// The tfd prefix is declared on the outer element only, so the cut piece must carry the
// declaration itself to parse alone; the second check shows that the ancestor was not copied
// along.
TEST(XsltHarness, CutOutStampKeepsInheritedNamespaces) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(R"(<a xmlns:tfd="urn:t" xmlns:x="urn:x"><b><tfd:T v="1"/></b></a>)"));
  std::string cut = CutOutElement(FindFirstByName(doc, "tfd:T"));
  EXPECT_NE(cut.find(R"(xmlns:tfd="urn:t")"), std::string::npos);
  EXPECT_EQ(cut.find("<a"), std::string::npos);
}

}  // namespace
}  // namespace kvr::cfdi::testing

// The buyer addenda's schema and demo rows on a fresh database pair: the
// demo invoice holds the tax authority's sample CFDI as it is, its source
// text's concepts are the CFDI's, the demo company's parameters hold the
// buyers' settings beside what they held, and an addenda built with them
// keeps the invoice's original string.
#include <gtest/gtest.h>

#include <algorithm>

#include "cfdi/addenda/cfdi.Addendas.Engine.h"
#include "cfdi/complements/cfdi.XsltTestSupport.h"
#include "cfdi/model/cfdi.Standard.cfdv33_DataBinding.h"
#include "core/data/KVR.Dataset.h"
#include "core/data/KVR.Schema.h"
#include "core/foundation/KVR.IniTexts.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

class AddendasDemoTest : public testing::DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    global_ = NewDatabase("kvrg");
    entity_ = NewDatabase("kvre");
    db_.DatabaseParams.Create(global_, entity_, "ent0000001", "cmp0000001", "usr0000001", "bun0000001", "sp");
    ApplySchema(db_, TKVRSchemaKind::Global, global_, DefaultSchemaDirectory());
    ApplySchema(db_, TKVRSchemaKind::Entity, entity_, DefaultSchemaDirectory());
    loaded_ = LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory());
  }
  std::string Value(const std::string& sql) {
    TKVRQuery q("q");
    EXPECT_EQ(db_.OpenDataset(&q, sql, "", "", "t"), "OK") << sql;
    return q.Active() && !q.IsEmpty() ? q.Field(0).AsString() : "<no row>";
  }
  std::string global_, entity_;
  std::vector<std::string> loaded_;
};

TEST_F(AddendasDemoTest, TheDemoInvoiceAndTheSettingsAreThere) {
  EXPECT_EQ(std::count(loaded_.begin(), loaded_.end(), "entity demo/13_addenda/0001_addenda_demo.sql"), 1);
  const std::string sample = cfdi::testing::ReadTextFile(
      cfdi::testing::XsltReferenceDir() + "/samples/satcfdi/comprobante33/cfdv33-multiples-tasas.xml");
  const std::string xml = Value("SELECT [XML] FROM *database*.[electronic_invoice] WHERE [Id]='ein0013001'");
  EXPECT_EQ(xml + "\n", sample);

  // The source text's concepts, one by one, are the CFDI's.
  TKVRMemIni source;
  source.LoadText(Value("SELECT [Source_Text] FROM *database*.[electronic_invoice] WHERE [Id]='ein0013001'"));
  auto cfdi = cfdi::cfdv33_DataBinding::GetComprobante33(xml::LoadXMLDocumentFromString(xml));
  auto conceptos = cfdi->Conceptos();
  ASSERT_EQ(conceptos->Count(), 3);
  for (int i = 0; i < conceptos->Count(); ++i) {
    const std::string section = "Concepto" + std::to_string(i + 1);
    auto c = conceptos->Concepto(i);
    EXPECT_EQ(source.ReadString(section, "NoIdentificacion", ""), c->NoIdentificacion()) << section;
    EXPECT_EQ(source.ReadString(section, "Descripcion", ""), c->Descripcion()) << section;
    EXPECT_EQ(source.ReadString(section, "Cantidad", ""), c->Cantidad()) << section;
    EXPECT_EQ(source.ReadString(section, "Importe", ""), c->Importe()) << section;
  }
  EXPECT_FALSE(source.SectionExists("Concepto4"));
  EXPECT_EQ(source.ReadString("Comprobante", "Total", ""), cfdi->Total());

  // The company's parameters: the buyers' settings, and its [General] still.
  TKVRMemIni parameters;
  parameters.LoadText(Value("SELECT [Config_File] FROM *database*.[legal_entities] WHERE [Id]='cmp0000001'"));
  EXPECT_TRUE(parameters.SectionExists("General"));
  const auto settings = cfdi::addendas::ReadAddendaSettings(parameters);
  for (const std::string* ns : {&settings.CinepolisNamespace, &settings.FordNamespace, &settings.DeloitteNamespace,
                                &settings.MabeNamespace, &settings.LowesNamespace,
                                &settings.AmericanStandardNamespace, &settings.ComfuNamespace,
                                &settings.ComfuSchemaDocument})
    EXPECT_FALSE(ns->empty());

  // With them, every buyer of the demo's settings builds, and the invoice's
  // original string stays.
  const std::string cadena = cfdi::testing::ReadTextFile(
      cfdi::testing::XsltReferenceDir() + "/samples/expected/satcfdi__comprobante33__cfdv33-multiples-tasas.cadena.txt");
  const std::string built = cfdi::addendas::BuildCfdiAddendas(
      xml,
      "[Addenda_Cinepolis]\r\nIdProveedor=1\r\n[Addenda_Ford]\r\nGSDB=AB123\r\n[Addenda_Deloitte]\r\nNoPedido=7\r\n",
      settings);
  EXPECT_NE(built.find("<fomadd:addenda"), std::string::npos);
  EXPECT_EQ(cfdi::testing::MasterString("3.3", built), cadena);

  // The plain demo group works the capture.
  EXPECT_EQ(Value("SELECT [Privilages] FROM *database*.[security_group_forms] WHERE [Group_Id]='grp0000002' AND "
                  "[Form]='frmTemplateAddendas'"),
            "AE");
}

}  // namespace
}  // namespace kvr

// Payments 1.0: the fragment read from the element's text (kept as this
// system has always built it: the CFDI 3.2 stylesheet has no payments
// template) and the binding's reads.
#include <gtest/gtest.h>

#include "cfdi/complements/cfdi.Complementos.Pagos.h"
#include "cfdi/complements/cfdi.Sellado.CadenaOriginalCFDI22.h"
#include "cfdi/complements/cfdi.XsltTestSupport.h"

namespace kvr::cfdi {
namespace {

// Wraps the body in a payments root of version 1.0 whose prefix and namespace declaration both
// come from the argument. The caller's body has to spell its own elements with that same prefix.
std::string Fragment(const std::string& body, const std::string& prefix = "pago10") {
  auto doc = kvr::xml::LoadXMLDocumentFromString(
      "<" + prefix + ":Pagos xmlns:" + prefix +
      "=\"http://www.sat.gob.mx/Pagos\" Version=\"1.0\">" + body + "</" + prefix + ":Pagos>");
  return CadenaOriginalPagos10(*doc->DocumentElement());
}

// Attributes only, without a tag, so that a case can add more of them and choose between ">" and
// "/>". They account for "|2019-01-10T12:00:00|03|MXN|100.00" in the expected strings.
const std::string kPago =
    R"(FechaPago="2019-01-10T12:00:00" FormaDePagoP="03" MonedaP="MXN" Monto="100.00")";
const std::string kDocto =
    R"(<pago10:DoctoRelacionado IdDocumento="A1" MonedaDR="MXN" MetodoDePagoDR="PPD" NumParcialidad="1" ImpSaldoAnt="100.00" ImpPagado="100.00" ImpSaldoInsoluto="0.00"/>)";
// Starts with its own "|", so it can be appended directly to a payment's fields.
const std::string kDoctoFields = "|A1|MXN|PPD|1|100.00|100.00|0.00";

TEST(Pagos10, Fragments) {
  // In the empty-attribute row, NumOperacion="" ends the payment with a bare "|", which with the
  // document's own "|" reads "100.00||A1". The chain row shows the clean-up inside a payment
  // chain: "||a  |b| c||" comes out as "||a |b|c||". In the last-chain row the second payment has
  // no CadPago, so the "X" of the first is dropped and no "***CadenaPago***" part follows.
  struct Case {
    const char* name;
    std::string body;
    std::string expected;
  } cases[] = {
      {"one payment", "<pago10:Pago " + kPago + ">" + kDocto + "</pago10:Pago>",
       "|1.0|2019-01-10T12:00:00|03|MXN|100.00" + kDoctoFields},
      {"empty attribute",
       "<pago10:Pago " + kPago + R"( NumOperacion="">)" + kDocto + "</pago10:Pago>",
       "|1.0|2019-01-10T12:00:00|03|MXN|100.00|" + kDoctoFields},
      {"payment chain",
       "<pago10:Pago " + kPago + R"( CertPago="C" CadPago="||a  |b| c||" SelloPago="S">)" + kDocto +
           "</pago10:Pago>",
       "|1.0|2019-01-10T12:00:00|03|MXN|100.00|C|*BANXICO*|S" + kDoctoFields +
           "***CadenaPago***||a |b|c||"},
      {"only the last chain is kept",
       "<pago10:Pago " + kPago + R"( CadPago="X">)" + kDocto + "</pago10:Pago><pago10:Pago " +
           kPago + ">" + kDocto + "</pago10:Pago>",
       "|1.0|2019-01-10T12:00:00|03|MXN|100.00|*BANXICO*" + kDoctoFields +
           "|2019-01-10T12:00:00|03|MXN|100.00" + kDoctoFields},
      {"related documents with end tags",
       "<pago10:Pago " + kPago +
           R"(><pago10:DoctoRelacionado IdDocumento="A1" MonedaDR="MXN" MetodoDePagoDR="PPD" NumParcialidad="1" ImpSaldoAnt="100.00" ImpPagado="100.00" ImpSaldoInsoluto="0.00"></pago10:DoctoRelacionado></pago10:Pago>)",
       "|1.0|2019-01-10T12:00:00|03|MXN|100.00" + kDoctoFields},
      {"taxes add nothing",
       "<pago10:Pago " + kPago + ">" + kDocto +
           R"(<pago10:Impuestos TotalImpuestosTrasladados="16"><pago10:Traslados><pago10:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="16"/></pago10:Traslados></pago10:Impuestos></pago10:Pago>)",
       "|1.0|2019-01-10T12:00:00|03|MXN|100.00" + kDoctoFields},
      {"ampersand as the DOM writes it",
       "<pago10:Pago " + kPago + R"( NomBancoOrdExt="A &amp; B">)" + kDocto + "</pago10:Pago>",
       "|1.0|2019-01-10T12:00:00|03|MXN|100.00|A &amp; B" + kDoctoFields},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Fragment(c.body), c.expected);
  }
  // The namespace is the same but the prefix is not "pago10": the fragment is then empty, without
  // even the version.
  EXPECT_EQ(Fragment("<p:Pago " + kPago + "/>", "p"), "");
}

// A payment without related documents is often written self-closed; it is
// a payment all the same, wherever it stands. Without payment chains or
// taxes the fragment is the payments stylesheet's own.
TEST(Pagos10, SelfClosedPaymentsAndDocumentsAsTheStylesheet) {
  // Differs from kPago in every value and has TipoCambioP besides, so a payment that is skipped or
  // written out of order shows in the result.
  const std::string kOther =
      R"(FechaPago="2019-02-01T09:00:00" FormaDePagoP="01" MonedaP="USD" TipoCambioP="19.5" Monto="50.00")";
  const std::string kOtherFields = "|2019-02-01T09:00:00|01|USD|19.5|50.00";
  // The version followed by kPago's fields. Where kPago is not the first payment, substr(4) takes
  // off the four characters of "|1.0" and leaves only the payment.
  const std::string kHead = "|1.0|2019-01-10T12:00:00|03|MXN|100.00";
  // In the row with both forms, document B2 has no instalment number or amounts, so it gives just
  // "|B2|MXN|PPD" and the next document's fields follow at once.
  struct Case {
    const char* name;
    std::string body;
    std::string expected;
  } cases[] = {
      {"self-closed payment first", "<pago10:Pago " + kPago + "/><pago10:Pago " + kOther + ">" +
                                        kDocto + "</pago10:Pago>",
       kHead + kOtherFields + kDoctoFields},
      {"self-closed payment last", "<pago10:Pago " + kOther + ">" + kDocto +
                                       "</pago10:Pago><pago10:Pago " + kPago + "/>",
       "|1.0" + kOtherFields + kDoctoFields + kHead.substr(4)},
      {"only self-closed payments", "<pago10:Pago " + kPago + "/><pago10:Pago " + kOther + "/>",
       kHead + kOtherFields},
      {"payment with an end tag and no documents",
       "<pago10:Pago " + kPago + "></pago10:Pago><pago10:Pago " + kOther + ">" + kDocto +
           "</pago10:Pago>",
       kHead + kOtherFields + kDoctoFields},
      {"related documents of both forms",
       "<pago10:Pago " + kPago + ">" +
           R"(<pago10:DoctoRelacionado IdDocumento="B2" MonedaDR="MXN" MetodoDePagoDR="PPD"></pago10:DoctoRelacionado>)" +
           kDocto + "</pago10:Pago>",
       kHead + "|B2|MXN|PPD" + kDoctoFields},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Fragment(c.body), c.expected);
    // The same root that Fragment builds, repeated as text because the stylesheet helper takes XML
    // text and not a node.
    const std::string xml = R"(<pago10:Pagos xmlns:pago10="http://www.sat.gob.mx/Pagos" Version="1.0">)" +
                            c.body + "</pago10:Pagos>";
    // The literal is checked against the stylesheet too, so the builder and the stylesheet are
    // held to one value and a failure tells which of them differs.
    EXPECT_EQ(c.expected, testing::ComplementString("Pagos/Pagos10.xslt", xml));
  }
  // A complement without payments, self-closed itself.
  auto doc = kvr::xml::LoadXMLDocumentFromString(
      R"(<pago10:Pagos xmlns:pago10="http://www.sat.gob.mx/Pagos" Version="1.0"/>)");
  EXPECT_EQ(CadenaOriginalPagos10(*doc->DocumentElement()), "|1.0");
}

TEST(Pagos10, BindingReads) {
  auto pagos = LoadPagos10FromString(
      R"(<pago10:Pagos xmlns:pago10="http://www.sat.gob.mx/Pagos" Version="1.0"><pago10:Pago Monto="1500.50">)" +
      kDocto + R"(</pago10:Pago><pago10:Pago/></pago10:Pagos>)");
  // Fatal on purpose, since the reads below index these payments. The empty, self-closed second
  // payment counts as well.
  ASSERT_EQ(pagos->Count(), 2);
  // The amount is read as text, so its final zero stays, while NumParcialidad below is read as a
  // number.
  EXPECT_EQ(pagos->Pago(0)->Monto(), "1500.50");
  EXPECT_EQ(pagos->Pago(0)->DoctoRelacionado()->Count(), 1);
  EXPECT_EQ(pagos->Pago(0)->DoctoRelacionado()->Items(0)->NumParcialidad(), 1);
  // A payment without documents or taxes still answers with lists that can be asked for their
  // count, here 0.
  EXPECT_EQ(pagos->Pago(1)->DoctoRelacionado()->Count(), 0);
  EXPECT_EQ(pagos->Pago(1)->Impuestos()->Count(), 0);
  // Indexes start at 0, so with two payments 2 is the first one out of range.
  EXPECT_THROW(pagos->Pago(2), kvr::xml::EListError);
  // The root has the right local name and namespace but the prefix "p", and the binding refuses
  // it.
  EXPECT_THROW(LoadPagos10FromString(R"(<p:Pagos xmlns:p="http://www.sat.gob.mx/Pagos"/>)"),
               kvr::xml::EIntfCastError);
  // Empty text is not a parse error here: it gives a root without payments.
  EXPECT_EQ(LoadPagos10FromString("")->Count(), 0);
}

}  // namespace
}  // namespace kvr::cfdi

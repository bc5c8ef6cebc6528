// Payments 1.0: the fragment read from the element's text (kept as this
// system has always built it: the CFDI 3.2 stylesheet has no payments
// template) and the binding's reads.
#include <gtest/gtest.h>

#include "cfdi/complements/cfdi.Complementos.Pagos.h"

namespace kvr::cfdi {
namespace {

std::string Fragment(const std::string& body, const std::string& prefix = "pago10") {
  auto doc = kvr::xml::LoadXMLDocumentFromString(
      "<" + prefix + ":Pagos xmlns:" + prefix +
      "=\"http://www.sat.gob.mx/Pagos\" Version=\"1.0\">" + body + "</" + prefix + ":Pagos>");
  return CadenaOriginalPagos10(*doc->DocumentElement());
}

const std::string kPago =
    R"(FechaPago="2019-01-10T12:00:00" FormaDePagoP="03" MonedaP="MXN" Monto="100.00")";
const std::string kDocto =
    R"(<pago10:DoctoRelacionado IdDocumento="A1" MonedaDR="MXN" MetodoDePagoDR="PPD" NumParcialidad="1" ImpSaldoAnt="100.00" ImpPagado="100.00" ImpSaldoInsoluto="0.00"/>)";
const std::string kDoctoFields = "|A1|MXN|PPD|1|100.00|100.00|0.00";

TEST(Pagos10, Fragments) {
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
  EXPECT_EQ(Fragment("<p:Pago " + kPago + "/>", "p"), "");
}

TEST(Pagos10, BindingReads) {
  auto pagos = LoadPagos10FromString(
      R"(<pago10:Pagos xmlns:pago10="http://www.sat.gob.mx/Pagos" Version="1.0"><pago10:Pago Monto="1500.50">)" +
      kDocto + R"(</pago10:Pago><pago10:Pago/></pago10:Pagos>)");
  ASSERT_EQ(pagos->Count(), 2);
  EXPECT_EQ(pagos->Pago(0)->Monto(), "1500.50");
  EXPECT_EQ(pagos->Pago(0)->DoctoRelacionado()->Count(), 1);
  EXPECT_EQ(pagos->Pago(0)->DoctoRelacionado()->Items(0)->NumParcialidad(), 1);
  EXPECT_EQ(pagos->Pago(1)->DoctoRelacionado()->Count(), 0);
  EXPECT_EQ(pagos->Pago(1)->Impuestos()->Count(), 0);
  EXPECT_THROW(pagos->Pago(2), kvr::xml::EListError);
  EXPECT_THROW(LoadPagos10FromString(R"(<p:Pagos xmlns:p="http://www.sat.gob.mx/Pagos"/>)"),
               kvr::xml::EIntfCastError);
  EXPECT_EQ(LoadPagos10FromString("")->Count(), 0);
}

}  // namespace
}  // namespace kvr::cfdi

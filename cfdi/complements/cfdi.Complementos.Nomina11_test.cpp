// Payroll 1.1: the binding's reads and the fragment against the payroll 1.1
// stylesheet through the wrapper.
#include <gtest/gtest.h>

#include "cfdi/complements/cfdi.Complementos.Nomina11.h"
#include "cfdi/complements/cfdi.Sellado.CadenaOriginalCFDI22.h"
#include "cfdi/complements/cfdi.XsltTestSupport.h"

namespace kvr::cfdi {
namespace {

const char* kNs = R"(xmlns:nomina="http://www.sat.gob.mx/nomina")";

std::string Payslip(const std::string& attributes, const std::string& body) {
  return std::string("<nomina:Nomina ") + kNs + " " + attributes + ">" + body + "</nomina:Nomina>";
}

const std::string kRoot =
    R"(Version="1.1" NumEmpleado="7" CURP="XEXX010101HNEXXXA4" TipoRegimen="02" FechaPago="2016-01-15" )"
    R"(FechaInicialPago="2016-01-01" FechaFinalPago="2016-01-15" NumDiasPagados="15" PeriodicidadPago="quincenal")";

TEST(Nomina11, FragmentEqualsTheStylesheet) {
  struct Case {
    const char* name;
    std::string xml;
  } cases[] = {
      {"minimal",
       Payslip(
           kRoot,
           R"(<nomina:Percepciones TotalGravado="100" TotalExento="0">)"
           R"(<nomina:Percepcion TipoPercepcion="001" Clave="P1" Concepto="Sueldo" ImporteGravado="100" ImporteExento="0"/>)"
           "</nomina:Percepciones>")},
      {"full",
       Payslip(
           kRoot +
               R"( RegistroPatronal="B5510768108" NumSeguridadSocial="" Departamento="Ventas" CLABE="012345678901234567" )"
               R"(Banco="002" FechaInicioRelLaboral="2010-01-01" Antiguedad="300" Puesto="Vendedor &amp; chofer" TipoContrato="Base" )"
               R"(TipoJornada="Diurna" SalarioBaseCotApor="300.00" RiesgoPuesto="1" SalarioDiarioIntegrado="1234.50")",
           R"(<nomina:Percepciones TotalGravado="100" TotalExento="10">)"
           R"(<nomina:Percepcion TipoPercepcion="001" Clave="P1" Concepto="Sueldo" ImporteGravado="100" ImporteExento="0"/>)"
           R"(<nomina:Percepcion TipoPercepcion="010" Clave="P2" Concepto="Premio" ImporteGravado="0" ImporteExento="10"/>)"
           R"(</nomina:Percepciones><nomina:Deducciones TotalGravado="5" TotalExento="0">)"
           R"(<nomina:Deduccion TipoDeduccion="002" Clave="D1" Concepto="ISR" ImporteGravado="5" ImporteExento="0"/>)"
           R"(</nomina:Deducciones><nomina:Incapacidades><nomina:Incapacidad DiasIncapacidad="2" TipoIncapacidad="1" Descuento="50"/>)"
           R"(</nomina:Incapacidades><nomina:HorasExtras><nomina:HorasExtra Dias="1" TipoHoras="Dobles" HorasExtra="2" ImportePagado="80"/>)"
           R"(<nomina:HorasExtra Dias="2" TipoHoras="Triples" HorasExtra="1" ImportePagado="90"/></nomina:HorasExtras>)")},
      // Required attributes absent: empty fields, as the stylesheet writes them.
      {"absent required", Payslip(R"(Version="1.1" NumEmpleado="7")", R"(<nomina:Deducciones/>)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = kvr::xml::LoadXMLDocumentFromString(c.xml);
    std::string before = doc->XML();
    std::string fragment = CadenaOriginalNomina11(*doc->DocumentElement());
    EXPECT_EQ(CleanCadenaOriginal(fragment),
              testing::ComplementString("nomina/nomina11.xslt", c.xml));
    EXPECT_EQ(doc->XML(), before);  // read from a private copy
  }
}

TEST(Nomina11, LeadingZerosStayAsWritten) {
  auto doc = kvr::xml::LoadXMLDocumentFromString(Payslip(kRoot, ""));
  EXPECT_EQ(CadenaOriginalNomina11(*doc->DocumentElement()),
            "|1.1|7|XEXX010101HNEXXXA4|02|2016-01-15|2016-01-01|2016-01-15|15|quincenal");
}

TEST(Nomina11, BindingReads) {
  auto nomina = LoadNomina11FromString(
      Payslip(kRoot + R"( SalarioDiarioIntegrado="1234.50")",
              R"(<nomina:Percepciones><nomina:Percepcion Clave="A"/><nomina:Percepcion Clave="B"/>)"
              R"(<nomina:Percepcion Clave="C"/></nomina:Percepciones>)"));
  EXPECT_EQ(nomina->TipoRegimen(), 2);
  EXPECT_EQ(nomina->SalarioDiarioIntegrado(), "1234.50");
  EXPECT_EQ(nomina->Departamento(), "");
  EXPECT_THROW(nomina->CLABE(), kvr::xml::EConvertError);
  EXPECT_THROW(nomina->Antiguedad(), kvr::xml::EConvertError);
  ASSERT_EQ(nomina->Percepciones()->Count(), 3);
  EXPECT_EQ(nomina->Percepciones()->Percepcion(0)->Clave(), "A");
  EXPECT_EQ(nomina->Deducciones()->Count(), 0);
  EXPECT_EQ(nomina->Deducciones()->TotalGravado(), "");

  EXPECT_EQ(LoadNomina11FromString("")->Version(), "");
  EXPECT_THROW(LoadNomina11FromString("<nomina:Nomina"), kvr::xml::EXMLParseError);
  EXPECT_THROW(LoadNomina11FromString("<Otro/>"), kvr::xml::EIntfCastError);
}

}  // namespace
}  // namespace kvr::cfdi

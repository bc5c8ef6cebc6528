// The complement bindings read through by printouts and builders: root
// matching, hosted lists, item counts and the typed reads that may fail.
#include <gtest/gtest.h>

#include "cfdi/complements/cfdi.Complementos.Aerolineas_DataBinding.h"
#include "cfdi/complements/cfdi.Complementos.ecc10_DataBinding.h"
#include "cfdi/complements/cfdi.Complementos.ecc11_DataBinding.h"
#include "cfdi/complements/cfdi.ComplementosRetencionPago.PlanesdeRetiro_DataBinding.h"
#include "cfdi/complements/cfdi.complementos.CCE10_DataBinding.h"
#include "cfdi/complements/cfdi.complementos.CCE11_DataBinding.h"
#include "cfdi/complements/cfdi.complementos.Intereses_DataBinding.h"
#include "cfdi/complements/cfdi.complementos.NotariosPublicos_DataBinding.h"
#include "cfdi/complements/cfdi.complementos.ecc12_DataBinding.h"

namespace kvr::cfdi {
namespace {

using kvr::xml::EConvertError;
using kvr::xml::EIntfCastError;
using kvr::xml::EListError;
using kvr::xml::LoadXMLDocumentFromString;

// Follows one foreign trade 1.1 document from root matching through nested lists to the reads that
// throw, then checks which roots are turned away.
TEST(ComplementBindings, ForeignTrade11) {
  using namespace CCE11_DataBinding;
  // The second Mercancia is written under prefix x, bound to the same namespace URI as cce11, so
  // the list has to match by namespace and not by prefix.
  auto root = GetComercioExterior11(LoadXMLDocumentFromString(
      R"(<cce11:ComercioExterior xmlns:cce11="http://www.sat.gob.mx/ComercioExterior11" Subdivision="0">)"
      R"(<cce11:Emisor Curp="C"/><cce11:Propietario NumRegIdTrib="1"/><cce11:Propietario NumRegIdTrib="2"/>)"
      R"(<cce11:Receptor/><cce11:Destinatario Nombre="D"><cce11:Domicilio Calle="A"/><cce11:Domicilio Calle="B"/></cce11:Destinatario>)"
      R"(<cce11:Mercancias><cce11:Mercancia NoIdentificacion="M1"/><x:Mercancia xmlns:x="http://www.sat.gob.mx/ComercioExterior11" NoIdentificacion="M2"/></cce11:Mercancias>)"
      R"(</cce11:ComercioExterior>)"));
  // Propietario repeats directly under the root with no wrapper element, so the list must pick its
  // two items out from among Emisor, Receptor and the other children.
  EXPECT_EQ(root->Propietario()->Count(), 2);
  EXPECT_EQ(root->Propietario()->Items(1)->NumRegIdTrib(), "2");
  // A fatal assertion, because the next lines index item 0 and would throw on an empty list.
  ASSERT_EQ(root->Destinatario()->Count(), 1);
  // Each Destinatario is itself a list, so this 2 counts its Domicilio children while the 1 above
  // counts the recipients.
  EXPECT_EQ(root->Destinatario()->Items(0)->Count(), 2);
  EXPECT_EQ(root->Destinatario()->Items(0)->Domicilio(1)->Calle(), "B");
  // Counting 2 proves that the item under prefix x was taken in as well.
  EXPECT_EQ(root->Mercancias()->Count(), 2);
  EXPECT_EQ(root->Mercancias()->Mercancia(1)->NoIdentificacion(), "M2");
  // A Mercancia is a list too; one without children counts 0 and does not fail.
  EXPECT_EQ(root->Mercancias()->Mercancia(0)->Count(), 0);
  // Valid indexes are 0 and 1, so an index equal to the count is already out of range.
  EXPECT_THROW(root->Mercancias()->Mercancia(2), EListError);
  EXPECT_EQ(root->Subdivision(), 0);
  // Version and CertificadoOrigen are both absent from the document: the text read gives an empty
  // string, while the integer read has no number to return and throws.
  EXPECT_EQ(root->Version(), "");
  EXPECT_THROW(root->CertificadoOrigen(), EConvertError);
  // The write goes over the parsed 0, and the next read must see the new value.
  root->SetSubdivision(1);
  EXPECT_EQ(root->Subdivision(), 1);
  // The local name fits in both documents, but one has no namespace and the other has that of 1.0,
  // so neither may bind as 1.1. The streamed text shows which document broke the expectation.
  for (const char* other :
       {R"(<ComercioExterior/>)",
        R"(<cce:ComercioExterior xmlns:cce="http://www.sat.gob.mx/ComercioExterior"/>)"})
    EXPECT_THROW(GetComercioExterior11(LoadXMLDocumentFromString(other)), EIntfCastError) << other;
}

// Version 1.0 is matched more loosely than 1.1: the root's name decides, and a root without a
// namespace is accepted.
TEST(ComplementBindings, ForeignTrade10AnyPrefix) {
  using namespace CCE10_DataBinding;
  auto root = GetComercioExterior10(LoadXMLDocumentFromString(
      R"(<cce:ComercioExterior xmlns:cce="http://www.sat.gob.mx/ComercioExterior" Version="1.0">)"
      R"(<cce:Destinatario Nombre="D"><cce:Domicilio Pais="USA"/></cce:Destinatario><cce:Mercancias>)"
      R"(<cce:Mercancia><cce:DescripcionesEspecificas Marca="M"/></cce:Mercancia></cce:Mercancias></cce:ComercioExterior>)"));
  // Domicilio takes no index here, unlike in 1.1, where a recipient holds a list of them.
  EXPECT_EQ(root->Destinatario()->Domicilio()->Pais(), "USA");
  EXPECT_EQ(root->Mercancias()->Mercancia(0)->DescripcionesEspecificas(0)->Marca(), "M");
  // The same bare element that the 1.1 binding refuses binds here, and its missing Version reads
  // as empty text.
  EXPECT_EQ(GetComercioExterior10(LoadXMLDocumentFromString("<ComercioExterior/>"))->Version(), "");
  EXPECT_THROW(GetComercioExterior10(LoadXMLDocumentFromString("<Otro/>")), EIntfCastError);
}

TEST(ComplementBindings, Notaries) {
  using namespace NotariosPublicos_DataBinding;
  auto root = GetNotariosPublicos(LoadXMLDocumentFromString(
      R"(<notariospublicos:NotariosPublicos xmlns:notariospublicos="http://www.sat.gob.mx/notariospublicos" Version="1.0">)"
      R"(<notariospublicos:DatosOperacion NumInstrumentoNotarial=""/><notariospublicos:DatosNotario NumNotaria="777"/>)"
      R"(<notariospublicos:DatosEnajenante CoproSocConyugalE="Si"><notariospublicos:DatosEnajenantesCopSC>)"
      R"(<notariospublicos:DatosEnajenanteCopSC RFC="A"/><notariospublicos:DatosEnajenanteCopSC RFC="B"/>)"
      R"(</notariospublicos:DatosEnajenantesCopSC></notariospublicos:DatosEnajenante></notariospublicos:NotariosPublicos>)"));
  // The attribute is present but empty, and a text read returns that without failing.
  EXPECT_EQ(root->DatosOperacion()->NumInstrumentoNotarial(), "");
  EXPECT_EQ(root->DatosNotario()->NumNotaria(), "777");
  // The co-owners sit two levels down, in a wrapper inside DatosEnajenante, so the count belongs
  // to the wrapper.
  EXPECT_EQ(root->DatosEnajenante()->DatosEnajenantesCopSC()->Count(), 2);
  EXPECT_EQ(root->DatosEnajenante()->DatosEnajenantesCopSC()->DatosEnajenanteCopSC(1)->RFC(), "B");
  // DescInmuebles is not in the document; reading it still gives a usable list with no items
  // instead of a null pointer.
  EXPECT_EQ(root->DescInmuebles()->Count(), 0);
}

TEST(ComplementBindings, FuelStatements) {
  auto v10 = ecc10_DataBinding::GetEstadoDeCuentaCombustible10(LoadXMLDocumentFromString(
      R"(<ecc:EstadoDeCuentaCombustible xmlns:ecc="http://www.sat.gob.mx/ecc" total="2"><ecc:Conceptos>)"
      R"(<ecc:ConceptoEstadoDeCuentaCombustible rfc="R"><ecc:Traslados><ecc:Traslado tasa="16"/></ecc:Traslados>)"
      R"(</ecc:ConceptoEstadoDeCuentaCombustible></ecc:Conceptos></ecc:EstadoDeCuentaCombustible>)"));
  // The total comes back as the text written in the document, not as a number.
  EXPECT_EQ(v10->total(), "2");
  EXPECT_EQ(
      v10->Conceptos()->ConceptoEstadoDeCuentaCombustible(0)->Traslados()->Traslado(0)->tasa(),
      "16");
  // The namespace is an arbitrary one, which shows that the 1.1 statement is not tied to a
  // particular URI.
  auto v11 = ecc11_DataBinding::GetEstadoDeCuentaCombustible11(LoadXMLDocumentFromString(
      R"(<ecc11:EstadoDeCuentaCombustible xmlns:ecc11="urn:x" Version="1.1"/>)"));
  EXPECT_EQ(v11->Conceptos()->Count(), 0);
  auto list = v11->Conceptos();
  // Add puts "2" in the empty list, then Insert at 0 puts "1" ahead of it, so the order becomes
  // "1", "2" although "2" was made first.
  list->Add()->SetIdentificador("2");
  list->Insert(0)->SetIdentificador("1");
  EXPECT_EQ(list->ConceptoEstadoDeCuentaCombustible(0)->Identificador(), "1");
  EXPECT_EQ(list->ConceptoEstadoDeCuentaCombustible(1)->Identificador(), "2");
  // A root with neither prefix nor namespace is enough for the 1.2 statement.
  auto v12 = ecc12_DataBinding::GetEstadoDeCuentaCombustible12(
      LoadXMLDocumentFromString(R"(<EstadoDeCuentaCombustible Version="1.2" TipoOperacion="T"/>)"));
  EXPECT_EQ(v12->TipoOperacion(), "T");
}

TEST(ComplementBindings, Airlines) {
  auto root = Aerolineas_DataBinding::GetAerolineas(LoadXMLDocumentFromString(
      R"(<aerolineas:Aerolineas xmlns:aerolineas="http://www.sat.gob.mx/aerolineas" Version="1.0" TUA="10">)"
      R"(<aerolineas:OtrosCargos TotalCargos="5"><aerolineas:Cargo CodigoCargo="XX" Importe="5"/></aerolineas:OtrosCargos></aerolineas:Aerolineas>)"));
  // Count is the number of Cargo elements, 1 here, and has nothing to do with the TotalCargos
  // attribute, which says 5.
  EXPECT_EQ(root->OtrosCargos()->Count(), 1);
  EXPECT_EQ(root->OtrosCargos()->Cargo(0)->CodigoCargo(), "XX");
}

TEST(ComplementBindings, RetentionComplements) {
  using namespace Intereses_DataBinding;
  auto interest = LoadInteresesFromString(
      R"(<intereses:Intereses xmlns:intereses="http://www.sat.gob.mx/esquemas/retencionpago/1/intereses" Version="1.0" MontIntReal="5.00"/>)");
  EXPECT_EQ(interest->MontIntReal(), "5.00");
  // The prefix is free as long as it is bound to the interest namespace; the missing Version then
  // reads as empty.
  EXPECT_EQ(
      LoadInteresesFromString(
          R"(<i:Intereses xmlns:i="http://www.sat.gob.mx/esquemas/retencionpago/1/intereses"/>)")
          ->Version(),
      "");
  // Without its namespace declared the element is not the interest complement.
  EXPECT_THROW(LoadInteresesFromString(R"(<Intereses Version="1.0"/>)"), EIntfCastError);

  using namespace PlanesdeRetiro_DataBinding;
  // The contributions lie directly under the root, so the root itself acts as the list and is
  // indexed below.
  auto plans = LoadPlanesderetiroFromString(
      R"(<planesderetiro11:Planesderetiro xmlns:planesderetiro11="http://www.sat.gob.mx/esquemas/retencionpago/1/planesderetiro11" Version="1.1">)"
      R"(<planesderetiro11:AportacionesODepositos MontAportODep="1"/><planesderetiro11:AportacionesODepositos MontAportODep="2"/>)"
      R"(<planesderetiro11:AportacionesODepositos MontAportODep="3"/></planesderetiro11:Planesderetiro>)");
  ASSERT_EQ(plans->Count(), 3);
  EXPECT_EQ(plans->AportacionesODepositos(2)->MontAportODep(), "3");
  // Retirement plans go the other way from interest: the right namespace under prefix p is
  // refused, while the document below, with the expected prefix and a foreign namespace, is
  // accepted.
  EXPECT_THROW(
      LoadPlanesderetiroFromString(
          R"(<p:Planesderetiro xmlns:p="http://www.sat.gob.mx/esquemas/retencionpago/1/planesderetiro11"/>)"),
      EIntfCastError);
  auto empty = LoadPlanesderetiroFromString(
      R"(<planesderetiro11:Planesderetiro xmlns:planesderetiro11="urn:p"/>)");
  EXPECT_EQ(empty->Count(), 0);
  // Asking an empty list for its first item throws; it does not create one.
  EXPECT_THROW(empty->AportacionesODepositos(0), EListError);
}

}  // namespace
}  // namespace kvr::cfdi

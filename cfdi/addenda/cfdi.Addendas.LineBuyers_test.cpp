// The buyers whose addenda carry one element per CFDI line: their builders
// against goldens written by hand from the buyers' element tables
// (testdata/), those goldens against the buyers' schemas
// (tests/fixtures/addenda/), the totals they compute and the values that
// end a build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cfdi/addenda/cfdi.Addendas.AmericanStandard.h"
#include "cfdi/addenda/cfdi.Addendas.COMFU.h"
#include "cfdi/addenda/cfdi.Addendas.Engine.h"
#include "cfdi/addenda/cfdi.Addendas.Lowes.h"
#include "cfdi/addenda/cfdi.Addendas.Mabe.h"
#include "cfdi/addenda/cfdi.Addendas.Nadro.h"
#include "cfdi/addenda/cfdi.Addendas.Nestle.h"
#include "cfdi/addenda/cfdi.Addendas.Pepsico.h"
#include "cfdi/addenda/cfdi.Addendas.SorianaRemision.h"
#include "cfdi/addenda/cfdi.Addendas.TestSupport.h"
#include "core/foundation/KVR.IniTexts.h"

namespace kvr::cfdi::addendas {
namespace {

using testing::FixturePath;
using testing::Golden;
using testing::SchemaRefusalAt;

constexpr const char* kLowesNamespace = "https://lowes.example.com/cfdi/addenda";

TAddendaSettings Settings() {
  TAddendaSettings s;
  s.LowesNamespace = kLowesNamespace;
  s.ComfuNamespace = "https://comfu.example.com/cfdi/addenda";
  s.ComfuSchemaDocument = "Interfactura.xsd";
  s.MabeNamespace = "https://mabe.example.com/cfd/addenda/v1";
  s.AmericanStandardNamespace = "https://americanstandard.example.com/esquemas";
  s.Today = [] { return TKVRDateTime{2026, 3, 5, 23, 59, 59}; };
  return s;
}

// A CFDI 3.3 (or 3.2) whose concepts carry the given attributes, as text.
std::string Cfdi(const std::vector<std::string>& concepts, const std::string& version = "3.3") {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cfdi:Comprobante "
                    "xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" "
                    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" " +
                    std::string(version == "3.3" ? "Version" : "version") + "=\"" + version +
                    "\" Serie=\"A\" Folio=\"123\" TipoDeComprobante=\"I\"><cfdi:Conceptos>";
  for (const auto& c : concepts) xml += "\n  <cfdi:Concepto " + c + "/>";
  return xml + "</cfdi:Conceptos></cfdi:Comprobante>";
}

// The series and folio as a CFDI 3.2 spells them.
std::string Spelled32(std::string xml) {
  const std::string upper = "Serie=\"A\" Folio=\"123\"";
  if (const auto at = xml.find(upper); at != std::string::npos)
    xml.replace(at, upper.size(), "serie=\"A\" folio=\"123\"");
  return xml;
}

// A CFDI of the given type with its totals and document-level taxes.
std::string TaxedCfdi(const std::string& tipo, const std::string& totals,
                      const std::vector<std::string>& concepts, const std::string& taxes) {
  std::string xml = "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" Version=\"3.3\" "
                    "Folio=\"123\" TipoDeComprobante=\"" + tipo + "\" " + totals + ">";
  if (!concepts.empty()) {
    xml += "<cfdi:Conceptos>";
    for (const auto& c : concepts) xml += "<cfdi:Concepto " + c + "/>";
    xml += "</cfdi:Conceptos>";
  }
  return xml + taxes + "</cfdi:Comprobante>";
}

std::string Fill(TAddendaBuilder builder, const std::string& text, const std::string& cfdi) {
  TKVRMemIni ini;
  MemIniLoadText(ini, text);
  auto doc = xml::LoadXMLDocumentFromString(cfdi);
  auto comprobante = cfdv33_DataBinding::GetComprobante33(doc);
  return builder(ini, comprobante->Addenda(), comprobante, Settings());
}

TEST(AddendaLineBuyers, WriteWhatTheirTablesSayAndTheirSchemasTake) {
  const std::string lowesText =
      "[Addenda_Lowes]\r\nProveedor_Id=00123\r\nOrden_Id= 4500 \r\nComprobante_Moneda=MXN\r\n"
      "Comprobante_Serie=A\r\nComprobante_Folio=77\r\n\r\n"
      "[Addenda_Lowes_Concepto1]\r\nId=ART-1\r\nUpc=750&1\r\nUom=PZA\r\nIva=0.16\r\nIeps=0\r\n\r\n"
      "[Addenda_Lowes_Concepto2]\r\nId=ART-2\r\nUpc=\r\nUom=KG\r\nIva=0\r\nIeps=0.08\r\n\r\n"
      "[Addenda_Lowes_Concepto3]\r\nId=SOBRA\r\n\r\n";
  const struct {
    const char* golden;
    TAddendaBuilder builder;
    std::string text, cfdi;
    const char* schema;
    const char* wrapper;  // the start tag it is validated inside; none: on its own
  } cases[] = {
      // 100.005 + 0.01 in ten-thousandths, quantities 1 + 2.5; a grid row
      // more than the CFDI has lines is left out.
      {"Lowes-Lineas", &FillAddendaLowes, lowesText,
       Cfdi({"Cantidad=\"1.000000\" ValorUnitario=\"100.005\" Importe=\"100.005\"",
             "Cantidad=\"2.5\" ValorUnitario=\"0.004\" Importe=\"0.01\""}),
       "lowes.xsd", nullptr},
      // "Llenar Datos" never pressed: every line from the CFDI alone, 2 + 3
      // articles written without a point.
      {"Lowes-SinLineas", &FillAddendaLowes,
       "[Addenda_Lowes]\r\nProveedor_Id=+5\r\nOrden_Id=-7\r\nComprobante_Moneda=\r\n\r\n",
       Cfdi({"Cantidad=\"2\" ValorUnitario=\"5.25\" Importe=\"10.50\"",
             "Cantidad=\"3\" ValorUnitario=\"1.666667\" Importe=\"5\""}),
       "lowes.xsd", nullptr},
      // Three lines, one reception each; a null UUID wrote an empty folio.
      {"Pepsico", &FillAddendaPepsico,
       "[Addenda_Pepsico]\r\nIdPedido= PED-77 \r\nDocumento_FolioUUID=\r\n"
       "Proveedor_IdProveedor=P&1\r\nIdRecepcion=R-5\r\n\r\n",
       Cfdi({"Cantidad=\"1.000000\" Unidad=\"PZA\" Descripcion=\"Refresco &quot;cola&quot; "
             "&lt;600 ml&gt;\" ValorUnitario=\"12.50\" Importe=\"12.50\"",
             "Cantidad=\"2\" Descripcion=\"Botana\" ValorUnitario=\"5\" Importe=\"10\"",
             "Cantidad=\"3.5\" Unidad=\"LT\" Descripcion=\"Agua\" ValorUnitario=\"2\" "
             "Importe=\"7\""}),
       "pepsico.xsd", nullptr},
      // Three lines in other letters, none edited but the first.
      {"Nadro-Tres", &FillAddendaNadro,
       "[Addenda_Nadro_Concepto1]\r\nOrden=OC-1\r\nPlazo=30\r\nEntregaEntrante=E&1\r\n"
       "TotalOC=1500.00\r\nCodEAN=7501000000001\r\n\r\n"
       "[ADDENDA_NADRO_CONCEPTO2]\r\nOrden=\r\nPlazo=\r\nEntregaEntrante=\r\nTotalOC=0.00\r\n"
       "CodEAN=\r\n\r\n"
       "[Addenda_Nadro_Concepto3]\r\nOrden=OC-<3>\r\nTotalOC=12.35\r\n\r\n",
       Cfdi({}), "nadro-wrapper.xsd", "<wrapper>"},
      // Three lines, one cost centre; the section spelled as the engine's
      // table spells it, the total's blanks gone.
      {"COMFU", &FillAddendaCOMFU,
       "[Addenda_Comfu]\r\nTotal= 1160.00 \r\nFolioOrdenCompra=OC-9\r\nCentrodeCostos =CC&1\r\n\r\n",
       Cfdi({"Cantidad=\"1.000000\" Descripcion=\"Silla &lt;ejecutiva&gt;\"",
             "Cantidad=\"2\" Descripcion=\"Mesa &quot;redonda&quot;\"",
             "Cantidad=\"3.5\" Descripcion=\"Cable &amp; más\""}),
       "comfu-wrapper.xsd", "<if:wrapper xmlns:if=\"https://comfu.example.com/cfdi/addenda\">"},
      // Prices in four decimals ("12.500000" is 12.5), a quantity of six
      // zero decimals the whole number, a line without unit.
      {"Nestle", &FillAddendaNestle,
       "[Addenda_Nestle]\r\nEncabezado_PoNumber=PO-1\r\nEncabezado_FacturaOriginalNC=\r\n"
       "Encabezado_NumeroOB10Cliente=OB&10\r\nEncabezado_FechaEntrega=05/03/2026\r\n"
       "Encabezado_GR=GR1\r\nEnvio_Calle=Reforma \"Norte\"\r\nEnvio_NoExterior=12\r\n"
       "Envio_Colonia=Centro\r\nEnvio_Localidad=\r\nEnvio_Municipio=Cuauhtémoc\r\n"
       "Envio_Estado=CDMX\r\nEnvio_Pais=México\r\nEnvio_CodigoPostal=06000\r\n\r\n"
       "[Addenda_Nestle_Concepto1]\r\nPoLineNumber=10\r\nCodigo=C-1\r\n\r\n"
       "[Addenda_Nestle_Concepto2]\r\nPoLineNumber=20\r\nCodigo=\r\n\r\n",
       Cfdi({"Cantidad=\"3\" Descripcion=\"Café &lt;soluble&gt;\" Unidad=\"Caja\" "
             "ValorUnitario=\"12.500000\" Importe=\"37.500000\"",
             "Cantidad=\"1.000000\" Descripcion=\"Leche\" ValorUnitario=\"10.123456\" "
             "Importe=\"10.12\""}),
       "nestle-wrapper.xsd", "<wrapper>"},
      // Semana instead of the folio, the words in pesos for USD, the first
      // two transfers of three, the two retentions' rates, a description
      // cut to 50 characters, "No aplica" (only so) as "N/A".
      {"Mabe-Factura", &FillAddendaMabe,
       "[Addenda_Mabe]\r\nSemana=25\r\nOrdenCompra=OC&1\r\nReferencia1=R1\r\nReferencia2=\r\n"
       "Moneda_TipoMoneda=USD\r\nMoneda_TipoCambio=17.50\r\nProveedor_Codigo=P-9\r\n"
       "Entrega_PlantaEntrega=Planta 1\r\nEntrega_Calle=Av. <Uno>\r\nEntrega_NoExterior=10\r\n"
       "Entrega_NoInterior=\r\nEntrega_CodigoPostal=64000\r\n\r\n",
       TaxedCfdi("I", "SubTotal=\"1100.00\" Descuento=\"10.00\" Total=\"1234.56\"",
                 {"NoIdentificacion=\"A-1\" Cantidad=\"1.000000\" Unidad=\"No aplica\" "
                  "Descripcion=\"Estufa de seis quemadores con horno, comal y parrilla de ace\" ValorUnitario=\"1000.00\" Importe=\"1000.00\"",
                  "NoIdentificacion=\"A-2\" Cantidad=\"2\" Unidad=\"no aplica\" "
                  "Descripcion=\"Filtro\" ValorUnitario=\"50\" Importe=\"100\"",
                  "Cantidad=\"1\" Descripcion=\"Flete\" ValorUnitario=\"0\" Importe=\"0\""},
                 "<cfdi:Impuestos><cfdi:Retenciones><cfdi:Retencion Impuesto=\"001\" "
                 "Importe=\"10.00\"/><cfdi:Retencion Impuesto=\"002\" Importe=\"6.00\"/>"
                 "</cfdi:Retenciones><cfdi:Traslados><cfdi:Traslado Impuesto=\"002\" "
                 "TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"160.00\"/>"
                 "<cfdi:Traslado Impuesto=\"003\" TipoFactor=\"Tasa\" TasaOCuota=\"0.080000\" "
                 "Importe=\"8.00\"/><cfdi:Traslado Impuesto=\"002\" TipoFactor=\"Tasa\" "
                 "TasaOCuota=\"0.000000\" Importe=\"0.00\"/></cfdi:Traslados></cfdi:Impuestos>"),
       "mabe.xsd", nullptr},
      // A credit note: the CFDI's folio, no supplier, a street without its
      // plant, no discount, no lines; a total that is no number in words as
      // zero.
      {"Mabe-NotaCredito", &FillAddendaMabe,
       "[Addenda_Mabe]\r\nSemana=\r\nOrdenCompra=9\r\nMoneda_TipoMoneda=MXN\r\n"
       "Proveedor_Codigo=\r\nEntrega_PlantaEntrega=\r\nEntrega_Calle=Calle 5\r\n\r\n",
       TaxedCfdi("E", "SubTotal=\"0\" Total=\"abc\"", {}, ""), "mabe.xsd", nullptr},
      // Codes "A", empty and "C": the empty one ends the lines; "-1" as the
      // unsigned number of the same bits; a row never dated.
      {"AmericanStandard-Lineas", &FillAddendaAmericanStandard,
       "[Addenda_AmericanStandard]\r\nTipoProveedor=NACIONAL\r\nCategoriaVenta=BIENES/MATERIALES\r\n"
       "NumeroProveedor=-1\r\nMaterialServicio=1\r\nOrdenCompra=4500&1\r\nIdUnidadNegocio=64\r\n"
       "UnidadNegocio=Acrilicos\r\nIdPlanta=79\r\nPlanta=Aguascalientes Ceramica\r\n"
       "EmailAutoriza=a@b.mx\r\nGastosAduanales=Materia Prima\r\nCategoriaDocumento=MP\r\n"
       "DocumentoSoporte=0\r\nRFCEmisor=0\r\nClavePedimento=IMP\r\nPeso=12.5\r\n"
       "UnidadMedida=M/S\r\nNumeroFacturaImportacion=0\r\nIdentificacionActivoFijo=0\r\n"
       "PedimentoExportacion=0\r\n\r\n"
       "[Addenda_AmericanStandard_Concepto1]\r\nCodigoMaterial= A \r\nFechaEmbarque=30/12/1899\r\n\r\n"
       "[Addenda_AmericanStandard_Concepto2]\r\nCodigoMaterial=\r\nFechaEmbarque=01/02/2026\r\n\r\n"
       "[Addenda_AmericanStandard_Concepto3]\r\nCodigoMaterial=C\r\nFechaEmbarque=02/02/2026\r\n\r\n",
       Cfdi({}), "americanstandard.xsd", nullptr},
      // "abc" as no supplier number (0), no delivery type (0), no lines.
      {"AmericanStandard-SinLineas", &FillAddendaAmericanStandard,
       "[Addenda_AmericanStandard]\r\nTipoProveedor=EXTRANJERO\r\nNumeroProveedor=abc\r\n"
       "IdUnidadNegocio=60\r\nUnidadNegocio=Oficinas Generales\r\nIdPlanta=56\r\nPlanta=Monterrey\r\n",
       Cfdi({}), "americanstandard.xsd", nullptr},
      // Series and folio, two IVA transfers (the last wins, an IEPS one
      // between never does), no discount, three concepts.
      {"SorianaRemision-A123", &FillAddendaSorianaRemision,
       "[Addenda_SorianaRemision]\r\nDSCargaRemisionProv_Remision_Proveedor=P-1\r\n"
       "DSCargaRemisionProv_Remision_Tienda=T-9\r\nDSCargaRemisionProv_Remision_TipoBulto=1\r\n"
       "DSCargaRemisionProv_Remision_EntregaMercancia=T-10\r\n"
       "DSCargaRemisionProv_Remision_CantidadBultos=3\r\n"
       "DSCargaRemisionProv_Remision_FechaEntregaMercancia=2026-03-06T00:00:00\r\n"
       "DSCargaRemisionProv_Remision_Cita=C&1\r\nDSCargaRemisionProv_Remision_FolioNotaEntrada=NE-5\r\n"
       "DSCargaRemisionProv_Pedido_FolioPedido=PED-1\r\n"
       "DSCargaRemisionProv_Pedido_PedidoEmitidoProveedor=PP-2\r\n\r\n",
       "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" Version=\"3.3\" Serie=\"A\" "
       "Folio=\"123\" SubTotal=\"300.00\" Total=\"348.00\" TipoDeComprobante=\"I\"><cfdi:Conceptos>"
       "<cfdi:Concepto NoIdentificacion=\"C-1\" Cantidad=\"1.000000\" ValorUnitario=\"100.00\"/>"
       "<cfdi:Concepto NoIdentificacion=\"C-2\" Cantidad=\"2\" ValorUnitario=\"50.00\"/>"
       "<cfdi:Concepto Cantidad=\"1\" ValorUnitario=\"100.00\"/></cfdi:Conceptos><cfdi:Impuestos>"
       "<cfdi:Traslados><cfdi:Traslado Impuesto=\"002\" TasaOCuota=\"0.160000\" Importe=\"48.00\"/>"
       "<cfdi:Traslado Impuesto=\"003\" TasaOCuota=\"0.080000\" Importe=\"8.00\"/>"
       "<cfdi:Traslado Impuesto=\"IVA\" TasaOCuota=\"0.000000\" Importe=\"0.00\"/></cfdi:Traslados>"
       "</cfdi:Impuestos></cfdi:Comprobante>",
       "soriana.xsd", nullptr},
      // No series: the folio alone; a discount copied; no transfers: "0";
      // what is empty is left out.
      {"SorianaRemision-SinSerie", &FillAddendaSorianaRemision,
       "[Addenda_SorianaRemision]\r\nDSCargaRemisionProv_Remision_Proveedor=P-1\r\n"
       "DSCargaRemisionProv_Remision_TipoBulto=0\r\n",
       TaxedCfdi("I", "SubTotal=\"10\" Descuento=\"5.00\" Total=\"5\"",
                 {"NoIdentificacion=\"X\" Cantidad=\"1\" ValorUnitario=\"10\""}, ""),
       "soriana.xsd", nullptr},
      // A CFDI 3.2 spells what the builder reads otherwise: only the count
      // of its concepts and the fixed values remain.
      {"SorianaRemision-CFDI32", &FillAddendaSorianaRemision,
       "[Addenda_SorianaRemision]\r\nDSCargaRemisionProv_Remision_Proveedor=P-1\r\n"
       "DSCargaRemisionProv_Remision_TipoBulto=2\r\n",
       Spelled32(Cfdi({"noIdentificacion=\"X\" cantidad=\"1\" valorUnitario=\"10\"",
                       "noIdentificacion=\"Y\" cantidad=\"2\" valorUnitario=\"5\""},
                      "3.2")),
       "soriana.xsd", nullptr},
      // A second section without its total ends the lines.
      {"Nadro-Corta", &FillAddendaNadro,
       "[Addenda_Nadro_Concepto1]\r\nOrden=OC-1\r\nTotalOC=10.00\r\n\r\n"
       "[Addenda_Nadro_Concepto2]\r\nOrden=OC-2\r\n\r\n"
       "[Addenda_Nadro_Concepto3]\r\nOrden=OC-3\r\nTotalOC=5.00\r\n\r\n",
       Cfdi({}), "nadro-wrapper.xsd", "<wrapper>"},
  };
  for (const auto& c : cases) {
    const std::string golden = Golden(c.golden);
    ASSERT_FALSE(golden.empty()) << "no golden " << c.golden;
    const std::string xml = Fill(c.builder, c.text, c.cfdi);
    EXPECT_EQ(xml, golden) << c.golden;
    const std::string wrapper = c.wrapper ? c.wrapper : "";
    const std::string end = wrapper.empty() ? "" : "</" + wrapper.substr(1, wrapper.find_first_of(" >") - 1) + ">";
    EXPECT_EQ(SchemaRefusalAt(wrapper + xml + end,
                              FixturePath(c.schema)),
              "")
        << c.golden;
  }
  // The schemas do refuse: an id that is no whole number, an element missing.
  EXPECT_NE(SchemaRefusalAt("<Lowes xmlns=\"https://lowes.example.com/cfdi/addenda\"><Proveedor "
                            "id=\"x\"/></Lowes>",
                            FixturePath("lowes.xsd")),
            "");
  EXPECT_NE(SchemaRefusalAt("<RequestCFD><Proveedor/></RequestCFD>", FixturePath("pepsico.xsd")),
            "");
}

TEST(AddendaLineBuyers, LowesSumsItsLinesInTenThousandths) {
  const struct {
    std::vector<std::string> lines;  // Cantidad, Importe
    const char *articulos, *subtotal;
  } cases[] = {
      {{"1", "100.005", "2.5", "0.01"}, "3.5", "100.015"},
      {{"2", "0.1", "3", "0.2"}, "5", "0.3"},
      // Past the fourth decimal each amount rounds halves to even.
      {{"1", "0.00005", "1", "0.00015"}, "2", "0.0002"},
      // What is no number counts as 0 and is still copied.
      {{"x", "abc", "1", "7"}, "1", "7"},
      {{}, "0", "0"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> concepts;
    for (std::size_t k = 0; k + 1 < c.lines.size(); k += 2)
      concepts.push_back("Cantidad=\"" + c.lines[k] + "\" Importe=\"" + c.lines[k + 1] + "\"");
    const std::string xml =
        Fill(&FillAddendaLowes, "[Addenda_Lowes]\r\nProveedor_Id=1\r\nOrden_Id=2\r\n", Cfdi(concepts));
    EXPECT_NE(xml.find("articulos=\"" + std::string(c.articulos) + "\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("subtotal=\"" + std::string(c.subtotal) + "\""), std::string::npos) << xml;
  }
}

TEST(AddendaLineBuyers, LowesIdsThatAreNoWholeNumberEndTheBuildNamingTheField) {
  const struct {
    const char *proveedor, *orden, *message;
  } cases[] = {
      {"1", "", "Error: la addenda Lowes necesita un número entero en Id Orden: \"\""},
      {"1", "45A", "Error: la addenda Lowes necesita un número entero en Id Orden: \"45A\""},
      {"2147483648", "1",
       "Error: la addenda Lowes necesita un número entero en Id Proveedor: \"2147483648\""},
      {"1.0", "1", "Error: la addenda Lowes necesita un número entero en Id Proveedor: \"1.0\""},
      {"++1", "1", "Error: la addenda Lowes necesita un número entero en Id Proveedor: \"++1\""},
  };
  const std::string cfdi = Cfdi({"Cantidad=\"1\" Importe=\"1\""});
  for (const auto& c : cases) {
    const std::string text = "[Addenda_Lowes]\r\nProveedor_Id=" + std::string(c.proveedor) +
                             "\r\nOrden_Id=" + c.orden + "\r\n";
    try {
      BuildCfdiAddendas(cfdi, text, Settings());
      ADD_FAILURE() << c.message;
    } catch (const EAddendaError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Without the supplier's id there is no Lowes addenda at all.
  EXPECT_EQ(BuildCfdiAddendas(cfdi, "[Addenda_Lowes]\r\nProveedor_Id=\r\nOrden_Id=x\r\n", Settings()),
            cfdi);
  EXPECT_THROW(BuildCfdiAddendas(cfdi, "[Addenda_Lowes]\r\nProveedor_Id=1\r\nOrden_Id=1\r\n"),
               EAddendaError);  // no namespace configured
}

// The lines end with their own end tag; nothing else of the text is
// rewritten, so a header without lines stays well-formed, and in the CFDI
// the prefix is the one cfdi:Addenda declares.
TEST(AddendaLineBuyers, ComfuClosesItsLinesOnlyAndTakesItsPrefixFromTheAddenda) {
  EXPECT_EQ(Fill(&FillAddendaCOMFU, "[Addenda_COMFU]\r\nFolioOrdenCompra=1\r\n", Cfdi({})),
            "<if:FacturaInterfactura TipoDocumento=\"Factura\"><if:Encabezado Total=\"\" "
            "FolioOrdenCompra=\"1\"/></if:FacturaInterfactura>");
  const std::string built =
      BuildCfdiAddendas(Cfdi({"Cantidad=\"1\" Descripcion=\"a/>b\""}),
                        "[Addenda_COMFU]\r\nFolioOrdenCompra=1\r\nCentrodeCostos =C\r\n", Settings());
  EXPECT_NE(built.find("<cfdi:Addenda xsi:schemaLocation=\"https://comfu.example.com/cfdi/addenda "
                       "https://comfu.example.com/cfdi/addenda/Interfactura.xsd\" "
                       "xmlns:if=\"https://comfu.example.com/cfdi/addenda\"><if:FacturaInterfactura"),
            std::string::npos)
      << built;
  EXPECT_NE(built.find("<if:Cuerpo Cantidad=\"1\" Concepto=\"a/&gt;b\" CentrodeCostos =\"C\" "
                       "Renglon=\"1\"></if:Cuerpo></if:Encabezado>"),
            std::string::npos)
      << built;
  // An empty folio: no COMFU addenda, the CFDI as it was.
  const std::string cfdi = Cfdi({"Cantidad=\"1\""});
  EXPECT_EQ(BuildCfdiAddendas(cfdi, "[Addenda_COMFU]\r\nFolioOrdenCompra=  \r\nTotal=5\r\n", Settings()),
            cfdi);
}

// A line whose quantity is no whole number, or whose price or amount is no
// number (a CFDI 3.2's lower-case names read as empty), stops the build
// naming the concept; nothing reaches the CFDI.
TEST(AddendaLineBuyers, NestleLinesThatDoNotConvertEndTheBuildNamingTheConcept) {
  const struct {
    std::string concept2, version, message;
  } cases[] = {
      {"Cantidad=\"2.5\" ValorUnitario=\"1\" Importe=\"2.5\"", "3.3",
       "Error: la addenda Nestle no puede leer la cantidad (un número entero) del concepto 2: \"2.5\""},
      {"Cantidad=\"2.000001\" ValorUnitario=\"1\" Importe=\"2\"", "3.3",
       "Error: la addenda Nestle no puede leer la cantidad (un número entero) del concepto 2: "
       "\"2.000001\""},
      {"Cantidad=\"1\" ValorUnitario=\"abc\" Importe=\"1\"", "3.3",
       "Error: la addenda Nestle no puede leer el precio unitario del concepto 2: \"abc\""},
      {"Cantidad=\"1\" ValorUnitario=\"1\"", "3.3",
       "Error: la addenda Nestle no puede leer el importe del concepto 2: \"\""},
      {"cantidad=\"1\" valorUnitario=\"1\" importe=\"1\"", "3.2",
       "Error: la addenda Nestle no puede leer el precio unitario del concepto 2: \"\""},
  };
  for (const auto& c : cases) {
    // The first line converts: the second one names itself.
    const std::string cfdi =
        Cfdi({"Cantidad=\"1.000000\" ValorUnitario=\"1\" Importe=\"1\"", c.concept2}, c.version);
    try {
      BuildCfdiAddendas(cfdi, "[Addenda_Nestle]\r\nEncabezado_PoNumber=PO\r\n", Settings());
      ADD_FAILURE() << c.message;
    } catch (const EAddendaError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Without the business unit's or the plant's number the build stops naming
// it; ids are written in 8 bits, so a 256th line has id 0.
TEST(AddendaLineBuyers, AmericanStandardNeedsItsUnitAndPlant) {
  const std::string head = "[Addenda_AmericanStandard]\r\nTipoProveedor=NACIONAL\r\n";
  const struct {
    std::string text, message;
  } cases[] = {
      {head + "IdPlanta=72\r\n",
       "Error: la addenda American Standard necesita el número de la Unidad de Negocio: \"\""},
      {head + "IdUnidadNegocio=61\r\nIdPlanta=x\r\n",
       "Error: la addenda American Standard necesita el número de la Planta: \"x\""},
  };
  for (const auto& c : cases) {
    try {
      BuildCfdiAddendas(Cfdi({}), c.text, Settings());
      ADD_FAILURE() << c.message;
    } catch (const EAddendaError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  std::string text = head + "IdUnidadNegocio=317\r\nIdPlanta=72\r\n";
  for (int n = 1; n <= 256; ++n)
    text += "[Addenda_AmericanStandard_Concepto" + std::to_string(n) + "]\r\nCodigoMaterial=M\r\n";
  const std::string xml = Fill(&FillAddendaAmericanStandard, text, Cfdi({}));
  EXPECT_NE(xml.find("<unidadNegocio id=\"61\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<linea id=\"255\"><codigoMaterial>M</codigoMaterial><fechaEmbarque/></linea>"
                     "<linea id=\"0\">"),
            std::string::npos);
  // An older text's section names are renamed before the build.
  EXPECT_NE(BuildCfdiAddendas(Cfdi({}), "[AmericanStandard]\r\nTipoProveedor=NACIONAL\r\n"
                                        "IdUnidadNegocio=60\r\nIdPlanta=56\r\n"
                                        "[AmericanStandard_Concepto1]\r\nCodigoMaterial=Z\r\n",
                              Settings())
                .find("<detalle><linea id=\"1\"><codigoMaterial>Z</codigoMaterial>"),
            std::string::npos);
}

TEST(AddendaLineBuyers, MabeCallsOnlyTypeIAnInvoice) {
  for (const auto& [tipo, documento] : std::vector<std::pair<std::string, std::string>>{
           {"I", "FACTURA"}, {"E", "NOTA CREDITO"}, {"P", "NOTA CREDITO"}, {"i", "NOTA CREDITO"},
           {"", "NOTA CREDITO"}}) {
    const std::string xml = Fill(&FillAddendaMabe, "[Addenda_Mabe]\r\nOrdenCompra=1\r\n",
                                 TaxedCfdi(tipo, "Total=\"1\"", {}, ""));
    EXPECT_NE(xml.find("tipoDocumento=\"" + documento + "\""), std::string::npos) << tipo << xml;
  }
}

TEST(AddendaLineBuyers, PepsicoReadsTheConceptsByTheirVersion3Names) {
  // A CFDI 3.2 spells them in lower case: the lines are there, empty.
  const std::string xml =
      Fill(&FillAddendaPepsico, "[Addenda_Pepsico]\r\nIdPedido=1\r\n",
           Cfdi({"cantidad=\"1\" unidad=\"PZA\" descripcion=\"d\" valorUnitario=\"1\" importe=\"1\""},
                "3.2"));
  EXPECT_NE(xml.find("<Recepcion idRecepcion=\"\"><Concepto cantidad=\"\" descripcion=\"\" "
                     "unidad=\"\" valorUnitario=\"\" importe=\"\"/></Recepcion>"),
            std::string::npos)
      << xml;
  // No lines: the document and the supplier only.
  EXPECT_EQ(Fill(&FillAddendaPepsico, "[Addenda_Pepsico]\r\nIdPedido=1\r\n", Cfdi({})),
            "<RequestCFD tipo=\"AddendaPCO\" version=\"2.0\" idPedido=\"1\"><Documento "
            "folioUUID=\"\" tipoDoc=\"1\"/><Proveedor idProveedor=\"\"/></RequestCFD>");
}

}  // namespace
}  // namespace kvr::cfdi::addendas

/*
 * Builds the Mabe addenda as XML text. FillAddendaMabe, reached through the row that
 * AddendaBuyerMabe returns, takes the order, currency and delivery data from one ini section and
 * the lines, taxes and totals from the CFDI, mostly copying their text unchanged. Supplier,
 * delivery and discount blocks are filled only when their key value is present.
 */
#include "cfdi/addenda/cfdi.Addendas.Mabe.h"

#include <algorithm>
#include <cstdio>

#include "cfdi/addenda/cfdi.Addendas.Mabe_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"
#include "cfdi/print/numwords/NumWords.h"
#include "core/foundation/KVR.Money.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_Mabe";
constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

// Pads with zeros: year 2024, month 3, day 7 gives "2024-03-07", ten characters plus the
// terminator in a buffer of 16.
std::string IsoDate(const TKVRDateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
  return buf;
}
}  // namespace

std::string FillAddendaMabe(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                            const IXMLComprobante& Comprobante, const TAddendaSettings& Settings) {
  const std::string& ns = RequiredNamespace(Settings.MabeNamespace, "Mabe");
  auto value = [&](std::string_view key) { return AddendaValue(Ini, kSection, key); };
  auto factura = Mabe_DataBinding::NewMabeFactura();
  factura->DeclareNamespace("mabe", ns);
  factura->DeclareNamespace("xsi", kSchemaInstance);
  // schemaLocation holds a pair, the namespace and then the schema's place, separated by a space;
  // here the second is the namespace with "/mabev1.xsd" appended.
  factura->SetAttribute("xsi:schemaLocation", ns + " " + ns + "/mabev1.xsd");
  factura->SetVersion("1.0");
  // Only type "I" gives FACTURA; every other value gives NOTA CREDITO.
  factura->SetTipoDocumento(Comprobante->TipoDeComprobante() == "I" ? "FACTURA" : "NOTA CREDITO");
  const std::string week = value("Semana");
  // A week given in the ini takes the place of the CFDI's folio.
  factura->SetFolio(week.empty() ? Comprobante->Folio() : week);
  // The date is the settings' current day, not the date of the CFDI.
  factura->SetFecha(IsoDate(Settings.Today()));
  factura->SetOrdenCompra(value("OrdenCompra"));
  factura->SetReferencia1(value("Referencia1"));
  factura->SetReferencia2(value("Referencia2"));

  auto moneda = factura->Moneda();
  moneda->SetTipoMoneda(value("Moneda_TipoMoneda"));
  moneda->SetTipoCambio(value("Moneda_TipoCambio"));
  TKVRMoney4 total;
  // A total that can't be parsed is reset to the default value before being put into words; the
  // Total node below still gets the CFDI's own text.
  if (!TKVRMoney4::TryParse(Comprobante->Total(), total)) total = TKVRMoney4();
  moneda->SetImporteConLetra(AmountToWords(total.Raw(), "MXN"));

  if (const std::string supplier = value("Proveedor_Codigo"); !supplier.empty())
    factura->Proveedor()->SetCodigo(supplier);
  // The plant decides the whole block: without it the address keys are not even read.
  if (const std::string plant = value("Entrega_PlantaEntrega"); !plant.empty()) {
    auto entrega = factura->Entrega();
    entrega->SetPlantaEntrega(plant);
    entrega->SetCalle(value("Entrega_Calle"));
    entrega->SetNoExterior(value("Entrega_NoExterior"));
    entrega->SetNoInterior(value("Entrega_NoInterior"));
    entrega->SetCodigoPostal(value("Entrega_CodigoPostal"));
  }

  auto conceptos = Comprobante->Conceptos();
  for (int i = 0, n = conceptos->Count(); i < n; ++i) {
    auto concepto = conceptos->Concepto(i);
    auto detalle = factura->Detalles()->Add();
    detalle->SetNoLineaArticulo(std::to_string(i + 1));
    detalle->SetCodigoArticulo(concepto->NoIdentificacion());
    // Descriptions are cut to 50 characters, while the other texts of the line go in whole.
    detalle->SetDescripcion(AddendaFirstCharacters(concepto->Descripcion(), 50));
    const std::string unit = concepto->Unidad();
    detalle->SetUnidad(unit == "No aplica" ? "N/A" : unit);
    detalle->SetCantidad(concepto->Cantidad());
    detalle->SetPrecioSinIva(concepto->ValorUnitario());
    detalle->SetImporteSinIva(concepto->Importe());
  }

  // The test is on the text, not the amount, so a discount of "0.00" still writes the block.
  if (const std::string discount = Comprobante->Descuento(); !discount.empty()) {
    auto descuentos = factura->Descuentos();
    descuentos->SetTipo("DESCUENTO");
    descuentos->SetDescripcion("No aplica");
    descuentos->SetImporte(discount);
  }
  factura->Subtotal()->SetImporte(Comprobante->SubTotal());

  auto impuestos = Comprobante->Impuestos();
  auto traslados = impuestos->Traslados();
  // At most two transferred taxes are copied, the first two in CFDI order; with one or none the
  // loop follows the count.
  for (int i = 0, n = std::min(traslados->Count(), 2); i < n; ++i) {
    auto t = traslados->Traslado(i);
    auto traslado = factura->Traslados()->Add();
    traslado->SetTipo(t->Impuesto());
    traslado->SetTasa(t->TasaOCuota());
    traslado->SetImporte(t->Importe());
  }
  auto retenciones = impuestos->Retenciones();
  for (int i = 0, n = std::min(retenciones->Count(), 2); i < n; ++i) {
    auto r = retenciones->Retencion(i);
    auto retencion = factura->Retenciones()->Add();
    retencion->SetTipo(r->Impuesto());
    // The rate of a withheld tax is a fixed text chosen by position, "0" for the first and "0.00"
    // for the second; it is not read from the CFDI.
    retencion->SetTasa(i == 0 ? "0" : "0.00");
    retencion->SetImporte(r->Importe());
  }
  factura->Total()->SetImporte(Comprobante->Total());
  return factura->XML();
}

const TAddendaBuyer& AddendaBuyerMabe() {
  static const TAddendaBuyer row{12, "Mabe", kSection, {"OrdenCompra"}, &FillAddendaMabe, true,
                                 nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas

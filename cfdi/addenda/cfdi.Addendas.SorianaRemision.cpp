/*
 * Turns the Soriana section of the INI text and the CFDI into the delivery note XML.
 * FillAddendaSorianaRemision reads keys and comprobante fields, writes them through the
 * SorianaRemision_DataBinding records, then serializes the tree and edits the result as text to
 * drop the carrier and declare the namespace. Supplier, note number, store and order are read once
 * and repeated in the records that carry them, so these agree. AddendaBuyerSorianaRemision offers
 * the filler as a table row.
 */
#include "cfdi/addenda/cfdi.Addendas.SorianaRemision.h"

#include <cstdio>

#include "cfdi/addenda/cfdi.Addendas.Colgate.h"
#include "cfdi/addenda/cfdi.Addendas.SorianaRemision_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_SorianaRemision";
constexpr const char* kId = "Remision1";

// Resumes the search after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
}
}  // namespace

// Year 2024, month 3, day 5 gives 2024-03-05T00:00:00; the time is fixed text, whatever Date
// holds.
std::string SorianaDateText(const TKVRDateTime& Date) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT00:00:00", Date.Year, Date.Month, Date.Day);
  return buf;
}

std::string FillAddendaSorianaRemision(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                                       const IXMLComprobante& Comprobante,
                                       const TAddendaSettings& Settings) {
  // Joins the name to the prefix, so Remision_Cita is read as DSCargaRemisionProv_Remision_Cita. A
  // missing key gives empty text, and the setter then leaves the element out.
  auto key = [&](std::string_view name) {
    return AddendaValue(Ini, kSection, std::string("DSCargaRemisionProv_") + std::string(name));
  };
  auto root = SorianaRemision_DataBinding::NewSorianaRemisionAddenda();
  auto doc = root->DSCargaRemisionProv();

  // The last IVA transfer of the document's taxes.
  std::string iva = "0", rate = "0";
  auto traslados = Comprobante->Impuestos()->Traslados();
  for (int i = 0, n = traslados->Count(); i < n; ++i) {
    auto t = traslados->Traslado(i);
    // Both the SAT code and the plain name count as IVA; iva and rate keep "0" when no transfer
    // matches.
    if (t->Impuesto() == "002" || t->Impuesto() == "IVA") {
      iva = t->Importe();
      rate = t->TasaOCuota();
    }
  }
  const std::string serie = Comprobante->Serie();
  // Serie A and Folio 123 give A-123; without a Serie the Folio stands alone.
  const std::string note = serie.empty() ? Comprobante->Folio() : serie + "-" + Comprobante->Folio();
  const std::string supplier = key("Remision_Proveedor"), store = key("Remision_Tienda"),
                    order = key("Pedido_FolioPedido");

  auto remision = doc->Remision();
  remision->SetId(kId);
  remision->SetRowOrder("0");
  remision->SetProveedor(supplier);
  remision->SetRemision(note);
  remision->SetConsecutivo("0");
  remision->SetFechaRemision(SorianaDateText(Settings.Today()));
  remision->SetTienda(store);
  remision->SetTipoMoneda("1");
  remision->SetTipoBulto(key("Remision_TipoBulto"));
  remision->SetEntregaMercancia(key("Remision_EntregaMercancia"));
  remision->SetCumpleReqFiscales("true");
  remision->SetCantidadBultos(key("Remision_CantidadBultos"));
  remision->SetSubtotal(Comprobante->SubTotal());
  // An absent discount has to become "0" here, because the setter would omit an empty one.
  const std::string discount = Comprobante->Descuento();
  remision->SetDescuentos(discount.empty() ? "0" : discount);
  remision->SetIEPS("0");
  remision->SetIVA(iva);
  remision->SetOtrosImpuestos("0");
  remision->SetTotal(Comprobante->Total());
  remision->SetCantidadPedidos("1");
  remision->SetFechaEntregaMercancia(key("Remision_FechaEntregaMercancia"));
  remision->SetCita(key("Remision_Cita"));
  remision->SetFolioNotaEntrada(key("Remision_FolioNotaEntrada"));

  auto conceptos = Comprobante->Conceptos();
  const int count = conceptos->Count();
  auto pedido = doc->Pedidos()->Add();
  pedido->SetId(kId);
  pedido->SetRowOrder("1");
  pedido->SetProveedor(supplier);
  pedido->SetRemision(note);
  pedido->SetFolioPedido(order);
  pedido->SetTienda(store);
  pedido->SetCantidadArticulos(std::to_string(count));
  pedido->SetPedidoEmitidoProveedor(key("Pedido_PedidoEmitidoProveedor"));

  for (int i = 0; i < count; ++i) {
    auto concepto = conceptos->Concepto(i);
    auto articulo = doc->Articulos()->Add();
    articulo->SetId(kId);
    articulo->SetRowOrder(std::to_string(i + 1));
    articulo->SetProveedor(supplier);
    articulo->SetRemision(note);
    articulo->SetFolioPedido(order);
    articulo->SetTienda(store);
    articulo->SetCodigo(concepto->NoIdentificacion());
    articulo->SetCantidadUnidadCompra(concepto->Cantidad());
    articulo->SetCostoNetoUnidadCompra(concepto->ValorUnitario());
    articulo->SetPorcentajeIEPS("0");
    articulo->SetPorcentajeIVA(rate);
  }
  std::string text = RemoveAddendaTags(root->XML());
  // Done on the serialized text, since the binding creates its nodes without a namespace. The
  // match needs the opening tag to have no attributes.
  ReplaceAll(text, "<DSCargaRemisionProv>",
             "<DSCargaRemisionProv xmlns=\"" + std::string(kSatCfd2Namespace) + "\">");
  return text;
}

const TAddendaBuyer& AddendaBuyerSorianaRemision() {
  // Built once on the first call, so the returned reference stays valid until the program ends.
  static const TAddendaBuyer row{17, "SorianaRemision", kSection,
                                 {"DSCargaRemisionProv_Remision_Proveedor"},
                                 &FillAddendaSorianaRemision, true, nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas

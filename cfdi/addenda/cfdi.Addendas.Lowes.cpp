/*
 * Builds the Lowes addenda as XML text from the ini values and the CFDI's concepts.
 * AddendaBuyerLowes gives a row that carries a pointer to FillAddendaLowes, so the builder can be
 * reached through that row. The builder sets the header nodes first, then walks the concepts once,
 * writing a line and adding to two running sums, and sets those sums on the header nodes after the
 * loop. A bad whole number ends the build with EAddendaError before any line is written.
 */
#include "cfdi/addenda/cfdi.Addendas.Lowes.h"

#include <charconv>
#include <cstdint>

#include "cfdi/addenda/cfdi.Addendas.Lowes_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Utils.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_Lowes";

// The buyer's ids are whole numbers of 32 bits, sign allowed ("00123" is
// 123); anything else stops the build naming the field.
int WholeId(const std::string& value, const char* field) {
  std::string_view s = value;
  // std::from_chars takes a minus sign but no plus, so one leading plus is dropped here: "+15"
  // reads as 15.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int out = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The end pointer must reach the end of the text, so "12a" is refused although 12 was read;
  // 2147483648 is refused through r.ec. The empty test comes first because front() needs a
  // character.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || s.front() == '+')
    throw EAddendaError("Error: la addenda Lowes necesita un número entero en " +
                        std::string(field) + ": \"" + value + "\"");
  return out;
}

// A CFDI number as the totals count it: 0 when it is none.
double NumberOrZero(const std::string& text) {
  double out = 0;
  // The whole text must be a number: "2.5" counts as 2.5, but "2.5 kg" counts as 0 instead of
  // stopping the build.
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() ? out : 0;
}
}  // namespace

std::string FillAddendaLowes(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                             const IXMLComprobante& Comprobante, const TAddendaSettings& Settings) {
  auto root = Lowes_DataBinding::NewLowesAddenda(RequiredNamespace(Settings.LowesNamespace, "Lowes"));
  auto value = [&](std::string_view key) { return AddendaValue(Ini, kSection, key); };
  root->Proveedor()->SetId(WholeId(value("Proveedor_Id"), "Id Proveedor"));
  // Kept in a variable, like comprobante below, because its last attribute is known only after the
  // loop.
  auto orden = root->Orden();
  orden->SetId(WholeId(value("Orden_Id"), "Id Orden"));
  auto comprobante = root->Comprobante();
  comprobante->SetMoneda(value("Comprobante_Moneda"));
  comprobante->SetSerie(value("Comprobante_Serie"));
  comprobante->SetFolio(value("Comprobante_Folio"));

  // The subtotal in ten-thousandths, each amount rounded to them halves to
  // even (TKVRMoney4's reading); the quantities summed as they are.
  TKVRMoney4 subtotal;
  double quantities = 0;
  auto conceptos = Comprobante->Conceptos();
  for (int i = 0, n = conceptos->Count(); i < n; ++i) {
    auto concepto = conceptos->Concepto(i);
    auto articulo = root->Articulos()->Add();
    // Sections count from 1 and concepts from 0: concept 0 reads "Addenda_Lowes_Concepto1".
    const std::string section = std::string(kSection) + "_Concepto" + std::to_string(i + 1);
    auto line = [&](std::string_view key) { return AddendaValue(Ini, section, key); };
    articulo->SetId(line("Id"));
    articulo->SetUpc(line("Upc"));
    articulo->SetCantidad(concepto->Cantidad());
    articulo->SetUom(line("Uom"));
    articulo->SetValorUnitario(concepto->ValorUnitario());
    articulo->SetImporte(concepto->Importe());
    articulo->SetIva(line("Iva"));
    articulo->SetIeps(line("Ieps"));
    TKVRMoney4 importe;
    // An amount that can't be parsed adds nothing to the subtotal, yet its text has already been
    // written on the line as it came.
    if (TKVRMoney4::TryParse(concepto->Importe(), importe)) subtotal += importe;
    quantities += NumberOrZero(concepto->Cantidad());
  }
  // This is the sum of quantities, not the number of lines: quantities 2 and 1.5 give 3.5.
  orden->SetArticulos(NumberToText(quantities));
  comprobante->SetSubtotal(NumberToText(subtotal.ToDouble()));
  return root->XML();
}

const TAddendaBuyer& AddendaBuyerLowes() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const TAddendaBuyer row{11, "Lowes", kSection, {"Proveedor_Id"}, &FillAddendaLowes, true,
                                 nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas

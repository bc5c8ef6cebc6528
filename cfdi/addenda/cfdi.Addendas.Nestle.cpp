#include "cfdi/addenda/cfdi.Addendas.Nestle.h"

#include <charconv>

#include "cfdi/addenda/cfdi.Addendas.Colgate.h"
#include "cfdi/addenda/cfdi.Addendas.Nestle_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_Nestle";

[[noreturn]] void Refuse(const std::string& what, int line, const std::string& value) {
  throw EAddendaError("Error: la addenda Nestle no puede leer " + what + " del concepto " +
                      std::to_string(line) + ": \"" + value + "\"");
}

TKVRMoney4 Amount(const std::string& value, const char* what, int line) {
  TKVRMoney4 out;
  if (!TKVRMoney4::TryParse(value, out)) Refuse(what, line, value);
  return out;
}

// CFDI 3.3 writes quantities with decimals: one whose decimals are all zero
// is that whole number; any other stops the build.
int WholeQuantity(const std::string& value, int line) {
  std::string_view s = value;
  if (const auto point = s.find('.'); point != std::string_view::npos) {
    if (s.find_first_not_of('0', point + 1) != std::string_view::npos)
      Refuse("la cantidad (un número entero)", line, value);
    s = s.substr(0, point);
  }
  int out = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
    Refuse("la cantidad (un número entero)", line, value);
  return out;
}
}  // namespace

std::string FillAddendaNestle(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                              const IXMLComprobante& Comprobante, const TAddendaSettings&) {
  auto value = [&](std::string_view key) { return AddendaValue(Ini, kSection, key); };
  auto root = Nestle_DataBinding::NewNestleAddenda();
  auto encabezado = root->Encabezado();
  encabezado->SetPoNumber(value("Encabezado_PoNumber"));
  encabezado->SetFacturaOriginalNC(value("Encabezado_FacturaOriginalNC"));
  encabezado->SetNumeroOB10Cliente(value("Encabezado_NumeroOB10Cliente"));
  encabezado->SetFechaEntrega(value("Encabezado_FechaEntrega"));
  encabezado->SetGR(value("Encabezado_GR"));
  auto envio = root->Envio();
  envio->SetCalle(value("Envio_Calle"));
  envio->SetNoExterior(value("Envio_NoExterior"));
  envio->SetColonia(value("Envio_Colonia"));
  envio->SetLocalidad(value("Envio_Localidad"));
  envio->SetMunicipio(value("Envio_Municipio"));
  envio->SetEstado(value("Envio_Estado"));
  envio->SetPais(value("Envio_Pais"));
  envio->SetCodigoPostal(value("Envio_CodigoPostal"));
  auto conceptos = Comprobante->Conceptos();
  for (int i = 0, n = conceptos->Count(); i < n; ++i) {
    auto concepto = conceptos->Concepto(i);
    const int number = i + 1;
    const std::string section = std::string(kSection) + "_Concepto" + std::to_string(number);
    auto line = [&](std::string_view key) { return AddendaValue(Ini, section, key); };
    auto detalle = root->Detalle()->Add();
    detalle->SetPoLineNumber(line("PoLineNumber"));
    detalle->SetCodigo(line("Codigo"));
    detalle->SetDescripcion(concepto->Descripcion());
    detalle->SetUnidadMedida(concepto->Unidad());
    detalle->SetPrecioUnitario(Amount(concepto->ValorUnitario(), "el precio unitario", number));
    detalle->SetCantidad(WholeQuantity(concepto->Cantidad(), number));
    detalle->SetTotal(Amount(concepto->Importe(), "el importe", number));
  }
  return RemoveAddendaTags(root->XML());
}

const TAddendaBuyer& AddendaBuyerNestle() {
  static const TAddendaBuyer row{14, "Nestle", kSection, {"Encabezado_PoNumber"},
                                 &FillAddendaNestle, true, nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas

/*
 * Builds the American Standard addenda from the ini alone: one section for the header values, then
 * numbered sections for the lines. Most values are copied as text, while the numeric ones go
 * through Whole, which either falls back to 0 or, for the two required ids, ends the build with
 * EAddendaError. No XML is returned in that case, since the root is serialized only at the end.
 */
#include "cfdi/addenda/cfdi.Addendas.AmericanStandard.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "cfdi/addenda/cfdi.Addendas.AmericanStandard_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_AmericanStandard";

// Accepts a value only when the whole of it is a 32-bit integer. "12" and "-3" pass; "", " 12",
// "+5", "12a" and 3000000000 give nullopt, because from_chars skips no spaces, takes no plus sign
// and reports overflow.
std::optional<std::int32_t> Whole(const std::string& value) {
  std::int32_t out = 0;
  const auto r = std::from_chars(value.data(), value.data() + value.size(), out);
  if (value.empty() || r.ec != std::errc() || r.ptr != value.data() + value.size()) return std::nullopt;
  return out;
}

// The business unit's and the plant's ids have no default: without them
// the build stops naming the field.
std::uint8_t RequiredId(const std::string& value, const char* field) {
  const auto id = Whole(value);
  if (!id)
    throw EAddendaError("Error: la addenda American Standard necesita el número de " +
                        std::string(field) + ": \"" + value + "\"");
  // Only the low eight bits are kept, so 300 becomes 44.
  return static_cast<std::uint8_t>(*id);
}
}  // namespace

std::string FillAddendaAmericanStandard(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                                        const IXMLComprobante&, const TAddendaSettings& Settings) {
  auto root = AmericanStandard_DataBinding::NewAmericanStandardAddenda(
      RequiredNamespace(Settings.AmericanStandardNamespace, "American Standard"));
  auto value = [&](std::string_view key) { return AddendaValue(Ini, kSection, key); };
  root->SetTipoProveedor(value("TipoProveedor"));
  root->SetCategoriaVenta(value("CategoriaVenta"));
  // Out of range is written modulo the type's width, as the format has it.
  root->SetNumeroProveedor(static_cast<std::uint32_t>(Whole(value("NumeroProveedor")).value_or(0)));
  root->SetMaterialServicio(static_cast<std::uint8_t>(Whole(value("MaterialServicio")).value_or(0)));
  auto po = root->OrdenCompra()->Po();
  po->SetTipo("PO");
  po->SetText(value("OrdenCompra"));
  auto localidad = root->Localidad();
  auto unit = localidad->UnidadNegocio();
  unit->SetId(RequiredId(value("IdUnidadNegocio"), "la Unidad de Negocio"));
  unit->SetText(value("UnidadNegocio"));
  auto plant = localidad->Planta();
  plant->SetId(RequiredId(value("IdPlanta"), "la Planta"));
  plant->SetText(value("Planta"));
  root->SetEmail(value("EmailAutoriza"));
  auto customs = root->CategoriaGastosAduanales()->GastosAduanales();
  customs->SetText(value("GastosAduanales"));
  customs->SetCategoriaDocumento(value("CategoriaDocumento"));
  customs->SetDocumentoSoporte(value("DocumentoSoporte"));
  customs->SetRfcEmisor(value("RFCEmisor"));
  root->SetClavePedimento(value("ClavePedimento"));
  auto peso = root->Peso();
  peso->SetCantidad(value("Peso"));
  peso->SetUnidadMedida(value("UnidadMedida"));
  root->SetBl(value("NumeroFacturaImportacion"));
  root->SetPear(value("IdentificacionActivoFijo"));
  root->SetPedimentoExp(value("PedimentoExportacion"));
  // Sections are read from 1 upwards until a code is empty after trimming, so a gap ends the
  // lines: with Concepto1 and Concepto3 only the first is written. The check comes before Add, so
  // the section that ends the loop leaves no empty line.
  for (int n = 1;; ++n) {
    const std::string section = std::string(kSection) + "_Concepto" + std::to_string(n);
    const std::string code = TrimAddendaValue(AddendaValue(Ini, section, "CodigoMaterial"));
    if (code.empty()) break;
    auto linea = root->Detalle()->Add();
    linea->SetId(static_cast<std::uint8_t>(n));
    linea->SetCodigoMaterial(code);
    linea->SetFechaEmbarque(TrimAddendaValue(AddendaValue(Ini, section, "FechaEmbarque")));
  }
  return root->XML();
}

const TAddendaBuyer& AddendaBuyerAmericanStandard() {
  static const TAddendaBuyer row{1, "American Standard", kSection, {"TipoProveedor"},
                                 &FillAddendaAmericanStandard, true, nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas

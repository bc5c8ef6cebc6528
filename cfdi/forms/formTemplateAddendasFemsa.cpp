// The "FEMSA" tab: the FEMSA company, the supplier's and the order's
// references, the kind of operation and the currency.
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/foundation/KVR.Utils.h"
#include "core/web/Controls.h"

namespace kvr {

namespace {

// The FEMSA companies by their codes; only the code is ever written.
const std::vector<std::string>& FemsaCompanies() {
  static const std::vector<std::string> companies = [] {
    std::vector<std::string> v{"0051 Cervecería Cuauhtémoc Moctezuma S.A. de C.V."};
    for (const char* code : {"0055", "0059", "0065", "0066", "0067", "0068", "0069", "0072"})
      v.emplace_back(code);
    v.emplace_back("0082 - Servicios Logísticos CCM, SA de CV");
    for (const char* code :
         {"0083", "0085", "0086", "0087", "0090", "0101", "0115", "0117", "0169", "0174"})
      v.emplace_back(code);
    v.emplace_back("0187 - FEMSA Servicios, SA de CV");
    for (const char* code :
         {"0188", "0189", "0195", "0224", "0225", "0240", "0241", "0246", "0265"})
      v.emplace_back(code);
    v.emplace_back("F014 Servicios Integrados Inmuebles del Golfo, S de RL de CV");
    for (const char* code :
         {"F142", "F155", "F158", "F234", "F287", "F387", "F391", "F394", "F397", "F398", "F399",
          "F407", "F417", "F460", "F515", "F545", "F549", "F550", "F551", "F552", "F565"})
      v.emplace_back(code);
    return v;
  }();
  return companies;
}

// Zeros on the left up to ten characters; a longer text as it is.
std::string TenCharacters(const std::string& text) {
  const std::size_t chars = Utf8Length(text);
  return chars >= 10 ? text : std::string(10 - chars, '0') + text;
}

}  // namespace

void TfrmTemplateAddendas::MakeTabFemsa() {
  auto& tab = BuyerTab(11, "tabFemsa", "FEMSA", &TfrmTemplateAddendas::WriteAddendaFemsa, "Femsa");
  auto& group = Group(tab, "grpFemsa", "ADDENDA FEMSA");
  DropDown(group, "NoSociedadLst", "SOCIEDAD FEMSA", FemsaCompanies());
  Edit(group, "NumProveedor", "Número de proveedor");
  Edit(group, "NoPedido", "Número de pedido");
  Edit(group, "NumEntrada", "Número de entrada");
  Edit(group, "aNumRemision", "Número de remisión");
  Edit(group, "aEMail0", "Dirección de Email");
  DropDown(group, "aTipoOp", "Tipo de operación",
           {"0 - No aplica  ", "1 - Fletes", "2 - Mantenimiento", "3 - Orden de Compra",
            "4 - Otros sin Orden de Compra"});
  DropDown(group, "ediMoneda", "Moneda", {"MXP", "USD"});
}

void TfrmTemplateAddendas::WriteAddendaFemsa(std::vector<std::string>& lines) {
  lines.clear();
  lines.push_back("[Addenda_Femsa]");
  Line(lines, "NoSociedad", "SOCIEDAD FEMSA", Chosen("NoSociedadLst").substr(0, 4));
  Line(lines, "NoProveedor", "Número de proveedor", TenCharacters(Text("NumProveedor")));
  Line(lines, "NoPedido", "Número de pedido", Text("NoPedido"));
  Line(lines, "Moneda", "Moneda", Chosen("ediMoneda").substr(0, 3));
  Line(lines, "NoEntrada", "Número de entrada", TenCharacters(Text("NumEntrada")));
  Line(lines, "NoRemision", "Número de remisión", Text("aNumRemision"));
  Line(lines, "Email", "Dirección de Email", Text("aEMail0"));
  // The entry's position is the number it begins with; "0 - No aplica" is none.
  const int operation = ChosenIndex("aTipoOp");
  Line(lines, "TipoOperacion", "Tipo de operación",
       operation > 0 ? std::to_string(operation) : std::string());
  lines.push_back("");
}

}  // namespace kvr

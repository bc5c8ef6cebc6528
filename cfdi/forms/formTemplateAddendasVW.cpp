// The "VW" tab: it builds no addenda; its values are remembered, the kind
// of document and the notes are not.
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

// Builds the controls of one buyer's tab: a document kind at the top, then groups for company,
// buyer, origin, destination and references. BuyerTab gets no writer method here, so a save with
// this tab active leaves the invoice's addenda columns as they are and only updates
// AddendaInfo.dat. The control names double as the keys of that file, so renaming a control drops
// the value remembered for it.
void TfrmTemplateAddendas::MakeTabVW() {
  auto& tab = BuyerTab(23, "tabVW", "VW");
  auto& kind = Add<TIWRadioGroup>("atype", &tab);
  kind.Columns = {"PMT", "PSV"};
  // Position 0 preselects "PMT", so the kind has a choice from the start.
  kind.ItemIndex = 0;
  auto& company = Group(tab, "grpVWEmpresa", "Empresa");
  // A remembered position outside the list selects nothing: 7 for these three entries comes back
  // as -1.
  DropDown(company, "CiaFactura", "Compañía a la que se factura", {"VW", "INFODE", "VWSP"});
  Edit(company, "NumProveedorVW", "Número de proveedor", 35);
  Edit(company, "NomProveedor", "Nombre de proveedor", 35);
  Edit(company, "Email", "Correo contacto", 35);
  DropDown(company, "cboCodigoImpuesto", "Código impuesto", {"1A", "1D", "V0", "HZ"});
  // The choice is remembered by position, not by word: "2" brings back "EUR". Reordering the list
  // would change what numbers already in the file select.
  DropDown(company, "cboTipoMoneda", "Tipo Moneda", {"MXP", "USD", "EUR"});
  Edit(company, "ediTipoCambio", "Tipo de cambio");
  auto& buyer = Group(tab, "grpVWComprador", "Datos del comprador");
  Edit(buyer, "SolicitanteNombre", "Solicitante - Nombre", 35);
  Edit(buyer, "SolicitanteEmail", "Solicitante - Correo", 35);
  Edit(buyer, "ArchivoDatos", "Archivo - Datos*", 35);
  Add<TIWButton>("btnVWArchivoDatos", &buyer).Caption = "...";  // no handler: drawn off
  Edit(buyer, "FullArchivoDatos", "");
  Edit(buyer, "ArchivoTipo", "Archivo - Tipo*", 35);
  Edit(buyer, "OrdenCompra", "Orden de Compra", 35);
  Add<TIWLabel>("lblNotaAdicional", &buyer).Caption = "Notas Adicionales";
  Add<TIWMemo>("NotaAdicional", &buyer);
  Note(buyer, "lblVWNota1", "*Acerca del envio de archivos: ");
  Note(buyer, "lblVWNota2",
       "Le recomendamos comprimir sus archivos con ZIP esto le da varias ventajas,");
  Note(buyer, "lblVWNota3",
       "una es que puede enviar mas de un archivo y ademas reduce el tiempo de procesamiento,");
  Note(buyer, "lblVWNota4", "un archivo de 100 Kb puede tardar hasta un minuto en procesarse.");
  auto& origin = Group(tab, "grpVWOrigen", "Origen");
  Edit(origin, "OrgCodigo", "Código VWM de estado", 35);
  Edit(origin, "OrgNombre", "Nombre", 35);
  auto& destination = Group(tab, "grpVWDestino", "Destino");
  Edit(destination, "DestCodigo", "Planta VWM de acuerdo a OC", 35);
  Edit(destination, "DestNave", "Número de nave de recibo", 35);
  auto& references = Group(tab, "grpVWReferencias", "Referencias");
  Edit(references, "RefProveedor", "Núm de ref. interna del proveedor", 35);
  DropDown(references, "UDeNegocio", "Unidad De Negocios", {"", "INFODE", "VWSP"});
}

}  // namespace kvr

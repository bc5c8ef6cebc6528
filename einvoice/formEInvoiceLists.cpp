/*
 * Describes three catalogue tables as data and finishes the forms that list and edit them. Each
 * descriptor goes to both the query form and the edit form of its table, so a change to it reaches
 * the two together. The constructors add what is set per form: a filter, a fast order or a write
 * limit.
 */
#include "einvoice/formEInvoiceLists.h"

#include "core/session/KVR.UserSession.h"

namespace kvr {

using TF = TKVRCatalogueFieldKind;

const TKVRCatalogueDescriptor kBlackListCatalogue{
    "electronic_invoice_blacklist", TKVRCatalogueScope::Company, "Lista Negra",
    {{"Sender_TaxId", "RFC Emisor"}, {"BlackList_Date", "Fecha"}},
    "Sender_TaxId", "*orderby*", false, TQueryFormMode::kvrEditForm, "Sender_TaxId",
    "Lista Negra", "Lista Negra",
    {{"Sender_TaxId", "RFC", TF::Edit, 15}, {"BlackList_Date", "Fecha", TF::Date}}};

// All six list columns are editable fields too, under the same names but partly other captions, so
// a renamed column has to change in both lists.
const TKVRCatalogueDescriptor kSatListaNegraCatalogue{
    "sat_lista_negra", TKVRCatalogueScope::Global, "Lista Negra",
    {{"RFC", "RFC"},
     {"Entidad_legal", "Razón social"},
     {"Status_Entidad", "Estatus entidad"},
     {"Numero_oficio", "Número de oficio"},
     {"Fecha_resolucion_definitiva", "Fecha de resolución definitiva"},
     {"Fecha_surte_efecto_resolucion_definitiva", "Fecha en que surte efecto"}},
    "RFC", "*orderby*", true, TQueryFormMode::kvrEditForm, "RFC",
    "Lista negra", "Lista negra",
    {{"RFC", "RFC", TF::Edit, 15},
     {"Entidad_legal", "Razón social", TF::Edit, 250},
     {"Status_Entidad", "Estatus entidad", TF::Edit, 100},
     {"Numero_oficio", "Número de oficio", TF::Edit, 100},
     // Typed as dates: a stored text that is no date would break the
     // table's DATE column on MariaDB.
     {"Fecha_resolucion_definitiva", "Fecha resolución", TF::Date},
     {"Fecha_surte_efecto_resolucion_definitiva", "Fecha en que surte efecto", TF::Date}}};

// The Type combo offers one choice, ESTIMULO, the same value the white list wizard writes into its
// rows.
const TKVRCatalogueDescriptor kWhiteListCatalogue{
    "electronic_invoice_whitelist", TKVRCatalogueScope::AllCompanies, "Lista Blanca",
    {{"Type", "Type"},
     {"Description", "Descripción"},
     {"Grouper", "Agrupador"},
     {"White_List", "Lista blanca", 0, TKVRCatalogueColumnKind::CheckBox}},
    "Description", "*orderby*", true, TQueryFormMode::kvrEditForm, "Description",
    "Lista Blanca", "Lista Blanca",
    {{"Description", "Descripción", TF::Edit, 1000},
     {"Type", "Tipo", TF::Combo, 0, "", {{"ESTIMULO", "ESTIMULO"}}},
     {"Grouper", "Agrupador", TF::Edit, 40},
     {"White_List", "Lista blanca", TF::CheckBox}}};

TfrmBlackListQuery::TfrmBlackListQuery(web::TIWApplication& app)
    : TfrmCatalogueQueryOf(app, "frmBlackListQuery", kBlackListCatalogue) {
  // Both tests stand in one text: a row of the company whose BlackList_Date is NULL passes the
  // first and fails the second, so it can be stored and still not be listed.
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*' AND [BlackList_Date] IS NOT NULL");
}

TfrmSatListaNegraEdit::TfrmSatListaNegraEdit(web::TIWApplication& app)
    : TfrmCatalogueEdit(app, "frmSatListaNegraEdit", kSatListaNegraCatalogue) {
  // The edit form carries the write limit itself and so does not rely on the list having taken
  // away its add button.
  WritesForSuperUsersOnly();
}

TfrmListaNegraQuery::TfrmListaNegraQuery(web::TIWApplication& app)
    : TfrmCatalogueQueryOf(app, "frmSATListaNegraQuery", kSatListaNegraCatalogue) {
  // [Id] is not among the descriptor's columns, yet the table must have it for this order to work.
  KVRFormQuery.QueryFastOrderByValue = "[Id]";
}

// A missing session counts as an ordinary user: with a null KVRUserSession the inner test is
// false, so adding is switched off.
void TfrmListaNegraQuery::IWAppFormRender() {
  TfrmCatalogueQueryOf::IWAppFormRender();
  // Every tenant reads the same rows; only a super user adds to them (a
  // record opened from here is read-only to the others: its edit form).
  if (!(KVRUserSession && KVRUserSession->IsSuperUser())) {
    // Cleared after the base render, and the buttons are then set again to follow the changed
    // flag.
    FAdd = false;
    SetGridButtons();
  }
}

TfrmElectronicInvoiceWhiteListQuery::TfrmElectronicInvoiceWhiteListQuery(web::TIWApplication& app)
    : TfrmCatalogueQueryOf(app, "frmElectronicInvoiceWhiteListQuery", kWhiteListCatalogue) {
  KVRFormQuery.QueryFastOrderByValue = "[Id]";
}

}  // namespace kvr

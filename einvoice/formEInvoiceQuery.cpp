/*
 * Lists the electronic invoices of one company from a single SELECT with placeholders and creates
 * the invoice edit form when a record is to be shown. The constructor sets the statement, the
 * company filter, the order and the grid columns. The first render may then narrow that filter by
 * series, which has to happen before the query starts; FRestricted keeps it from happening twice.
 */
#include "einvoice/formEInvoiceQuery.h"

#include "core/forms/functionsSarvik.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Grid.h"
#include "einvoice/KVREInvoiceRules.h"
#include "einvoice/formEInvoiceEdit.h"

namespace kvr {

using namespace web;

TfrmEInvoiceQuery::TfrmEInvoiceQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmEInvoiceQuery") {
  // The selected columns and the grid columns below carry the same names in the same order, so a
  // new one belongs in both. The row limit has two places because SQL Server writes TOP right
  // after SELECT, while MariaDB writes LIMIT at the end.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [Status], [Type_Code], [DateTime], [Serie], [Number], [Folio], "
      "[Unique_Id], "
      "[UUID], [Sender_TaxId], [Sender_Name], [Receptor_TaxId], [Receptor_Name], [Currency_Id], "
      "[Currency_Exchange], [Total_Amount], [Impuestos_Traslado_IVA], [Impuestos_Traslado_IEPS], "
      "[Impuestos_Retencion_IVA], [Impuestos_Retencion_ISR], [DateTime_Insert_Record], [GL_Year], "
      "[GL_Month], [Last_Status], [Status_SAT], [Status_SAT_69B], [Id]\r\n"
      "FROM *database*.[electronic_invoice]\r\nWHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // RestrictSeries later appends to this text, so the company test stays first.
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "[DateTime] DESC";
  tabDataGrid.Caption = "CFDIs";
  gridDataQuery.Columns = {{"Status", "ST", 4},
                           {"Type_Code", "Tipo", 10},
                           {"DateTime", "FechaHora", 16},
                           {"Serie", "Serie", 6},
                           {"Number", "Número", 8},
                           {"Folio", "Folio", 8},
                           {"Unique_Id", "Ident. Unico", 12},
                           {"UUID", "UUID", 30},
                           {"Sender_TaxId", "RFC", 13},
                           {"Sender_Name", "Emisor", 30},
                           {"Receptor_TaxId", "RFC Recep.", 13},
                           {"Receptor_Name", "Receptor", 30},
                           {"Currency_Id", "Moneda", 6},
                           {"Currency_Exchange", "TC", 8},
                           {"Total_Amount", "Total", 12},
                           {"Impuestos_Traslado_IVA", "Imp. Tras. IVA", 12},
                           {"Impuestos_Traslado_IEPS", "Imp. Tras. IEPS", 12},
                           {"Impuestos_Retencion_IVA", "Imp. Ret. IVA", 12},
                           {"Impuestos_Retencion_ISR", "Imp. Ret. ISR", 12},
                           {"DateTime_Insert_Record", "Inserción", 16},
                           {"GL_Year", "Año Contab.", 6},
                           {"GL_Month", "Mes Contab.", 6},
                           {"Last_Status", "Estatus", 20},
                           {"Status_SAT", "Status SAT", 12},
                           {"Status_SAT_69B", "SAT 69B", 10},
                           {"Id", "Id", 10}};
  // Index 0 is Status only because it is listed first. A column put before it would take over both
  // the icon and the search setting below. The lambda captures nothing, as the image function is
  // static, so it holds no pointer to the form.
  gridDataQuery.Columns[0].ImageFor = [](const std::string& v) {
    return TIWCGJQGridOptionsColModel0GetImage(v);
  };
  gridDataQuery.Columns[0].Searchable = false;
}

std::string TfrmEInvoiceQuery::TIWCGJQGridOptionsColModel0GetImage(const std::string& status) {
  return GridStatusImage(status);
}

void TfrmEInvoiceQuery::RestrictSeries() {
  // Raised ahead of the early returns, so no later render can join the condition and bind the
  // user's id a second time.
  FRestricted = true;
  if (!KVRUserSession) return;
  // A company that has not set the parameter gets the text "false" here.
  const std::string parameter = KVRUserSession->ParametersDatabaseRead(
      "TfrmEInvoiceEdit", "Security_FilterSerie_BU", "false");
  // Past this test the filter reads [Company]='*company*' AND (condition). The parentheses keep an
  // OR inside the condition from reaching around the company test. The condition goes to the end
  // of the text, which is why its value can be added last.
  if (!einvoice::SeriesRestrictionApplies(KVRUserSession->IsAdministrator(), parameter)) return;
  // The user's id reaches the statement bound, as the list's filter value.
  KVRFormQuery.QueryFilter.SetText(KVRFormQuery.QueryFilter.Text() + " AND (" +
                                   einvoice::SeriesRestrictionCondition() + ")");
  // A picker's filter may hold values of its own before it (the RFC of a
  // payment line): the user's id is bound after them.
  KVRFormQuery.QueryFilterValues.Add(KVRUserSession->UserId());
}

void TfrmEInvoiceQuery::IWAppFormRender() {
  // Has to precede the base render: once the query has started, the filter is left as it is.
  if (!FRestricted && !KVRFormQuery.Started()) RestrictSeries();
  TfrmTemplateQuery3::IWAppFormRender();
  // No row is made from the register's list.
  if (FAdd) {
    // Tested after the base render, so the flag is caught even if that render sets it, and the
    // buttons are set again only when it was on.
    FAdd = false;
    SetGridButtons();
  }
}

void TfrmEInvoiceQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  // The form is created at this point, for the record about to be shown, and not along with the
  // list.
  AsignEditForm(App().CreateForm<TfrmEInvoiceEdit>());
}

}  // namespace kvr

/*
 * Keeps exchange rates unique per company, currency and day. Before a post the date is cut to its
 * day, and Duplicate looks for another row with the same three values; the base form is also given
 * the message and the index names by which a refusal from the database can be recognised. The list
 * joins the currencies to show their code and description, so it replaces the statement, filter
 * and order with its own.
 */
#include "masterdata/formCurrenciesExchanges.h"

#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "masterdata/KVRLedgerMasterDataForms.h"

namespace kvr {

using namespace web;

namespace {

using K = TKVRCatalogueFieldKind;

const char* const kDuplicate = "Error: El tipo de cambio ya re registró previamente";
// How the unique index on (Company, Currency, Date) names itself in a refusal.
const std::vector<std::string> kRateIndex = {"currencies_exchanges_company_currency_date_unique",
                                             "currencies_exchanges.Currency"};

// "aaaa-mm-dd" of a date that may carry a time.
std::string DayOf(const std::string& date) { return date.substr(0, 10); }

}  // namespace

// Code and Description are not columns of this table but come from the join in the query form's
// statement. Currency is missing from the fields because the edit form adds it as a drop-down.
const TKVRMasterDataPair kCurrenciesExchangesPair{
    .QueryClass = "TfrmCurrenciesExchangesQuery",
    .EditClass = "TfrmCurrenciesExchangesEdit",
    .Catalogue = {.Table = "currencies_exchanges",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Tipos de Cambio",
                  .Columns = {{"Code", "Code"},
                              {"Description", "Moneda"},
                              {"Date", "Fecha"},
                              {"Exchange", "Tipo Cambio"}},
                  .TabCaption = "Tipo de Cambio",
                  .GroupCaption = "Tipo de Cambio",
                  .Fields = {{"Date", "Fecha", K::Date}, {"Exchange", "Tipo Cambio", K::Number}}}};

// Both the search and the lookup filter are limited to the company, so a currency Id of another
// company finds no row.
TfrmCurrenciesExchangesEdit::TfrmCurrenciesExchangesEdit(TIWApplication& app)
    : TfrmLedgerEdit(app, kCurrenciesExchangesPair, kDuplicate, kRateIndex) {
  AddDropDownList(*this, datasetCurrencies, dsCurrencies,
                  "SELECT [Code], [Description], [SAT_Moneda_Id], [Id], CONCAT_WS(' | ', [Code], "
                  "[Description], [SAT_Moneda_Id]) AS [CurrencyDesc] FROM *database*.[currencies] "
                  "WHERE *filter* ORDER BY [Code]",
                  "[Company]='*company*' AND ([Code] LIKE '%*keywords*%' OR [Description] LIKE "
                  "'%*keywords*%' OR [SAT_Moneda_Id] LIKE '%*keywords*%')",
                  "[Company]='*company*' AND [Id]='*masterdataid*'", "Currency");
  BindDropDown(grpCatalogue, "ddwCurrency", "Currency", "Moneda", dsCurrencies, "Id",
               "CurrencyDesc");
}

// The record's own Id is handed over to be left out of the search, so saving an existing rate
// again does not count as a duplicate. The date is cut here too, so the answer does not depend on
// whether the field was trimmed already. Without a session it answers false, which leaves the
// unique index as the check.
bool TfrmCurrenciesExchangesEdit::Duplicate() {
  if (!KVRUserSession) return false;
  return !OtherRowId(*KVRUserSession,
                     "SELECT [Id] FROM *database*.[currencies_exchanges] WHERE [Currency]=? AND "
                     "[Company]=? AND [Date]=?",
                     {TKVRValue::Text(FieldText(dataset1, "Currency")),
                      TKVRValue::Text(KVRUserSession->CompanyId()),
                      TKVRValue::Text(DayOf(FieldText(dataset1, "Date")))},
                     FieldText(dataset1, "Id"), Name())
              .empty();
}

// A date of ten characters or fewer, an empty one included, stays as it is; "aaaa-mm-dd hh:mm:ss"
// has 19 and loses its time. Without the cut, two rates of one day with different times would be
// distinct values to the unique index.
void TfrmCurrenciesExchangesEdit::dataset1BeforePost(TDataSet& DataSet) {
  TfrmLedgerEdit::dataset1BeforePost(DataSet);
  const std::string date = FieldText(DataSet, "Date");
  if (date.size() > 10) DataSet.FieldByName("Date").SetAsString(DayOf(date));
}

// The LEFT JOIN keeps a rate in the list even when its currency row is gone; its code and
// description are then null.
TfrmCurrenciesExchangesQuery::TfrmCurrenciesExchangesQuery(TIWApplication& app)
    : TfrmMasterDataQueryOf(app) {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT A.[Currency], A.[Date], A.[Exchange], A.[Company], A.[Id], B.[Description], "
      "B.[Code]\r\nFROM *database*.[currencies_exchanges] A LEFT JOIN *database*.[currencies] B ON "
      "A.[Currency]=B.[Id]\r\nWHERE *filter*\r\nORDER BY *orderby*");
  KVRFormQuery.QueryFilter.SetText("A.[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "A.[Date] DESC, A.[Currency]";
  // Maps grid columns to qualified names, since both tables have an Id and a bare name would be
  // ambiguous in a filter or an order.
  SQLColumns = {{"Code", "B.[Code]"},
                {"Description", "B.[Description]"},
                {"Date", "A.[Date]"},
                {"Exchange", "A.[Exchange]"},
                {"Id", "A.[Id]"}};
}

}  // namespace kvr

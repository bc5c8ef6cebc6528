/*
 * Describes the catalogue of the company's own accounts and adds to its edit form what the plain
 * field list does not hold: a currency drop-down with its own query, and a bank and a ledger
 * account shown by name and chosen through pickers. The record refers to them through Currency_Id,
 * Bank_Id and GL_Account_Id.
 */
#include "masterdata/formTreasuryOurAccounts.h"

#include "core/web/Controls.h"
#include "masterdata/KVRLedgerMasterDataForms.h"

namespace kvr {

using namespace web;

namespace {
using K = TKVRCatalogueFieldKind;
using S = TKVRCatalogueScope;
}  // namespace

const TKVRMasterDataPair kTreasuryOurAccountsPair{
    .QueryClass = "TfrmTreasuryOurAccountsQuery",
    .EditClass = "TfrmTreasuryOurAccountsEdit",
    .Catalogue = {.Table = "treasury_our_account",
                  .Scope = S::Company,
                  .ListCaption = "Nuestras Cuentas",
                  .Columns = {{"Description", "Descripción"}, {"Account_Number", "Número Cuenta"}},
                  .FastFilter = "Description",
                  .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Nuestra Cuenta",
                  .GroupCaption = "Nuestra Cuenta",
                  .Fields = {{"Description", "Descripción", K::Edit, 80},
                             {"Account_Number", "No. Cuenta", K::Edit, 50},
                             {"Virtual_account", "Virtual", K::CheckBox}}}};

TfrmTreasuryOurAccountsEdit::TfrmTreasuryOurAccountsEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kTreasuryOurAccountsPair) {
  // Two filters serve one query: the first searches code and description by keywords, the second
  // picks the single currency with a given Id. Both are held to the company, so a currency of
  // another company does not appear in either.
  AddDropDownList(*this, datasetCurrencies, dsCurrencies,
                  "SELECT [Code], [Description], [Id], CONCAT_WS(' | ', [Code], [Description]) AS "
                  "[CurrencyDesc], [Local_Currency] FROM *database*.[currencies] WHERE *filter* "
                  "ORDER BY [Description]",
                  "[Company]='*company*' AND ([Code] LIKE '%*keywords*%' OR [Description] LIKE "
                  "'%*keywords*%')",
                  "[Company]='*company*' AND [Id]='*masterdataid*'", "Currency_Id");
  // Currency_Id holds the Id while the user reads CurrencyDesc, the code and the description
  // joined by a bar. CONCAT_WS skips a null part, so a missing description leaves the code alone.
  BindDropDown(grpCatalogue, "ddwCurrency_Id", "Currency_Id", "Moneda", dsCurrencies, "Id",
               "CurrencyDesc");
  // Both names are looked for within the company only.
  AddLabel({"Bank", 100, "Bank_Id", "banks", S::Company, "Description"});
  BindLabel(grpCatalogue, "txtBank", "Bank", "Banco");
  AddPicker(grpCatalogue, "selectCurrencies", "TfrmBanksQuery", "Bank_Id");
  auto& ledger = AddGroup(tabCatalogue, "grpContabilidad", "Contabilidad");
  AddLabel({"Account", 100, "GL_Account_Id", "gl_accounts", S::Company, "Description"});
  BindLabel(ledger, "txtAccount", "Account", "GL Cuenta");
  AddPicker(ledger, "selectAccount", "TfrmGLAccountsQuery", "GL_Account_Id");
}

}  // namespace kvr

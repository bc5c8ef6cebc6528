/*
 * Configures a list and an editor over treasury_contacts_accounts in their constructors and leaves
 * the running of the statements to the template bases. The list joins each account to its
 * contact's name and its currency's code, and an opened row goes to an editor created at that
 * moment. The editor loads the record by id alone, gives a new one the session's company, and
 * shows the bank through a label looked up from Bank_Id.
 */
#include "treasury/formTreasuryContactsAccounts.h"

#include "core/forms/KVRIWButtonListSelect.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

TfrmTreasuryContactsAccountsQuery::TfrmTreasuryContactsAccountsQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmTreasuryContactsAccountsQuery") {
  // The left joins keep an account listed when its contact or its currency is missing; Name or
  // Code is then null.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* ca.[Description],ca.[Account_Number],ca.[Id],cl.[Name],cu.[Code]\r\n"
      "FROM *database*.[treasury_contacts_accounts] ca\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] cl ON cl.[Id]=ca.[Contact_Id]\r\n"
      "LEFT JOIN *database*.[currencies] cu ON cu.[Id]=ca.[Currency_Id]\r\n"
      "WHERE *filter*\r\nORDER BY cl.[Name]\r\n*limit*");
  tabDataGrid.Caption = "Cuentas Bancarias Contactos";
  gridDataQuery.Columns = {{"Name", "Contacto", 220},
                           {"Description", "Descripción", 200},
                           {"Account_Number", "No. Cuenta", 140},
                           {"Code", "Moneda", 60},
                           {"Id", "Id", 80}};
  // Each column is mapped to its qualified name because the three joined tables share names: a
  // bare [Id] would be ambiguous in a condition.
  SQLColumns["Name"] = "cl.[Name]";
  SQLColumns["Code"] = "cu.[Code]";
  for (const char* c : {"Description", "Account_Number", "Id"}) SQLColumns[c] = std::string("ca.[") + c + "]";
}

void TfrmTreasuryContactsAccountsQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmTreasuryContactsAccountsEdit>());
}

TfrmTreasuryContactsAccountsEdit::TfrmTreasuryContactsAccountsEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmTreasuryContactsAccountsEdit") {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[treasury_contacts_accounts] WHERE *filter*");
  // As the list: a row opens by its id, whichever company it belongs to.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*'");
  // A Company already present on the new record is kept; without a session the field is left as it
  // was.
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) {
    if (KVRUserSession && FieldText(dataset1, "Company").empty())
      dataset1.FieldByName("Company").SetAsString(KVRUserSession->CompanyId());
  };
  // The bank's description, of the session's company only.
  AddLabel({"Bank", 100, "Bank_Id", "banks", TKVRCatalogueScope::Company, "Description"});
  auto& tab = AddTab("tabContactAccount", "Cuenta Bancaria Contacto", /*opensFirst=*/true);
  auto& group = AddGroup(tab, "grpContactAccount", "Nuestra Cuenta");
  BindEdit(group, "ediDescription", "Description", "Descripción").MaxLength = 80;
  BindLabel(group, "txtBank", "Bank", "Banco");
  AddPicker(group, "selectCurrencies", "TfrmBanksQuery", "Bank_Id");
  BindEdit(group, "ediAccount_Number", "Account_Number", "No. Cuenta").MaxLength = 50;
  AddListDropDown(group, "ddwCurrency", "Currency_Id", "Moneda",
                  {.Table = "currencies", .Shown = {"Code", "Description"}});
  AddListDropDown(group, "ddwContacts", "Contact_Id", "Contacto",
                  {.Table = "contacts_legal_entities", .Shown = {"Tax_Id", "Code", "Name"}, .Order = "Name"})
      .MinimumInputLength = 3;
  BindEdit(group, "ediTags", "Tags", "Tags").MaxLength = 500;
}

void TfrmTreasuryContactsAccountsEdit::FillLabelsBank() { FillLabels(); }

}  // namespace kvr

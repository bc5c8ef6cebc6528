// The journal editor's lookups: the extra datasets 2 to 19 behind its
// drop-downs, their searches (three characters at least, the typed text a
// value, never part of the statement), the copies a chosen cost centre, CFDI
// or bank account makes, and the group codes of the lines.
#include <memory>
#include <stdexcept>

#include "core/data/KVR.Database0.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "ledger/formGLJournalsEntryEdit.h"

namespace kvr {

using namespace web;

namespace {

// The notice counts down from this number: with one character typed it asks for 3 - 1 = 2 more.
constexpr size_t kSearchMinimum = 3;

// The income and expense CFDI, issued and received, of versions 3.2 and 3.3.
constexpr const char* kCfdiTypes =
    "'ECfdi32In','ECfdi32InR','ECfdi32Eg','ECfdi32EgR','ECfdi33In','ECfdi33InR','ECfdi33Eg','ECfdi33EgR'";

// Joins one LIKE test per column with OR inside brackets: {"[Code]", "[Name]"} gives "([Code] LIKE
// '%*keywords*%' OR [Name] LIKE '%*keywords*%')". The brackets matter, because callers put the
// company condition in front with AND; without them the second column would match rows of other
// companies. The columns go into the statement as they stand, so they must be names from the code
// and not typed text.
std::string Like(std::initializer_list<const char*> columns) {
  std::string out;
  for (const char* c : columns) out += std::string(out.empty() ? "" : " OR ") + c + " LIKE '%*keywords*%'";
  return "(" + out + ")";
}

}  // namespace

// Each call of add appends one entry, so the order of the calls gives the dataset numbers that
// other methods use: RefreshExtraDataset(4) means the group codes and 17 the source bank. Two
// entries must already be there when this runs, or the count would not start at 2. Moving or
// inserting an entry shifts the ones after it, and the calls with a fixed number must then follow.
void TfrmGLJournalsEntryEdit::DeclareLookups() {
  // The search text becomes Filter and finds candidates by what was typed; the current text
  // becomes FilterCurRec and brings back the row that is already chosen. Group 2 marks the lookups
  // of the line, which FillLabelsCostCenter refreshes together, and group 0 those outside that
  // refresh. A null field name becomes empty text, since a null pointer is no valid C string.
  auto add = [this](TDataSource& source, TDataSource* master, const char* field, int group, const std::string& sql,
                    const std::string& search, const std::string& current) -> formedit::TExtraDatasetsItem& {
    auto& item = KVRFormEdit.ExtraDatasets.Add();
    item.Datasource = &source;
    item.MasterDatasource = master;
    item.MasterDataField = field ? field : "";
    item.GroupNo = group;
    item.SQL.SetText(sql);
    item.Filter.SetText(search);
    item.FilterCurRec.SetText(current);
    return item;
  };
  // Makes a query and its source, both kept by the form's lists. The reference returned is to the
  // object that the unique_ptr holds and not to the slot in the list, so it stays valid when later
  // calls make the lists grow.
  auto own = [this](const std::string& name) -> TDataSource& {
    auto& q = *FLookupQueries.emplace_back(std::make_unique<TKVRQuery>("dataset" + name));
    auto& ds = *FLookupSources.emplace_back(std::make_unique<TDataSource>("ds" + name));
    ds.SetDataSet(&q);
    return ds;
  };
  const std::string company = "[Company]='*company*'";
  // Finds the chosen row by its Id but still within the company, so an Id that belongs to another
  // company brings back no row.
  const std::string mine = company + " AND [Id]='*masterdataid*'";
  // 2: the source currencies, all of the company's.
  add(dsCurrencies, nullptr, nullptr, 0,
      "SELECT [Id],[Code],[Description],[Local_Currency],CONCAT_WS(' | ',[Code],[Description]) AS [ListText]\r\n"
      "FROM *database*.[currencies] WHERE *filter* ORDER BY [Description]",
      company + " AND " + Like({"[Code]", "[Description]"}), company);
  // 3: the company's reporting currency, shown on the line.
  add(dsReportingCurrency, nullptr, nullptr, 0,
      "SELECT L.[GL_Reporting_Currency_Id] AS [Id], C.[Description], C.[Code], "
      "CONCAT_WS(' | ',C.[Code],C.[Description]) AS [ListText]\r\nFROM *database*.[legal_entities] L "
      "LEFT JOIN *database*.[currencies] C ON C.[Id]=L.[GL_Reporting_Currency_Id] WHERE *filter*",
      "L.[Id]='*company*'", "L.[Id]='*company*'");
  // 4: the line's group codes, searched by the kind of the drop-down.
  auto& codes = add(dsGroupCodesDet, &dsTransactions, nullptr, 2,
                    "SELECT [Id],[Item] FROM *database*.[group_codes] WHERE *filter* ORDER BY [Item]",
                    "[Code]='*extrafilter*' AND [Item] LIKE '%*keywords*%' AND " + company,
                    "[Id] IN (*lookupids*) AND " + company);
  // Gives six names, Detail_User_Group_Code1 to Detail_User_Group_Code6, one per line, with the
  // break in front of each but the first. One dataset serves all six fields, which is why its
  // entry passes no single master field and its current filter takes a list of ids.
  std::string keys;
  for (int n = 1; n <= 6; ++n) keys += (n > 1 ? "\n" : "") + std::string("Detail_User_Group_Code") + std::to_string(n);
  codes.LookupMasterFields.SetText(keys);
  // 5: the line's CFDI: income and expense ones, 100 at most.
  add(own("CFDI"), &dsTransactions, "SAT_Cfdi_Id", 2,
      "SELECT *limitmssql100* [Id],[UUID],[Sender_TaxId],[Receptor_TaxId],"
      "CONCAT_WS(' | ',[UUID],[Sender_TaxId],[Receptor_TaxId]) AS [ListText]\r\n"
      "FROM *database*.[electronic_invoice] WHERE *filter* ORDER BY [UUID] *limit100*",
      company + " AND [UUID] LIKE '%*keywords*%' AND [Type_Code] IN (" + kCfdiTypes + ")", mine);
  // 6: detail accounts only.
  add(own("Accounts"), &dsTransactions, "Account", 2,
      "SELECT [Id],[Account],[Description],CONCAT_WS(' | ',[Account],[Description]) AS [ListText]\r\n"
      "FROM *database*.[gl_accounts] WHERE *filter* ORDER BY [Account]",
      company + " AND COALESCE([Summary],0)=0 AND " + Like({"[Account]", "[Description]"}), mine);
  // 7: items with their unit, 250 at most.
  add(own("Items"), &dsTransactions, "Item", 2,
      "SELECT *limitmssql250* I.[Id],I.[Item_Number],I.[Description],M.[Description] AS [Measurement],"
      "CONCAT_WS(' | ',I.[Item_Number],I.[Description]) AS [ListText]\r\nFROM *database*.[items] I "
      "LEFT JOIN *database*.[measurements] M ON M.[Id]=I.[Measurement_Id] WHERE *filter* "
      "ORDER BY I.[Item_Number] *limit250*",
      "I.[Company]='*company*' AND " + Like({"I.[Item_Number]", "I.[Description]"}),
      "I.[Company]='*company*' AND I.[Id]='*masterdataid*'");
  // 8 to 11: cost centres, partners, business units, projects.
  add(own("CostCenters"), &dsTransactions, "Cost_Center", 2,
      "SELECT [Id],[Code],[Description],CONCAT_WS(' | ',[Code],[Description]) AS [ListText]\r\n"
      "FROM *database*.[cost_centers] WHERE *filter* ORDER BY [Description]",
      company + " AND " + Like({"[Code]", "[Description]"}), mine);
  // The three columns shown are also the three searched, so a partner is found by tax id, code or
  // name. CONCAT_WS leaves out null parts: a partner whose code is null shows as tax id and name
  // with a single separator between them.
  add(own("Contacts"), &dsTransactions, "Contact", 2,
      "SELECT [Id],[Tax_Id],[Code],[Name],CONCAT_WS(' | ',[Tax_Id],[Code],[Name]) AS [ListText]\r\n"
      "FROM *database*.[contacts_legal_entities] WHERE *filter* ORDER BY [Name]",
      company + " AND " + Like({"[Code]", "[Tax_Id]", "[Name]"}), mine);
  add(own("BusinessUnits"), &dsTransactions, "Business_Unit", 2,
      "SELECT [Id],[Code],[Name],CONCAT_WS(' | ',[Code],[Name]) AS [ListText]\r\n"
      "FROM *database*.[business_units] WHERE *filter* ORDER BY [Name]",
      company + " AND " + Like({"[Code]", "[Name]"}), mine);
  add(own("Projects"), &dsTransactions, "Project", 2,
      "SELECT [Id],[Code],[Description],CONCAT_WS(' | ',[Code],[Description]) AS [ListText]\r\n"
      "FROM *database*.[projects] WHERE *filter* ORDER BY [Description]",
      company + " AND " + Like({"[Code]", "[Description]"}), mine);
  // 12 to 14: the ledger's auxiliaries, 100 at most.
  for (int n = 1; n <= 3; ++n) {
    const std::string field = "Auxiliary" + std::to_string(n);
    // The three entries differ only in the field they serve: n = 2 makes dataset 13 for
    // Auxiliary2. The field is passed as null here and set on the returned item below.
    auto& item = add(own("Aux" + std::to_string(n)), &dsTransactions, nullptr, 2,
                     "SELECT *limitmssql100* [Id],[Auxiliary],[Description],[Type],[Description] AS [ListText]\r\n"
                     "FROM *database*.[gl_auxiliaries] WHERE *filter* ORDER BY [Description] *limit100*",
                     company + " AND [Description] LIKE '%*keywords*%'", mine);
    item.MasterDataField = field;
  }
  // 15 to 19: the header's batch (newest first), ledger, banks and own accounts, 50 at most.
  add(own("Batches"), &ds1, "Id_Batch", 0,
      "SELECT *limitmssql50* [Id],[Batch],[Description],[Year],[Month],"
      "CONCAT_WS(', ',[Year],[Month],[Description]) AS [ListText]\r\n"
      "FROM *database*.[gl_batches] WHERE *filter* ORDER BY [Year] DESC, [Month] DESC, [Batch] DESC *limit50*",
      company + " AND " + Like({"[Year]", "[Month]", "[Description]"}), mine);
  add(own("Ledgers"), &ds1, "Ledger", 0,
      "SELECT *limitmssql50* [Id],[Ledger],[Description]\r\n"
      "FROM *database*.[gl_ledgers] WHERE *filter* ORDER BY [Description] *limit50*",
      company + " AND [Description] LIKE '%*keywords*%'", mine);
  // The order of this list fixes the numbers: the source bank becomes 17 and the beneficiary's
  // bank 18. ddwOurBankAccountJQDropDownOptionsChange refreshes 17 after it writes the source
  // bank, so the two names may not change places.
  for (const char* field : {"Treasury_Source_Bank_Id", "Treasury_Beneficiary_Bank_Id"})
    add(own(std::string("Banks") + field), &ds1, field, 0,
        "SELECT *limitmssql50* [Id],[Bank],[Description]\r\n"
        "FROM *database*.[banks] WHERE *filter* ORDER BY [Description] *limit50*",
        company + " AND [Description] LIKE '%*keywords*%'", mine);
  add(own("OurAccounts"), &ds1, "Treasury_Source_Our_Account_Id", 0,
      "SELECT *limitmssql50* [Id],[Account_Number],[Description],"
      "CONCAT_WS(' | ',[Description],[Account_Number]) AS [ListText]\r\n"
      "FROM *database*.[treasury_our_account] WHERE *filter* ORDER BY [Description] *limit50*",
      company + " AND [Description] LIKE '%*keywords*%'", mine);
}

// ---- searches

bool TfrmGLJournalsEntryEdit::SearchLongEnough(const std::string& term) {
  // Counts characters and not bytes: "año" takes four bytes in UTF-8 but has three characters,
  // which is enough.
  const size_t n = Utf8Length(term);
  if (n >= kSearchMinimum) return true;
  // Here n is below the minimum, so the unsigned subtraction can't wrap around; an empty text asks
  // for all 3.
  App().Notify(NotifyKind::Information, "Escriba " + std::to_string(kSearchMinimum - n) + " caracteres extra");
  return false;
}

// Only the exact text "true" switches this on, and with no session the answer is false without a
// read. The search of a line's codes and the catalog button both pass the result to
// GLDetailGroupCodeKind, so the two work on the same kind of code.
bool TfrmGLJournalsEntryEdit::GlobalDetailGroupCodes() const {
  return KVRUserSession && KVRUserSession->ParametersEntityRead("Global", "GlobalDetailGroupCodes", "false") == "true";
}

void TfrmGLJournalsEntryEdit::KVRFormEditDropDawnDataLinkFilterDataSet(Component* Sender, TDataSet* ADataSet,
                                                                       std::string& ATerm) {
  // ">>-" (clear) is the base's; a search needs three characters, and its
  // text travels bound.
  if (ATerm.rfind(">>", 0) == 0)
    return TfrmTemplateEdit3::KVRFormEditDropDawnDataLinkFilterDataSet(Sender, ADataSet, ATerm);
  // The status is tested before the length, so a journal of status 10 or more ends here without a
  // notice about missing characters.
  if (HeaderStatus() >= 10 || !SearchLongEnough(ATerm)) return;
  DropDownSearch(Sender, ATerm, "");
}

void TfrmGLJournalsEntryEdit::ddwGroupCode01DataLinkFilterDataSet(Component* Sender, TDataSet* ADataSet,
                                                                   std::string& ATerm) {
  // The kind of code is worked out from the field the drop-down is bound to. A sender of another
  // type has no such field, and the call ends before anything is searched or cleared.
  auto* d = dynamic_cast<TIWCGDropDownDataLink*>(Sender);
  if (!d) return;
  if (ATerm.rfind(">>", 0) == 0)
    return TfrmTemplateEdit3::KVRFormEditDropDawnDataLinkFilterDataSet(Sender, ADataSet, ATerm);
  if (HeaderStatus() >= 10 || !SearchLongEnough(ATerm)) return;
  DropDownSearch(Sender, ATerm, GroupCodeKind(vGroupCodePrefix, d->FieldName()));
}

void TfrmGLJournalsEntryEdit::ddwGroupCodeDet01DataLinkFilterDataSet(Component* Sender, TDataSet* ADataSet,
                                                                      std::string& ATerm) {
  auto* d = dynamic_cast<TIWCGDropDownDataLink*>(Sender);
  if (!d) return;
  if (ATerm.rfind(">>", 0) == 0) {
    TfrmTemplateEdit3::KVRFormEditDropDawnDataLinkFilterDataSet(Sender, ADataSet, ATerm);
    return;
  }
  if (HeaderStatus() >= 10 || !SearchLongEnough(ATerm)) return;
  // A line's codes have their own rule for the kind, which depends on the global parameter as
  // well; the header's codes depend on the prefix and the field alone.
  DropDownSearch(Sender, ATerm, GLDetailGroupCodeKind(vGroupCodePrefix, GlobalDetailGroupCodes(), d->FieldName()));
}

// OnClickCondition goes where the search passes the drop-down's field name, so it has to name the
// same field for the catalog and the search to show the same kind of code.
void TfrmGLJournalsEntryEdit::btnCatalogGroupCodesDet01JQButtonOptionsClick(TKVRConditionButton& Sender) {
  KVRFormEdit.RefreshExtraDataset(4);
  OpenGroupCodesList(GLDetailGroupCodeKind(vGroupCodePrefix, GlobalDetailGroupCodes(), Sender.OnClickCondition));
}

// ---- what a choice copies

void TfrmGLJournalsEntryEdit::ddwTransCostCenterJQDropDownOptionsChange() { FillLabelsCostCenter(); }

// Follows the chosen cost centre to its project and the project to its contact and business unit,
// then writes the three to the line. A centre whose project has a contact but no unit sets Project
// and Contact and clears Business_Unit. With no cost centre chosen, all three are cleared.
void TfrmGLJournalsEntryEdit::FillLabelsCostCenter() {
  if (!Open() || !datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId();
  std::string project, contact, unit;
  const std::string center = FieldText(datasetTransactions, "Cost_Center");
  // One query object serves both reads. The project is copied to a string before the second read
  // replaces the first result.
  TKVRQuery q(Name() + " FillLabelsCostCenter");
  if (!center.empty() &&
      IsOk(s.OpenDataset(&q, "SELECT [Project_Id] FROM *database*.[cost_centers] WHERE [Id]=? AND [Company]=?", "", "",
                       Name() + " FillLabelsCostCenter", {center, company})))
    project = FieldText(q, "Project_Id");
  if (!project.empty() &&
      IsOk(s.OpenDataset(&q,
                       "SELECT [Customer_Supplier_Contact_Legal_Entity_Id] AS [Contact],[Business_Unit_Id] "
                       "FROM *database*.[projects] WHERE [Id]=? AND [Company]=?",
                       "", "", Name() + " FillLabelsCostCenter", {project, company}))) {
    // A project id with no row in this company is dropped, so the line does not point to a project
    // that its lookup can't show.
    if (q.IsEmpty()) project.clear();
    contact = FieldText(q, "Contact");
    unit = FieldText(q, "Business_Unit_Id");
  }
  EditLine();
  // EditLine may leave the line out of edit, so the state is tested before a field is written.
  if (!IsEditing(datasetTransactions)) return;
  // An empty value is stored as null and not as empty text, so each of these columns holds an id
  // or nothing.
  auto set = [this](const char* field, const std::string& v) {
    if (v.empty())
      datasetTransactions.FieldByName(field).Clear();
    else
      datasetTransactions.FieldByName(field).SetAsString(v);
  };
  set("Project", project);
  set("Contact", contact);
  set("Business_Unit", unit);
  // The line is posted before the group 2 lookups are read again, so they follow the new project,
  // contact and unit.
  PostLineInJournal();
  KVRFormEdit.RefreshExtraDatasetGroupNo(2);
}

void TfrmGLJournalsEntryEdit::ddwTransUUIDJQDropDownOptionsChange() {
  if (!Open() || !datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  TKVRUserSession& s = *KVRUserSession;
  // Both texts start empty and are filled only from a CFDI of this company and of the listed
  // types. Taking the choice away therefore empties the line's UUID and tax id as well.
  std::string uuid, taxId;
  const std::string cfdi = FieldText(datasetTransactions, "SAT_Cfdi_Id");
  TKVRQuery q(Name() + " CFDI");
  if (!cfdi.empty() &&
      IsOk(s.OpenDataset(&q,
                       std::string("SELECT [UUID],[Sender_TaxId] FROM *database*.[electronic_invoice] WHERE [Id]=? "
                                   "AND [Company]=? AND [Type_Code] IN (") +
                           kCfdiTypes + ")",
                       "", "", Name() + " CFDI", {cfdi, s.CompanyId()}))) {
    uuid = FieldText(q, "UUID");
    taxId = FieldText(q, "Sender_TaxId");
  }
  EditLine();
  if (!IsEditing(datasetTransactions)) return;
  // Only a CFDI of those kinds stays chosen.
  if (uuid.empty()) datasetTransactions.FieldByName("SAT_Cfdi_Id").Clear();
  datasetTransactions.FieldByName("SAT_Cfdi_UUID").SetAsString(uuid);
  datasetTransactions.FieldByName("SAT_Cfdi_TaxId").SetAsString(taxId);
  PostLineInJournal();
}

// Unlike the line's choices, this one writes to the header. The bank and number of the chosen own
// account replace the source fields, and with no account chosen both become empty text.
void TfrmGLJournalsEntryEdit::ddwOurBankAccountJQDropDownOptionsChange() {
  if (!KVRUserSession || !EnsureEditing()) return;
  std::string bank, number;
  const std::string account = FieldText(dataset1, "Treasury_Source_Our_Account_Id");
  TKVRQuery q(Name() + " OurAccount");
  if (!account.empty() &&
      IsOk(KVRUserSession->OpenDataset(
          &q, "SELECT [Bank_Id],[Account_Number] FROM *database*.[treasury_our_account] WHERE [Id]=? AND [Company]=?",
          "", "", Name() + " OurAccount", {account, KVRUserSession->CompanyId()}))) {
    bank = FieldText(q, "Bank_Id");
    number = FieldText(q, "Account_Number");
  }
  // Saved with the header's next save.
  dataset1.FieldByName("Treasury_Source_Bank_Id").SetAsString(bank);
  dataset1.FieldByName("Treasury_Source_Bank_Account").SetAsString(number);
  // Number 17 is the lookup of Treasury_Source_Bank_Id, read again because that field has just
  // changed.
  KVRFormEdit.RefreshExtraDataset(17);
}

}  // namespace kvr

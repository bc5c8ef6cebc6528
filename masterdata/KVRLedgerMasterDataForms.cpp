/*
 * Holds the behaviour shared by the ledger catalogues' edit forms, and registers those forms. A
 * save first asks the virtual Duplicate through KeyIsFree, then runs inside Guarded, which turns a
 * unique index's refusal into the same alert. Forms that link sectors and business units add a
 * picker on top: a click stores the record and blanks the pick row, and the selection then goes
 * through AddSectorLink before the links grid is read again. The free functions near the top serve
 * drop-down lists, duplicate lookups and link rows.
 */
#include "masterdata/KVRLedgerMasterDataForms.h"

#include <stdexcept>

#include "core/session/KVR.UserSession.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "masterdata/formBusinessUnits.h"
#include "masterdata/formCurrencies.h"
#include "masterdata/formCurrenciesExchanges.h"
#include "masterdata/formGLAccounts.h"
#include "masterdata/formTreasuryOurAccounts.h"

namespace kvr {

// The item keeps the addresses of source and of the form's own ds1, and source points at list, so
// both arguments must live as long as the form uses them. The returned item lets the caller set
// more on it.
formedit::TExtraDatasetsItem& AddDropDownList(TfrmTemplateEdit3& form, TKVRQuery& list,
                                              TDataSource& source, const std::string& sql,
                                              const std::string& filter,
                                              const std::string& currentFilter,
                                              const std::string& field) {
  source.SetDataSet(&list);
  auto& item = form.KVRFormEdit.ExtraDatasets.Add();
  item.Datasource = &source;
  item.MasterDatasource = &form.ds1;
  item.MasterDataField = field;
  item.SQL.SetText(sql);
  item.Filter.SetText(filter);
  item.FilterCurRec.SetText(currentFilter);
  return item;
}

// A stored record finds itself when its key is looked up, so rows with ownId are skipped and the
// first other Id is returned. With ownId "A" and rows "A" and "B" the result is "B".
std::string OtherRowId(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values,
                       const std::string& ownId, const std::string& tag) {
  TKVRQuery q("Duplicate");
  const std::string status = s.OpenDataset(&q, sql, "", "", tag, values);
  // Tests for the prefix only, so a status with more text after "OK" still counts as success.
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  for (q.First(); !q.Eof(); q.Next()) {
    const TField* f = q.FindField("Id");
    const std::string id = f && !f->IsNull() ? f->AsString() : std::string();
    // An empty result means that no other row exists. A differing row whose Id is null or absent
    // is therefore reported as "?".
    if (id != ownId) return id.empty() ? std::string("?") : id;
  }
  return {};
}

// Both parts must match: the wording of SQLite or of MariaDB, and one of the markers. A refusal by
// some other unique index gives false, and so does an empty marker list.
bool UniqueIndexRefusal(const std::string& error, const std::vector<std::string>& markers) {
  const bool unique = error.find("UNIQUE constraint failed") != std::string::npos ||
                      error.find("Duplicate entry") != std::string::npos;
  if (!unique) return false;
  for (const auto& m : markers)
    if (error.find(m) != std::string::npos) return true;
  return false;
}

void AddSectorLink(TKVRUserSession& s, const std::string& sectorId, const std::string& unitId,
                   const std::string& company) {
  // A link needs both ends, so with either one empty nothing is written and nothing is raised.
  if (sectorId.empty() || unitId.empty()) return;
  TKVRQuery q("SectorsEditAddLinkBU");
  // The same query does the check and the insert. It selects whole rows because the new link is
  // appended to this dataset when it comes back empty.
  const std::string status = s.OpenDataset(
      &q,
      "SELECT * FROM *database*.[sectors_link_business_units] WHERE [Sector_Id]=? AND "
      "[Business_Unit_Id]=? AND [Company]=?",
      "", "", "SectorsEditAddLinkBU",
      {TKVRValue::Text(sectorId), TKVRValue::Text(unitId), TKVRValue::Text(company)});
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  if (!q.IsEmpty()) return;
  q.Append();
  q.FieldByName("Business_Unit_Id").SetAsString(unitId);
  q.FieldByName("Sector_Id").SetAsString(sectorId);
  q.FieldByName("Company").SetAsString(company);
  q.FieldByName("Id").SetAsString(s.NewId10());
  q.Post();
}

// ---- unique keys and user fields

TfrmLedgerEdit::TfrmLedgerEdit(web::TIWApplication& app, const TKVRMasterDataPair& pair,
                               std::string duplicateAlert, std::vector<std::string> indexMarkers)
    : TfrmMasterDataEdit(app, pair),
      FDuplicateAlert(std::move(duplicateAlert)),
      FIndexMarkers(std::move(indexMarkers)) {}

// An inactive dataset counts as free, and Duplicate is not called for it. Otherwise the alert is
// shown here, so callers only need to stop on false.
bool TfrmLedgerEdit::KeyIsFree() {
  if (!dataset1.Active() || !Duplicate()) return true;
  IWCGJQShowMessage.ShowMessage(FDuplicateAlert);
  return false;
}

// With an empty alert every exception is thrown on, so a form without a unique key of its own
// keeps the ordinary error path. The same holds for errors that do not name one of the form's
// indexes.
template <class F>
bool TfrmLedgerEdit::Guarded(F&& post) {
  try {
    post();
    return true;
  } catch (const std::exception& e) {
    // Another session stored the same key between the check and this post.
    if (FDuplicateAlert.empty() || !UniqueIndexRefusal(e.what(), FIndexMarkers)) throw;
    IWCGJQShowMessage.ShowMessage(FDuplicateAlert);
    return false;
  }
}

// Having nothing to post counts as success. A read-only record gives false before the key is
// looked up. An error other than the index's refusal leaves as an exception, not as false.
bool TfrmLedgerEdit::PostChecked() {
  if (!IsEditing(dataset1)) return true;
  if (RecordReadOnly()) return false;
  return KeyIsFree() && Guarded([this] { KVRFormEdit.Post(); });
}

// The key is looked up only while an edit is pending, and the inherited handler then runs under
// Guarded even when nothing is being edited.
void TfrmLedgerEdit::btnToolBarPostJQButtonOptionsClick() {
  if (IsEditing(dataset1) && !KeyIsFree()) return;
  Guarded([this] { TfrmMasterDataEdit::btnToolBarPostJQButtonOptionsClick(); });
}

void TfrmLedgerEdit::btnToolBarBackJQButtonOptionsClick() {
  // Back saves what is pending only for whom may save; then the check first.
  // A key taken already is told, and back leaves without saving.
  const bool saves = IsEditing(dataset1) && !RecordReadOnly() &&
                     HoldsAnyLetter(btnToolBarPost.Letters) && !NewRecordUntouched();
  if (saves && !KeyIsFree()) {
    // Cancelling comes before closing, and the return skips the inherited handler, so the record
    // with the taken key is not posted on the way out.
    KVRFormEdit.CancelEditRecord();
    CloseForm();
    return;
  }
  Guarded([this] { TfrmMasterDataEdit::btnToolBarBackJQButtonOptionsClick(); });
}

// Control and field names share the same number, so ediUser_Field3 edits User_Field3. The
// catalogue must have User_Date fields up to the number given in dates, and 0 adds no date box.
web::TIWTabPage& TfrmLedgerEdit::AddUserFieldsTab(int dates, const std::string& catalogueCaption) {
  auto& user = AddTab("tabUserFields", "Campos de Usuario");
  for (int n = 1; n <= 10; ++n)
    BindEdit(user, "ediUser_Field" + std::to_string(n), "User_Field" + std::to_string(n),
             "Campo " + std::to_string(n))
        .MaxLength = 80;
  for (int n = 1; n <= 10; ++n) {
    AddGroupCodeDropDown(user, n, "Grupo " + std::to_string(n));
    AddGroupCodeCatalogButton(user, n).Caption = catalogueCaption;
  }
  for (int n = 1; n <= dates; ++n)
    BindDate(user, "datUser_Date" + std::to_string(n), "User_Date" + std::to_string(n),
             "Fecha " + std::to_string(n));
  return user;
}

// ---- sector links

void TfrmSectorLinksEdit::DeclareSectorLinks(
    const std::string& tab, const std::string& caption, const std::string& grid,
    const std::string& linksSQL, const std::string& field, const std::string& fieldCaption,
    const std::string& list, const std::string& listDescription, bool recordIsUnit) {
  // Both values are kept for later clicks: FList names the list to open, and FRecordIsUnit decides
  // which side of the link the open record takes.
  FList = list;
  FRecordIsUnit = recordIsUnit;
  datasetPick.AddField("BU_Id", TFieldType::ftString, 10);
  datasetPick.AddField("BU_Description", TFieldType::ftString, 120);
  datasetPick.AddField("Legal_Entity_Id", TFieldType::ftString, 10);
  datasetPick.AddField("Legal_Entity_Description", TFieldType::ftString, 120);
  dsPick.SetDataSet(&datasetPick);
  KVRFormEdit.ExtraDatasets.Add().Datasource = &dsPick;
  dsLinks.SetDataSet(&datasetLinks);
  auto& links = KVRFormEdit.ExtraDatasets.Add();
  links.Datasource = &dsLinks;
  links.SQL.SetText(linksSQL);
  // Taken right after the links dataset was added, while it is the last one. Adding another
  // dataset before this line would make the later refresh reach the wrong one.
  FLinksIndex = KVRFormEdit.ExtraDatasets.Count() - 1;

  auto& page = AddTab(tab, caption);
  auto& g = Add<web::TIWGrid>(grid, &page);
  g.Source = &linkRows;
  g.ShowSearch = false;
  g.Buttons.clear();
  g.Columns = {{field, fieldCaption, 250}};
  for (auto& c : g.Columns) c.Sortable = c.Searchable = false;
  auto& b = Add<TKVRIWButtonListSelect>("selectPeople", &page);
  b.SetDataSource(&dsPick);
  b.DataField = "BU_Id";
  b.DataFieldDescription = "BU_Description";
  b.FormQueryFieldDescription = listDescription;
  b.KVRUserSession = KVRUserSession;
  b.OnClick = [this] { selectPeopleClick(); };
  b.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectPeopleAfterSelect(); };
  WritingButton(b);
  // Set last and null until then, which is how selectPeopleClick knows that no picker was
  // declared.
  selectPeople = &b;
}

// The grid rows are loaded after the inherited first render, and again after each selection.
void TfrmSectorLinksEdit::FirstRender() {
  TfrmLedgerEdit::FirstRender();
  linkRows.Reload();
}

void TfrmSectorLinksEdit::selectPeopleClick() {
  if (!selectPeople) return;
  // The record must be stored before a link names it.
  if (IsEditing(dataset1)) {
    const std::string status = PostOrDrop();
    if (status != "OK") throw std::runtime_error(status);
  }
  if (!datasetPick.Active()) datasetPick.Open();
  // The table is emptied and given one blank row, so an earlier choice cannot remain when the
  // picker opens again.
  datasetPick.EmptyTable();
  datasetPick.Append();
  datasetPick.Post();
  AssignShowQueryAndSelectForm(*selectPeople, FList);
}

// Turns the pick row into a stored link. A pending edit of that row is posted before its BU_Id is
// read.
void TfrmSectorLinksEdit::selectPeopleAfterSelect() {
  if (!KVRUserSession || !dataset1.Active() || !datasetPick.Active()) return;
  if (IsEditing(datasetPick)) datasetPick.Post();
  const std::string picked = FieldText(datasetPick, "BU_Id");
  const std::string own = FieldText(dataset1, "Id");
  std::string company = FieldText(dataset1, "Company");
  // A record without a company of its own is linked under the session's company.
  if (company.empty()) company = KVRUserSession->CompanyId();
  // AddSectorLink takes the sector first. On a business unit the picked row is the sector, and on
  // a sector the record itself is, so the two arguments change places.
  if (FRecordIsUnit)
    AddSectorLink(*KVRUserSession, picked, own, company);
  else
    AddSectorLink(*KVRUserSession, own, picked, company);
  // The dataset is read again before the grid rows are rebuilt from it. In the other order the new
  // link would not show.
  KVRFormEdit.RefreshExtraDataset(FLinksIndex);
  linkRows.Reload();
}

// A catalogue takes two entries, its list and its edit form, each under the class name as text.
void RegisterLedgerMasterDataForms() {
  RegisterMenuList<TfrmGLAccountsQuery>("TfrmGLAccountsQuery");
  RegisterForm<TfrmGLAccountsEdit>("TfrmGLAccountsEdit");
  RegisterMenuList<TfrmCurrenciesQuery>("TfrmCurrenciesQuery");
  RegisterForm<TfrmCurrenciesEdit>("TfrmCurrenciesEdit");
  RegisterMenuList<TfrmTaxesQuery>("TfrmTaxesQuery");
  RegisterForm<TfrmTaxesEdit>("TfrmTaxesEdit");
  RegisterMenuList<TfrmMeasurementsQuery>("TfrmMeasurementsQuery");
  RegisterForm<TfrmMeasurementsEdit>("TfrmMeasurementsEdit");
  RegisterMenuList<TfrmTreasuryOurAccountsQuery>("TfrmTreasuryOurAccountsQuery");
  RegisterForm<TfrmTreasuryOurAccountsEdit>("TfrmTreasuryOurAccountsEdit");
  RegisterMenuList<TfrmCurrenciesExchangesQuery>("TfrmCurrenciesExchangesQuery");
  RegisterForm<TfrmCurrenciesExchangesEdit>("TfrmCurrenciesExchangesEdit");
  RegisterMenuList<TfrmBusinessUnitsQuery>("TfrmBusinessUnitsQuery");
  RegisterForm<TfrmBusinessUnitsEdit>("TfrmBusinessUnitsEdit");
  RegisterMenuList<TfrmSectorsQuery>("TfrmSectorsQuery");
  RegisterForm<TfrmSectorsEdit>("TfrmSectorsEdit");
}

}  // namespace kvr

// The business kit of the edit base: labels, pickers, the delete guard,
// links, group codes, drop-downs over other tables, pictures and the
// writing rules (core/forms/KVRBusinessKit.h).
#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.AnsiText.h"
#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.Utils.h"
#include "core/report/Pictures.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

const char* const kGuardPrefix = "Error: El registro no puede ser borrado, se tiene información en: ";
const char* const kGroupCodesList = "TfrmGroupCodesQuery";

const std::string& Identifier(const std::string& name, const char* what) {
  if (!IsSafeSQLIdentifier(name)) throw std::invalid_argument(std::string("Error: ") + what + " no válido: " + name);
  return name;
}

std::string DatabaseOf(TKVRCatalogueScope scope) {
  return scope == TKVRCatalogueScope::Global ? "*globaldatabase*" : "*database*";
}

}  // namespace

// ---- what handlers read of a record

bool IsEditing(const TDataSet& ds) {
  return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}

std::string TrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// ---- the rules

std::string GroupCodeKind(const std::string& prefix, const std::string& text) {
  if (text.find("10") != std::string::npos) return prefix + "10";
  for (char d = '1'; d <= '9'; ++d)
    if (text.find(d) != std::string::npos) return prefix + "0" + d;
  return prefix + "01";
}

std::string ReferenceProbeSQL(const std::string& table, const std::string& column) {
  return "SELECT MIN([Id]) AS [Found] FROM *database*.[" + table + "] WHERE [" + column + "]=?";
}

bool ReferenceFound(TDataSet& probe) {
  if (!probe.Active() || probe.IsEmpty()) return false;
  probe.First();
  return probe.FieldCount() > 0 && !probe.Field(0).IsNull();
}

std::string DeleteGuardText(const std::vector<std::string>& areas) {
  std::string joined;
  std::vector<std::string> seen;
  for (const auto& a : areas) {
    bool again = false;
    for (const auto& s : seen) again = again || s == a;
    if (again) continue;
    seen.push_back(a);
    if (!joined.empty()) joined += ", ";
    joined += a;
  }
  return joined.empty() ? std::string() : kGuardPrefix + joined + ".";
}

std::string LinkSourceOf(TKVRLinkKind kind) {
  switch (kind) {
    case TKVRLinkKind::Person:
      return "Person";
    case TKVRLinkKind::Entity:
      return "Entity";
    case TKVRLinkKind::Tag:
      return "Tag";
  }
  return {};
}

std::string LinkSourceImage(const std::string& source) {
  if (source == "Person") return "files/_grid_contacts_people.png";
  if (source == "Entity") return "files/_grid_contacts_entities.png";
  if (source == "Tag") return "files/_grid_tags.png";
  return {};
}

std::string FormNameOfClass(const std::string& className) {
  return !className.empty() && className[0] == 'T' ? className.substr(1) : className;
}

std::string PictureFileRefusal(const std::string& originalName, const std::string& bytes,
                               const std::vector<std::string>& extensions) {
  const size_t dot = originalName.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : originalName.substr(dot + 1);
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool listed = false;
  std::string all;
  for (const auto& e : extensions) {
    listed = listed || e == ext;
    all += (all.empty() ? "" : ", ") + e;
  }
  if (ext.empty() || !listed)
    return originalName + " extensión invalida solo " + all + " son permitidas";
  std::string upper = ext;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string invalid = "Error: El archivo " + originalName + " no es una imagen " + upper + " válida";
  if (bytes.size() > kPictureMaxBytes)
    return "Error: El archivo " + originalName + " excede el tamaño máximo de 20 MB";
  const std::vector<uint8_t> b(bytes.begin(), bytes.end());
  const std::string format = report::PictureFormat(b);
  const std::string wanted = ext == "jpg" ? "jpeg" : ext;
  int w = 0, h = 0;
  if (format != wanted || !report::PictureSize(b, w, h)) return invalid;
  if (static_cast<std::int64_t>(w) * h > kPictureMaxPixels)
    return "Error: El archivo " + originalName + " excede el máximo de 40 megapíxeles";
  // The whole picture decoded: a header alone, or bytes that end early, is
  // no picture.
  try {
    if (format == "jpeg") report::JpegToBmp32(b);
    if (format == "bmp") report::BmpToPng(b);
  } catch (const std::exception&) {
    return invalid;
  }
  return {};
}

std::string PictureDataUrl(const std::string& bytes) {
  const std::vector<uint8_t> b(bytes.begin(), bytes.end());
  const std::string format = report::PictureFormat(b);
  if (format == "png" || format == "jpeg")
    return "data:image/" + format + ";base64," + EncodeBase64(bytes);
  if (format != "bmp") return {};
  try {
    const auto png = report::BmpToPng(b);
    return "data:image/png;base64," +
           EncodeBase64(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  } catch (const std::exception&) {
    return {};
  }
}

void MirrorIntoAuxiliaries(TKVRUserSession& s, const TKVRAuxiliaryMirror& m, const TDataSet& record) {
  if (m.Type.empty()) return;
  Update_gl_auxiliaries(s, FieldText(record, "Id"), FieldText(record, "Company"), m.Type,
                        m.AuxiliaryField.empty() ? std::string() : FieldText(record, m.AuxiliaryField),
                        FieldText(record, m.DescriptionField));
}

std::string IdentificationStockFilterForItem(const std::string& itemId) {
  return "[A].[Company]='*company*' AND [A].[Item_Id]='" + SQLQuoteValue(itemId) +
         "' AND COALESCE([A].[Ending_Inventory],0)+COALESCE([A].[Reserved_Quantity],0)>0 AND "
         "COALESCE([A].[Record_Cancelled],0)=0";
}

// ---- the writing rules

bool TfrmTemplateEdit3::WritesAllowed() const {
  return !FSuperUsersWrite || (KVRUserSession && KVRUserSession->IsSuperUser());
}

void TfrmTemplateEdit3::WritingButton(Component& button) {
  button.Letters = btnToolBarPost.Letters;
  FWritingButtons.push_back(&button);
}

void TfrmTemplateEdit3::WritingButton(TIWGrid& grid, const std::string& button) {
  FWritingGridButtons.emplace_back(&grid, button);
}

void TfrmTemplateEdit3::WritingGridButtons(TIWGrid& grid, const std::vector<std::string>& buttons) {
  for (const auto& name : buttons) WritingButton(grid, name);
}

void TfrmTemplateEdit3::FollowSaveButton() {
  for (auto* b : FWritingButtons) b->Enabled = btnToolBarPost.Enabled;
  for (auto& [grid, name] : FWritingGridButtons)
    for (auto& b : grid->Buttons)
      if (b.Name == name) {
        b.Enabled = btnToolBarPost.Enabled;
        b.Letters = btnToolBarPost.Letters;
      }
}

void TfrmTemplateEdit3::ApplyBusinessKit() {
  if (!WritesAllowed()) {
    // A shared table: shown, never written.
    if (!RecordReadOnly()) {
      if (IsEditing(dataset1)) dataset1.Cancel();
      SetRecordReadOnly(true);
    }
    ReadOnlyMode_ON();
    for (Component* b : std::initializer_list<Component*>{&btnToolBarPost, &btnToolBarDelete,
                                                          &btnToolBarCloneMainRecord, &btnAttachmentsUpload})
      b->Enabled = false;
  }
  FollowSaveButton();
  for (auto& [image, field] : FPictures) {
    image->ImageFile = dataset1.Active() ? PictureDataUrl(FieldText(dataset1, field)) : std::string();
    image->Visible = !image->ImageFile.empty();
  }
}

// ---- drop-downs over other tables

TIWCGDropDownDataLink& TfrmTemplateEdit3::AddListDropDown(Component& parent,
                                                           const std::string& name,
                                                           const std::string& field,
                                                           const std::string& caption,
                                                           const TKVRListLookup& list) {
  Identifier(field, "campo");
  Identifier(list.Table, "tabla");
  Identifier(list.Key, "campo");
  if (list.Shown.empty()) throw std::invalid_argument("Error: lista sin columnas: " + name);
  std::string shown;
  for (const auto& c : list.Shown) shown += ", [" + Identifier(c, "campo") + "]";
  std::string any;
  for (const auto& c : list.Searched.empty() ? list.Shown : list.Searched)
    any += (any.empty() ? "" : " OR ") + ("[" + Identifier(c, "campo") + "] LIKE '%*keywords*%'");
  const std::string order =
      Identifier(list.Order.empty() ? list.Shown.front() : list.Order, "campo");
  auto& q = *FListQueries.emplace_back(std::make_unique<TKVRQuery>("datasetList" + name));
  auto& source = *FListSources.emplace_back(std::make_unique<TDataSource>("dsList" + name));
  source.SetDataSet(&q);
  auto& item = KVRFormEdit.ExtraDatasets.Add();
  item.Datasource = &source;
  item.MasterDatasource = &ds1;
  item.MasterDataField = field;
  std::string key = list.Key == "Id" ? "[Id]" : "[" + list.Key + "] AS [Id]";
  item.SQL.SetText("SELECT " + key + shown + ", CONCAT_WS(' | '" + shown +
                   ") AS [ListText]\r\nFROM " + DatabaseOf(list.Scope) + ".[" + list.Table +
                   "]\r\nWHERE *filter*\r\nORDER BY [" + order + "]");
  const std::string company =
      list.Scope == TKVRCatalogueScope::Company ? "[Company]='*company*' AND " : "";
  item.Filter.SetText(company + "(" + any + ")");
  item.FilterCurRec.SetText(company + "[" + list.Key + "]='*masterdataid*'");
  return BindDropDown(parent, name, field, caption, source, "Id", "ListText");
}

// ---- pictures

TIWFileUpload& TfrmTemplateEdit3::AddPictureUpload(Component& parent, const std::string& name,
                                                    const std::string& field,
                                                    const std::string& caption) {
  Identifier(field, "campo");
  auto& up = Add<TIWFileUpload>(name, &parent);
  up.Caption = caption;
  up.UploadButtonText = caption;
  up.DragText = "Coloque aquí los archivos";
  up.AllowedExtensions = {".jpg", ".jpeg", ".bmp", ".png"};
  up.MaxFiles = 1;
  up.FullPageCompletion = true;
  up.OnComplete = [this, &up, field] {
    const std::string status = StorePicture(up, field, {"jpg", "jpeg", "bmp", "png"});
    if (status != "OK") JQNotificationNoty.ShowError(status);
  };
  WritingButton(up);
  auto& image = Add<TIWImage>("img" + field, &parent);
  image.AltText = caption;
  image.Width = 240;
  image.Visible = false;
  FPictures.emplace_back(&image, field);
  return up;
}

std::string TfrmTemplateEdit3::StorePicture(TIWFileUpload& upload, const std::string& field,
                                             const std::vector<std::string>& extensions) {
  // Only the first file counts; the web layer removes every received file.
  if (upload.UploadedFiles.empty()) return "OK";
  const auto& file = upload.UploadedFiles.front();
  std::string bytes;
  if (!ReadFileBytes(file.StoredPath, bytes)) return "Error: No se pudo leer el archivo";
  if (std::string why = PictureFileRefusal(file.OriginalName, bytes, extensions); !why.empty())
    return why;
  // What was typed before goes through the engine (and its change log).
  if (std::string status = PostOrDrop(); status != "OK") return status;
  if (!EnsureEditing()) return "Error: El registro no puede modificarse";
  try {
    dataset1.FieldByName(field).SetAsString(bytes);
    dataset1.Post();
  } catch (const std::exception& e) {
    return DropChanges(e);
  }
  AlwaysEditMode();
  return "OK";
}

// ---- labels

void TfrmTemplateEdit3::AddLabel(TKVRLabelLookup lookup) {
  Identifier(lookup.LabelField, "campo");
  Identifier(lookup.KeyField, "campo");
  Identifier(lookup.Table, "tabla");
  Identifier(lookup.SourceField, "campo");
  dataset1Labels.AddField(lookup.LabelField, TFieldType::ftString, lookup.Size);
  FLabels.push_back(std::move(lookup));
}

TIWEdit& TfrmTemplateEdit3::BindLabel(Component& parent, const std::string& name,
                                       const std::string& labelField, const std::string& caption) {
  return BindTextOf(dsLabels, parent, name, labelField, caption);
}

void TfrmTemplateEdit3::FillLabels() {
  if (FLabels.empty() || !KVRUserSession) return;
  if (!dataset1Labels.Active()) dataset1Labels.Open();
  if (!dataset1Labels.Active()) return;
  if (!IsEditing(dataset1Labels)) {
    if (dataset1Labels.IsEmpty())
      dataset1Labels.Insert();
    else
      dataset1Labels.Edit();
  }
  // Labels of one row (a person's name and address) read it once.
  struct Read {
    std::string Table, Key;
    TKVRCatalogueScope Scope;
    std::unique_ptr<TKVRQuery> Row;  // null when the read failed
  };
  std::vector<Read> reads;
  for (const auto& l : FLabels) {
    const std::string key = dataset1.Active() ? FieldText(dataset1, l.KeyField) : std::string();
    std::string label;
    if (!key.empty()) {
      auto read = std::find_if(reads.begin(), reads.end(), [&](const Read& r) {
        return r.Table == l.Table && r.Key == key && r.Scope == l.Scope;
      });
      if (read == reads.end()) {
        auto q = std::make_unique<TKVRQuery>("Labels");
        const std::string filter = l.Scope == TKVRCatalogueScope::Company
                                       ? "[Id]='*currentid*' AND [Company]='*company*'"
                                       : "[Id]='*currentid*'";
        const std::string status = KVRUserSession->OpenDataset(
            q.get(), "SELECT * FROM " + DatabaseOf(l.Scope) + ".[" + l.Table + "] WHERE *filter*", filter,
            key, Name() + " Labels");
        if (status.rfind("OK", 0) != 0) {
          // The label stays empty; the reason is kept.
          KVRUserSession->LogErrors.push_back(Name() + " Labels: " + status);
          q.reset();
        }
        reads.push_back({l.Table, key, l.Scope, std::move(q)});
        read = std::prev(reads.end());
      }
      if (read->Row && read->Row->Active() && !read->Row->IsEmpty()) label = FieldText(*read->Row, l.SourceField);
    }
    dataset1Labels.FieldByName(l.LabelField).SetAsString(label);
  }
  if (IsEditing(dataset1Labels)) dataset1Labels.Post();
}

// ---- pickers

TKVRIWButtonListSelect& TfrmTemplateEdit3::AddPicker(Component& parent, const std::string& name,
                                                      const std::string& className,
                                                      const std::string& dataField,
                                                      const std::string& dataFieldDescription,
                                                      const std::string& listDescription) {
  auto& b = Add<TKVRIWButtonListSelect>(name, &parent);
  b.SetDataSource(&ds1);
  b.DataField = dataField;
  b.DataFieldDescription = dataFieldDescription;
  b.FormQueryFieldDescription = listDescription;
  b.KVRUserSession = KVRUserSession;
  b.OnClick = [this, &b, className] { AssignShowQueryAndSelectForm(b, className); };
  b.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { FillLabels(); };
  // Beside the box of the key it fills (the form binds that box first).
  b.BesideBox = true;
  WritingButton(b);
  return b;
}

// ---- the delete guard

void TfrmTemplateEdit3::AddDeleteProbe(TKVRDeleteProbe probe) {
  Identifier(probe.Table, "tabla");
  Identifier(probe.Column, "campo");
  FProbes.push_back(std::move(probe));
}

std::string TfrmTemplateEdit3::DeleteGuard() {
  if (FProbes.empty() || !KVRUserSession) return {};
  const std::string id = FieldText(dataset1, "Id");
  std::vector<std::string> areas;
  for (const auto& p : FProbes) {
    TKVRQuery q("DeleteProbe");
    const std::string status = KVRUserSession->OpenDataset(
        &q, ReferenceProbeSQL(p.Table, p.Column), "", "", Name() + " btnToolBarDelete", {id});
    // A probe that could not look keeps the record: it may be referred to.
    if (status.rfind("OK", 0) != 0)
      return status.rfind("Error", 0) == 0 ? status : "Error: " + status;
    if (ReferenceFound(q)) areas.push_back(p.Area);
  }
  return DeleteGuardText(areas);
}

// ---- links

void TfrmTemplateEdit3::DeclareLinks(const std::string& table, const std::string& ownerField) {
  FLinkTable = Identifier(table, "tabla");
  FLinkOwner = Identifier(ownerField, "campo");
  datasetLinkPick.AddField("Link_Id", TFieldType::ftString, 10);
  datasetLinkPick.AddField("Link_Description", TFieldType::ftString, 120);
  datasetLinks.AddField("Link_Source_Image", TFieldType::ftString, 200, TFieldKind::fkCalculated);
  datasetLinks.OnCalcFields = [](TDataSet& ds) {
    ds.FieldByName("Link_Source_Image").SetAsString(LinkSourceImage(FieldText(ds, "Link_Source")));
  };
}

void TfrmTemplateEdit3::LinkListOpen() {
  if (FLinkTable.empty() || !KVRUserSession) return;
  KVRUserSession->OpenDataset(
      &datasetLinks,
      "SELECT * FROM *database*.[" + FLinkTable + "] WHERE [" + FLinkOwner + "]=? AND [Company]=?",
      "", "", Name() + ":links",
      {TKVRValue::Text(FieldText(dataset1, "Id")), TKVRValue::Text(FieldText(dataset1, "Company"))});
}

void TfrmTemplateEdit3::AddLink(TKVRLinkKind kind) {
  if (FLinkTable.empty() || !KVRUserSession || !dataset1.Active()) return;
  if (!datasetLinkPick.Active()) datasetLinkPick.Open();
  const std::string linked = FieldText(datasetLinkPick, "Link_Id");
  const std::string owner = FieldText(dataset1, "Id");
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = KVRUserSession->CompanyId();
  if (linked.empty() || owner.empty()) return;
  const std::string id = KVRUserSession->NewId10();
  TKVRQuery q("AddLink");
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT * FROM *database*.[" + FLinkTable + "] WHERE [" + FLinkOwner +
          "]=? AND [Link_Id]=? AND [Company]=?",
      "", "", Name() + ":AddLink",
      {TKVRValue::Text(owner), TKVRValue::Text(linked), TKVRValue::Text(company)});
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  if (q.IsEmpty()) {
    q.Append();
    q.FieldByName("Link_Id").SetAsString(linked);
    q.FieldByName("Link_Source").SetAsString(LinkSourceOf(kind));
    q.FieldByName(FLinkOwner).SetAsString(owner);
    q.FieldByName("Company").SetAsString(company);
    q.FieldByName("Id").SetAsString(id);
    q.Post();
  }
  q.Close();
  LinkListOpen();
}

TKVRIWButtonListSelect& TfrmTemplateEdit3::AddLinkButton(Component& parent,
                                                          const std::string& name,
                                                          TKVRLinkKind kind) {
  static const char* const kLists[] = {"TfrmContactsPeopleQuery", "TfrmContactsLegalEntityQuery",
                                       "TfrmTagsQuery"};
  static const char* const kDescriptions[] = {"Full_Name", "Name", "Description"};
  const int k = static_cast<int>(kind);
  auto& b = Add<TKVRIWButtonListSelect>(name, &parent);
  b.SetDataSource(&dsLinkPick);
  b.DataField = "Link_Id";
  b.DataFieldDescription = "Link_Description";
  b.FormQueryFieldDescription = kDescriptions[k];
  b.KVRUserSession = KVRUserSession;
  b.OnClick = [this, &b, list = std::string(kLists[k])] {
    // The record must exist before anything links to it.
    if (IsEditing(dataset1)) {
      const std::string status = PostOrDrop();
      if (status != "OK") throw std::runtime_error(status);
    }
    if (!datasetLinkPick.Active()) datasetLinkPick.Open();
    if (datasetLinkPick.IsEmpty()) {
      datasetLinkPick.Append();
      datasetLinkPick.Post();
    }
    AssignShowQueryAndSelectForm(b, list);
  };
  b.OnAfterSelect = [this, kind](formquery::TKVRIWFormQuery&) {
    if (IsEditing(datasetLinkPick)) datasetLinkPick.Post();
    AddLink(kind);
  };
  WritingButton(b);
  return b;
}

// ---- group codes

void TfrmTemplateEdit3::DeclareGroupCodes(const std::string& prefix, int count) {
  vGroupCodePrefix = prefix;
  std::string keys, descriptions;
  for (int n = 1; n <= count; ++n) {
    const std::string field = "User_Group_Code" + std::to_string(n);
    if (!dataset1.FindField(field + "_Description"))
      dataset1.AddField(field + "_Description", TFieldType::ftString, 80, TFieldKind::fkCalculated);
    keys += (n > 1 ? "\n" : "") + field;
    descriptions += (n > 1 ? "\n" : "") + field + "_Description";
  }
  auto& codes = KVRFormEdit.ExtraDatasets.Add();
  codes.Datasource = &dsGroupCodes;
  codes.SQL.SetText(
      "SELECT [Id], [Item] FROM *database*.[group_codes] WHERE *filter* ORDER BY [Item]");
  // Opened with the record's codes; searched by a drop-down's kind and term.
  codes.FilterCurRec.SetText("[Id] IN (*lookupids*) AND [Company]='*company*'");
  codes.Filter.SetText(
      "[Code]='*extrafilter*' AND [Item] LIKE '%*keywords*%' AND [Company]='*company*'");
  codes.LookupMasterFields.SetText(keys);
  codes.LookupMasterCalculatedFields.SetText(descriptions);
  codes.LookupResultFields.SetText("Item");
  FGroupCodesIndex = KVRFormEdit.ExtraDatasets.Count() - 1;
}

TKVRIWButtonListSelect& TfrmTemplateEdit3::AddGroupCodeButton(Component& parent, int n) {
  const std::string field = "User_Group_Code" + std::to_string(n);
  BindText(parent, "txt" + field + "_Description", field + "_Description", "Grupo " + TwoDigits(n));
  auto& b = Add<TKVRIWButtonListSelect>("selectGroupCode" + std::to_string(n), &parent);
  b.SetDataSource(&ds1);
  b.DataField = field;
  b.DataFieldDescription = field + "_Description";
  b.FormQueryFieldDescription = "Item";
  b.FormQueryFilterField = "Code";
  b.FormQueryFilterValue = vGroupCodePrefix + TwoDigits(n);
  b.KVRUserSession = KVRUserSession;
  b.OnClick = [this, &b] { selectGroupCodeClick(b); };
  b.BesideBox = true;
  b.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) {
    if (FGroupCodesIndex >= 0) KVRFormEdit.RefreshExtraDataset(FGroupCodesIndex);
  };
  WritingButton(b);
  return b;
}

void TfrmTemplateEdit3::selectGroupCodeClick(TKVRIWButtonListSelect& Sender) {
  AssignShowQueryAndSelectForm(Sender, kGroupCodesList);
}

TIWCGDropDownDataLink& TfrmTemplateEdit3::AddGroupCodeDropDown(Component& parent, int n,
                                                                const std::string& caption) {
  auto& d =
      BindDropDown(parent, "ddwGroupCode" + TwoDigits(n), "User_Group_Code" + std::to_string(n),
                   caption, dsGroupCodes, "Id", "Item");
  d.OnFilterDataSet = [this](TIWCGDropDownDataLink& s, TDataSet* ds, std::string& term) {
    ddwGroupCode01DataLinkFilterDataSet(&s, ds, term);
  };
  return d;
}

void TfrmTemplateEdit3::ddwGroupCode01DataLinkFilterDataSet(Component* Sender, TDataSet* ADataSet,
                                                             std::string& ATerm) {
  auto* d = dynamic_cast<TIWCGDropDownDataLink*>(Sender);
  if (!d) return;
  // Clearing a code (">>-") is the base search's.
  if (ATerm.rfind(">>", 0) == 0) {
    KVRFormEditDropDawnDataLinkFilterDataSet(Sender, ADataSet, ATerm);
    return;
  }
  DropDownFilter(Sender, ADataSet, ATerm, GroupCodeKind(vGroupCodePrefix, d->FieldName()));
}

TKVRConditionButton& TfrmTemplateEdit3::AddGroupCodeCatalogButton(Component& parent, int n) {
  auto& b = Add<TKVRConditionButton>("btnCatalogGroupCodes" + TwoDigits(n), &parent);
  b.Icon = "list-ul";
  b.Hint = "Códigos de Grupo " + TwoDigits(n);
  b.OnClickCondition = TwoDigits(n);
  b.OnClick = [this, &b] { btnCatalogGroupCodes01JQButtonOptionsClick(b); };
  WritingButton(b);
  return b;
}

void TfrmTemplateEdit3::btnCatalogGroupCodes01JQButtonOptionsClick(TKVRConditionButton& Sender) {
  if (IsEditing(dataset1)) {
    const std::string status = PostOrDrop();
    if (status != "OK") throw std::runtime_error(status);
  }
  KVRFormEdit.Refresh();
  if (FGroupCodesIndex >= 0) KVRFormEdit.RefreshExtraDataset(FGroupCodesIndex);
  OpenGroupCodesList(GroupCodeKind(vGroupCodePrefix, Sender.OnClickCondition));
}

void TfrmTemplateEdit3::OpenGroupCodesList(const std::string& kind) {
  TIWAppForm* form = CreateRegisteredForm(App(), kGroupCodesList, this);
  auto* list = dynamic_cast<TfrmTemplateQuery3*>(form);
  if (!list) {
    if (form) form->Release();
    ShowNotifyInfo(JQNotificationNoty, "Módulo no disponible");
    return;
  }
  // New codes of the list get the button's kind.
  list->KVRFormQuery.MasterFixFields.Add("Code");
  list->KVRFormQuery.MasterFixFieldsValues.Add(kind);
  list->KVRFormQuery.MasterFixFieldsValuesTypes.Add("S");
  list->KVRFormQuery.QueryFilter.SetText("[Company]='*company*' AND [Code]='" + SQLQuoteValue(kind) + "'");
  list->regionTitle.Caption = kind;
  OpenNewForm(*list, false);
}

}  // namespace kvr

/*
 * Gives list and edit forms their behaviour from a TKVRMasterDataPair. The edit form hooks the
 * dataset's posts: before one, a new row of a catalogue with a SATKeyField has its key checked and
 * copied into Id, and after one, the row is mirrored into the auxiliaries. The list form lets the
 * inherited render set its buttons and then takes away what the scope, the user or a missing edit
 * form does not allow.
 */
#include "masterdata/KVRMasterDataKit.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

namespace {

const char* const kKeyTaken = "Error: La clave ya existe en el catálogo";

// Table and field names cannot be bound as values and are joined into the SQL text, so they are
// checked first. The name is returned to let the check stand inside an expression.
const std::string& Identifier(const std::string& name, const char* what) {
  if (!IsSafeSQLIdentifier(name))
    throw std::invalid_argument(std::string("Error: ") + what + " no válido: " + name);
  return name;
}

std::string DatabaseOf(TKVRCatalogueScope scope) {
  return scope == TKVRCatalogueScope::Global ? "*globaldatabase*" : "*database*";
}

}  // namespace

void AppendAddressFields(std::vector<TKVRCatalogueField>& fields, size_t countryLength,
                         size_t zipLength) {
  using K = TKVRCatalogueFieldKind;
  // Only the lengths of country and postal code differ between catalogues. The fields go after
  // those already in the list.
  fields.insert(fields.end(), {{"Street", "Calle", K::Edit, 120},
                               {"External_Number", "No. Exterior", K::Edit, 15},
                               {"Internal_Number", "No. Interior", K::Edit, 15},
                               {"District", "Colonia", K::Edit, 60},
                               {"Place", "Ciudad", K::Edit, 60},
                               {"Reference", "Referencia", K::Edit, 60},
                               {"Town", "Municipio", K::Edit, 60},
                               {"State", "Estado", K::Edit, 25},
                               {"Country", "País", K::Edit, countryLength},
                               {"Zip_Code", "Código Postal", K::Edit, zipLength}});
}

// ---- the edit form

TfrmMasterDataEdit::TfrmMasterDataEdit(TIWApplication& app, const TKVRMasterDataPair& pair)
    : TfrmCatalogueEdit(app, FormNameOfClass(pair.EditClass), pair.Catalogue), FPair(pair) {
  dataset1.AfterPost = [this](TDataSet& ds) { dataset1AfterPost(ds); };
  dataset1.BeforePost = [this](TDataSet& ds) { dataset1BeforePost(ds); };
  if (pair.Catalogue.Scope == TKVRCatalogueScope::Global) WritesForSuperUsersOnly();
  // The configured field names are checked while the form is built, so a wrong one raises here and
  // not at the first save.
  if (!pair.SATKeyField.empty()) Identifier(pair.SATKeyField, "campo");
  if (!pair.Mirror.Type.empty()) {
    if (!pair.Mirror.AuxiliaryField.empty()) Identifier(pair.Mirror.AuxiliaryField, "campo");
    Identifier(pair.Mirror.DescriptionField, "campo");
  }
}

TfrmMasterDataEdit::~TfrmMasterDataEdit() = default;

void TfrmMasterDataEdit::IWAppFormRender() {
  // Read before the inherited render, which may start the engine. Afterwards a first render could
  // no longer be told from a later one.
  const bool first = !KVRFormEdit.Started();
  TfrmCatalogueEdit::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;  // no access, or a failed start
  if (first) {
    FirstRender();
    ApplyBusinessKit();  // after what the pair's first render changed
  }
  // The key of a row of a single-key SAT catalogue is its Id: set once.
  if (!FPair.SATKeyField.empty())
    if (auto* key = FieldControl(FPair.SATKeyField); key && dataset1.State() != TDataSetState::dsInsert)
      if (auto* edit = dynamic_cast<TIWEdit*>(key)) edit->ReadOnly = true;
}

void TfrmMasterDataEdit::FirstRender() {
  tabsPager.ShowPage(tabCatalogue);
}

// ---- the ledger mirror and the SAT key

void TfrmMasterDataEdit::dataset1AfterPost(TDataSet& DataSet) {
  if (KVRUserSession) MirrorIntoAuxiliaries(*KVRUserSession, FPair.Mirror, DataSet);
}

// Acts only on inserts into a catalogue with a SATKeyField. Every refusal is thrown before the row
// is changed, so the typed record stays as it was.
void TfrmMasterDataEdit::dataset1BeforePost(TDataSet& DataSet) {
  if (FPair.SATKeyField.empty() || DataSet.State() != TDataSetState::dsInsert || !KVRUserSession)
    return;
  const std::string key = TrimBlanks(FieldText(DataSet, FPair.SATKeyField));
  if (key.empty()) throw web::UserRefusal("Error: Falta la clave del catálogo");
  size_t chars = 0;
  // Counts characters and not bytes by skipping UTF-8 continuation bytes. "año" is 4 bytes and
  // counts as 3.
  for (unsigned char c : key) chars += (c & 0xC0) != 0x80;
  if (chars > 10)
    throw web::UserRefusal("Error: La clave del catálogo tiene más de 10 caracteres");
  TKVRQuery q("KeyTaken");
  // The lookup covers Id as well as the key field, because the key becomes the Id and must be free
  // in both. The key field's name was already checked in the constructor.
  const std::string table = Identifier(FPair.Catalogue.Table, "tabla");
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT [Id] FROM " + DatabaseOf(FPair.Catalogue.Scope) + ".[" + table +
          "] WHERE [Id]=? OR [" + FPair.SATKeyField + "]=?",
      "", "", Name() + " btnToolBarPost", {TKVRValue::Text(key), TKVRValue::Text(key)});
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  if (!q.IsEmpty()) throw web::UserRefusal(kKeyTaken);
  // The trimmed key is stored, so " 01 " is saved as "01" in both fields and matches the value
  // just looked up.
  DataSet.FieldByName(FPair.SATKeyField).SetAsString(key);
  DataSet.FieldByName("Id").SetAsString(key);
  // The form engine has to follow the row under its new Id.
  KVRFormEdit.CurrentId = key;
}

// ---- the list

TfrmMasterDataQuery::TfrmMasterDataQuery(TIWApplication& app, const TKVRMasterDataPair& pair)
    : TfrmCatalogueQuery(app, FormNameOfClass(pair.QueryClass), pair.Catalogue), FPair(pair) {
  // An empty FirstOrder leaves the inherited ordering in place.
  if (!pair.FirstOrder.empty()) KVRFormQuery.QueryFastOrderByValue = pair.FirstOrder;
}

void TfrmMasterDataQuery::IWAppFormRender() {
  TfrmCatalogueQuery::IWAppFormRender();
  const bool writes = FPair.Catalogue.Scope != TKVRCatalogueScope::Global ||
                      (KVRUserSession && KVRUserSession->IsSuperUser());
  // A shared catalogue is listed and picked by everyone, added to by super
  // users; a list without an edit form opens nothing.
  if (FPair.EditClass.empty()) FAdd = FEdit = false;
  // Only adding is withdrawn from ordinary users of a global catalogue. FEdit keeps its value, so
  // rows can still be opened when there is an edit form.
  if (!writes) FAdd = false;
  // The buttons are set again only in the cases where a flag may have changed after the inherited
  // render.
  if (FPair.EditClass.empty() || !writes) SetGridButtons();
}

// Without an edit form the inherited step is skipped, as there is no form to prepare.
void TfrmMasterDataQuery::KVRFormQueryBeforeShowEditForm() {
  if (FPair.EditClass.empty()) return;
  TfrmCatalogueQuery::KVRFormQueryBeforeShowEditForm();
}

}  // namespace kvr

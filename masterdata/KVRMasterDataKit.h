// The master-data kit: what the catalogue pairs of master data share on top
// of the catalogue descriptor of the forms library (core/forms/KVRCatalogue.h).
// A pair is declared as data (TKVRMasterDataPair: its two class names, its
// descriptor, its ledger mirror, its SAT key) and its edit form adds, in its
// constructor, what else it shows and guards:
//
//   labels        AddLabel + BindLabel: a foreign key's description in the
//                 one-row dataset1Labels, filled by FillLabels at the first
//                 render and after each picker;
//   pickers       AddPicker: a list of this or another subsystem (by class
//                 name through the registry) in select mode;
//   delete guard  AddDeleteProbe: tables that may refer to the record;
//   links         DeclareLinks + AddLinkButton, AddLink(kind);
//   group codes   DeclareGroupCodes(prefix) and the ten pickers
//                 (AddGroupCodeButton), drop-downs (AddGroupCodeDropDown) or
//                 catalogue buttons (AddGroupCodeCatalogButton);
//   mirror        the pair's Mirror: dataset1AfterPost writes gl_auxiliaries.
//
// A simple pair needs no class of its own:
//
//   extern const TKVRMasterDataPair kBanksPair;       // in a .cpp: the data
//   using TfrmBanksEdit = TfrmMasterDataEditOf<kBanksPair>;
//   using TfrmBanksQuery = TfrmMasterDataQueryOf<kBanksPair>;
//
// A pair with more behaviour derives from TfrmMasterDataEdit (and names its
// list with TfrmMasterDataQueryOf<pair, its edit class>).
//
// Writing rules the kit keeps for every pair: a global catalogue (the SAT
// tables, shared by all tenants) is written only by super users, others
// list, pick and view it; a new row of a single-key SAT catalogue takes its
// key as Id; the form's own writing buttons follow the save button.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/forms/KVRCatalogue.h"
#include "core/forms/KVRIWButtonListSelect.h"

namespace kvr {

// ---- the pieces of a pair's declaration

// A label: the description of a foreign key of the record, shown from the
// labels row.
struct TKVRLabelLookup {
  std::string LabelField;  // the column of dataset1Labels
  int Size = 100;
  std::string KeyField;  // the record's field that holds the key
  std::string Table;     // the table of the key's row (a plain identifier)
  // Company: the row must be the session's company's; AllCompanies: any row
  // of the company database; Global: a row of the global database.
  TKVRCatalogueScope Scope = TKVRCatalogueScope::Company;
  std::string SourceField = "Description";
};

// A table that may refer to the record; the delete guard reads one row of it.
struct TKVRDeleteProbe {
  std::string Area;    // as the refusal names it: "Ventas/Compras"
  std::string Table;   // of the company database
  std::string Column;  // the column that holds the record's Id
};

// The ledger-auxiliary mirror (gl_auxiliaries under the record's Id).
struct TKVRAuxiliaryMirror {
  std::string Type;            // "1" items, "3" banks, ...; empty: no mirror
  std::string AuxiliaryField;  // the record's auxiliary text; empty: ""
  std::string DescriptionField = "Description";
};

// The kinds of a link row and their Link_Source.
enum class TKVRLinkKind { Person = 0, Entity = 1, Tag = 2 };

struct TKVRMasterDataPair {
  std::string QueryClass;  // "TfrmBanksQuery"; the form's name drops the "T"
  std::string EditClass;   // "TfrmBanksEdit"; empty: the list opens no edit form
  TKVRCatalogueDescriptor Catalogue;
  TKVRAuxiliaryMirror Mirror;
  // A single-key SAT catalogue: a new row takes this field's value as its
  // Id, and the field no longer changes once the row exists.
  std::string SATKeyField;
  // The list's order before the user sorts ("[Fecha] DESC"); empty: the
  // descriptor's (its first column).
  std::string FirstOrder;
};

// A drop-down over the rows of another table: what it shows, searches and
// keeps.
struct TKVRListLookup {
  std::string Table;  // a plain identifier
  // Company: the session's company's rows; AllCompanies: every row of the
  // company database; Global: the global database's.
  TKVRCatalogueScope Scope = TKVRCatalogueScope::Company;
  std::vector<std::string> Shown;     // joined with " | "
  std::vector<std::string> Searched;  // empty: the shown columns
  std::string Order;                  // a column; empty: the first shown
  std::string Key = "Id";
};

// ---- the rules, as functions

// The group-code kind of a field name ("User_Group_Code10") or of a button
// condition ("03"): "10" is looked for first, then the digits 1 to 9, and
// the first found gives prefix + "10", prefix + "01", ... prefix + "09";
// nothing found gives prefix + "01".
std::string GroupCodeKind(const std::string& prefix, const std::string& text);
// The delete guard's refusal for the areas found, each once in the order
// given; empty when none.
std::string DeleteGuardText(const std::vector<std::string>& areas);
// A delete probe's statement, the same on every provider: one row holding
// the smallest [Id] of `table` whose `column` equals the bound value, null
// when no row refers to it. `ReferenceFound` reads that row.
std::string ReferenceProbeSQL(const std::string& table, const std::string& column);
bool ReferenceFound(TDataSet& probe);
// The postal address of a company, partner or person, as their forms show
// it: "Calle" to "Código Postal", appended to `fields`.
void AppendAddressFields(std::vector<TKVRCatalogueField>& fields, size_t countryLength = 25,
                         size_t zipLength = 10);
// Link_Source of a kind ("Person", "Entity", "Tag"), and the grid icon of
// a Link_Source (empty for any other text).
std::string LinkSourceOf(TKVRLinkKind kind);
std::string LinkSourceImage(const std::string& source);
// The component name of a form class: the class name without its "T".
std::string MasterDataFormName(const std::string& className);
// Why an uploaded picture is refused, or empty: its extension (any case)
// must be one of `extensions` (lower case, no dot) and its bytes must be a
// picture of that very type (jpg and jpeg are JPEG).
std::string PictureFileRefusal(const std::string& originalName, const std::string& bytes,
                               const std::vector<std::string>& extensions);
// A stored picture as the page shows it: a data address of the PNG or JPEG
// (a bitmap turned into PNG); empty for no picture or other bytes.
std::string PictureDataUrl(const std::string& bytes);
// What the pairs' handlers read of a record: a field's text (empty for a
// null, a missing field or a closed dataset), whether a dataset is in edit
// or insert, a typed text without its leading and trailing blanks.
std::string MasterDataText(const TDataSet& ds, const std::string& field);
bool MasterDataEditing(const TDataSet& ds);
std::string MasterDataTrimmed(const std::string& s);

// A button whose click handler reads which of its family was clicked (the
// OnClick condition of the form resource: "01" .. "10").
class TKVRConditionButton : public web::TIWButton {
 public:
  using web::TIWButton::TIWButton;
  std::string ClassName() const override { return "TKVRConditionButton"; }
  std::string OnClickCondition;
};

class TfrmMasterDataEdit : public TfrmCatalogueEdit {
 public:
  TfrmMasterDataEdit(web::TIWApplication& app, const TKVRMasterDataPair& pair);
  ~TfrmMasterDataEdit() override;
  std::string ClassName() const override { return FPair.EditClass; }
  const TKVRMasterDataPair& Pair() const { return FPair; }

  // The labels row (one row, never saved) and, with DeclareLinks, the pick
  // row of the link pickers (Link_Id, Link_Description) and the record's
  // links with their icon (Link_Source_Image).
  TKVRMemTable dataset1Labels{"dataset1Labels"};
  TDataSource dsLabels{"dsLabels"};
  TKVRMemTable datasetLinkPick{"datasetLinkPick"};
  TDataSource dsLinkPick{"dsLinkPick"};
  TKVRQuery datasetLinks{"datasetLinks"};
  TDataSource dsLinks{"dsLinks"};
  // The group codes (DeclareGroupCodes): opened with the record's codes,
  // whose Item fills the calculated descriptions; a drop-down's search
  // opens it with the codes of the drop-down's kind.
  TKVRQuery datasetGroupCodes{"datasetGroupCodes"};
  TDataSource dsGroupCodes{"dsGroupCodes"};
  // The group-code prefix of the drop-downs and catalogue buttons ("BuUn").
  std::string vGroupCodePrefix;

  // The labels from the record's keys: a key that is empty or finds no row
  // gives an empty label, and so does a failing statement, whose status
  // goes to the session's error list.
  void FillLabels();
  // Whether the record may be written by this user at all: a global
  // catalogue only by super users.
  bool WritesAllowed() const;
  // Links the picked row (Link_Id of the pick row) to the record as `kind`,
  // unless the same record, linked row and company have a link already;
  // then the link list again.
  void AddLink(TKVRLinkKind kind);
  // The delete guard: the refusal text, the failing probe's status, or
  // empty when nothing refers to the record.
  std::string DeleteGuard();

  void IWAppFormRender() override;

 protected:
  // ---- declarations, in the constructor of a pair
  void AddLabel(TKVRLabelLookup lookup);
  // The labels row's field shown read-only, labelled.
  web::TIWEdit& BindLabel(web::Component& parent, const std::string& name,
                          const std::string& labelField, const std::string& caption);
  void AddDeleteProbe(TKVRDeleteProbe probe);
  // A picker writing the chosen row's key into `dataField` of the record
  // (and its `listDescription` column into `dataFieldDescription` when
  // given); the list is `className`, opened through the registry. A click
  // refreshes the labels after the choice.
  TKVRIWButtonListSelect& AddPicker(web::Component& parent, const std::string& name,
                                    const std::string& className, const std::string& dataField,
                                    const std::string& dataFieldDescription = {},
                                    const std::string& listDescription = "Description");
  // The link rows of the record: `table` with the owner column `ownerField`.
  void DeclareLinks(const std::string& table, const std::string& ownerField);
  // A link picker of a kind: posts the record first (so that it exists),
  // opens the people, partner or tag list and links the chosen row.
  TKVRIWButtonListSelect& AddLinkButton(web::Component& parent, const std::string& name,
                                        TKVRLinkKind kind);
  // The group codes of the record's User_Group_Code1..count, kinds `prefix`
  // + "01" ..: the calculated descriptions User_Group_CodeN_Description and
  // one extra dataset (the next index) that fills them and feeds the
  // drop-downs.
  void DeclareGroupCodes(const std::string& prefix, int count = 10);
  // Group code `n` (1..10) picked from the group-code list of its kind.
  TKVRIWButtonListSelect& AddGroupCodeButton(web::Component& parent, int n);
  // Group code `n` chosen in a drop-down (ddwGroupCode01 ..) of its kind.
  TIWCGDropDownDataLink& AddGroupCodeDropDown(web::Component& parent, int n,
                                              const std::string& caption);
  // The button that opens the group codes of kind `n` for maintenance.
  TKVRConditionButton& AddGroupCodeCatalogButton(web::Component& parent, int n);
  // A button of the form that writes: enabled exactly when save is.
  void WritingButton(web::Component& button);
  // A drop-down of `field` over the rows of another table (one more extra
  // dataset): the typed words are searched with LIKE in the searched
  // columns; the record's own row is found by its key.
  TIWCGDropDownDataLink& AddListDropDown(web::Component& parent, const std::string& name,
                                         const std::string& field, const std::string& caption,
                                         const TKVRListLookup& list);
  // A picture upload into the blob `field`: one file of the extensions jpg,
  // jpeg, bmp or png that decodes as its type; the record is posted
  // directly (the mirror runs) and the received file goes with the upload.
  // The stored picture shows beside it ("img" + field), scaled to a width.
  web::TIWFileUpload& AddPictureUpload(web::Component& parent, const std::string& name,
                                       const std::string& field, const std::string& caption);
  // Loads the first received file of `upload` into the blob `field` and
  // posts the record directly: "OK", or the reason nothing changed.
  std::string StorePicture(web::TIWFileUpload& upload, const std::string& field,
                           const std::vector<std::string>& extensions);

  // ---- hooks a pair may extend
  // The first render's work, after the engine started: the catalogue's tab
  // and the labels.
  virtual void FirstRender();
  // The ledger mirror of the pair, when it has one.
  virtual void dataset1AfterPost(TDataSet& DataSet);
  // A new row of a single-key SAT catalogue takes its key as Id; a taken
  // key is refused.
  virtual void dataset1BeforePost(TDataSet& DataSet);
  // The delete guard in front of the base delete.
  void IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm() override;
  // The ten group-code pickers' one handler.
  virtual void selectGroupCodeClick(TKVRIWButtonListSelect& Sender);
  // The ten group-code drop-downs' one search handler.
  virtual void ddwGroupCode01DataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet,
                                                   std::string& ATerm);
  // The ten catalogue buttons' one handler.
  virtual void btnCatalogGroupCodes01JQButtonOptionsClick(TKVRConditionButton& Sender);

 private:
  void ApplyWritingRules();
  void LinkListOpen();
  const TKVRMasterDataPair& FPair;
  std::vector<TKVRLabelLookup> FLabels;
  std::vector<TKVRDeleteProbe> FProbes;
  std::vector<web::Component*> FWritingButtons;
  std::string FLinkTable, FLinkOwner;
  int FGroupCodesIndex = -1;
  std::vector<std::pair<web::TIWImage*, std::string>> FPictures;
  std::vector<std::unique_ptr<TKVRQuery>> FListQueries;
  std::vector<std::unique_ptr<TDataSource>> FListSources;
};

class TfrmMasterDataQuery : public TfrmCatalogueQuery {
 public:
  TfrmMasterDataQuery(web::TIWApplication& app, const TKVRMasterDataPair& pair);
  std::string ClassName() const override { return FPair.QueryClass; }
  const TKVRMasterDataPair& Pair() const { return FPair; }
  void IWAppFormRender() override;

 protected:
  // A list without an edit form opens nothing.
  void KVRFormQueryBeforeShowEditForm() override;

 private:
  const TKVRMasterDataPair& FPair;
};

// A pair declared as data: its edit form and its list.
template <const TKVRMasterDataPair& P>
class TfrmMasterDataEditOf : public TfrmMasterDataEdit {
 public:
  explicit TfrmMasterDataEditOf(web::TIWApplication& app) : TfrmMasterDataEdit(app, P) {}
};

template <const TKVRMasterDataPair& P, class TEdit = TfrmMasterDataEditOf<P>>
class TfrmMasterDataQueryOf : public TfrmMasterDataQuery {
 public:
  explicit TfrmMasterDataQueryOf(web::TIWApplication& app) : TfrmMasterDataQuery(app, P) {}

 protected:
  TfrmTemplateEdit3& CreateEditForm() override { return App().template CreateForm<TEdit>(); }
};

}  // namespace kvr

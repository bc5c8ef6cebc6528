// The business kit: what the edit forms of every subsystem declare beyond
// their field bindings, as data and rules. The edit base (formTemplateEdit3.h)
// takes the declarations in a form's constructor:
//
//   labels         AddLabel + BindLabel: a foreign key's description in the
//                  one-row dataset1Labels, filled by FillLabels at the first
//                  render and after each picker;
//   pickers        AddPicker: a list of any subsystem (by class name through
//                  the registry) in select mode;
//   delete guard   AddDeleteProbe: tables that may refer to the record; the
//                  delete refuses while one does;
//   links          DeclareLinks + AddLinkButton, AddLink(kind);
//   group codes    DeclareGroupCodes(prefix) and the pickers
//                  (AddGroupCodeButton), drop-downs (AddGroupCodeDropDown)
//                  and catalogue buttons (AddGroupCodeCatalogButton);
//   drop-downs     AddListDropDown over the rows of another table;
//   pictures       AddPictureUpload / StorePicture, checked by
//                  PictureFileRefusal;
//   writing        WritingButton: a button that writes (a grid's too) is on
//                  exactly when save is; WritesForSuperUsersOnly for the global tables
//                  (the SAT catalogues), which only super users write.
//
// What follows are the declarations' data and the rules, as functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/web/Controls.h"

namespace kvr {

class TDataSet;
class TKVRUserSession;

// Where a table's rows live and whose they are (a catalogue, the row of a
// label's key, the rows of a drop-down).
enum class TKVRCatalogueScope {
  Company,       // the company database, each company its own rows
  AllCompanies,  // the company database, rows of every company listed
  Global         // the global database, shared by all tenants
};

// A label: the description of a foreign key of the record, shown from the
// labels row.
struct TKVRLabelLookup {
  std::string LabelField;  // the column of dataset1Labels
  int Size = 100;
  std::string KeyField;  // the record's field that holds the key
  std::string Table;     // the table of the key's row (a plain identifier)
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

// A drop-down over the rows of another table: what it shows, searches and
// keeps.
struct TKVRListLookup {
  std::string Table;  // a plain identifier
  TKVRCatalogueScope Scope = TKVRCatalogueScope::Company;
  std::vector<std::string> Shown;     // joined with " | "
  std::vector<std::string> Searched;  // empty: the shown columns
  std::string Order;                  // a column; empty: the first shown
  std::string Key = "Id";
};

// A button whose click handler reads which of its family was clicked (the
// OnClick condition of the form resource: "01" .. "10").
class TKVRConditionButton : public web::TIWButton {
 public:
  using web::TIWButton::TIWButton;
  std::string ClassName() const override { return "TKVRConditionButton"; }
  std::string OnClickCondition;
};

// ---- the rules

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
// Link_Source of a kind ("Person", "Entity", "Tag"), and the grid icon of
// a Link_Source (empty for any other text).
std::string LinkSourceOf(TKVRLinkKind kind);
std::string LinkSourceImage(const std::string& source);
// The component name of a form class: the class name without its "T".
std::string FormNameOfClass(const std::string& className);
// Why an uploaded picture is refused, or empty: its extension (any case)
// must be one of `extensions` (lower case, no dot), its bytes a picture of
// that very type (jpg and jpeg are JPEG) of at most kPictureMaxBytes and
// kPictureMaxPixels, and a JPEG or BMP must decode whole.
inline constexpr std::size_t kPictureMaxBytes = 20u * 1024 * 1024;
inline constexpr std::int64_t kPictureMaxPixels = 40LL * 1000 * 1000;
std::string PictureFileRefusal(const std::string& originalName, const std::string& bytes,
                               const std::vector<std::string>& extensions);
// A stored picture as the page shows it: a data address of the PNG or JPEG
// (a bitmap turned into PNG); empty for no picture or other bytes.
std::string PictureDataUrl(const std::string& bytes);
// Writes the ledger mirror of a posted record (its Id, Company and the
// mirror's fields) into gl_auxiliaries; nothing for a mirror without type.
void MirrorIntoAuxiliaries(TKVRUserSession& s, const TKVRAuxiliaryMirror& mirror, const TDataSet& record);

// The condition of the stock by identification (serial numbers, customs
// documents) a document line picks from: the live rows of the line's item
// with stock on hand or reserved, over the list's alias [A] (the item id
// quoted by the one quoting helper).
std::string IdentificationStockFilterForItem(const std::string& itemId);

// ---- what handlers read of a record (and FieldText of the data layer:
// a field's text, empty for a null, a missing field or a closed dataset)
// Whether a dataset is in edit or insert state.
bool IsEditing(const TDataSet& ds);
// A typed text without its leading and trailing blanks (and control
// characters).
std::string TrimBlanks(const std::string& s);

}  // namespace kvr

// Catalogue families as data: a descriptor says what a simple catalogue
// pair shows (its table, the list's columns, quick filter and order, the
// edit form's tab, group and fields, an optional code drop-down, the
// company scope), and one template pair builds both forms from it. A named
// catalogue is a descriptor and two short classes that keep their own
// class names for the menu, the rights and the language texts:
//
//   extern const TKVRCatalogueDescriptor kSectorsCatalogue;
//   class TfrmSectorsEdit : public TfrmCatalogueEdit {
//    public:
//     explicit TfrmSectorsEdit(web::TIWApplication& app)
//         : TfrmCatalogueEdit(app, "frmSectorsEdit", kSectorsCatalogue) {}
//     std::string ClassName() const override { return "TfrmSectorsEdit"; }
//   };
//   class TfrmSectorsQuery : public TfrmCatalogueQueryOf<TfrmSectorsEdit> {
//    public:
//     explicit TfrmSectorsQuery(web::TIWApplication& app)
//         : TfrmCatalogueQueryOf(app, "frmSectorsQuery", kSectorsCatalogue) {}
//     std::string ClassName() const override { return "TfrmSectorsQuery"; }
//   };
//
// The descriptor must outlive the forms made from it (a constant).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/web/Application.h"

namespace kvr {

// How a list column shows its value: as text, or as a check box ticked
// for "1" (the catalogues' flags, such as a currency's "Moneda Local").
enum class TKVRCatalogueColumnKind { Text, CheckBox };

struct TKVRCatalogueColumn {
  std::string Field;
  std::string Caption;
  int Width = 0;  // 0: the grid's default
  TKVRCatalogueColumnKind Kind = TKVRCatalogueColumnKind::Text;
  std::string Format = {};  // an amount's display format ("#,##0.00"); empty: as stored
};

enum class TKVRCatalogueFieldKind { Edit, Memo, CheckBox, Date, Number, Text, Combo };

struct TKVRCatalogueField {
  std::string Field;
  std::string Caption;
  TKVRCatalogueFieldKind Kind = TKVRCatalogueFieldKind::Edit;
  size_t MaxLength = 0;  // characters; 0: none
  // A further tab of the edit form that holds the field, by its caption
  // (fields of one caption share it); empty: the catalogue's own tab.
  std::string Tab;
  // The fixed list of a Combo: the field holds the chosen item's value.
  std::vector<web::ListItem> Choices;
  // A group of its own on the field's tab, by its caption (fields of one
  // caption share it); empty: the tab's own group.
  std::string Group;
  // The display mask of a Number or Text field that holds a number
  // ("#,##0.00"); empty: as stored.
  std::string Mask;
};

// A field that holds the key of a row of another table, chosen from a
// drop-down over an extra dataset of the edit form.
struct TKVRCatalogueCodeList {
  std::string Field;    // the record's field
  std::string Caption;
  std::string SQL;      // the list's statement, with *filter*
  std::string Filter;   // its condition; "*keywords*" is the typed term
  std::string KeyField = "Id";
  std::string ListField = "Description";
  // The group box of its own the drop-down stands in, by its caption;
  // empty: the catalogue's group.
  std::string Group;
  // Characters to type before the list is searched: 0 lists every row at
  // once; more opens the list with the record's own row only, so that its
  // stored key shows as its text.
  size_t MinimumInputLength = 0;
  // The quiet time after typing before the term is searched.
  int SearchDelayMs = 400;
};

struct TKVRCatalogueDescriptor {
  std::string Table;  // a plain identifier
  TKVRCatalogueScope Scope = TKVRCatalogueScope::Company;
  // The list: the data tab's caption, its columns (the key column Id is
  // added last), the quick text filter's field (none when empty), the order
  // ("" none; "*orderby*" the grid's, first by the first column; otherwise
  // a fixed order such as "[Description]") and the engine's row limit.
  std::string ListCaption;
  std::vector<TKVRCatalogueColumn> Columns;
  std::string FastFilter;
  std::string Order;
  bool Limit = false;
  TQueryFormMode FormMode = TQueryFormMode::kvrEditForm;
  // The column a picker copies as the chosen row's description.
  std::string CurrentIdDataFieldDescription;
  // The edit form: its tab (the one that opens first) with one group of
  // the fields, in order, and the optional code drop-down after them.
  std::string TabCaption;
  std::string GroupCaption;
  std::vector<TKVRCatalogueField> Fields;
  std::optional<TKVRCatalogueCodeList> Code;
};

// The statements a descriptor gives the two forms (macro dialect).
std::string CatalogueListSQL(const TKVRCatalogueDescriptor& d);
std::string CatalogueListFilter(const TKVRCatalogueDescriptor& d);
std::string CatalogueEditSQL(const TKVRCatalogueDescriptor& d);
std::string CatalogueEditFilter(const TKVRCatalogueDescriptor& d);

// A quick text filter of a list over `field`.
formquery::TFilterCollectionItem FastTextFilter(const std::string& field, const std::string& caption = {});

class TfrmCatalogueEdit : public TfrmTemplateEdit3 {
 public:
  // Raises for a descriptor whose table or fields are no plain identifiers.
  TfrmCatalogueEdit(web::TIWApplication& app, std::string name, const TKVRCatalogueDescriptor& descriptor);
  std::string ClassName() const override { return "TfrmCatalogueEdit"; }
  const TKVRCatalogueDescriptor& Descriptor() const { return FDescriptor; }

  web::TIWTabPage& tabCatalogue;
  web::TIWGroupBox& grpCatalogue;
  // The further tabs the fields name, in the order they first appear
  // ("tabCatalogue1", ... each with its group "grpCatalogue1", ...).
  std::vector<web::TIWTabPage*> tabsMore;
  // The groups of their own that fields name, in the order they first
  // appear ("grpFields1", ...), each after its tab's own group.
  std::vector<web::TIWGroupBox*> groupsMore;
  // The code drop-down's list, when the descriptor has one.
  TKVRQuery datasetCodes{"datasetCodes"};
  TDataSource dsCodes{"dsCodes"};

  // The control bound to `field`; nullptr when the descriptor has none.
  web::Component* FieldControl(const std::string& field) const;

 private:
  const TKVRCatalogueDescriptor& FDescriptor;
};

class TfrmCatalogueQuery : public TfrmTemplateQuery3 {
 public:
  TfrmCatalogueQuery(web::TIWApplication& app, std::string name, const TKVRCatalogueDescriptor& descriptor);
  std::string ClassName() const override { return "TfrmCatalogueQuery"; }
  const TKVRCatalogueDescriptor& Descriptor() const { return FDescriptor; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
  // The paired edit form, made in the list's session.
  virtual TfrmTemplateEdit3& CreateEditForm() = 0;

 private:
  const TKVRCatalogueDescriptor& FDescriptor;
};

// The list of a named catalogue whose edit form is `TEdit`.
template <class TEdit>
class TfrmCatalogueQueryOf : public TfrmCatalogueQuery {
 public:
  using TfrmCatalogueQuery::TfrmCatalogueQuery;

 protected:
  TfrmTemplateEdit3& CreateEditForm() override { return App().template CreateForm<TEdit>(); }
};

}  // namespace kvr

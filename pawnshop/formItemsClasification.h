// The classification tree of pledges ("Garantías"): the list, whose add
// inserts a node under the chosen one (or a top node) and opens it, and the
// node editor with its valuation: per unit with a suggested price, or by
// weight with a weight grade and a workmanship type.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

inline constexpr const char* kNoMoreLevels = "La categoría seleccionada no acepta más subniveles";
// The deepest level of the tree.
inline constexpr int kClasificationLevels = 5;

// The items of "Tipo de Hechura", and the code a node stores for one: its
// first three characters without blanks ("FUN", "NOR", "HE").
extern const std::vector<std::string> kTiposHechura;
std::string TipoHechuraCode(const std::string& item);
// The item that shows a stored code: "NOR" the second, "HE" the third,
// anything else the first.
std::string TipoHechuraItem(const std::string& code);

// What the list's add makes of the chosen node (by its level and last-level
// mark): a child one level deeper, or nothing (Refused) under a last level
// or the deepest level; without a chosen node a top node of level 1.
struct TKVRNewNode {
  bool Refused = false;
  int Level = 1;
};
TKVRNewNode NewNodeUnder(bool chosen, int chosenLevel, bool chosenLastLevel);
// The name the list shows: the parent's description, a blank and the node's.
std::string DetailedDescription(const std::string& parent, const std::string& own);

class TfrmItemsClasificationEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmItemsClasificationEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmItemsClasificationEdit"; }

  web::TIWTabPage& tabGarantias;
  web::TIWGroupBox& grpGenerales;
  web::TIWGroupBox& grpValuacion;
  web::TIWCheckBox* chkLast_level = nullptr;
  web::TIWComboBox* cboValuation_method = nullptr;
  web::TIWComboBox* cboTipoHechura = nullptr;
  TKVRIWButtonListSelect* selectPeso = nullptr;
  web::TIWEdit* numPrice_1 = nullptr;

  void IWAppFormRender() override;

 protected:
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;
  // The workmanship code from the list, the name the list shows.
  virtual void dataset1BeforePost(TDataSet& DataSet);
  // The valuation group while the node is of the last level, and in it the
  // weight controls or the suggested price by the method.
  void DisplayRules();

 private:
  std::vector<web::Component*> FWeightControls;
  std::vector<web::Component*> FUnitControls;
  std::vector<std::unique_ptr<web::FieldLink>> FShown;
  bool FShownOnce = false;
};

class TfrmItemsClasificationQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmItemsClasificationQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmItemsClasificationQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
  // The add inserts a node (Insert node) instead of an empty editor.
  void gridDataQueryJQGridNavAddFunc() override;
  virtual void btnToolBarInsertJQButtonOptionsClick();
};

}  // namespace kvr

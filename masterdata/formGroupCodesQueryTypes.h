// The group-code types: a fixed list of the kinds (30 rows: five families,
// 01 to 06 each), held by the form itself. Its edit action opens the group
// codes of the chosen kind, where new codes get that kind.
#pragma once

#include "core/forms/formTemplateQuery3.h"
#include "core/web/Grid.h"

namespace kvr {

class TfrmGroupCodesQueryTypes : public TfrmTemplateQuery3 {
 public:
  explicit TfrmGroupCodesQueryTypes(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmGroupCodesQueryTypes"; }
  void IWAppFormRender() override;

  // The kinds, sorted by Code: Code (text 10), Description (text 30).
  web::MemoryRowSource datasetTypes{{"Code", "Description"}, "Code"};

 protected:
  void IWCGJQGrid1JQGridNavEditFunc() override;
  // The grid's edit action on a kind.
  virtual void gridDataQueryJQGridNavEditFunc();
};

}  // namespace kvr

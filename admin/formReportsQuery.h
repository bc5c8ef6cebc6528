// The company's report definitions (`reports`): the list from which each
// definition opens in TfrmReportsEdit. The report request form opens it for
// one form: its definitions only, new ones belonging to that form.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmReportsQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmReportsQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmReportsQuery"; }
  void IWAppFormRender() override;
  // The definitions of the form `formName`, which new ones receive.
  void ForForm(const std::string& formName);

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr

// The company's jobs for the outside process server: the list, and the
// kinds of job it offers with their parameters' captions.
#pragma once

#include <string>
#include <vector>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmProcessQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmProcessQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmProcessQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

struct TProcessKind {
  const char* Caption;
  const char* Type;  // the stored `Process_Type`
};
// Every kind the edit form offers, in the order it offers them.
const std::vector<TProcessKind>& ProcessKinds();
// The captions of Param 0 .. Param 9 for a kind: its own (the rest empty),
// or "Param 0" .. "Param 9" for a kind without captions and for none.
std::vector<std::string> ProcessParamCaptions(const std::string& AProcessType);

}  // namespace kvr

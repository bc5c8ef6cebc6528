// The change list of a record: the log_updates rows one edit form wrote for
// it, newest first, with the user's account; list only.
#pragma once

#include <map>
#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmLogChanges : public TfrmTemplateQuery3 {
 public:
  explicit TfrmLogChanges(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmLogChanges"; }
  // The rows of one form and record, values quoted.
  void SetRecord(const std::string& FormName, const std::string& RecordId);
  // The fields named as the edit form shows them ("Precio B"); a field
  // without a caption there keeps its name.
  void SetFieldCaptions(std::map<std::string, std::string> captions);
};

}  // namespace kvr

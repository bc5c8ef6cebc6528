// The company's journals, newest number first, each row's status as its
// icon. A journal opens in the standard editor, or in the customer variant
// for the tenants server.ini names (JournalEditorVariantEntities).
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmGLJournalsEntryQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmGLJournalsEntryQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmGLJournalsEntryQuery"; }

  // The class of the editor a journal opens in for this session.
  std::string EditorClass() const;

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr

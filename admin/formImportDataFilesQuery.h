// The spreadsheets uploaded for one edit form's import ("Importar Datos"):
// the list, opened by the base edit form's import button through the
// registry of form classes with the calling form's name and edit engine.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TKVRIWFormEdit;

class TfrmImportDataFilesQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmImportDataFilesQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmImportDataFilesQuery"; }

  // The calling form's component name and its edit engine (not owned; it
  // outlives the list on the forms stack).
  std::string ParentImportForm;
  TKVRIWFormEdit* LinkKVRFormEdit = nullptr;

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr

// The company's properties (main menu "Inmuebles"): the list, with each
// property's development, and the editor of one property. Saving a property
// as "Escriturado" deeds it: its contract must be paid in full and the deed
// number, the deed date and the contract number must be there; the
// contract takes the deed date and the deed journal is booked through the
// journal template of the property's type. A property deeded before books
// nothing again. A property named by a contract is not deleted.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

// The deed journal's template key of a property type ("" for none).
std::string DeedTemplateKey(const std::string& tipo);

class TfrmInmueblesEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmInmueblesEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmInmueblesEdit"; }

  // The deed journal of the shown property: "OK" or what the user is told.
  std::string grabaAsiento();

 protected:
  void btnToolBarPostJQButtonOptionsClick() override;

 private:
  // Refuses the save with an alert: the record shows what is stored.
  void Refuse(const std::string& alert);
};

class TfrmInmueblesQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmInmueblesQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmInmueblesQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr

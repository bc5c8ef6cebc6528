// One document link of the register: a sales invoice as the first document,
// a purchase document as the second, each chosen from the document list (its
// type and number copied at that moment and the link stored at once), and the
// kind of relation from the company's catalogue, saved with the link.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmDocumentsLinksEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmDocumentsLinksEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmDocumentsLinksEdit"; }

  web::TIWTabPage& tabDocumentsLinks;
  TKVRIWButtonListSelect& selectDocument1;
  TKVRIWButtonListSelect& selectDocument2;

  virtual void selectDocument1Click();
  virtual void selectDocument1AfterSelect();
  virtual void selectDocument2Click();
  virtual void selectDocument2AfterSelect();

 private:
  web::TIWTabPage& MakePage();
  // Opens the document list as the picker of `button`, on the company's
  // documents of `typeCondition`, under the rights of `security`.
  void OpenDocumentList(TKVRIWButtonListSelect& button, const std::string& typeCondition,
                        const std::string& security);
  // Side 1 or 2: the chosen document's type and number into the link (both
  // null when the id finds no document of the company), posted at once.
  void TakeDocument(int side);
};

}  // namespace kvr

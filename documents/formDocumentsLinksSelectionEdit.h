// The links of one document, opened from its editor: the company's other
// documents as candidates (each once, "Vinculado" when another document links
// it already), "Select" links the chosen one at once, "UnSelect" removes one
// of the shown document's links, and the tab "Edición" sets a link's kind of
// relation. Nothing of the document itself changes here.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWGrid;
class TIWTabs;
}  // namespace web

class TfrmDocumentsLinksSelectionEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmDocumentsLinksSelectionEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmDocumentsLinksSelectionEdit"; }

  TKVRQuery datasetPurchases{"datasetPurchases"};
  TDataSource dsPurchases{"dsPurchases"};
  TKVRDatasetRowSource purchaseRows{datasetPurchases, "Id"};
  TKVRQuery datasetDocumentsLinks{"datasetDocumentsLinks"};
  TDataSource dsDocumentsLinks{"dsDocumentsLinks"};
  TKVRDatasetRowSource linkRows{datasetDocumentsLinks, "Id"};
  TKVRQuery datasetRelationsTypes{"datasetRelationsTypes"};
  TDataSource dsRelationsTypes{"dsRelationsTypes"};

  web::TIWTabPage& tabRelations;
  web::TIWGrid& gridDataQuery;
  web::TIWTabs& TabsRelations;
  web::TIWGrid& gridDocumentsLinked;

  // Re-reads the candidates and the links and reloads both grids.
  void ReloadLinks();

 protected:
  void IWAppFormRender() override;
  virtual void gridDataQueryJQGridCustomButtons1ClickButton();
  virtual void gridDocumentsLinkedJQGridCustomButtons1ClickButton();
  virtual void TabsRelationsJQTabOptionsSelect();

 private:
  web::TIWTabPage& MakePage();
  // Links may change: the document is shown, the form not read-only and the
  // user holds the right to edit.
  bool MayLink() const;
  std::string DocumentId() const;
  void Alert(const std::string& text);
  // The link being edited on "Edición" (its kind of relation and date) into
  // the table, where it is still one of the shown document's links.
  void SaveEditedLink();
  std::string FEditedLinkId;
};

}  // namespace kvr

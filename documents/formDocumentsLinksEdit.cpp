/*
 * Builds the editor of one link record and fills in the document data the user does not type. A
 * click on either picker opens the document list, narrowed to that side's types; once a choice
 * comes back, the handler reads the chosen id from dataset1, looks up the document's type and
 * number and posts the record. Both sides share one path, with the side number building the field
 * and component names.
 */
#include "documents/formDocumentsLinksEdit.h"

#include "core/data/KVR.DBDriver.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "documents/formPurchasesSalesQuery.h"

namespace kvr {

using namespace web;

// The page member is initialised first, so MakePage has already built the pickers when Made looks
// them up by name. The header's declaration order fixes this and must stay.
TfrmDocumentsLinksEdit::TfrmDocumentsLinksEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmDocumentsLinksEdit"),
      tabDocumentsLinks(MakePage()),
      selectDocument1(Made<TKVRIWButtonListSelect>("selectDocument1")),
      selectDocument2(Made<TKVRIWButtonListSelect>("selectDocument2")) {
  selectDocument1.OnClick = [this] { selectDocument1Click(); };
  selectDocument1.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectDocument1AfterSelect(); };
  selectDocument2.OnClick = [this] { selectDocument2Click(); };
  selectDocument2.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectDocument2AfterSelect(); };
}

TIWTabPage& TfrmDocumentsLinksEdit::MakePage() {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[documents_links] WHERE *filter*");
  // A link of another company never opens here.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  auto& tab = AddTab("tabDocumentsLinks", "Documentos Relacionados", /*opensFirst=*/true);
  for (int side : {1, 2}) {
    const std::string n = std::to_string(side);
    auto& group = AddGroup(tab, "grpDocument" + n, "Documento " + n);
    BindText(group, "ediDocument" + n + "_Type", "Document" + n + "_Type", "Documento " + n);
    BindText(group, "ediDocument" + n + "_Number", "Document" + n + "_Number", "Número");
    auto& pick = AddPicker(group, "selectDocument" + n, "TfrmPurchasesSalesQuery", "Document" + n + "_Id");
    pick.FormQueryMode = TQueryFormMode::kvrEditANDSelectForm;
    pick.FormQueryFieldKey = "Id";
    pick.FormQueryFieldDescription = "Description";
    if (side == 2) {
      TKVRListLookup relations;
      relations.Table = "documents_relations_types";
      relations.Shown = {"Code", "Description"};
      relations.Order = "Description";
      AddListDropDown(group, "ddwRelation", "Document_Relation_Id", "Relación", relations).MinimumInputLength = 3;
    }
  }
  return tab;
}

void TfrmDocumentsLinksEdit::OpenDocumentList(TKVRIWButtonListSelect& button, const std::string& typeCondition,
                                              const std::string& security) {
  auto& list = App().CreateForm<TfrmPurchasesSalesQuery>();
  AssignShowQueryAndSelectForm(button, list);
  // The condition becomes part of the SQL text, so callers pass fixed conditions, as both do here.
  // The A prefix must match the alias in the list's own query.
  list.KVRFormQuery.QueryFilter.SetText("A.[Company]='*company*' AND " + typeCondition);
  list.SecuritySelfName = security;
}

void TfrmDocumentsLinksEdit::selectDocument1Click() {
  OpenDocumentList(selectDocument1, "A.[Type_Code]='SI'", "frmPurchasesSalesQuerySI");
}

void TfrmDocumentsLinksEdit::selectDocument2Click() {
  // The pattern takes in the purchase types starting with P, such as PO and PI, all under one
  // rights name.
  OpenDocumentList(selectDocument2, "A.[Type_Code] LIKE 'P%'", "frmPurchasesSalesQueryPI");
}

void TfrmDocumentsLinksEdit::selectDocument1AfterSelect() { TakeDocument(1); }
void TfrmDocumentsLinksEdit::selectDocument2AfterSelect() { TakeDocument(2); }

void TfrmDocumentsLinksEdit::TakeDocument(int side) {
  if (!KVRUserSession || !dataset1.Active()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string n = std::to_string(side);
  const std::string id = FieldText(dataset1, "Document" + n + "_Id");
  TKVRQuery doc(Name() + ":selectDocument" + n + "AfterSelect");
  // The company condition makes an id from elsewhere find nothing, just like an unknown id.
  const std::string status =
      s.OpenDataset(&doc,
                    "SELECT [Type_Code],[Number] FROM *database*.[purchases_sales_master] WHERE [Id]=? AND "
                    "[Company]=?",
                    "", "", Name() + ":selectDocument" + n + "AfterSelect", {id, s.CompanyId()});
  if (dataset1.State() == TDataSetState::dsBrowse) dataset1.Edit();
  TField& type = dataset1.FieldByName("Document" + n + "_Type");
  TField& number = dataset1.FieldByName("Document" + n + "_Number");
  // The status only has to begin with OK. A failed query, or any count but one, clears both
  // copies, so the old type and number do not stay beside a new id.
  if (status.rfind("OK", 0) == 0 && doc.RecordCount() == 1) {
    type.SetAsString(FieldText(doc, "Type_Code"));
    const std::string no = FieldText(doc, "Number");
    // A document without a number is stored as 0, which keeps it apart from the null of a document
    // not found.
    number.SetAsString(no.empty() ? "0" : no);
  } else {
    type.Clear();
    number.Clear();
  }
  KVRFormEdit.Post();
  // If the post left the dataset browsing, it goes back to edit so that the user can continue with
  // the other fields.
  if (dataset1.State() == TDataSetState::dsBrowse) dataset1.Edit();
}

}  // namespace kvr

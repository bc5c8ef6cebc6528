/*
 * Shows one document with two grids, its possible partners and its present links, and writes link
 * changes straight to the table with its own SQL. ReloadLinks fills both grids at the start and
 * again after linking, unlinking or leaving the edit tab, so they follow what is stored. The
 * button handlers and the edit tab depend on the grid's selected key being found in the matching
 * dataset, and on MayLink. A link edited on the second tab is held in datasetDocumentsLinks, with
 * its id in FEditedLinkId, until the user switches back and SaveEditedLink writes it.
 */
#include "documents/formDocumentsLinksSelectionEdit.h"

#include "core/data/KVR.DBDriver.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "documents/KVRDocumentMath.h"

namespace kvr {

using namespace web;

namespace {

constexpr const char* kNoRow = "No se seleccionó el renglón del registro";
// The two captions also identify the pages: the tab handler compares the active caption with one
// and calls ShowPage with the other. Change them here, not at the page.
constexpr const char* kLinkedTab = "Documentos Seleccionados";
constexpr const char* kEditTab = "Edición";

// An empty text is stored as null, so a missing number, kind or date does not become an empty
// string in the table.
TKVRValue TextOrNull(const std::string& v) { return v.empty() ? TKVRValue::Null() : TKVRValue::Text(v); }

// The document columns the lists show, with the partner, the payment
// centre, the paying treasury document, the project and the currency.
const char* const kDocumentColumns =
    "A.[Status], A.[Type_Code], A.[Number], A.[DateTime], A.[Description], A.[Id], B.[Name], B.[Tax_Id], "
    "A.[Total_Amount], A.[Our_Reference], A.[Your_Reference], C.[Description] AS [Treasury_Description], "
    "A.[Company], A.[Treasury_Paid_Off], A.[Treasury_Paid_Payments], E.[Description] AS [Project_Description], "
    "F.[Code] AS [CurrencyCode]";
// Left joins keep a document in the list when it has no partner, centre, project or currency. The
// aliases must match those in kDocumentColumns; the form's master query and the candidates query
// both combine the two texts.
const char* const kDocumentJoins =
    "FROM *database*.[purchases_sales_master] A\r\n"
    "LEFT JOIN *database*.[contacts_legal_entities] B ON B.[Id]=A.[Customer_Supplier_Contact_Legal_Entity_Id]\r\n"
    "LEFT JOIN *database*.[treasury_center] C ON C.[Id]=A.[Treasury_Center_Id]\r\n"
    "LEFT JOIN *database*.[projects] E ON E.[Id]=A.[Project_Id]\r\n"
    "LEFT JOIN *database*.[currencies] F ON F.[Id]=A.[Currency_Id]\r\n";

}  // namespace

// The datasets and their sources are declared before tabRelations, so they exist when MakePage
// binds controls to them. MakePage in turn creates the grids and tabs that Made then finds by
// name. Moving members in the header would break this chain.
TfrmDocumentsLinksSelectionEdit::TfrmDocumentsLinksSelectionEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmDocumentsLinksSelectionEdit"),
      tabRelations(MakePage()),
      gridDataQuery(Made<TIWGrid>("gridDataQuery")),
      TabsRelations(Made<TIWTabs>("TabsRelations")),
      gridDocumentsLinked(Made<TIWGrid>("gridDocumentsLinked")) {
  dsPurchases.SetDataSet(&datasetPurchases);
  dsDocumentsLinks.SetDataSet(&datasetDocumentsLinks);
  dsRelationsTypes.SetDataSet(&datasetRelationsTypes);
  // The links can be read only after the form has started, since the queries need the document's
  // id from dataset1.
  KVRFormEdit.OnAfterStart = [this](TKVRIWFormEdit&) { ReloadLinks(); };

  gridDataQuery.Source = &purchaseRows;
  gridDataQuery.PageSize = 50;
  GridColumn status{"Status", "St", 30};
  status.Sortable = status.Searchable = false;
  status.ImageFor = GridStatusImage;
  GridColumn linked{"Linked", "Vinculado", 70};
  linked.CheckBox = true;
  linked.Searchable = false;
  GridColumn paid{"Treasury_Paid_Off", "Pagado", 60};
  paid.CheckBox = true;
  gridDataQuery.Columns = {status,
                           linked,
                           {"Type_Code", "Tipo", 50},
                           {"Number", "Número", 80},
                           {"DateTime", "Fecha-Hora", 130},
                           {"Tax_Id", "RFC", 110},
                           {"Name", "Nombre", 200},
                           {"Description", "Descripción", 200},
                           AmountColumn("Total_Amount", "Total", 110),
                           {"CurrencyCode", "Moneda", 60},
                           {"Our_Reference", "Nta. Ref", 90},
                           {"Your_Reference", "Su Ref.", 90},
                           {"Project_Description", "Proyecto", 120},
                           paid,
                           AmountColumn("Treasury_Paid_Payments", "Pagos Aplicados", 100),
                           {"Treasury_Description", "Centro de Costos", 120},
                           {"Id", "Id", 80}};
  gridDataQuery.Buttons = {{"select", "Select", "pin", "Vincular el documento"}};
  // The letter E is the right the button asks for. MayLink tests it on the unselect button and
  // applies the answer to both grids, so the two buttons should keep the same letter.
  gridDataQuery.Buttons.back().Letters = "E";
  gridDataQuery.OnButtonClick = [this](const std::string& b) {
    if (b == "select") gridDataQueryJQGridCustomButtons1ClickButton();
  };
  gridDocumentsLinked.Source = &linkRows;
  gridDocumentsLinked.Columns = {{"Document2_Type", "Tipo", 50},
                                 {"Document2_Number", "Número", 80},
                                 {"description", "Tipo Relación", 200},
                                 {"DateTime_Linked", "Fecha Vinc", 110},
                                 {"Id", "Id", 80}};
  gridDocumentsLinked.Buttons = {{"unselect", "UnSelect", "pin-angle", "Quitar el vínculo"}};
  gridDocumentsLinked.Buttons.back().Letters = "E";
  gridDocumentsLinked.OnButtonClick = [this](const std::string& b) {
    if (b == "unselect") gridDocumentsLinkedJQGridCustomButtons1ClickButton();
  };
  TabsRelations.OnChange = [this] { TabsRelationsJQTabOptionsSelect(); };
}

TIWTabPage& TfrmDocumentsLinksSelectionEdit::MakePage() {
  KVRFormEdit.MasterSQL.SetText(std::string("SELECT ") + kDocumentColumns + "\r\n" + kDocumentJoins +
                                "WHERE *filter*");
  // A document of another company never shows here.
  KVRFormEdit.MasterFilter.SetText("A.[Id]='*currentid*' AND A.[Company]='*company*'");
  // 0: the kinds of relation of the company, searched by code or description.
  auto& types = KVRFormEdit.ExtraDatasets.Add();
  // Being the first extra dataset gives it index 0, which the tab handler passes to
  // RefreshExtraDataset. Adding another one before it would make that call refresh the wrong list.
  types.Datasource = &dsRelationsTypes;
  types.MasterDatasource = &dsDocumentsLinks;
  types.MasterDataField = "Document_Relation_Id";
  // The shown text joins code and description, for instance "FAC | Factura relacionada". CONCAT_WS
  // skips a null part together with its separator.
  types.SQL.SetText(
      "SELECT [Code],[Description],[Id],CONCAT_WS(' | ',[Code],[Description]) AS [RelationDesc] "
      "FROM *database*.[documents_relations_types] WHERE *filter* ORDER BY [Description]");
  types.Filter.SetText(
      "[Company]='*company*' AND ([Code] LIKE '%*keywords*%' OR [Description] LIKE '%*keywords*%')");
  // The link's present kind is found by id instead of by search words, so it can be shown before
  // the user has typed anything.
  types.FilterCurRec.SetText("[Company]='*company*' AND [Id]='*masterdataid*'");

  auto& tab = AddTab("tabRelations", "Documentos Relacionados", /*opensFirst=*/true);
  auto& doc = AddGroup(tab, "grpDocument", "Documento");
  BindText(doc, "ediType_Code", "Type_Code", "Tipo");
  BindText(doc, "ediNumber", "Number", "Número");
  BindText(doc, "ediDateTime", "DateTime", "Fecha/Hora");
  BindText(doc, "ediTotal_Amount", "Total_Amount", "Total");
  BindText(doc, "ediProject_Description", "Project_Description", "Proyecto");
  BindText(doc, "ediName", "Name", "Contacto");
  BindText(doc, "ediOur_Reference", "Our_Reference", "Nta. Ref.");
  BindText(doc, "ediYour_Reference", "Your_Reference", "Su Ref.");
  BindText(doc, "ediCurrencyCode", "CurrencyCode", "Moneda");
  auto& candidates = AddGroup(tab, "grpDocuments", "Documentos");
  Add<TIWGrid>("gridDataQuery", &candidates);
  auto& tabs = Add<TIWTabs>("TabsRelations", &tab);
  auto& linkedPage = Add<TIWTabPage>("tabLinked", &tabs);
  linkedPage.Caption = kLinkedTab;
  Add<TIWGrid>("gridDocumentsLinked", &linkedPage);
  auto& editPage = Add<TIWTabPage>("tabLinkEdit", &tabs);
  editPage.Caption = kEditTab;
  auto& kind = AddGroup(editPage, "grpRelation", "Tipo Relación");
  Add<TIWLabel>("lblRelation", &kind).Caption = "Relación";
  auto& relation = Add<TIWCGDropDownDataLink>("ddwRelation", &kind);
  // The chosen kind goes into the link's dataset, not the document's. KeyField is the value stored
  // and ListField the text shown.
  relation.SetDataField(dsDocumentsLinks, "Document_Relation_Id");
  relation.ListSource = &dsRelationsTypes;
  relation.KeyField = "Id";
  relation.ListField = "RelationDesc";
  BindDate(kind, "ediDateTime_Linked", "DateTime_Linked", "Fecha Vinc.", &dsDocumentsLinks);
  return tab;
}

void TfrmDocumentsLinksSelectionEdit::IWAppFormRender() {
  // The base runs first, so the switches below have the last word over whatever it sets.
  TfrmTemplateEdit3::IWAppFormRender();
  // Nothing of the document itself changes here.
  for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarCloneMainRecord, &btnToolBarCancel,
                  &btnToolBarFinish, &btnToolBarApprove, &btnToolBarReject})
    b->Enabled = false;
  tabComments.Visible = tabAttachments.Visible = false;
  // The right is worked out anew at each render, so the buttons follow a document that has become
  // read-only. The handlers ask MayLink again and do not rely on the disabled state.
  const bool may = MayLink();
  for (auto* g : {&gridDataQuery, &gridDocumentsLinked})
    for (auto& b : g->Buttons) b.Enabled = may;
}

// The session is tested first because the later checks and the callers need it: a true result is
// what lets the handlers dereference KVRUserSession without a test of their own.
bool TfrmDocumentsLinksSelectionEdit::MayLink() const {
  // A link's kind and date are edited under the letters the link's own
  // buttons declare.
  return KVRUserSession && dataset1.Active() && !dataset1.IsEmpty() && !RecordReadOnly() &&
         gridDocumentsLinked.EventLettersHeld("btn", "unselect");
}

std::string TfrmDocumentsLinksSelectionEdit::DocumentId() const {
  return dataset1.Active() && !dataset1.IsEmpty() ? FieldText(dataset1, "Id") : std::string();
}

void TfrmDocumentsLinksSelectionEdit::Alert(const std::string& text) { IWCGJQShowMessage.ShowMessage(text); }

void TfrmDocumentsLinksSelectionEdit::ReloadLinks() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // The id is bound twice below: once to leave out the document itself, once to leave out those it
  // already links. If SI 5 links PO 5, that order disappears from the candidates, while a PI
  // linked only by some other document stays, with Linked as 1. EXISTS, unlike a join, adds no
  // rows when several links name the same document.
  const std::string id = DocumentId(), company = s.CompanyId();
  // Each candidate once, whatever number of links name it.
  std::string status = s.OpenDataset(
      &datasetPurchases,
      std::string("SELECT ") + kDocumentColumns +
          ",\r\n  CASE WHEN EXISTS (SELECT 1 FROM *database*.[documents_links] K WHERE K.[Document2_Id]=A.[Id]) "
          "THEN 1 ELSE 0 END AS [Linked]\r\n" +
          kDocumentJoins +
          "WHERE A.[Company]=? AND A.[Id]<>? AND NOT EXISTS (SELECT 1 FROM *database*.[documents_links] M "
          "WHERE M.[Document1_Id]=? AND M.[Document2_Id]=A.[Id])\r\nORDER BY A.[DateTime] DESC, A.[Id] DESC",
      "", "", Name() + ":candidates", {company, id, id});
  // A failed read is logged and the method carries on, so one failing query does not keep the
  // other grid from being filled.
  if (!IsOk(status)) s.LogErrors.push_back(Name() + " " + status);
  // L.* also brings the relation id and the link date, which the edit tab binds to and
  // SaveEditedLink reads.
  status = s.OpenDataset(&datasetDocumentsLinks,
                         "SELECT L.*, R.[Code] AS [code], R.[Description] AS [description]\r\n"
                         "FROM *database*.[documents_links] L\r\n"
                         "LEFT JOIN *database*.[documents_relations_types] R ON R.[Id]=L.[Document_Relation_Id]\r\n"
                         "WHERE L.[Document1_Id]=? AND L.[Company]=?\r\n"
                         "ORDER BY L.[Document2_Type], L.[Document2_Number], L.[Id]",
                         "", "", Name() + ":links", {id, company});
  if (!IsOk(status)) s.LogErrors.push_back(Name() + " " + status);
  // The row sources take up the reopened datasets before the grids are redrawn from them.
  purchaseRows.Reload();
  linkRows.Reload();
  gridDataQuery.Refresh();
  gridDocumentsLinked.Refresh();
}

void TfrmDocumentsLinksSelectionEdit::gridDataQueryJQGridCustomButtons1ClickButton() {
  if (!MayLink()) throw EventRefused("Error: acción no disponible");
  const std::string key = gridDataQuery.SelectedKey;
  // Only a candidate the grid holds now: a forged id links nothing.
  if (key.empty() || !datasetPurchases.Active() || !datasetPurchases.Locate("Id", {key})) {
    Alert(kNoRow);
    return;
  }
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery insert(Name());
  // Type and number of both documents are copied into the link as they are now. The kind of
  // relation is not among the columns, so it has to be set later on the edit tab.
  const std::string status = s.ExecuteQuery(
      &insert,
      "INSERT INTO *database*.[documents_links] ([Id],[Company],[Document1_Type],[Document1_Number],"
      "[Document1_Id],[Document2_Type],[Document2_Number],[Document2_Id],[DateTime_Linked]) "
      "VALUES (?,?,?,?,?,?,?,?,?)",
      {s.NewId10(), s.CompanyId(), FieldText(dataset1, "Type_Code"), TextOrNull(FieldText(dataset1, "Number")),
       DocumentId(), FieldText(datasetPurchases, "Type_Code"), TextOrNull(FieldText(datasetPurchases, "Number")), key,
       TKVRDateTime::Now().SQLText()});
  // On failure the selection stays, so the user can try again without choosing the row anew.
  if (!IsOk(status)) {
    App().Notify(NotifyKind::Error, StatusTextForNotice(status));
    return;
  }
  // The document has just left the candidates, so its key must not remain selected.
  gridDataQuery.SelectedKey.clear();
  ReloadLinks();
}

void TfrmDocumentsLinksSelectionEdit::gridDocumentsLinkedJQGridCustomButtons1ClickButton() {
  if (!MayLink()) throw EventRefused("Error: acción no disponible");
  const std::string key = gridDocumentsLinked.SelectedKey;
  // Only one of the shown document's links: another document's or another
  // company's link stays.
  if (key.empty() || !datasetDocumentsLinks.Active() || !datasetDocumentsLinks.Locate("Id", {key})) {
    Alert(kNoRow);
    return;
  }
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery del(Name());
  // The statement repeats the document and company conditions, so the delete does not depend on
  // the grid check alone.
  const std::string status =
      s.ExecuteQuery(&del,
                     "DELETE FROM *database*.[documents_links] WHERE [Id]=? AND [Document1_Id]=? AND [Company]=?",
                     {key, DocumentId(), s.CompanyId()});
  // Unlike linking, a failure here does not return early: the reload below shows whether the link
  // is still stored.
  if (!IsOk(status)) App().Notify(NotifyKind::Error, StatusTextForNotice(status));
  gridDocumentsLinked.SelectedKey.clear();
  // If the removed link was the one being edited, its id is dropped, and SaveEditedLink then finds
  // no key and writes nothing.
  if (FEditedLinkId == key) FEditedLinkId.clear();
  ReloadLinks();
}

void TfrmDocumentsLinksSelectionEdit::TabsRelationsJQTabOptionsSelect() {
  if (TabsRelations.ActiveCaption() == kEditTab) {
    const std::string key = gridDocumentsLinked.SelectedKey;
    // The edit tab needs a selected link. Without one the user gets the notice and is sent back to
    // the list page.
    if (key.empty() || !datasetDocumentsLinks.Active() || !datasetDocumentsLinks.Locate("Id", {key})) {
      Alert(kNoRow);
      TabsRelations.ShowPage(kLinkedTab);
      return;
    }
    // The order matters: Locate has put the dataset on the link, the refresh then reads that
    // link's kind, and only after that does editing begin.
    FEditedLinkId = key;
    KVRFormEdit.RefreshExtraDataset(0);
    // Without the right the dataset stays in browse state, so the page only shows the link and
    // SaveEditedLink later has nothing to save.
    if (MayLink()) datasetDocumentsLinks.Edit();
    return;
  }
  // Saving comes before reloading, because ReloadLinks reopens the dataset that holds the unsaved
  // values.
  SaveEditedLink();
  ReloadLinks();
}

void TfrmDocumentsLinksSelectionEdit::SaveEditedLink() {
  // The id is taken and cleared at once, so each edit is saved at most once, even when a check
  // below ends the method early.
  const std::string key = FEditedLinkId;
  FEditedLinkId.clear();
  // Browse state means no edit was begun, for instance because the user lacked the right.
  if (datasetDocumentsLinks.State() == TDataSetState::dsBrowse || key.empty()) return;
  // Both values are read before Cancel, which throws away the edited ones.
  const std::string relation = FieldText(datasetDocumentsLinks, "Document_Relation_Id");
  const std::string when = FieldText(datasetDocumentsLinks, "DateTime_Linked");
  // The dataset serves only as an edit buffer: it is cancelled here, and the values go to the
  // table through the UPDATE below.
  datasetDocumentsLinks.Cancel();
  // The right is asked for again, since it may have changed while the edit tab was open.
  if (!MayLink()) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery q(Name());
  // A kind of relation of the company, or none.
  if (!relation.empty()) {
    const std::string status =
        s.OpenDataset(&q, "SELECT [Id] FROM *database*.[documents_relations_types] WHERE [Id]=? AND [Company]=?",
                      "", "", Name() + ":relation", {relation, s.CompanyId()});
    // A failed lookup counts as an unknown kind, and the whole edit, the date included, is
    // dropped.
    if (!IsOk(status) || q.IsEmpty()) {
      App().Notify(NotifyKind::Error, "Error: Tipo de relación inexistente");
      return;
    }
  }
  // The order follows the question marks: two new values, then the three conditions. A cleared
  // kind or date arrives as null and empties the column.
  const TKVRSQLParams values{TextOrNull(relation), TextOrNull(when), key, DocumentId(), s.CompanyId()};
  const std::string status = s.ExecuteQuery(
      &q,
      "UPDATE *database*.[documents_links] SET [Document_Relation_Id]=?,[DateTime_Linked]=? WHERE [Id]=? AND "
      "[Document1_Id]=? AND [Company]=?",
      values);
  // After a failure the caller's reload puts the stored values back in the grid.
  if (!IsOk(status)) App().Notify(NotifyKind::Error, StatusTextForNotice(status));
}

}  // namespace kvr

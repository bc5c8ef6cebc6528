/*
 * Shows a branch's master box, which is its cut number 0, and moves cash through one of three
 * tabs. The caller sets the branch first; the first render then makes sure the box exists and
 * opens it read-only. Pickers put the ids of the chosen cuts into a one-row dataset in memory, and
 * a second such dataset holds the texts shown for them. Approving asks a question, and its
 * confirmation builds a transfer from the visible tab, hands it to TransferPawnCash and, on
 * success, clears the entries and reads the box again.
 */
#include "pawnshop/addon_pelu_formCajaMaestraEdit.h"

#include "core/data/KVR.Database0.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/UserSessionUnit.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "pawnshop/KVRPawnCuts.h"
#include "pawnshop/addon_pelu_formCorteQuery.h"

namespace kvr {

using namespace web;

namespace {

// The label fields of the chosen cuts, each with the suffix of its picker:
// "" the destination of "Fondeo Cajas", "Ori" and "Dst" those of "Caja - Caja".
const char* const kCutLabels[] = {"Numcorte", "Fecha", "User_name", "Apertura"};
// Joined to the names above they give the twelve label fields, such as "FechaOri". The
// constructor, ShowCut and ClearEntry all build the names this way, so a new suffix reaches all
// three.
const char* const kSuffixes[] = {"", "Ori", "Dst"};

}  // namespace

TfrmCajaMaestraEdit::TfrmCajaMaestraEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmCajaMaestraEdit"),
      tabFondeoCajas(AddTab("tabFondeoCajas", "Fondeo Cajas", true)),
      tabCajaCaja(AddTab("tabCajaCaja", "Caja - Caja")),
      tabFondeoCajaMaestra(AddTab("tabFondeoCajaMaestra", "Fondeo Caja Maestra")) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[xx_pelu_corte]\r\nWHERE *filter*\r\n*limit*");
  // Matches nothing, so no cut can be opened until SetBranch puts the real filter in its place.
  KVRFormEdit.MasterFilter.SetText("1=0");
  dsMaestra.SetDataSet(&datasetMaestra);
  // In spite of their names these two fields hold the Ids of the chosen cuts, since the pickers
  // below use "Id" as their key. Numcorte is the cut the money leaves and NumcorteDst the one it
  // goes to.
  datasetMaestra.AddField("Numcorte", TFieldType::ftString, 10);
  datasetMaestra.AddField("NumcorteDst", TFieldType::ftString, 10);
  datasetMaestra.Open();
  // Leaves exactly one posted row, which the pickers and ClearEntry then edit; nothing else
  // appends to this dataset.
  datasetMaestra.Append();
  datasetMaestra.Post();
  for (const char* suffix : kSuffixes)
    for (const char* field : kCutLabels)
      dataset1Labels.AddField(std::string(field) + suffix, TFieldType::ftString, 50);
  dataset1Labels.Open();
  dataset1Labels.Append();
  dataset1Labels.Post();
  // A transfer is the box's edit: the approve button and its question ask E,
  // not the approval's V.
  web::NeedsLetters(btnToolBarApprove, "E");
  web::NeedsLetters(IWCGJQShowMessageApprove, "E");

  // Builds one picker of cuts. The callbacks run long after this constructor has returned, so they
  // copy the field name and the suffix, while the button itself can be held by reference because
  // it was added to the form.
  auto picker = [this](Component& parent, const std::string& name, const std::string& field) {
    auto& b = Add<TKVRIWButtonListSelect>(name, &parent);
    b.SetDataSource(&dsMaestra);
    b.DataField = field;
    b.FormQueryFieldKey = "Id";
    b.FormQueryFieldDescription = "Numcorte";
    b.FormQueryMode = TQueryFormMode::kvrEditANDSelectForm;
    b.KVRUserSession = KVRUserSession;
    b.OnClick = [this, &b] { selectCorteClick(b); };
    web::NeedsLetters(b, "E");
    // The suffix is settled once from the button's name: selectCorteOri fills the "Ori" labels,
    // selectCorteDst the "Dst" ones, and selectCorte those without a suffix. Renaming a button
    // therefore means changing this choice too.
    b.OnAfterSelect = [this, field,
                       suffix = name == "selectCorteOri"   ? "Ori"
                                : name == "selectCorteDst" ? "Dst"
                                                           : ""](formquery::TKVRIWFormQuery&) {
      ShowCut(FieldText(datasetMaestra, field), suffix);
    };
    return &b;
  };
  // Adds the three texts that follow a picker. The cut's number is bound outside, because it
  // stands before the picker.
  auto cut = [this](Component& parent, const std::string& suffix) {
    BindTextOf(dsLabels, parent, "txtFecha" + suffix, "Fecha" + suffix, "Fecha");
    BindTextOf(dsLabels, parent, "txtApertura" + suffix, "Apertura" + suffix, "Apertura");
    BindTextOf(dsLabels, parent, "txtUser_name" + suffix, "User_name" + suffix, "Usuario");
  };

  auto& fc = AddGroup(tabFondeoCajas, "grpFondeoCajas", "Fondeo Cajas");
  ediReferenciaFondeoCajas = &AddEdit(fc, "ediReferenciaFondeoCajas", "Referencia");
  ediImporteFondeoCajas = &AddEdit(fc, "ediImporteFondeoCajas", "Importe");
  BindTextOf(dsLabels, fc, "txtNumcorte", "Numcorte", "No. de Corte");
  // Bound to the same field as selectCorteDst: both name the cut that receives the money.
  selectCorte = picker(fc, "selectCorte", "NumcorteDst");
  cut(fc, "");

  auto& cc = AddGroup(tabCajaCaja, "grpCajaCaja", "Movimiento de Caja - Caja");
  ediReferenciaCajaCaja = &AddEdit(cc, "ediReferenciaCajaCaja", "Referencia");
  ediImporteCajaCaja = &AddEdit(cc, "ediImporteCajaCaja", "Importe");
  BindTextOf(dsLabels, cc, "txtNumcorteOri", "NumcorteOri", "Del No. de Corte");
  selectCorteOri = picker(cc, "selectCorteOri", "Numcorte");
  cut(cc, "Ori");
  BindTextOf(dsLabels, cc, "txtNumcorteDst", "NumcorteDst", "Al No. de Corte");
  selectCorteDst = picker(cc, "selectCorteDst", "NumcorteDst");
  cut(cc, "Dst");

  auto& fm = AddGroup(tabFondeoCajaMaestra, "grpFondeoCajaMaestra", "Fondeo Cajas");
  ediReferenciaCajaMaestra = &AddEdit(fm, "ediReferenciaCajaMaestra", "Referencia");
  ediImporteCajaMaestra = &AddEdit(fm, "ediImporteCajaMaestra", "Importe");
  BindText(fm, "txtFondo_Final", "Fondo_Final", "Fondo Final Caja Maestra");
  // What a transfer takes is typed with the same right.
  for (auto* e : {ediReferenciaFondeoCajas, ediImporteFondeoCajas, ediReferenciaCajaCaja, ediImporteCajaCaja,
                  ediReferenciaCajaMaestra, ediImporteCajaMaestra})
    web::NeedsLetters(*e, "E");
}

// Call this before the first render, which uses the branch to make the box. The branch is quoted
// because it becomes part of the SQL text, while *company* stays as a mark to be filled in when
// the query runs.
void TfrmCajaMaestraEdit::SetBranch(const std::string& branch) {
  vBU = branch;
  // The branch's box, of the session's company.
  KVRFormEdit.MasterFilter.SetText(
      " [xx_pelu_corte].[Unidad_negocio] = '" + SQLQuoteValue(branch) +
      "' AND [xx_pelu_corte].[Numcorte] = 0 AND [xx_pelu_corte].[Company]='*company*'");
}

// True once the box's row is loaded. The render uses it to set the controls, and the click and
// confirm handlers ask again, because a disabled control in the browser doesn't keep an event from
// arriving.
bool TfrmCajaMaestraEdit::TransfersAllowed() const { return dataset1.Active() && !dataset1.IsEmpty(); }

void TfrmCajaMaestraEdit::IWAppFormRender() {
  // Runs until the form has started, and ahead of the base render, which opens the record: a
  // branch without a box would otherwise show none. The id handed back isn't needed, since the
  // filter finds the box by its number 0. An error is shown and the render goes on; with no row
  // loaded the transfers stay disabled.
  if (!KVRFormEdit.Started() && !vBU.empty() && KVRUserSession &&
      !KVRUserSession->EntityDatabase().empty()) {
    const auto* us = TIWUserSession::Of(App());
    std::string id;
    const std::string status = EnsurePawnMasterCut(
        *KVRUserSession, vBU, PawnWorkingDate(us ? us->WorkingDateTime : 0), id);
    if (status != "OK") JQNotificationNoty.ShowError(status);
  }
  TfrmTemplateEdit3::IWAppFormRender();
  regionTitle.Caption = "Caja Maestra";
  // The box is never saved, deleted, copied, cancelled, finished or rejected
  // here: it changes through its transfers.
  for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarCloneMainRecord, &btnToolBarCancel,
                  &btnToolBarFinish, &btnToolBarReject})
    b->Enabled = false;
  if (!RecordReadOnly() && dataset1.Active()) {
    // An edit the base render may have begun is given up before the record is locked, so no
    // half-open edit of the box remains.
    if (IsEditing(dataset1)) dataset1.Cancel();
    SetRecordReadOnly(true);
  }
  // Asked after the base render, since the dataset is opened there.
  const bool allowed = TransfersAllowed();
  btnToolBarApprove.Enabled = allowed;
  btnToolBarApprove.Visible = true;
  for (auto* b : {selectCorte, selectCorteOri, selectCorteDst}) b->Enabled = allowed;
  for (auto* e : {ediReferenciaFondeoCajas, ediImporteFondeoCajas, ediReferenciaCajaCaja,
                  ediImporteCajaCaja, ediReferenciaCajaMaestra, ediImporteCajaMaestra})
    e->ReadOnly = !allowed;
  // What the state offers, as the controls' letters leave it.
  ApplyLetters();
}

void TfrmCajaMaestraEdit::btnToolBarApproveJQButtonOptionsClick() {
  // Refuses before the base class can put its question to the user.
  if (!TransfersAllowed()) throw EventRefused("Error: acción no disponible");
  TfrmTemplateEdit3::btnToolBarApproveJQButtonOptionsClick();
}

void TfrmCajaMaestraEdit::selectCorteClick(TKVRIWButtonListSelect& Sender) {
  if (!TransfersAllowed()) throw EventRefused("Error: acción no disponible");
  auto& list = App().CreateForm<TfrmCorteQuery>();
  list.KVRFormQuery.QueryFilter.SetText(
      "[xx_pelu_corte].[Company]='*company*' AND [xx_pelu_corte].[Unidad_negocio]=? AND "
      "[xx_pelu_corte].[Status]=0 AND [xx_pelu_corte].[Numcorte]<>0");
  // The list offers the open cuts, status 0, of the box's own branch. Number 0 is left out because
  // it is the box itself, and a cut without a number drops out too, as a comparison with null is
  // never true in SQL.
  list.KVRFormQuery.QueryFilterValues = {FieldText(dataset1, "Unidad_negocio")};
  AssignShowQueryAndSelectForm(Sender, list);
}

void TfrmCajaMaestraEdit::ShowCut(const std::string& cutId, const std::string& suffix) {
  // The texts start empty and are written in any case, so an empty id, a cut that isn't found or
  // one of another company clears what the previous choice had shown.
  std::string number, day, opening, user;
  if (!cutId.empty() && KVRUserSession) {
    TKVRQuery q("Corte");
    KVRUserSession->OpenDataset(
        &q,
        "SELECT [Numcorte],[Fecha],[Apertura],[Id_Usuario] FROM *database*.[xx_pelu_corte] "
        "WHERE [Id]=? AND [Company]=?",
        "", "", Name() + "Labels", {cutId, KVRUserSession->CompanyId()});
    if (q.Active() && !q.IsEmpty()) {
      number = FieldText(q, "Numcorte");
      day = FieldText(q, "Fecha");
      opening = FieldText(q, "Apertura");
      TKVRQuery u("Usuario");
      // The user's account name is in the global database, so it is read by a query of its own
      // after the cut.
      KVRUserSession->OpenDataset(
          &u, "SELECT [User_account] FROM *globaldatabase*.[users] WHERE [Id]=?", "", "",
          Name() + " Labels", {FieldText(q, "Id_Usuario")});
      if (u.Active() && !u.IsEmpty()) user = FieldText(u, "User_account");
    }
  }
  if (!IsEditing(dataset1Labels)) dataset1Labels.Edit();
  dataset1Labels.FieldByName("Numcorte" + suffix).SetAsString(number);
  dataset1Labels.FieldByName("Fecha" + suffix).SetAsString(day);
  dataset1Labels.FieldByName("Apertura" + suffix).SetAsString(opening);
  dataset1Labels.FieldByName("User_name" + suffix).SetAsString(user);
  dataset1Labels.Post();
}

void TfrmCajaMaestraEdit::ClearEntry() {
  if (!IsEditing(datasetMaestra)) datasetMaestra.Edit();
  datasetMaestra.FieldByName("Numcorte").Clear();
  datasetMaestra.FieldByName("NumcorteDst").Clear();
  datasetMaestra.Post();
  // An empty id makes ShowCut blank that group of labels without a query.
  for (const char* suffix : kSuffixes) ShowCut("", suffix);
  for (auto* e : {ediReferenciaFondeoCajas, ediImporteFondeoCajas, ediReferenciaCajaCaja,
                  ediImporteCajaCaja, ediReferenciaCajaMaestra, ediImporteCajaMaestra})
    e->Text.clear();
}

void TfrmCajaMaestraEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  if (!TransfersAllowed()) throw EventRefused("Error: acción no disponible");
  const auto pages = tabsPager.Pages();
  // The page number is checked against the list before it is used. The tab is then recognised by
  // its address and not by its position, so moving the tabs around doesn't change which transfer
  // is made.
  const Component* shown =
      tabsPager.ActivePage >= 0 && static_cast<size_t>(tabsPager.ActivePage) < pages.size()
          ? pages[tabsPager.ActivePage]
          : nullptr;
  TKVRPawnTransfer t;
  if (shown == &tabFondeoCajas) {
    t.Kind = TKVRPawnTransferKind::FondeoCajas;
    // The amount goes on as typed; this form neither parses nor checks it.
    t.AmountText = ediImporteFondeoCajas->Text;
    t.Reference = ediReferenciaFondeoCajas->Text;
  } else if (shown == &tabCajaCaja) {
    t.Kind = TKVRPawnTransferKind::CajaCaja;
    t.AmountText = ediImporteCajaCaja->Text;
    t.Reference = ediReferenciaCajaCaja->Text;
  } else if (shown == &tabFondeoCajaMaestra) {
    t.Kind = TKVRPawnTransferKind::FondeoCajaMaestra;
    t.AmountText = ediImporteCajaMaestra->Text;
    t.Reference = ediReferenciaCajaMaestra->Text;
  } else {
    // Another tab names no transfer: nothing happens, and nothing says it did.
    return;
  }
  // Branch and box come from the loaded record. The two cut ids are passed along whichever tab is
  // shown, empty where nothing was chosen, and Kind says which transfer is meant.
  t.Branch = FieldText(dataset1, "Unidad_negocio");
  t.MasterCutId = FieldText(dataset1, "Id");
  t.FromCutId = FieldText(datasetMaestra, "Numcorte");
  t.ToCutId = FieldText(datasetMaestra, "NumcorteDst");
  const auto* us = TIWUserSession::Of(App());
  t.When = PawnWorkingDate(us ? us->WorkingDateTime : 0);
  const std::string status = TransferPawnCash(*KVRUserSession, t);
  // Three outcomes: a text that begins with "Error" becomes a notification, any other text but
  // "OK" a message, and both leave the entries in place so the user can correct them and try
  // again.
  if (status.rfind("Error", 0) == 0) {
    JQNotificationNoty.ShowError(status);
    return;
  }
  if (status != "OK") {
    IWCGJQShowMessage.ShowMessage(status);
    return;
  }
  ClearEntry();
  // Reads the box again, so that Fondo Final shows the balance after the transfer.
  KVRFormEdit.Refresh();
  IWCGJQShowMessage.ShowMessage("Operación aprobada.");
}

}  // namespace kvr

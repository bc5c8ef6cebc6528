/*
 * Describes three small ledger catalogues (open periods, batches and auxiliaries) as data and adds
 * the little behaviour that the shared catalogue forms leave open. Each descriptor names its
 * table, list columns and edit fields; the forms pass it to their base constructor and then adjust
 * orders, icons and year lists where needed. Batches go furthest: right after an insert the new
 * record is numbered and posted, so the user goes on editing a batch that is already stored.
 */
#include "ledger/formGLPeriodsBatches.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "ledger/KVRJournalRules.h"

namespace kvr {

using namespace web;

namespace {

using F = TKVRCatalogueFieldKind;

}  // namespace

// The Year combo is declared without choices because they depend on today's date; OfferGLYears
// fills them each time an edit form is built. The months are fixed and come ready from
// GLMonthChoices.
const TKVRCatalogueDescriptor kGLOpenPeriodsCatalogue{
    .Table = "gl_open_periods",
    .Scope = TKVRCatalogueScope::Company,
    .ListCaption = "Periodos Abiertos",
    .Columns = {{"Year", "Year"}, {"Month", "Month"}, {"Closed", "Closed", 60}},
    .Order = "*orderby*",
    .Limit = true,
    .CurrentIdDataFieldDescription = "Year",
    .TabCaption = "Periodo",
    .GroupCaption = "Periodo",
    .Fields = {{"Year", "Año", F::Combo, 0, {}, {}},
               {"Month", "Mes", F::Combo, 0, {}, GLMonthChoices()},
               {"Closed", "Cerrado", F::CheckBox}}};

const TKVRCatalogueDescriptor kGLBatchesCatalogue{
    .Table = "gl_batches",
    .Scope = TKVRCatalogueScope::Company,
    .ListCaption = "Lotes",
    .Columns = {{"Year", "Year"}, {"Month", "Month"}, {"Batch", "Batch"}, {"Description", "Description"}},
    .Order = "*orderby*",
    .Limit = true,
    .CurrentIdDataFieldDescription = "Description",
    .TabCaption = "Lote",
    .GroupCaption = "Referencias",
    .Fields = {{"Batch", "Lote", F::Text},
               {"Year", "Año", F::Combo, 0, {}, {}},
               {"Month", "Mes", F::Combo, 0, {}, GLMonthChoices()},
               {"Description", "Description", F::Edit, 100}}};

const TKVRCatalogueDescriptor kGLAuxiliariesCatalogue{
    .Table = "gl_auxiliaries",
    .Scope = TKVRCatalogueScope::Company,
    .ListCaption = "Auxiliar",
    .Columns = {{"Auxiliary", "Auxiliar"}, {"Description", "Descripción"}, {"Type", "Tipo", 60}},
    .FastFilter = "Description",
    .Order = "*orderby*",
    .Limit = false,
    .CurrentIdDataFieldDescription = "Description",
    .TabCaption = "Auxiliar",
    .GroupCaption = "Cuenta Contable",
    .Fields = {{"Auxiliary", "Auxiliar", F::Edit, 120},
               {"Description", "Descripción", F::Edit, 250},
               {"Type", "Tipo", F::Combo, 0, {}, GLAuxiliaryTypeChoices()}}};

std::string NextGLBatchNumber(TKVRUserSession& s, const std::string& company, std::int64_t& number) {
  return NextNumber(s, "GL_Batch", company, number);
}

// A form without a Year combo is left as it is: the cast gives null for a missing control or one
// of another type.
void OfferGLYears(TfrmCatalogueEdit& form) {
  if (auto* year = dynamic_cast<TIWComboBox*>(form.FieldControl("Year")))
    year->Items = GLYearChoices(TKVRDateTime::Now().Year);
}

// ---- open periods

TfrmGLOpenPeriodsEdit::TfrmGLOpenPeriodsEdit(TIWApplication& app)
    : TfrmCatalogueEdit(app, "frmGLOpenPeriodsEdit", kGLOpenPeriodsCatalogue) {
  OfferGLYears(*this);
  // A new period is open until it is closed: "Closed = 0" finds it.
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) {
    if (IsEditing(dataset1)) dataset1.FieldByName("Closed").SetAsInteger(0);
  };
}

TfrmGLOpenPeriodsQuery::TfrmGLOpenPeriodsQuery(TIWApplication& app)
    : TfrmCatalogueQueryOf(app, "frmGLOpenPeriodsQuery", kGLOpenPeriodsCatalogue) {
  KVRFormQuery.QueryFastOrderByValue = "[Year] DESC, [Month] DESC";
  for (auto& c : gridDataQuery.Columns)
    if (c.Field == "Closed") {
      // The cell shows an icon or nothing, so neither sorting nor searching is offered; "1" gives
      // the green image and any other value, empty included, gives no image name.
      c.Sortable = c.Searchable = false;
      c.ImageFor = [](const std::string& v) { return v == "1" ? std::string("ok_green.png") : std::string(); };
    }
}

// ---- batches

TfrmGLBatchesEdit::TfrmGLBatchesEdit(TIWApplication& app)
    : TfrmCatalogueEdit(app, "frmGLBatchesEdit", kGLBatchesCatalogue) {
  OfferGLYears(*this);
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
}

// Numbers and posts the record as soon as it is inserted. NumberAndStore gets two steps: the first
// draws the batch number, the second writes it with Status 0 and posts. The status it returns
// decides between the two endings below.
void TfrmGLBatchesEdit::KVRFormEditAfterInsert() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // The number and the batch together, or neither.
  std::string status;
  status = NumberAndStore(
      s, [&](std::int64_t& number) { return NextGLBatchNumber(s, s.CompanyId(), number); },
      [&](std::int64_t number) {
        dataset1.FieldByName("Batch").SetAsInteger(number);
        dataset1.FieldByName("Status").SetAsInteger(0);
        KVRFormEdit.Post();
      });
  if (!IsOk(status)) {
    // After a failure a record still in edit is cancelled and the form is locked, since there is
    // no stored batch behind it to edit.
    if (IsEditing(dataset1)) dataset1.Cancel();
    SetRecordReadOnly(true);
    App().Notify(NotifyKind::Error, StatusTextForNotice(status));
    return;
  }
  // Read back what was posted before the form returns to edit mode.
  KVRFormEdit.Refresh();
  AlwaysEditMode();
}

TfrmGLBatchesQuery::TfrmGLBatchesQuery(TIWApplication& app)
    : TfrmCatalogueQueryOf(app, "frmGLBatchesQuery", kGLBatchesCatalogue) {
  KVRFormQuery.QueryFastOrderByValue = "[Year] DESC, [Month] DESC, [Batch] DESC";
}

// ---- auxiliaries

TfrmGLAuxiliariesQuery::TfrmGLAuxiliariesQuery(TIWApplication& app)
    : TfrmCatalogueQueryOf(app, "frmGLAuxiliariesQuery", kGLAuxiliariesCatalogue) {
  KVRFormQuery.QueryFastOrderByValue = "[Description]";
}

}  // namespace kvr

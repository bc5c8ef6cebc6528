// The processes form's members of the daily operations workbook: the rerun
// of the stored parameter text, the driver and the approval button.
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVR.Notify.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "pawnshop/addon_pelu_formFunctionOP.h"
#include "pawnshop/report/KVROPReport.h"
#include "pawnshop/report/addon_pelu_formReporteOPEdit.h"

namespace kvr {

std::string TFunctRepOP::OPReport(const std::string& IniFile, const std::string& vid) {
  TOPReport run(*KVRUserSession, OPTemplatePath(*KVRUserSession));
  const TOPRunResult r = run.OPReport(IniFile, vid);
  // The driver leaves the form on the row it wrote (an id of the record-id
  // alphabet only: the filter is statement text).
  if (!vid.empty() && KVRValidIdClaim(vid)) {
    KVRFormEdit.MasterFilter.SetText("[Id]='" + vid + "'");
    KVRFormEdit.Refresh();
  }
  return r.Ok ? "OK" : r.Message;
}

void TFunctRepOP::BtnFunctionRepOPClick() {
  if (!dataset1.Active() || dataset1.IsEmpty()) return;
  dataset1.First();
  Memo.Text = FieldText(dataset1, "Long_Parameters_0");
  ArchivoIni = Memo.Text;
  const std::string r = OPReport(ArchivoIni, "1111");
  if (r != "OK") IWCGJQShowMessage.ShowMessage(r);
}

void TFunctRepOP::IWButton2Click() { Memo.Text = "\r\n\r\n"; }

}  // namespace kvr

// A supplier's CFDI dropped on the document's attachments: stored as an
// attachment and, a CFDI 3.3 on a document below Status 10, entered into
// the register through the back end and turned into the document's contact
// and lines (one per concept, or one for the whole CFDI), its taxes mapped
// onto the company's catalogue, all of it one transaction that finds the
// stored document still open (the contact and lines by AddCfdi33ToDocument,
// KVRCfdiInDocuments.h, which the demo seeding shares). The upload's bytes
// come from the web layer's own folder; nothing is moved or kept on disk.
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "cfdi/data/functionsSarvikCfdi.h"
#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.Standard.cfdv33_DataBinding.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.TextEncoding.h"
#include "core/foundation/KVR.Utils.h"
#include "core/foundation/KVR.Zip.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "documents/KVRCfdiInDocuments.h"
#include "documents/KVRExpenseRules.h"
#include "documents/PurchasesSalesEditHelpers.h"
#include "documents/formPurchasesSalesEdit.h"

namespace kvr {

using namespace web;

bool TfrmPurchasesSalesEdit::InsertUploadedCfdi(const std::string& bytes, std::string& error) {
  error.clear();
  TKVRUserSession& s = *KVRUserSession;
  const std::string body = "{\"XmlB64\":" + JsonQuote(EncodeBase64(bytes)) + "}";
  const TExpenseInsertAnswer answer =
      ReadExpenseInsertAnswer(s.RestClient().Send(krmPost, "Services/ServiceCFDI/Cfdi33InsertToEInvoice", body, "Id"));
  if (!answer.Refusal.empty()) {
    error = answer.Refusal;
    return false;
  }
  std::string refusal;
  if (!IsOk(CfdiHeldByOtherDocument(s, answer.CfdiId, HeaderId(), Name() + " Upload XML", refusal))) {
    error = "No se puede verificar el UUID en otros documentos, error en query ";
    return false;
  }
  if (!refusal.empty()) {
    error = refusal;
    return false;
  }
  const bool perConcept = s.ParametersEntityRead("PurchasesSales", "Insert_XML_Transactions", "true") != "false";
  error = Add_CFDI33_purchases(HeaderId(), answer.CfdiId, perConcept);
  return error.empty();
}

std::string TfrmPurchasesSalesEdit::Add_CFDI33_purchases(const std::string& documentId, const std::string& cfdiId,
                                                        bool perConcept) {
  TKVRUserSession& s = *KVRUserSession;
  const std::string tag = Name() + " Add_CFDI33_purchases";
  const bool written = WriteWhileOpen([&] { AddCfdi33ToDocument(s, documentId, cfdiId, perConcept, tag); });
  return written ? std::string() : kCfdiLinesWriteError;
}

void TfrmPurchasesSalesEdit::btnAttachmentsUploadJQFileUploadOptionsComplete() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // A document that may not change takes no file here: its contact and
  // lines stay, and nothing goes to the register.
  if (!DocumentOpen()) {
    App().Notify(NotifyKind::Error, "Error: acción no disponible");
    return;
  }
  std::vector<std::string> refused;
  bool wroteLines = false;
  for (const auto& up : btnAttachmentsUpload.UploadedFiles) {
    const std::string name = up.OriginalName;
    if (!IsPlainFileName(name)) {
      refused.push_back(name);
      continue;
    }
    std::string bytes;
    {
      std::ifstream in(up.StoredPath, std::ios::binary);
      if (!in) continue;
      std::ostringstream ss;
      ss << in.rdbuf();
      bytes = ss.str();
    }
    TExpenseReceiptKind kind = ClassifyExpenseReceipt(bytes);
    std::string description;
    if (kind.SendToRegister) {
      std::string error;
      if (InsertUploadedCfdi(bytes, error)) {
        description = "OK";
        wroteLines = true;
      } else {
        IWCGJQShowMessage.ShowMessage(error);
        description = error;
        kind.FileType = "std";
      }
    }
    TKVRMemoryStream src(bytes), zip;
    if (!AddStreamToZip(src, name, zip)) {
      refused.push_back(name);
      continue;
    }
    TKVRQuery q(Name() + " Attachments");
    const std::string status = s.ExecuteQuery(
        &q,
        "INSERT INTO *database*.[attachments] ([Id],[Company],[Link_Id],[File],[File_Name],[Description],"
        "[File_Size],[File_DateTime],[File_Type]) VALUES (?,?,?,?,?,?,?,?,?)",
        {s.NewId10(), s.CompanyId(), HeaderId(), TKVRValue::Text(zip.Data()), name, description,
         static_cast<std::int64_t>(zip.Data().size()), TKVRDateTime::Now().SQLText(), kind.FileType});
    if (!IsOk(status)) App().Notify(NotifyKind::Error, StatusTextForNotice(status));
  }
  btnAttachmentsUpload.UploadedFiles.clear();
  if (datasetAttachments.Active()) datasetAttachments.Refresh();
  attachmentRows.Reload();
  if (wroteLines) {
    KVRFormEdit.Refresh();
    // The header's lists again: the contact may be new and shows its name.
    KVRFormEdit.RefreshExtraDatasetGroupNo(1);
    KVRFormEdit.RefreshExtraDataset(2);
    RecalculateAllLines();
    CalcDocumentTotals();
    CheckSumXmls();
    lineRows.Reload();
    ShowGridTab();
  }
  if (!refused.empty()) App().Notify(NotifyKind::Error, "Error: nombre de archivo no válido: " + refused.front());
}

}  // namespace kvr

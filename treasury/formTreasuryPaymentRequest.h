// Payment requests (menu "frmTreasuryPaymentRequestQuery"): a numbered
// request to pay a supplier for a received CFDI named by its UUID. The
// form shows the CFDI's data and concept lines from the electronic-invoice
// register, read only, and downloads its XML in a zip.
#pragma once

#include <string>

#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

namespace web {
class TIWGrid;
}  // namespace web

class TfrmTreasuryPaymentRequestEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmTreasuryPaymentRequestEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTreasuryPaymentRequestEdit"; }

  // The received CFDI of the request (its UUID and company, a received
  // type) and its concept lines.
  TKVRQuery datasetCfdi{"datasetCfdi"};
  TDataSource dsCfdi{"dsCfdi"};
  TKVRQuery datasetItems{"datasetItems"};
  TKVRDatasetRowSource itemRows{datasetItems, "Id"};
  web::TIWGrid* gridItems = nullptr;

  // The CFDI's lines, read once: nothing when they are loaded already.
  void FillDetail();
  // The download name of the CFDI shown.
  std::string DownloadName();

 private:
  // The shown CFDI's XML, source text, type and id, as stored; false (and
  // a notice) when it cannot be read.
  bool ReadCfdi(std::string& xml, std::string& source, std::string& type, std::string& id);
  // Prints the CFDI at `base` (".pdf" and ".xls"): "OK" or the reason.
  std::string Print(const std::string& base, bool asInvoice, const std::string& suffix, const std::string& xml,
                    const std::string& source, const std::string& id);

 public:

 protected:
  void IWAppFormRender() override;
  virtual void KVRFormEditAfterInsert();
  virtual void btnDownloadXMLClick();
  virtual void btnDownloadPDFClick();
  virtual void btnDownloadXlsClick();

 private:
  void OpenCfdi();
  bool FItemsLoaded = false;
  bool FNumberingFailed = false;
};

class TfrmTreasuryPaymentRequestQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmTreasuryPaymentRequestQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTreasuryPaymentRequestQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr

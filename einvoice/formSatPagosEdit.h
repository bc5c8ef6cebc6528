// The payment complement editor: one numbered document (sat_payments_master,
// series "PA") recording a customer's payment against CFDI issued earlier,
// its related-document lines with their balances (sat_payments_detail), the
// earlier payment CFDI it is related to, the data of a third party, and the
// stamped payment CFDI's downloads and mail once the process server has
// issued it (the register row whose Source_Id is the document).
//
// Extra datasets, in their fixed order: 0 the lines, 1 the stamped CFDI, 2
// the relation types, 3 the related CFDI, 4 the related-CFDI choices, 5
// contacts, 6 the third parties' row. Every event that writes is one
// transaction that locks the document's row and finds it below Status 10.
//
// formSatPagosEdit.cpp: the page, numbering, labels, lookups, save and
// cancellation; ...Lines.cpp: the lines and their balances;
// ...Sat.cpp: the related CFDI, third parties, downloads and mail.
#pragma once

#include <functional>
#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWGrid;
class TIWImageButton;
class TIWMessageBox;
class TIWTabs;
}  // namespace web

class TfrmSatPagosEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmSatPagosEdit(web::TIWApplication& app);
  ~TfrmSatPagosEdit() override;
  std::string ClassName() const override { return "TfrmSatPagosEdit"; }

  // ---- Datasets (extra datasets 0 to 6 and the lines' labels).
  TKVRQuery datasetPaymentsDetail{"datasetPaymentsDetail"};
  TDataSource dsPaymentsDetail{"dsPaymentsDetail"};
  TKVRDatasetRowSource lineRows{datasetPaymentsDetail, "Id"};
  TKVRQuery datasetEInvoice{"datasetEInvoice"};
  TDataSource dsEInvoice{"dsEInvoice"};
  TKVRQuery datasetSATCfdiRelacion{"datasetSATCfdiRelacion"};
  TDataSource dsSATCfdiRelacion{"dsSATCfdiRelacion"};
  TKVRQuery datasetCfdiRelacionados{"datasetCfdiRelacionados"};
  TDataSource dsCfdiRelacionados{"dsCfdiRelacionados"};
  TKVRDatasetRowSource relatedRows{datasetCfdiRelacionados, "Id"};
  TKVRQuery datasetCfdiRelacionadosList{"datasetCfdiRelacionadosList"};
  TDataSource dsCfdiRelacionadosList{"dsCfdiRelacionadosList"};
  TKVRQuery datasetContacts{"datasetContacts"};
  TDataSource dsContacts{"dsContacts"};
  TKVRQuery datasetTerceros{"datasetTerceros"};
  TDataSource dsTerceros{"dsTerceros"};
  TKVRMemTable datasetTransactionsLabels{"datasetTransactionsLabels"};
  TDataSource dsTransactionsLabels{"dsTransactionsLabels"};

  // ---- Components.
  web::TIWTabPage& tabPayment;
  web::TIWTabPage& tabCadenas;
  web::TIWTabPage& tabRelacionados;
  web::TIWTabPage& tabTerceros;
  web::TIWTabPage& tabSAT;
  web::TIWTabPage& tabUserFields;
  web::TIWTabs& tabsItems;
  web::TIWGrid& gridItems;
  web::TIWTabs& tabsRelacionados;
  web::TIWGrid& GridRelacionados;
  web::TIWTabs& tabSubTerceros;
  web::TIWCheckBox& chkInventory;
  web::TIWEdit& ediTipoCambioP;
  web::TIWEdit& ediTipoCambioDR;
  web::TIWButton& btnInsertItems;
  web::TIWButton& btnDeleteItems;
  web::TIWButton& btnEdit;
  web::TIWImageButton& btnDownloadXML;
  web::TIWImageButton& btnDownloadPDF;
  web::TIWImageButton& btnDownloadXls;
  web::TIWButton& btnSendEMail;
  web::TIWEdit& ediSendToEmail;
  web::TIWEdit& ediEmailSubject;
  web::TIWMemo& ediEmailBody;
  web::TIWMessageBox& IWCGJQShowMessageDeleteLine;
  web::TIWMessageBox& IWCGJQShowMessageTercero;

  // ---- What the routines act on.
  int HeaderStatus() const;
  std::string HeaderId() const;
  // The stamped CFDI's row exists and stands at 70 or 75.
  bool SatOpen() const;
  void FillPaymentLabels();
  void FillLabelsDetails();
  void FillCFDiRelacionados(TDataSet& row);
  void ItemAdd();
  void RelacionadoAdd();
  void cancelDocument();
  void PaymentButtonsSettings();

 protected:
  void IWAppFormRender() override;
  bool NewRecordUntouched() override;
  virtual void KVRFormEditAfterInsert();
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;
  void IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() override;
  void KVRFormEditDropDawnDataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet,
                                                std::string& ATerm) override;
  virtual void SelectFormaPagoClick();
  virtual void SelectMonedaPClick();
  virtual void btnCustomerSupplierAfterSelect();
  virtual void SelectMonedaPAfterSelect();
  virtual void btnCatalogContactsJQButtonOptionsClick();
  // The lines.
  virtual void btnInsertItemsJQButtonOptionsClick();
  virtual void selectUUIDClick();
  virtual void selectUUIDAfterSelect();
  virtual void ediImpPagadoJQEventsChange();
  virtual void tabsItemsJQTabOptionsSelect();
  virtual void btnEditJQButtonOptionsClick();
  virtual void btnDeleteItemsJQButtonOptionsClick();
  virtual void chkInventoryChange();
  // The related CFDI and the third parties.
  virtual void tabsPagerJQTabOptionsSelect();
  virtual void TabRelacionadosGridJQTabOptionsSelect();
  virtual void ddwCfdiRelacionadoDataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet,
                                                       std::string& ATerm);
  virtual void tabSubTercerosJQTabOptionsSelect();
  // The stamped CFDI.
  virtual void btnDownloadPDFClick();
  virtual void btnDownloadXlsClick();
  virtual void btnDownloadXMLClick();
  virtual void btnSendEMailClick();

 private:
  web::TIWTabPage& MakePage();
  void MakePayment(web::TIWTabPage& tab);
  void MakeLines(web::TIWTabPage& tab);
  void MakeCadenas(web::TIWTabPage& tab);
  void MakeRelacionados(web::TIWTabPage& tab);
  void MakeTerceros(web::TIWTabPage& tab);
  void MakeSat(web::TIWTabPage& tab);
  void MakeUserFields(web::TIWTabPage& tab);

  // Status below 10, a record that may change, save offered.
  bool Open() const;
  // Runs `step` in one transaction that has locked the document's row and
  // found it below Status 10: "OK", or the refusal or the error, and then
  // nothing is written.
  std::string InOpenDocument(const std::function<std::string()>& step);
  void ShowError(const std::string& status);
  // The lines.
  void ReloadLines();
  bool LocateLine(const std::string& id);
  void EditLine();
  // "OK", or why the line being edited was not stored (it is dropped then).
  std::string PostLine();
  // A line may name only a register row of the session's company.
  std::string CheckLineCfdi();
  void SelectLine(const std::string& id);
  void ShowItemsTab(const char* caption);
  std::string ItemsTabCaption() const;
  void Recalculate();
  void DeleteAllLines();
  void ApplyLineRateRule();
  // The related CFDI.
  void PostRelated();
  void ShowRelatedTab(const char* caption);
  std::string RelatedTabCaption() const;
  void DeleteSelectedRelated();
  // The third parties' row.
  void OpenTerceros();
  void PostTerceros();
  // The stamped CFDI's row (extra dataset 1) read again; false without one.
  bool StampedRow(TKVRQuery& row);
  std::string TempDirectory() const;
  std::string PrintCfdi(const std::string& base, const TKVRQuery& row, const std::string& suffix);
  std::string CustomerRfc() const;
  bool FInserting = false;
  bool FNumberingFailed = false;
  bool FLineRateEditable = false;
};

}  // namespace kvr

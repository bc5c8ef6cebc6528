// One CFDI of the register, read only: its data, its related CFDIs, its
// lines, the buyer addenda, the payment and fuel complements and the texts
// the processing kept; the downloads of its files, its e-mail, and the
// request for its cancellation (70 to 15, which the process server then
// carries out). Nothing else of the row changes here.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmEInvoiceEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmEInvoiceEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmEInvoiceEdit"; }

  void IWAppFormRender() override;

  // Set when the addenda capture opens; the next render refreshes the row.
  bool PleaseRefresh = false;

  // ---- Breakdown datasets: the related CFDIs and the payments with the
  // record, the lines, the fuel concepts and a payment's documents when
  // their tab is chosen.
  TKVRQuery datasetRelacionados{"datasetRelacionados"};
  TKVRDatasetRowSource relacionadosRows{datasetRelacionados, "Id"};
  TKVRQuery datasetItems{"datasetItems"};
  TKVRDatasetRowSource itemRows{datasetItems, "Id"};
  TKVRQuery datasetCombustibles{"datasetCombustibles"};
  TKVRDatasetRowSource combustiblesRows{datasetCombustibles, "Id"};
  TKVRQuery datasetPagos{"datasetPagos"};
  TDataSource dsPagos{"dsPagos"};
  TKVRDatasetRowSource pagosRows{datasetPagos, "Id"};
  TKVRQuery datasetPagosDetail{"datasetPagosDetail"};
  TKVRDatasetRowSource pagosDetailRows{datasetPagosDetail, "Id"};
  // How often each was read (tests watch the on-demand loading).
  int ItemsLoads = 0, CombustiblesLoads = 0;

  web::TIWTabPage& tabFactura;
  web::TIWGroupBox& grpDocumento;
  web::TIWGroupBox& grpEmisor;
  web::TIWGroupBox& grpReceptor;
  web::TIWGroupBox& grpCFDI;
  web::TIWImageButton& btnDownloadXML;
  web::TIWImageButton& btnDownloadPDF;
  web::TIWImageButton& btnDownloadXls;
  web::TIWEdit& ediSendToEmail;
  web::TIWButton& btnSendUserPass;
  web::TIWCheckBox& chkAddendaMail;
  web::TIWTabPage& tabRelacionados;
  web::TIWGrid& IWCGJQGrid2;
  web::TIWTabPage& tabCuadricula;
  web::TIWGrid& gridItems;
  web::TIWTabPage& tabXMLAddenda;
  web::TIWMemo& memoXMLAddenda;
  web::TIWImageButton& btnXMLAddendaDownload;
  web::TIWButton& btnAddenda;
  web::TIWTabPage& tabComplementos;
  web::TIWTabs& IWCGJQTabs2;
  web::TIWTabPage& tabComplementoPago;
  web::TIWTabs& TabPagos;
  web::TIWTabPage& tabCuadriculaPago;
  web::TIWGrid& GridPago;
  web::TIWTabPage& tabPago;
  web::TIWGroupBox& grpDatosPago;
  web::TIWGroupBox& grpDatosBancarios;
  web::TIWGrid& IWCGJQGrid1;
  web::TIWTabPage& tabCadenas;
  web::TIWTabPage& tabComplementoCombustibles;
  web::TIWGrid& gridCombustibles;
  web::TIWTabPage& tabLog;
  web::TIWComboBox& cboLog;
  web::TIWButton& btnDownloadLog;

 protected:
  void IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() override;
  void tabsPagerJQTabOptionsSelect();
  void IWCGJQTabs2JQTabOptionsSelect();
  void IWCGJQTabs3JQTabOptionsSelect();
  void btnAddendaJQButtonOptionsClick();
  void btnDownloadPDFClick();
  void btnDownloadXlsClick();
  void btnDownloadXMLClick();
  void btnXMLAddendaDownloadClick();
  void ibDownloadLogClick();
  void btnSendeMailClick();

 private:
  // The lines once, while their dataset is empty.
  void FillDetail();
  void FillCombustibles();
  void OpenRelated();
  void ApplyCancelRule();
  // A column set of the record read again by its id (the long texts stay
  // out of the master); false, with the error shown, when the read failed.
  bool ReadRow(TKVRQuery& q, const std::string& columns, const std::string& tag);
  std::string RecordIdText() const;
  // Prints the chosen text into base + ".pdf" / ".xls" (the entry's result
  // is not examined: the files tell).
  void Print(const std::string& base, const std::string& typeCode, const std::string& xml,
             const std::string& source, const std::string& id);
  // The text the XML download and the mail send: the addenda XML when asked
  // for and present, else the XML.
  std::string ChosenXml(const TKVRQuery& row) const;
  bool FStarted = false;
  std::string FLetters;  // the rights letters on frmEInvoiceEdit
};

}  // namespace kvr

// One spreadsheet for an edit form's import: its row of `Import_data_files`
// (the file stored zipped, the sheets for the calling form's master and
// detail, the definition of the target datasets), its upload and download,
// a preview of its sheets, the target fields as a tree, and the approval
// that checks the workbook and queues the row (10) for the process server,
// which imports it and writes the log.
//
// The workbook is read from memory within the spreadsheet layer's limits
// (an .xls through a file of a private folder, removed at once); each upload
// arrives in a folder of its own, and only its first file is kept. From
// status 10 on the row is the process server's: uploads, the definition and
// approvals leave it as it is.
#pragma once

#include <memory>
#include <string>

#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace report {
struct Workbook;
}
namespace web {
class TIWButton;
class TIWFileUpload;
class TIWGrid;
class TIWTabPage;
class TIWTabs;
class TIWTreeView;
}  // namespace web

class TKVRIWFormEdit;

class TfrmImportDataFilesEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmImportDataFilesEdit(web::TIWApplication& app);
  ~TfrmImportDataFilesEdit() override;
  std::string ClassName() const override { return "TfrmImportDataFilesEdit"; }

  std::string ParentImportForm;
  TKVRIWFormEdit* LinkKVRFormEdit = nullptr;  // the calling form's engine, not owned

  web::TIWTabPage& tabFile;
  web::TIWFileUpload& btnUploadFile;
  web::TIWButton& btnDownloadFile;
  web::TIWEdit& ediSheet1;
  web::TIWEdit& ediSheet2;
  web::TIWButton& btnViewXls;
  web::TIWTabs& tabsTables;
  web::TIWTabPage& tabTable1;
  web::TIWGrid& gridTable1;
  web::TIWTabPage& tabTable2;
  web::TIWGrid& gridTable2;
  web::TIWTabPage& tabStructure;
  web::TIWTreeView& treeFields;
  web::TIWTabPage& tabResult;

  // The preview tables: one text field per used column of the sheet (made
  // afresh for each preview), keyed by the sheet's row number ("#").
  std::unique_ptr<TKVRMemTable> datasetTable1 = std::make_unique<TKVRMemTable>("datasetTable1");
  std::unique_ptr<TKVRMemTable> datasetTable2 = std::make_unique<TKVRMemTable>("datasetTable2");

  void IWAppFormRender() override;
  // The approval: the workbook and its first sheet checked, the row queued
  // (10) or failed (9).
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;

  // Writes the calling form's statements into the row (below 10 only).
  void WriteImportDefinition();
  void BuildImportFieldTree();
  // Opens the stored workbook; false, with a notification, when it cannot.
  bool OpenImportFile();
  // Loads the sheet named exactly `sheetName` into `table`, at most
  // `rowLimit` rows counting the header row; false when it is not loaded.
  bool LoadSheetPreview(TKVRMemTable& table, const std::string& sheetName, int rowLimit);
  // The missing sheet by name, and the sheets the workbook has.
  std::string MissingSheetText() const;

 protected:
  void btnUploadFileJQFileUploadOptionsComplete();
  void btnDownloadFileJQButtonOptionsClick();
  void btnViewXlsJQButtonOptionsClick();

 private:
  int Status() const;
  bool HasDetail() const { return FDetail != nullptr; }
  // Both previews unbound and cleared, then (after loading) bound again.
  void ClearPreviews();
  void BindPreviews();
  TDataSet* FMaster = nullptr;  // the calling form's
  TDataSet* FDetail = nullptr;
  std::unique_ptr<report::Workbook> FWorkbook;
  // The sheet the last preview did not find in the workbook; empty when found.
  std::string FMissingSheet;
  std::unique_ptr<TKVRDatasetRowSource> FRows1, FRows2;
  bool FPrepared = false;
};

}  // namespace kvr

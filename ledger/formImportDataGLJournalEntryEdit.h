// The workbook import of journals: an uploaded Excel workbook (.xls or
// .xlsx) kept as a row of Import_data_files, whose first worksheet gives
// the journal headers and whose second the lines, copied into the tables of
// the journal editor that opened it. The first row of a sheet names its
// columns; a column counts when a field of the target has its name (in any
// letter case), never Status, Company or Password.
//
// The whole import is one transaction: a row that fails leaves no imported
// row behind, and the log ("Err: Ln ...", "Error: End" or "OK: End") is
// written after it. A line names its journal by Id_Journal (empty: the
// editor's journal), which must be of the session's company and below
// Status 10.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace report {
struct Workbook;
}  // namespace report

namespace web {
class TIWFileUpload;
class TIWGrid;
class TIWTabs;
class TIWTreeView;
}  // namespace web

class TfrmImportDataGLJournalEntryEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmImportDataGLJournalEntryEdit(web::TIWApplication& app);
  ~TfrmImportDataGLJournalEntryEdit() override;
  std::string ClassName() const override { return "TfrmImportDataGLJournalEntryEdit"; }

  // ---- The caller, set before the first render.
  TKVRIWFormEdit* LinkKVRFormEdit = nullptr;  // not owned
  std::string GLJournalId;
  // The targets: the caller's master (sheet 1) and detail (sheet 2).
  TDataSet* vDataset_File1 = nullptr;
  TDataSet* vDataset_File2 = nullptr;

  // ---- Components.
  web::TIWTabPage& tabImport;
  web::TIWFileUpload& btnUploadFileImport;
  web::TIWEdit& ediSheet1;
  web::TIWLabel& lblImportStatus;
  web::TIWButton& btnViewFile;
  web::TIWButton& btnImportFile;
  web::TIWTabs& tabsTables;
  web::TIWTabPage& tabDS1;
  web::TIWGrid& gridDataSet1;
  web::TIWTabPage& tabView;
  web::TIWTreeView& edFields;
  web::TIWButton& btnTestP;
  // Sheet 1 as the grid shows it (its columns are the sheet's).
  std::unique_ptr<TKVRMemTable> ADOQuery1;

  // ---- Steps.
  void BindTargetDatasets();
  void FillFieldsTree();
  // The stored workbook read and its sheets found by their names: false
  // (and the error shown) when the workbook or sheet 1 cannot be read.
  bool ViewFile();
  void ImportSheets();
  // The log of the last import, line by line.
  std::vector<std::string> ImportLog;
  // Stores ImportLog in the import's record ("OK" or the error).
  std::string StoreImportLog();

 protected:
  void IWAppFormRender() override;
  virtual void btnUploadFileImportJQFileUploadOptionsComplete();
  virtual void btnViewFileJQButtonOptionsClick();
  virtual void btnImportFileJQButtonOptionsClick();
  virtual void btnTestPJQButtonOptionsClick();

 private:
  std::string TempDirectory() const;
  void LoadPreview();
  std::unique_ptr<report::Workbook> FWorkbook;
  int FSheet1 = -1, FSheet2 = -1;
  std::unique_ptr<TKVRDatasetRowSource> FRows1;
  bool FPrepared = false;
};

}  // namespace kvr

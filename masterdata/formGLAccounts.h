// The chart of accounts: the list (every account of the company with its
// SAT grouping code) and the account's edit form: the account number unique
// in the company, the default grouping code typed or chosen, the grouping
// exceptions of single auxiliaries, "GlAc" group codes and the delete guard.
#pragma once

#include <memory>

#include "masterdata/KVRLedgerMasterDataForms.h"

namespace kvr {

extern const TKVRMasterDataPair kGLAccountsPair;

class TfrmGLAccountsEdit : public TfrmLedgerEdit {
 public:
  explicit TfrmGLAccountsEdit(web::TIWApplication& app);
  ~TfrmGLAccountsEdit() override;

  // Lists for the drop-downs: parent accounts, currencies, SAT grouping codes.
  TKVRQuery datasetParents{"datasetParents"};
  TDataSource dsParents{"dsParents"};
  TKVRQuery datasetCurrencies{"datasetCurrencies"};
  TDataSource dsCurrencies{"dsCurrencies"};
  TKVRQuery datasetGroupers{"datasetGroupers"};
  TDataSource dsGroupers{"dsGroupers"};
  // The account's exceptions and the picker row (Link_Id, Link_Description)
  // that the exception picker and the exception's drop-down write.
  TKVRQuery datasetExceptions{"datasetExceptions"};
  TDataSource dsExceptions{"dsExceptions"};
  TKVRDatasetRowSource exceptionRows{datasetExceptions, "Id"};
  TKVRMemTable datasetPicker{"datasetPicker"};
  TDataSource dsPicker{"dsPicker"};

  web::TIWTabPage& tabGrouper;
  web::TIWRadioGroup& ragAuxiliary;
  web::TIWEdit& ediGrouperNo;
  web::TIWButton& btnGrouperNo;
  web::TIWButton& btnAddExept;
  web::TIWButton& btnEdit;
  web::TIWButton& btnDeleteExept;
  TKVRIWButtonListSelect& btnLinkExcept;
  web::TIWTabs& tabsExceptions;
  web::TIWTabPage& tabExceptionsGrid;
  web::TIWTabPage& tabException;
  web::TIWGrid& gridExceptions;
  web::TIWEdit& ediGrouperNoAux;
  web::TIWButton& btnGrouperNoAux;
  TIWCGDropDownDataLink& ddwSATCodAgrupadorExecpcion;
  web::TIWMessageBox& IWCGJQShowMessageDeleteException;

  // The exceptions list of the grouping type (none for type 0).
  void ExceptionsOpen();

 protected:
  void FirstRender() override;
  // Another account of the company has the record's number.
  bool Duplicate() override;
  virtual void btnGrouperNoJQButtonOptionsClick();
  virtual void tabsPagerJQTabOptionsSelect();
  virtual void ragAuxiliaryClick();
  virtual void btnLinkExceptClick();
  virtual void btnLinkExceptAfterSelect();
  virtual void tabsExceptionsJQTabOptionsSelect();
  virtual void btnEditJQButtonOptionsClick();
  virtual void btnDeleteExeptJQButtonOptionsClick();
  virtual void btnGrouperNoAuxJQButtonOptionsClick();
  virtual void ddwSATCodAgrupadorExecpcionJQDropDownOptionsChange();

 private:
  int GrouperType() const;
  void PickerEdit();
  // Sets the grouping code of the exception under the cursor.
  void SetExceptionGrouper(const std::string& grouperId);
  std::string FindGrouper(const std::string& column, const std::string& value);
  std::unique_ptr<TKVRDBFieldLink> FGrouperTypeLink;
  std::string FDeleteExceptionId;
};

class TfrmGLAccountsQuery : public TfrmMasterDataQueryOf<kGLAccountsPair, TfrmGLAccountsEdit> {
 public:
  explicit TfrmGLAccountsQuery(web::TIWApplication& app);
};

}  // namespace kvr

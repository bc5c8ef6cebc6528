// Business partners: every outside party of the company (customers,
// suppliers, debtors, creditors, prospects, employees with their payroll
// data ...). On the master-data kit, with the audited credit change (the
// limit, its review date and reviewer, two change-log rows, one
// transaction), the audited wage change of an employee (one history row,
// the extra right "0"), the link to a login user of the tenant, the name
// builder, three pictures, the mirror into gl_auxiliaries (type "2") and
// the guard over documents, journals and projects.
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kContactsLegalEntityPair;

class TfrmContactsLegalEntityEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmContactsLegalEntityEdit(web::TIWApplication& app);

  // The contact persons linked to the partner.
  TKVRQuery datasetPeople{"datasetPeople"};
  TKVRDatasetRowSource peopleRows{datasetPeople, "Id"};

  web::TIWTabPage& tabPayroll;
  web::TIWTabPage& tabPictures;
  web::TIWGroupBox& grpCredit;
  web::TIWButton& btnCreditChange;
  web::TIWGroupBox& grpCreditChange;
  web::TIWEdit& ediCreditLimitChange;
  web::TIWEdit& ediCreditRevisionDateChange;
  web::TIWButton& btnApplyCreditChange;
  web::TIWButton& btnCancelCredit;
  web::TIWGroupBox& boxPayrollWage;
  web::TIWButton& btnPayrollWageView;
  web::TIWButton& btnChangeWage;
  web::TIWGroupBox& grpWageChange;
  web::TIWEdit& ediChange_Payroll_Wage;
  web::TIWEdit& ediChange_Payroll_Integrated_Daily_Wage;
  web::TIWEdit& ediChange_Payroll_Base_Wage;
  web::TIWEdit& ediChange_Payroll_Date_Change_Wage;
  web::TIWButton& btnChageWage;
  web::TIWMessageBox& IWCGJQShowMessageChangeWage;
  web::TIWEdit& ediSarvikUserEmail;
  web::TIWButton& btnLinkSarvikUsr;
  web::TIWButton& btnFillName;
  web::TIWFileUpload& btnUploadFoto1;
  web::TIWFileUpload& btnUploadFoto2;
  web::TIWFileUpload& btnUploadFoto3;
  web::TIWGrid& gridPeople;

  // Whether the credit limit changes only through the audited change (the
  // company parameter "Credit_Limit_Review" of "contacts_legal_entities").
  bool CreditReview() const;

  void IWAppFormRender() override;

  // ---- handlers
  void btnCreditChangeJQButtonOptionsClick();
  void btnApplyCreditChangeJQButtonOptionsClick();
  void btnCancelCreditJQButtonOptionsClick();
  void btnChangeWageJQButtonOptionsClick();
  void btnChageWageJQButtonOptionsClick();
  void IWCGJQShowMessageChangeWageJQShowMessageOptionsConfirm();
  void btnPayrollWageViewJQButtonOptionsClick();
  void btnLinkSarvikUsrJQButtonOptionsClick();
  void btnFillNameClick();

 protected:
  void FirstRender() override;

 private:
  // The kit's labels, then the login user as "email (Name)".
  void FillUserLabels();
  // The record's own pending edits through the engine, then the record in
  // edit: "OK" or why not.
  std::string ReadyForDirectPost();
  std::string ApplyCreditChange();
  std::string ApplyWageChange();
  web::TIWButton& NewButton(const std::string& name, web::Component& parent,
                            const std::string& caption);
};

class TfrmContactsLegalEntityQuery
    : public TfrmMasterDataQueryOf<kContactsLegalEntityPair, TfrmContactsLegalEntityEdit> {
 public:
  explicit TfrmContactsLegalEntityQuery(web::TIWApplication& app);
};

}  // namespace kvr

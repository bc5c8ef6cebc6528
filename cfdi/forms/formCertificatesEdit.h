// A company's certificate: the upload of its ".cer", then of its password-
// protected ".key", checked to belong together and kept in `certificates`
// (the certificate as Base64, the key in its two text forms, scrambled).
// The record changes only through the two uploads.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWEdit;
class TIWFileUpload;
class TIWGroupBox;
class TIWTabPage;
}  // namespace web

class TfrmCertificatesEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmCertificatesEdit(web::TIWApplication& app);
  ~TfrmCertificatesEdit() override;
  std::string ClassName() const override { return "TfrmCertificatesEdit"; }

  void IWAppFormRender() override;
  void btnUploadPublicJQFileUploadOptionsComplete();
  void btnUploadPrivateJQFileUploadOptionsComplete();

  // The folder the next upload lands in (empty until the first render).
  const std::string& UploadPath() const { return FUploadPath; }

  web::TIWTabPage& tabCertificate;
  web::TIWGroupBox& grpCertificate;
  web::TIWEdit& ediPublicNumberCert;
  web::TIWEdit& ediPrivateNumberCer;
  web::TIWEdit& ediType;
  web::TIWEdit& ediValidFrom;
  web::TIWEdit& ediValidTo;
  web::TIWGroupBox& grpUploadPublic;
  web::TIWEdit& ediPublicNumberUpload;
  web::TIWFileUpload& btnUploadPublic;
  web::TIWGroupBox& grpUploadPrivate;
  web::TIWEdit& ediPassword;
  web::TIWEdit& ediPrivateNumber;
  web::TIWFileUpload& btnUploadPrivate;

 private:
  class TUploadedFile;
  // A fresh private folder for the next upload; the previous one goes with
  // everything in it.
  void NewUploadFolder();
  void RemoveUploadFolder();
  bool RecordOpen() const;
  std::string PostRecord();
  void DropChanges();
  void ShowNumbers();

  TKVRDBFieldLink lnkType{ds1, "Type"}, lnkValidFrom{ds1, "ValidFrom"}, lnkValidTo{ds1, "ValidTo"},
      lnkNumber{ds1, "Number"};
  std::string FUploadPath;
};

}  // namespace kvr

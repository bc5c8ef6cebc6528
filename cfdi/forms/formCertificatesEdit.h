// A company's certificate: the upload of its ".cer", then of its password-
// protected ".key", checked to belong together and kept in `certificates`
// (the certificate as Base64, the key in its two text forms, scrambled).
// The record changes only through the two uploads.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmCertificatesEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmCertificatesEdit(web::TIWApplication& app);
  ~TfrmCertificatesEdit() override;
  std::string ClassName() const override { return "TfrmCertificatesEdit"; }

  void IWAppFormRender() override;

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

 protected:
  // Each reads the first file of its upload (the web layer removes them all
  // afterwards) and saves the record, or shows why not.
  void btnUploadPublicJQFileUploadOptionsComplete();
  void btnUploadPrivateJQFileUploadOptionsComplete();

 private:
  bool RecordOpen() const;
  void ShowNumbers();
  std::string StoreCertificate(const std::string& file);
  std::string StoreKey(const std::string& file, const std::string& password);
};

}  // namespace kvr

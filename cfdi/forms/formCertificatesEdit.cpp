#include "cfdi/forms/formCertificatesEdit.h"

#include <stdlib.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "cfdi/model/cfdi.Sellado.Certificates.h"
#include "core/KVR.DateTime.h"
#include "core/KVR.Scrambler.h"
#include "core/KVR.ServerController.h"
#include "core/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/UploadFolders.h"

namespace kvr {

using namespace web;
namespace fs = std::filesystem;

namespace {

const char* const kNoRecord = "No se seleccionó el renglon del registro";

bool IsOK(const std::string& status) { return status.rfind("OK", 0) == 0; }

std::string ErrorText(const std::exception& e) {
  const std::string what = e.what();
  return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
}

// A certificate date (OLE date, UTC) as the database takes a date-time, to
// the nearest second.
std::string DateTimeText(double oleDate) {
  constexpr std::int64_t kDaysTo2000 = 36526;  // 1899-12-30 to 2000-01-01
  const auto t =
      TKVRDateTime::FromSecondsSince2000(std::llround(oleDate * 86400.0) - kDaysTo2000 * 86400);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour,
                t.Minute, t.Second);
  return buf;
}

// A text as part of a file name: letters and digits only.
std::string NamePart(const std::string& s) {
  std::string out;
  for (unsigned char c : s)
    if (std::isalnum(c)) out += static_cast<char>(c);
  return out;
}

// An input with its label before it ("ediType" gets "lblType").
TIWEdit& LabelledEdit(TIWAppForm& form, Component& parent, const std::string& name,
                      const char* caption) {
  form.Add<TIWLabel>("lbl" + name.substr(3), &parent).Caption = caption;
  return form.Add<TIWEdit>(name, &parent);
}

}  // namespace

// The files one upload brought, each moved to a name of the server's own in
// the upload's folder. Only the first is read; all of them, and the folder,
// go when the handler ends, whatever happened, so that no key stays on disk.
class TfrmCertificatesEdit::TUploadedFile {
 public:
  TUploadedFile(TfrmCertificatesEdit& form, TIWFileUpload& control) : FForm(form) {
    for (const auto& up : control.UploadedFiles) FFiles.push_back(up.StoredPath);
    control.UploadedFiles.clear();
    if (form.FUploadPath.empty() || !form.KVRUserSession) {
      FStatus = kCertErrorOpeningFile;
      return;
    }
    const std::string entity = NamePart(form.KVRUserSession->EntityId());
    const size_t received = FFiles.size();
    for (size_t i = 0; i < received; ++i) {
      // The stored name is the web layer's; only its extension comes from the
      // browser's name, and only as letters and digits.
      const std::string source = FFiles[i];
      const std::string ext = fs::path(source).extension().string();
      const std::string target = form.FUploadPath + entity + form.KVRUserSession->NewId10() +
                                 (ext.empty() ? std::string() : "." + NamePart(ext.substr(1)));
      FFiles.push_back(target);
      std::error_code ec;
      fs::remove(target, ec);
      fs::rename(source, target, ec);
      // Another file system: a copy, and the source goes with the others.
      if (ec) fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
      if (FTarget.empty()) FTarget = target;
    }
    std::error_code ec;
    FStatus = !FTarget.empty() && fs::is_regular_file(FTarget, ec) ? "OK" : kCertErrorOpeningFile;
  }
  ~TUploadedFile() {
    for (const auto& f : FFiles) {
      std::error_code ec;
      fs::remove(f, ec);
    }
    FForm.NewUploadFolder();
  }
  TUploadedFile(const TUploadedFile&) = delete;
  TUploadedFile& operator=(const TUploadedFile&) = delete;

  const std::string& Status() const { return FStatus; }
  const std::string& Target() const { return FTarget; }

 private:
  TfrmCertificatesEdit& FForm;
  std::vector<std::string> FFiles;
  std::string FTarget;
  std::string FStatus;
};

TfrmCertificatesEdit::TfrmCertificatesEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmCertificatesEdit"),
      tabCertificate(Add<TIWTabPage>("tabCertificate", &tabsPager)),
      grpCertificate(Add<TIWGroupBox>("grpCertificate", &tabCertificate)),
      ediPublicNumberCert(
          LabelledEdit(*this, grpCertificate, "ediPublicNumberCert", "Public .cer")),
      ediPrivateNumberCer(
          LabelledEdit(*this, grpCertificate, "ediPrivateNumberCer", "Private .key")),
      ediType(LabelledEdit(*this, grpCertificate, "ediType", "Type")),
      ediValidFrom(LabelledEdit(*this, grpCertificate, "ediValidFrom", "Valid From")),
      ediValidTo(LabelledEdit(*this, grpCertificate, "ediValidTo", "Valid To")),
      grpUploadPublic(Add<TIWGroupBox>("grpUploadPublic", &tabCertificate)),
      ediPublicNumberUpload(
          LabelledEdit(*this, grpUploadPublic, "ediPublicNumberUpload", "Number")),
      btnUploadPublic(Add<TIWFileUpload>("btnUploadPublic", &grpUploadPublic)),
      grpUploadPrivate(Add<TIWGroupBox>("grpUploadPrivate", &tabCertificate)),
      ediPassword(LabelledEdit(*this, grpUploadPrivate, "ediPassword", "Password")),
      ediPrivateNumber(LabelledEdit(*this, grpUploadPrivate, "ediPrivateNumber", "Number")),
      btnUploadPrivate(Add<TIWFileUpload>("btnUploadPrivate", &grpUploadPrivate)) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\n"
      "FROM *database*.[certificates]\r\n"
      "WHERE *filter*\r\n"
      "*limit*");
  // The id alone would open a row of any company; the company's own only.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  // The change log keeps no copy of a key.
  KVRFormEdit.LogSecretFields = TKVRStringList({"Private_Base64", "Private_XML_Base64"});

  tabCertificate.Caption = "Certificado";
  tabCertificate.Tag = 1;
  grpCertificate.HeaderCaption = "Certificado";
  grpUploadPublic.HeaderCaption = "Cargar certificado Publico (*.cer)";
  grpUploadPrivate.HeaderCaption = "Cargar certificado Privado (*.key)";
  for (TIWEdit* e : {&ediPublicNumberCert, &ediPrivateNumberCer, &ediType, &ediValidFrom,
                     &ediValidTo, &ediPublicNumberUpload, &ediPrivateNumber})
    e->ReadOnly = true;
  ediType.DataField = &lnkType;
  ediValidFrom.DataField = &lnkValidFrom;
  ediValidTo.DataField = &lnkValidTo;
  ediPublicNumberUpload.DataField = &lnkNumber;
  ediPassword.Password = true;
  for (TIWFileUpload* up : {&btnUploadPublic, &btnUploadPrivate}) {
    up->Caption = "Subir archivos";
    up->UploadButtonText = "Subir archivos";
    up->DragText = "Coloque aquí los archivos";
    up->Tip = "Coloque aquí los archivos";
    up->Multiple = true;
    up->MaxFiles = 10;
    up->Enabled = false;  // until the first render gives it a folder
    up->FullPageCompletion = true;  // the page shows the new numbers
  }
  btnUploadPublic.OnComplete = [this] { btnUploadPublicJQFileUploadOptionsComplete(); };
  btnUploadPrivate.OnComplete = [this] { btnUploadPrivateJQFileUploadOptionsComplete(); };
}

TfrmCertificatesEdit::~TfrmCertificatesEdit() {
  WipeSecret(ediPassword.Text);
  RemoveUploadFolder();
}

void TfrmCertificatesEdit::RemoveUploadFolder() {
  if (FUploadPath.empty()) return;
  std::error_code ec;
  fs::remove_all(FUploadPath, ec);
  FUploadPath.clear();
}

void TfrmCertificatesEdit::NewUploadFolder() {
  RemoveUploadFolder();
  std::string base;
  if (KVRUserSession && KVRUserSession->KVRServerController)
    base = KVRUserSession->KVRServerController->TempDirectory;
  std::error_code ec;
  if (base.empty()) base = fs::temp_directory_path(ec).string();
  // A folder of its own per upload (mode 700), under a name no other
  // session or server process can have chosen; a server start sweeps away
  // any a stopped server left.
  FUploadPath = web::NewUploadFolder(
      base, "cer" + (KVRUserSession ? NamePart(KVRUserSession->EntityId()) : std::string()));
  btnUploadPublic.TargetFolder = FUploadPath;
  btnUploadPrivate.TargetFolder = FUploadPath;
}

bool TfrmCertificatesEdit::RecordOpen() const {
  return dataset1.Active() &&
         (dataset1.State() == TDataSetState::dsInsert || !dataset1.IsEmpty()) && !RecordReadOnly();
}

std::string TfrmCertificatesEdit::PostRecord() {
  try {
    KVRFormEdit.Post();
  } catch (const std::exception& e) {
    DropChanges();
    return ErrorText(e);
  }
  AlwaysEditMode();
  return "OK";
}

void TfrmCertificatesEdit::DropChanges() {
  // What did not reach the table does not stay in the record either. A row
  // still being inserted can only take a certificate, and the next one sets
  // again every column this one touched.
  if (dataset1.State() != TDataSetState::dsEdit) return;
  dataset1.Cancel();
  AlwaysEditMode();
}

void TfrmCertificatesEdit::IWAppFormRender() {
  const bool started = KVRFormEdit.Started();
  TfrmTemplateEdit3::IWAppFormRender();
  if (!started && KVRFormEdit.Started()) {
    NewUploadFolder();
    const auto pages = tabsPager.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &tabCertificate) tabsPager.ActivePage = static_cast<int>(i);
  }
  WipeSecret(ediPassword.Text);
  ShowNumbers();
  // The uploads are this form's save: they follow the rights and the
  // record's state as the save button would.
  const bool mayChange =
      RecordOpen() && !FUploadPath.empty() && (IsAdministrator() || HasLetter('E'));
  btnUploadPublic.Enabled = mayChange;
  btnUploadPrivate.Enabled = mayChange;
  btnToolBarPost.Enabled = false;
}

void TfrmCertificatesEdit::ShowNumbers() {
  auto text = [this](const char* field) {
    TField* f = dataset1.Active() ? dataset1.FindField(field) : nullptr;
    return f && !f->IsNull() ? f->AsString() : std::string();
  };
  const std::string number = text("Number");
  ediPublicNumberCert.Text = number.empty() ? "--" : number;
  ediPrivateNumber.Text = text("Private_Base64").empty() ? "--" : number;
  ediPrivateNumberCer.Text = ediPrivateNumber.Text;
}

void TfrmCertificatesEdit::btnUploadPublicJQFileUploadOptionsComplete() {
  std::string status;
  {
    TUploadedFile file(*this, btnUploadPublic);
    status = file.Status();
    if (IsOK(status) && !RecordOpen()) status = kNoRecord;
    try {
      TCertificate509 cert;
      if (IsOK(status) && !cert.LoadFromFile(file.Target()))
        status = cert.LastError().empty() ? kCertErrorNotACertificate : cert.LastError();
      if (IsOK(status)) {
        if (dataset1.State() != TDataSetState::dsEdit &&
            dataset1.State() != TDataSetState::dsInsert)
          dataset1.Edit();
        dataset1.FieldByName("Number").SetAsString(cert.NoCert());
        dataset1.FieldByName("Public_Base64").SetAsString(cert.CertificateBase64());
        // A new certificate takes nothing of the one before: neither its key
        // nor its kind and dates.
        dataset1.FieldByName("Private_Base64").SetAsString("");
        dataset1.FieldByName("Private_XML_Base64").SetAsString("");
        dataset1.FieldByName("Type").Clear();
        dataset1.FieldByName("ValidFrom").Clear();
        dataset1.FieldByName("ValidTo").Clear();
        status = PostRecord();
      }
    } catch (const std::exception& e) {
      DropChanges();
      status = ErrorText(e);
    }
  }
  if (!IsOK(status)) IWCGJQShowMessage.ShowMessage(status);
}

void TfrmCertificatesEdit::btnUploadPrivateJQFileUploadOptionsComplete() {
  std::string status;
  {
    TUploadedFile file(*this, btnUploadPrivate);
    // The password is read once, for the key, and wiped right after.
    std::string password = std::move(ediPassword.Text);
    WipeSecret(ediPassword.Text);
    TPrivateKey key;
    struct Wipe {
      std::vector<std::string*> texts;
      ~Wipe() {
        for (auto* t : texts) WipeSecret(*t);
      }
    } wipe{{&password, &key.PrivateBase64, &key.PrivateXMLBase64}};
    status = file.Status();
    if (IsOK(status) && !RecordOpen()) status = kNoRecord;
    try {
      if (IsOK(status) && !key.LoadFromFile(file.Target(), password))
        status = kCertErrorWrongPassword;
      WipeSecret(password);
      TCertificate509 cert;
      if (IsOK(status)) {
        TField* stored = dataset1.FindField("Public_Base64");
        cert.LoadBase64(stored && !stored->IsNull() ? stored->AsString() : std::string());
        if (!key.MatchesCertificate(cert)) status = kCertErrorMismatch;
      }
      if (IsOK(status)) {
        const auto keyNumber = ScramblerSettings().CertificateKey;
        const std::string privateBase64 = ScrambleText(key.PrivateBase64, keyNumber);
        const std::string privateXMLBase64 = ScrambleText(key.PrivateXMLBase64, keyNumber);
        if (dataset1.State() != TDataSetState::dsEdit &&
            dataset1.State() != TDataSetState::dsInsert)
          dataset1.Edit();
        dataset1.FieldByName("Private_Base64").SetAsString(privateBase64);
        dataset1.FieldByName("Private_XML_Base64").SetAsString(privateXMLBase64);
        switch (cert.TypeCert()) {
          case TTipoCertificado::tcDESCONOCIDO:
            dataset1.FieldByName("Type").SetAsString("Desconocido/Pruebas");
            break;
          case TTipoCertificado::tcFIEL:
            dataset1.FieldByName("Type").SetAsString("FIEL");
            break;
          case TTipoCertificado::tcCSD:
            dataset1.FieldByName("Type").SetAsString("CSD");
            break;
          case TTipoCertificado::tcCSDPac:
            break;
        }
        dataset1.FieldByName("ValidFrom").SetAsString(DateTimeText(cert.ValidFrom()));
        dataset1.FieldByName("ValidTo").SetAsString(DateTimeText(cert.ValidTo()));
        status = PostRecord();
      }
    } catch (const std::exception& e) {
      DropChanges();
      status = ErrorText(e);
    }
  }
  if (!IsOK(status)) IWCGJQShowMessage.ShowMessage(status);
}

}  // namespace kvr

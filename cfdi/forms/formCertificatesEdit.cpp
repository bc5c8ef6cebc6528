/*
 * The form stores a certificate and its private key in one record, each through its own upload. A
 * completed upload checks that a file arrived and that the record is open, then hands the file to
 * a store method, which reads and checks it before it edits and posts the dataset. The certificate
 * has to come first, because the key is matched against the one stored in the record, and storing
 * a certificate empties the key fields. Each step answers "OK" or an error text, which the upload
 * handler shows.
 */
#include "cfdi/forms/formCertificatesEdit.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "cfdi/forms/formCertificatesQuery.h"
#include "cfdi/model/cfdi.Sellado.Certificates.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Scrambler.h"
#include "core/foundation/KVR.Utils.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

namespace {

const char* const kNoRecord = "No se seleccionó el renglon del registro";

// A certificate date (OLE date, UTC) as the database takes a date-time, to
// the nearest second.
std::string DateTimeText(double oleDate) {
  constexpr std::int64_t kDaysTo2000 = 36526;  // 1899-12-30 to 2000-01-01
  // The product is rounded because a day fraction is seldom exact in binary, and cutting it off
  // could lose a second. For example, 36526.5 gives 3155889600 seconds, less 3155846400 leaves
  // 43200, which is noon on 2000-01-01.
  return TKVRDateTime::FromSecondsSince2000(std::llround(oleDate * 86400.0) - kDaysTo2000 * 86400).SQLText();
}

// The first file of an upload, the only one read.
std::string FirstFile(const TIWFileUpload& up, std::string& path) {
  if (up.UploadedFiles.empty()) return kCertErrorOpeningFile;
  path = up.UploadedFiles.front().StoredPath;
  std::error_code ec;
  // With the error code passed in, a path that cannot be examined gives an error text here instead
  // of an exception.
  return std::filesystem::is_regular_file(path, ec) ? "OK" : kCertErrorOpeningFile;
}

const char* TypeText(TTipoCertificado type) {
  switch (type) {
    case TTipoCertificado::tcDESCONOCIDO: return "Desconocido/Pruebas";
    case TTipoCertificado::tcFIEL: return "FIEL";
    case TTipoCertificado::tcCSD: return "CSD";
    case TTipoCertificado::tcCSDPac: break;
  }
  return nullptr;  // the kind stays as it is
}

}  // namespace

// The initialisers build on one another: the groups need the tab, and the fields and uploads need
// their group. Members are initialised in the order the class declares them, so the declarations
// have to keep this order.
TfrmCertificatesEdit::TfrmCertificatesEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmCertificatesEdit"),
      tabCertificate(AddTab("tabCertificate", "Certificado", true)),
      grpCertificate(AddGroup(tabCertificate, "grpCertificate", "Certificado")),
      ediPublicNumberCert(AddEdit(grpCertificate, "ediPublicNumberCert", "Public .cer")),
      ediPrivateNumberCer(AddEdit(grpCertificate, "ediPrivateNumberCer", "Private .key")),
      ediType(BindText(grpCertificate, "ediType", "Type", "Type")),
      ediValidFrom(BindText(grpCertificate, "ediValidFrom", "ValidFrom", "Valid From")),
      ediValidTo(BindText(grpCertificate, "ediValidTo", "ValidTo", "Valid To")),
      grpUploadPublic(AddGroup(tabCertificate, "grpUploadPublic", "Cargar certificado Publico (*.cer)")),
      ediPublicNumberUpload(BindText(grpUploadPublic, "ediPublicNumberUpload", "Number", "Number")),
      btnUploadPublic(Add<TIWFileUpload>("btnUploadPublic", &grpUploadPublic)),
      grpUploadPrivate(AddGroup(tabCertificate, "grpUploadPrivate", "Cargar certificado Privado (*.key)")),
      ediPassword(AddEdit(grpUploadPrivate, "ediPassword", "Password")),
      ediPrivateNumber(AddEdit(grpUploadPrivate, "ediPrivateNumber", "Number")),
      btnUploadPrivate(Add<TIWFileUpload>("btnUploadPrivate", &grpUploadPrivate)) {
  KVRFormEdit.MasterSQL.SetText(CatalogueEditSQL(kCertificatesCatalogue));
  KVRFormEdit.MasterFilter.SetText(CatalogueEditFilter(kCertificatesCatalogue));
  // The change log keeps no copy of a key.
  KVRFormEdit.LogSecretFields = TKVRStringList({"Private_Base64", "Private_XML_Base64"});
  // These three are not bound to a field. ShowNumbers works out their text at each render, so
  // typing into them would have no effect on the record.
  for (TIWEdit* e : {&ediPublicNumberCert, &ediPrivateNumberCer, &ediPrivateNumber}) e->ReadOnly = true;
  ediPassword.Password = true;
  for (TIWFileUpload* up : {&btnUploadPublic, &btnUploadPrivate}) {
    up->Caption = "Subir archivos";
    up->UploadButtonText = "Subir archivos";
    up->DragText = "Coloque aquí los archivos";
    up->Tip = "Coloque aquí los archivos";
    up->Multiple = true;
    up->MaxFiles = 10;
    up->Enabled = false;            // until the first render decides
    up->FullPageCompletion = true;  // the page shows the new numbers
    // An upload stores the certificate: the save's letter.
    web::NeedsLetters(*up, btnToolBarPost.Letters);
  }
  btnUploadPublic.OnComplete = [this] { btnUploadPublicJQFileUploadOptionsComplete(); };
  btnUploadPrivate.OnComplete = [this] { btnUploadPrivateJQFileUploadOptionsComplete(); };
}

// This covers a password that was typed but not used by an upload before the form goes away.
TfrmCertificatesEdit::~TfrmCertificatesEdit() { WipeSecret(ediPassword.Text); }

bool TfrmCertificatesEdit::RecordOpen() const {
  // A record being inserted counts as open even while the dataset holds no row yet.
  return dataset1.Active() && (dataset1.State() == TDataSetState::dsInsert || !dataset1.IsEmpty()) &&
         !RecordReadOnly();
}

// The base render comes first, so that the values set here replace what it leaves in these
// controls. The form's own save button stays off, because the uploads do the posting.
void TfrmCertificatesEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  WipeSecret(ediPassword.Text);
  ShowNumbers();
  // The uploads are this form's save: they follow the record's state, and
  // ask the save's letter (declared with them).
  btnUploadPublic.Enabled = RecordOpen();
  btnUploadPrivate.Enabled = RecordOpen();
  btnToolBarPost.Enabled = false;
  ApplyLetters();
}

// The key has no number of its own and shows the certificate's. With a certificate but no key, the
// public field shows the number and both private fields show "--".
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

std::string TfrmCertificatesEdit::StoreCertificate(const std::string& file) {
  TCertificate509 cert;
  // The file is read before the record goes into editing, so one that is not a certificate leaves
  // the dataset untouched.
  if (!cert.LoadFromFile(file)) return cert.LastError().empty() ? kCertErrorNotACertificate : cert.LastError();
  if (!EnsureEditing()) return kNoRecord;
  dataset1.FieldByName("Number").SetAsString(cert.NoCert());
  dataset1.FieldByName("Public_Base64").SetAsString(cert.CertificateBase64());
  // A new certificate takes nothing of the one before: neither its key nor
  // its kind and dates.
  for (const char* f : {"Private_Base64", "Private_XML_Base64"}) dataset1.FieldByName(f).SetAsString("");
  for (const char* f : {"Type", "ValidFrom", "ValidTo"}) dataset1.FieldByName(f).Clear();
  return PostOrDrop();
}

std::string TfrmCertificatesEdit::StoreKey(const std::string& file, const std::string& password) {
  TPrivateKey key;
  // The guard wipes the readable key texts on every way out of the method, early returns and
  // exceptions included. It has to be declared after the key: locals are destroyed in reverse
  // order, so the key still exists when the guard runs.
  struct Wipe {
    TPrivateKey& key;
    ~Wipe() {
      WipeSecret(key.PrivateBase64);
      WipeSecret(key.PrivateXMLBase64);
    }
  } wipe{key};
  if (!key.LoadFromFile(file, password)) return kCertErrorWrongPassword;
  TCertificate509 cert;
  TField* stored = dataset1.FindField("Public_Base64");
  // A missing or null field is loaded as empty text. The result is not looked at here, because the
  // match on the next line decides whether the key is accepted.
  cert.LoadBase64(stored && !stored->IsNull() ? stored->AsString() : std::string());
  if (!key.MatchesCertificate(cert)) return kCertErrorMismatch;
  const auto keyNumber = ScramblerSettings().CertificateKey;
  // Both texts are scrambled before a field is touched, so the dataset gets no readable key.
  // Reading them back takes the same key number from the settings.
  const std::string privateBase64 = ScrambleText(key.PrivateBase64, keyNumber);
  const std::string privateXMLBase64 = ScrambleText(key.PrivateXMLBase64, keyNumber);
  if (!EnsureEditing()) return kNoRecord;
  dataset1.FieldByName("Private_Base64").SetAsString(privateBase64);
  dataset1.FieldByName("Private_XML_Base64").SetAsString(privateXMLBase64);
  // The kind and dates come from the stored certificate, not from the key file, which is why they
  // are filled in only once the two have been matched.
  if (const char* type = TypeText(cert.TypeCert())) dataset1.FieldByName("Type").SetAsString(type);
  dataset1.FieldByName("ValidFrom").SetAsString(DateTimeText(cert.ValidFrom()));
  dataset1.FieldByName("ValidTo").SetAsString(DateTimeText(cert.ValidTo()));
  return PostOrDrop();
}

void TfrmCertificatesEdit::btnUploadPublicJQFileUploadOptionsComplete() {
  std::string file, status = FirstFile(btnUploadPublic, file);
  // The record's state is asked again here, as it may have changed since the render that enabled
  // the upload.
  if (IsOk(status) && !RecordOpen()) status = kNoRecord;
  try {
    if (IsOk(status)) status = StoreCertificate(file);
  } catch (const std::exception& e) {
    // An exception can come after the record went into editing, so it goes through DropChanges,
    // whose answer becomes the status shown below.
    status = DropChanges(e);
  }
  if (!IsOk(status)) IWCGJQShowMessage.ShowMessage(status);
}

void TfrmCertificatesEdit::btnUploadPrivateJQFileUploadOptionsComplete() {
  // The password is read once, for the key, and wiped right after.
  std::string password = std::move(ediPassword.Text);
  // The language does not say what a moved-from string holds, so the field is wiped as well.
  WipeSecret(ediPassword.Text);
  std::string file, status = FirstFile(btnUploadPrivate, file);
  if (IsOk(status) && !RecordOpen()) status = kNoRecord;
  try {
    if (IsOk(status)) status = StoreKey(file, password);
  } catch (const std::exception& e) {
    status = DropChanges(e);
  }
  // The catch above lets control run on to here, so the local copy is wiped after a success, a
  // refusal or a caught exception, and before a message is shown.
  WipeSecret(password);
  if (!IsOk(status)) IWCGJQShowMessage.ShowMessage(status);
}

}  // namespace kvr

// The base edit form's attachments and comments of the shown record, and
// its change list: uploads stored as one-entry archives, downloads sent from
// memory, comments added at any status.
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/foundation/KVR.Base64.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.ServerController.h"
#include "core/foundation/KVR.Streams.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Utils.h"
#include "core/foundation/KVR.Zip.h"
#include "core/forms/ServerController.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/KVRCfdiPrintHook.h"
#include "core/forms/formLogChanges.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// One SQL text form for the moments written here, so File_DateTime and a comment's DateTime read
// alike.
std::string NowText() { return TKVRDateTime::Now().SQLText(); }

// True only when the stream reaches its own end. Input that is empty or cut short makes inflate
// report no progress, which leaves the loop and gives false. On false, out may hold part of the
// data, so a caller must not use it.
bool InflateZlib(const std::string& in, std::string& out, std::uint64_t cap) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  char buf[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(buf, sizeof buf - z.avail_out);
    // Checked after each chunk of at most 16384 bytes, so out passes the cap by no more than one
    // chunk. Replacing rc ends the loop and also turns a stream that finished over the cap into a
    // failure.
    if (out.size() > cap) rc = Z_MEM_ERROR;
  }
  // Reached from both ways out of the loop, since inflateInit's memory has to be released after an
  // error too.
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

// The list of a record's attachments leaves their contents out: a file is
// read from the database only to be downloaded, and written from a dataset
// of its own, so that a record's files never stay in the session's memory.
constexpr const char* kAttachmentColumns =
    "[Description],[File_Name],[File_Size],[File_Version],[File_DateTime],[File_Type],[Link_Id],"
    "[Link_Source],[Company],[Id]";

}  // namespace

// Empty when the dataset has no Id field or its value is null.
std::string TfrmTemplateEdit3::RecordId() const {
  TField* f = dataset1.FindField("Id");
  return f && !f->IsNull() ? f->AsString() : std::string();
}

// One reason is enough: a read-only record is locked at any status, and an editable one once
// StatusBelow10() no longer holds.
bool TfrmTemplateEdit3::AttachmentsLocked() const { return FRecordReadOnly || !StatusBelow10(); }

void TfrmTemplateEdit3::OpenAttachmentsAndComments() {
  const std::string id = TKVRDatabase0::SQLPreFix(RecordId());
  KVRUserSession->OpenDataset(&datasetAttachments,
                              std::string("SELECT ") + kAttachmentColumns +
                                  " FROM *database*.[attachments] WHERE [Link_Id]='*currentid*'",
                              "", id, Name() + " Attachments");
  // The LEFT JOIN keeps comments whose author has no row in users. The status is tested by its
  // first two characters, so an answer that continues after "OK" still counts as success.
  const std::string status = KVRUserSession->OpenDataset(
      &datasetComments,
      "SELECT cmm.[Comment_Type], cmm.[Approve_Number], cmm.[Comment], cmm.[DateTime], "
      "cmm.[User_Id], "
      "cmm.[Link_Id], cmm.[Company], cmm.[Id], usr.[Name] FROM *database*.[comments] cmm "
      "LEFT JOIN *globaldatabase*.[users] usr ON cmm.[User_Id]=usr.[Id] "
      "WHERE cmm.[Company]='*company*' AND cmm.[Link_Id]='*currentid*' ORDER BY cmm.[DateTime] "
      "DESC",
      "", id, Name() + " Comments");
  // Without the users of the global database the comments still show, without the author's name.
  if (status.rfind("OK", 0) != 0)
    KVRUserSession->OpenDataset(
        &datasetComments,
        "SELECT cmm.[Comment_Type], cmm.[Approve_Number], cmm.[Comment], cmm.[DateTime], "
        "cmm.[User_Id], cmm.[Link_Id], cmm.[Company], cmm.[Id] FROM *database*.[comments] cmm "
        "WHERE cmm.[Company]='*company*' AND cmm.[Link_Id]='*currentid*' "
        "ORDER BY cmm.[DateTime] DESC",
        "", id, Name() + " Comments");
  // Both reloads wait until here because the comments dataset may just have been opened a second
  // time, with other columns.
  attachmentRows.Reload();
  commentRows.Reload();
  // The grid's delete only while the record may change.
  gridAttachments.Buttons = {{"download", "Download", "download"}};
  // The list is assigned anew just above, so a delete button given at an earlier opening does not
  // remain. The delete handler asks AttachmentsLocked() again, because a page already drawn may
  // still show the button.
  if (!AttachmentsLocked()) gridAttachments.Buttons.push_back({"delete", "Eliminar", "trash"});
}

// Only the total is all or nothing. After that check each file stands alone: a refused one is
// skipped and the others are stored.
void TfrmTemplateEdit3::btnAttachmentsUploadJQFileUploadOptionsComplete() {
  // The record's attachments stay within their total (server.ini
  // AttachmentsMaxRecordMB): what it holds and what came now. Over it,
  // nothing of this upload is stored.
  const std::uint64_t cap = KVRUserSession && KVRUserSession->KVRServerController
                                ? KVRUserSession->KVRServerController->AttachmentsMaxRecordBytes
                                : 0;
  // Zero means no limit, which is also the result without a session or its controller.
  if (cap > 0) {
    std::uint64_t total = 0;
    // New files count with their uploaded size and stored ones with File_Size, the size of their
    // archive. With a cap of 20 MB, 18 MB held and 3 MB arriving make 21 MB and are refused; a
    // total equal to the cap passes.
    for (const auto& up : btnAttachmentsUpload.UploadedFiles) total += up.Size;
    if (datasetAttachments.Active())
      for (datasetAttachments.First(); !datasetAttachments.Eof(); datasetAttachments.Next()) {
        const TField& size = datasetAttachments.FieldByName("File_Size");
        // A null size adds nothing, and a negative one is raised to 0 first: cast to unsigned, -1
        // would become a huge total and block the upload.
        if (!size.IsNull()) total += static_cast<std::uint64_t>(std::max<std::int64_t>(size.AsInteger(), 0));
      }
    if (total > cap) {
      // From 1 MB up the limit shows in whole megabytes, rounded down; below that in kilobytes,
      // rounded up, so that a small cap never reads "0 KB". 1500 bytes give (1500 + 1023) / 1024 =
      // 2 KB.
      const std::string limit = cap >= 1024 * 1024 ? std::to_string(cap / (1024 * 1024)) + " MB"
                                                   : std::to_string((cap + 1023) / 1024) + " KB";
      App().Notify(NotifyKind::Error, "Error: los adjuntos del registro excederían el total permitido (" + limit +
                                          "); no se guardó ningún archivo");
      return;  // the upload's folder goes with its files after this handler
    }
  }
  // A dataset opened for its columns, to append to. Unlike the list it has [File], and closing it
  // lets go of the contents.
  TKVRQuery added("attachmentsAdded");
  if (KVRUserSession
          ->OpenDataset(&added,
                        std::string("SELECT [File],") + kAttachmentColumns +
                            " FROM *database*.[attachments] WHERE [Id]=?",
                        "", "", Name() + " Attachments", {std::string()})
          .rfind("OK", 0) != 0) {
    App().Notify(NotifyKind::Error, "Error: no se pudieron guardar los archivos");
    return;
  }
  std::vector<std::string> refused;
  for (const auto& up : btnAttachmentsUpload.UploadedFiles) {
    // The stored copy has a name of the server's choosing and goes after
    // this handler; the browser's name is only kept as the row's file name,
    // never used as a path.
    const std::string name = up.OriginalName;
    // Tested before the file is read, because the name becomes both the archive's entry name and
    // File_Name.
    if (!IsPlainFileName(name)) {
      refused.push_back(name);
      continue;
    }
    std::string bytes;
    {
      std::ifstream in(up.StoredPath, std::ios::binary);
      std::ostringstream ss;
      ss << in.rdbuf();
      bytes = ss.str();
    }
    // Judged by content, not by extension: the text anywhere in the bytes makes the file "cfdi",
    // and an XML with another prefix, or in UTF-16, stays "std". The kind decides later whether a
    // download tries to add a printout.
    const std::string kind = bytes.find("<cfdi:Comprobante") != std::string::npos ? "cfdi" : "std";
    TKVRMemoryStream src(bytes), zip;
    if (!AddStreamToZip(src, name, zip)) {
      refused.push_back(name);
      continue;
    }
    added.Append();
    added.FieldByName("File").SetValue(TKVRValue::Text(zip.Data()));
    added.FieldByName("File_Name").SetAsString(name);
    // The archive's size, not the upload's; the total check above adds up these values.
    added.FieldByName("File_Size").SetAsInteger(static_cast<std::int64_t>(zip.Data().size()));
    added.FieldByName("File_DateTime").SetAsString(NowText());
    added.FieldByName("File_Type").SetAsString(kind);
    added.FieldByName("Description").SetAsString("");
    added.FieldByName("Company").SetAsString(KVRUserSession->CompanyId());
    added.FieldByName("Id").SetAsString(KVRUserSession->NewId10());
    added.FieldByName("Link_Id").SetAsString(RecordId());
    added.Post();
  }
  added.Close();
  // The rows were posted through another dataset, so the list has to be read again before the
  // grid's rows are rebuilt.
  datasetAttachments.Refresh();
  attachmentRows.Reload();
  if (!refused.empty())
    App().Notify(NotifyKind::Error, "Error: nombre de archivo no válido: " + refused.front());
}

// The row must carry [File], which the attachments list leaves out, so the caller passes a query
// of its own. A "b64z" row holds deflated Base64 text; for other kinds the file is the archive's
// first entry. False means the stored data could not be unpacked.
bool TfrmTemplateEdit3::AttachmentFileBytes(const TDataSet& row, std::string& bytes) {
  const std::string kind = row.FieldByName("File_Type").AsString();
  const std::string stored = row.FieldByName("File").AsString();
  if (kind == "b64z") {
    std::string utf16;
    // The limit applies to the inflated text, which is larger than the file: 300 bytes become 400
    // Base64 characters and 800 bytes of UTF-16.
    if (!InflateZlib(stored, utf16, ZipLimits().MaxEntryBytes)) return false;
    std::string b64;
    // Base64 is plain ASCII, so the first byte of each little-endian pair is the character and the
    // second is zero: 5A 00 47 00 gives "ZG". A lone last byte is ignored.
    for (size_t i = 0; i + 1 < utf16.size(); i += 2) b64 += utf16[i];
    bytes = DecodeBase64(b64);
    return true;
  }
  TKVRMemoryStream zip(stored), out;
  if (!UnzipFirstEntryRewind(zip, out)) return false;
  bytes = out.Data();
  return true;
}

void TfrmTemplateEdit3::gridAttachmentsJQGridCustomButtons0ClickButton() {
  // Locate also moves the dataset to the chosen row, from which name, kind and Id are read below.
  // The key is looked up among this record's attachments only, so one belonging to another record
  // is not found.
  if (!datasetAttachments.Active() ||
      !datasetAttachments.Locate("Id", {gridAttachments.SelectedKey},
                                 TLocateOptions{true, false})) {
    IWCGJQShowMessage.ShowMessage("No se seleccionó el renglon del registro");
    return;
  }
  const std::string name = datasetAttachments.FieldByName("File_Name").AsString();
  const std::string kind = datasetAttachments.FieldByName("File_Type").AsString();
  TKVRQuery file("attachmentFile");
  // The contents are fetched now, for this one row. A row deleted since the list was read gives no
  // records and ends in the same notice as a failed query.
  if (KVRUserSession
              ->OpenDataset(
                  &file, "SELECT [File],[File_Type] FROM *database*.[attachments] WHERE [Id]=?", "",
                  "", Name() + " Attachment", {datasetAttachments.FieldByName("Id").AsString()})
              .rfind("OK", 0) != 0 ||
      file.RecordCount() == 0) {
    App().Notify(NotifyKind::Error, "Error: archivo dañado");
    return;
  }
  file.First();
  // Sent from memory under a one-time address of this session, so two
  // sessions downloading the same record never share a file.
  if (kind == "b64z") {
    // This kind goes out as the file itself under its own name; the others are sent as a .zip.
    std::string bytes;
    if (!AttachmentFileBytes(file, bytes)) {
      App().Notify(NotifyKind::Error, "Error: archivo dañado");
      return;
    }
    App().SendContent(std::move(bytes), name);
    return;
  }
  if (kind == "cfdi" && CfdiAttachmentPrinter()) {
    App().SendContent(CfdiAttachmentWithPrintout(file.FieldByName("File").AsString()), name + ".zip",
                      "application/zip");
    return;
  }
  // "std", and "cfdi" without a printer: the stored archive itself.
  App().SendContent(file.FieldByName("File").AsString(), name + ".zip", "application/zip");
}

// Unpacks the stored XML, has it printed to a temporary PDF and packs both into a new archive. A
// stored archive that cannot be unpacked is returned as it is.
std::string TfrmTemplateEdit3::CfdiAttachmentWithPrintout(const std::string& stored) {
  TKVRMemoryStream zip(stored), xml;
  if (!UnzipFirstEntryRewind(zip, xml)) return stored;
  // Entries named after the company's tenant and the record; the files of
  // the print under a name of this call alone, so parallel downloads of the
  // same record never meet.
  const std::string entry = KVRUserSession->EntityId() + RecordId();
  std::string dir = App().Controller().Settings.TempDirectory;
  // The session's folder replaces the configured one even when it is empty, in which case the
  // default is used. The empty test has to come before dir.back(), which is undefined on an empty
  // string.
  if (auto* us = TIWUserSession::Of(App())) dir = us->Services().TemporaryDirectory();
  if (dir.empty()) dir = DefaultTempDirectory();
  if (dir.back() != '/') dir += '/';
  const std::string base = dir + "cfdi-" + KVRUserSession->NewId10();
  std::string pdf;
  try {
    {
      // The stream lives in a block of its own so that the XML is flushed and closed before it is
      // loaded again and printed.
      std::ofstream out(base + ".xml", std::ios::binary | std::ios::trunc);
      out.write(xml.Data().data(), static_cast<std::streamsize>(xml.Data().size()));
    }
    // The print's result is not judged: without a PDF the archive holds the XML alone.
    CfdiAttachmentPrinter()(*KVRUserSession, base, LoadTextFileAnyEncoding(base + ".xml"), "", "",
                            false, false, "", "");
    std::ifstream in(base + ".pdf", std::ios::binary);
    if (in) pdf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    // Whatever was read before the exception is dropped, so no partial PDF gets into the archive.
    pdf.clear();
  }
  std::error_code ec;
  // Runs after a failed print as well. The error_code form does not throw when one of the files
  // was never made.
  for (auto ext : {".xml", ".pdf", ".xls"}) std::filesystem::remove(base + ext, ec);
  TKVRMemoryStream result, xmlEntry(xml.Data());
  AddStreamToZip(xmlEntry, entry + ".xml", result);
  if (!pdf.empty()) {
    TKVRMemoryStream pdfEntry(pdf);
    AddStreamToZip(pdfEntry, entry + ".pdf", result);
  }
  return result.Data();
}

// Only asks for confirmation; nothing is deleted here. Locate leaves the dataset on the row in
// question.
void TfrmTemplateEdit3::gridAttachmentsJQGridNavDelFunc() {
  if (!datasetAttachments.Active() ||
      !datasetAttachments.Locate("Id", {gridAttachments.SelectedKey},
                                 TLocateOptions{true, false})) {
    IWCGJQShowMessage.ShowMessage("No se seleccionó el renglon del registro");
    return;
  }
  if (AttachmentsLocked()) return;
  IWCGJQShowMessageDeleteAttachment.ShowConfirm();
}

void TfrmTemplateEdit3::btnCommentAddJQButtonOptionsClick() {
  std::string text = memComment.Value();
  // Trims bytes up to 0x20, line breaks and tabs included: "  ok " gives b = 2, e = 4 and "ok".
  // Compared as unsigned, the bytes of accented letters are above that limit and stay.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
  text = text.substr(b, e - b);
  if (text.empty() || !datasetComments.Active()) return;
  TKVRQuery c("comments");
  // Opened to append one row to the plain table; the list's dataset may be a join with the users.
  KVRUserSession->OpenDataset(&c, "SELECT * FROM *database*.[comments] WHERE [Id]='*currentid*'",
                              "", "-", Name() + " Comments");
  c.Append();
  c.FieldByName("Comment").SetAsString(text);
  c.FieldByName("DateTime").SetAsString(NowText());
  c.FieldByName("User_Id").SetAsString(KVRUserSession->UserId());
  c.FieldByName("Link_Id").SetAsString(RecordId());
  c.FieldByName("Company").SetAsString(KVRUserSession->CompanyId());
  c.FieldByName("Id").SetAsString(KVRUserSession->NewId10());
  c.Post();
  // Read again because the row went in through another dataset, and so that the query's order and
  // author name apply to it.
  datasetComments.Refresh();
  commentRows.Reload();
}

// Maps each field of the main record to the caption the user sees, for the change list. Controls
// without a field or a caption are left out.
std::map<std::string, std::string> TfrmTemplateEdit3::FieldCaptions() const {
  std::map<std::string, std::string> out;
  // Null for a control bound to another data source, so that a field of the same name elsewhere
  // cannot lend its caption.
  auto ofRecord = [this](const FieldLink* link) -> const TKVRDBFieldLink* {
    auto* l = dynamic_cast<const TKVRDBFieldLink*>(link);
    return l && &l->Source() == &ds1 ? l : nullptr;
  };
  // A box's label is the caption drawn right before it ("lbl" + its name
  // without the prefix, as the bindings make it).
  auto labelOf = [this](const Component& c) -> std::string {
    // A caption equal to the control's name counts as none, and the label is looked for instead.
    if (auto* e = dynamic_cast<const TIWEdit*>(&c); e && e->CaptionText() != e->Name()) return e->CaptionText();
    const std::string& n = c.Name();
    // "ediDescription" loses its first three characters and finds "lblDescription". If there is no
    // such label, or it is another kind of component, the cast gives null and the caption is
    // empty.
    auto* l = dynamic_cast<const TIWLabel*>(FindComponent(n.size() > 3 ? "lbl" + n.substr(3) : "lbl" + n));
    return l ? l->Caption : std::string();
  };
  for (const auto& c : Components()) {
    std::string field, caption;
    if (auto* e = dynamic_cast<const TIWEdit*>(c.get()); e && ofRecord(e->DataField)) {
      field = ofRecord(e->DataField)->FieldName();
      caption = labelOf(*e);
    } else if (auto* b = dynamic_cast<const TIWDBCheckBox*>(c.get()); b && ofRecord(b->DataField)) {
      field = ofRecord(b->DataField)->FieldName();
      caption = b->Caption;
    } else if (auto* x = dynamic_cast<const TIWComboBox*>(c.get()); x && ofRecord(x->DataField)) {
      field = ofRecord(x->DataField)->FieldName();
      caption = labelOf(*x);
    }
    // emplace keeps the first entry, so when two controls show the same field the earlier
    // component names it.
    if (!field.empty() && !caption.empty()) out.emplace(field, caption);
  }
  return out;
}

void TfrmTemplateEdit3::btnToolBarExtendedLogChangesClick() {
  auto& f = App().CreateForm<TfrmLogChanges>();
  // The record and its captions are handed over before the form is opened.
  f.SetRecord(Name(), RecordId());
  f.SetFieldCaptions(FieldCaptions());
  OpenNewForm(f);
}

}  // namespace kvr

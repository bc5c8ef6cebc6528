/*
 * Prints a CFDI or a retention certificate through one routine, Print, which both public entries
 * call with their own EntryKind. Print reads the document type, opens the company row with its
 * joined template, falls back to an alias row, an archive and a default file, unzips the template
 * in memory and hands it to a renderer. For a CFDI, FillIniDescriptions first completes the source
 * text through Describer; with a record id, SessionReportDatabase runs the report's statement on
 * the session's database. A status string decides whether the next step runs. The retention
 * renderer factory is the one mutable state kept between calls, and a mutex guards it.
 */
#include "cfdi/print/entries/CfdiPrintEntries.h"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <typeinfo>

#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "cfdi/print/cfdi.Pdf.Cfdi2PDF_Flexcel.h"
#include "cfdi/print/cfdi.Pdf.CfdiRet2PDF_Flexcel.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.ServerController.h"
#include "core/foundation/KVR.Streams.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/XlsxFile.h"

namespace kvr {

namespace {

using cfdi::TCfdiReportFrame;
using cfdi::TReportFieldDef;
using cfdi::TReportFieldKind;
using cfdi::TReportValue;
using cfdi::TVirtualTable;

// Reference of the alias and dataset queries in both entries; only the company query takes the tag
// of its own EntryKind.
const char* const kEntryTag = "CreateCFDIPDFXLS_File";

// Every access to Factory() must hold this mutex: SetRetentionRendererFactory may replace the
// function while another thread prints.
std::mutex& FactoryMutex() {
  static std::mutex m;
  return m;
}
TRetentionRendererFactory& Factory() {
  static TRetentionRendererFactory f;
  return f;
}

// Cuts blanks and control characters at both ends. The cast matters: where char is signed, the
// bytes of an accented UTF-8 letter are negative, would compare below the blank and be cut off.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Gives the class name of the exception's dynamic type without its namespace: "std::runtime_error"
// becomes "runtime_error". The demangled text is allocated with malloc, hence the free; if
// demangling fails, the mangled name is used.
std::string TypeName(const std::exception& e) {
  int status = 0;
  char* d = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && d ? d : typeid(e).name();
  std::free(d);
  size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// A name part of an archive: no separator, no "..", no control character,
// so the archive stays inside the global files directory.
bool SafeNamePart(const std::string& s) {
  if (s.find("..") != std::string::npos) return false;
  for (unsigned char c : s)
    if (c == '/' || c == '\\' || c < 32 || c == 127) return false;
  return true;
}

// The error_code overload does not throw, and a file that does not exist is no error, so callers
// may delete names that were never written.
void DeleteFile(const std::string& f) {
  std::error_code ec;
  std::filesystem::remove(f, ec);
}

// Reads at most 256 << 20 = 268435456 bytes, the limit handed to ReadFileBytes.
std::string ReadWholeFile(const std::string& path) {
  auto bytes = report::ReadFileBytes(path, size_t(256) << 20);
  return std::string(bytes.begin(), bytes.end());
}

// The session's data access for the report's own statements.
class SessionReportDatabase : public cfdi::TReportDatabase {
 public:
  // Keeps a reference, so the session's database must outlive this object and each renderer call
  // that uses it.
  explicit SessionReportDatabase(TKVRDatabase0& db) : db_(db) {}
  std::string OpenDataset(TVirtualTable& Dataset, const std::string& SQL, const std::string& Filter,
                          const std::string& CurrentId, const std::string& Reference) override {
    TKVRQuery q(Dataset.Name);
    std::string status = db_.OpenDataset(&q, SQL, Filter, CurrentId, Reference);
    // A failed statement and one that leaves no open result both close the report's dataset, so
    // rows of an earlier statement cannot be printed as if they were new.
    if (!IsOk(status) || !q.Active()) {
      Dataset.Close();
      return status;
    }
    std::vector<TReportFieldDef> fields;
    for (int i = 0; i < q.FieldCount(); ++i) {
      const TField& f = q.Field(i);
      TReportFieldKind kind = TReportFieldKind::Text;
      switch (f.DataType) {
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
        case TFieldType::ftBoolean:
          kind = TReportFieldKind::Integer;
          break;
        case TFieldType::ftFloat:
          kind = TReportFieldKind::Float;
          break;
        case TFieldType::ftMemo:
          kind = TReportFieldKind::Memo;
          break;
        case TFieldType::ftBlob:
          kind = TReportFieldKind::Blob;
          break;
        default:
          // The remaining types are decided by size: a field with a declared length becomes Text
          // with that length, one without becomes Memo, whose size is passed on as 0.
          kind = f.Size > 0 ? TReportFieldKind::Text : TReportFieldKind::Memo;
          break;
      }
      fields.push_back({f.FieldName, kind, kind == TReportFieldKind::Text ? f.Size : 0});
    }
    std::vector<std::vector<TReportValue>> rows;
    for (q.First(); !q.Eof(); q.Next()) {
      std::vector<TReportValue> row;
      for (int i = 0; i < q.FieldCount(); ++i) {
        // A null leaves the report value as constructed, so it stays distinct from 0 or an empty
        // text. The other values are read by the kind chosen for their column, not by their own
        // type.
        const TKVRValue& v = q.Field(i).Value();
        TReportValue r;
        if (v.IsNull()) {
        } else if (fields[size_t(i)].Kind == TReportFieldKind::Integer) {
          r.kind = TReportValue::Kind::Integer;
          r.integer = q.Field(i).AsInteger();
        } else if (fields[size_t(i)].Kind == TReportFieldKind::Float) {
          r.kind = TReportValue::Kind::Float;
          r.real = q.Field(i).AsFloat();
        } else {
          r.kind = fields[size_t(i)].Kind == TReportFieldKind::Blob ? TReportValue::Kind::Blob
                                                                    : TReportValue::Kind::Text;
          r.text = v.AsString();
        }
        row.push_back(std::move(r));
      }
      rows.push_back(std::move(row));
    }
    // The definitions are moved only here, because the row loop still looks up each column's kind
    // in them.
    Dataset.LoadResult(std::move(fields), std::move(rows));
    return status;
  }

 private:
  TKVRDatabase0& db_;
};

// What the two entries do differently.
struct EntryKind {
  // Selects the renderer and the company column, and also whether the document type is read, the
  // source text gets descriptions and zip errors are caught.
  bool retention;
  const char* companyTag;
  // Name for the alias row and for the archive. With format "F1" and suffix "s1" the CFDI pattern
  // gives "Report_CFDIF1s1"; with both empty it gives "Report_CFDI".
  const char* pattern;
  const char* patternValidation;
};
const EntryKind kCfdiEntry{false, "CreateCFDIPDFXLS_File", "Report_CFDI*cfdFormat**suffix*",
                           "Report_CFDI_Validation*cfdFormat**suffix*"};
const EntryKind kRetentionEntry{true, "CreateCFDIRetencionesPDFXLS_File",
                                "Report_Ret*cfdFormat**suffix*",
                                "Report_Ret_Validation*cfdFormat**suffix*"};

// Step 1: the kind of document.
std::string DocumentType(const std::string& xml) {
  // Version 3.3 already states a letter, which is only upper-cased ("e" gives "E"). Everything
  // else goes to the 3.2 loader, whose words are mapped to the same letters regardless of case; an
  // unknown word is returned unchanged and later matches no company column.
  if (cfdi::CfdiVersionOf(xml) == "3.3") {
    cfdi::TCfdi33 c;
    c.LoadFromString(xml);
    return cfdi::UpperAscii(c.CFDPriv->TipoDeComprobante());
  }
  cfdi::TCfdi32 c;
  c.LoadFromString(xml);
  std::string type = c.CFDPriv->tipoDeComprobante(), lower = cfdi::LowerAscii(type);
  if (lower == "ingreso") return "I";
  if (lower == "egreso") return "E";
  if (lower == "traslado") return "T";
  return type;
}

std::string DefaultTemplateName(const EntryKind& kind, const std::string& type,
                                const std::string& xml) {
  // The document type goes before the version: a 3.3 payroll receipt gets the payroll default, not
  // the 3.3 one. An unrecognized version ends at the 3.2 default.
  if (kind.retention) return kDefaultTemplateRetenciones10;
  if (type == "N") return kDefaultTemplateNomina12;
  if (type == "P") return kDefaultTemplatePagos10;
  const std::string v = cfdi::CfdiVersionOf(xml);
  if (v == "2.0" || v == "2.2") return kDefaultTemplateCfd2x;
  if (v == "3.3") return kDefaultTemplateCfdi33;
  return kDefaultTemplateCfdi32;
}

std::string CompanyStatement(const std::string& column) {
  // The left join keeps the company row even when the column names no report, because the logo
  // comes from the same row and a template may still be found elsewhere. The column name goes into
  // the statement as it is, so pass only fixed names, as Print does.
  return "SELECT A.[Id], A.[Name], A.[Logo], B.[Title], B.[Template], B.[Id] AS [ReportId], "
         "B.[Type] "
         "FROM *database*.[legal_entities] A LEFT JOIN *database*.[reports] B ON B.[Id] = A.[" +
         column + "] WHERE A.[Id] = '*currentid*'";
}

bool Flex6(const std::string& type) { return type == "Flex6xlsx" || type == "Flex6pdf"; }

std::string Print(const EntryKind& kind, TKVRUserSession& session, const std::string& basePath,
                  const std::string& xmlText, const std::string& sourceText,
                  const std::string& recordId, bool skipCompanyTemplate, bool validation,
                  const std::string& validationText, const std::string& suffix) {
  // reportId is set together with a template taken from the reports table. It stays empty for an
  // archive or a default file, and so no dataset statement is found for those.
  std::string status, buffer, reportId;
  bool ver6 = false;
  // 1. the kind of document
  const std::string firstType = kind.retention ? "" : DocumentType(xmlText);
  // type may turn into "I" when a payroll or payment receipt has no template of its own, while
  // firstType keeps the real kind for the choice of the default template.
  std::string type = firstType;
  // 2. the renderer; what earlier calls left under the base path goes
  std::unique_ptr<TCfdiReportFrame> renderer;
  if (kind.retention) {
    // The factory runs while the lock is held, so it must not call SetRetentionRendererFactory
    // itself: the mutex is not recursive.
    std::lock_guard<std::mutex> g(FactoryMutex());
    renderer = Factory() ? Factory()() : std::make_unique<cfdi::TCfdiRetencionesPDF_Flexcel>();
  } else {
    renderer = std::make_unique<cfdi::TCfdi2Pdf_Flexcel>();
  }
  // A PDF left by an earlier call would satisfy the exists check at the end, so the old output
  // goes before the template is chosen.
  for (auto ext : {".pdf", ".xls", ".xls.pdf", ".xlsx", ".xlsx.pdf"}) DeleteFile(basePath + ext);

  // 3. the company row with the template joined for the kind
  TKVRQuery company("datasetCompany");
  auto runCompany = [&](const std::string& column) {
    status = session.OpenDataset(&company, CompanyStatement(column), "", session.CompanyId(),
                                 kind.companyTag);
  };
  auto joined = [&] {
    return company.Active() && !company.IsEmpty() &&
           !company.FieldByName("ReportId").AsString().empty();
  };
  if (kind.retention) {
    runCompany("Report_Ret_Id");
  } else if (type == "N" || type == "P") {
    runCompany(type == "N" ? "Report_Nomina_Id" : "Report_Pagos_Id");
    // Reopens the same query on the general CFDI column when no payroll or payment report is
    // joined. A joined report with an empty template does not come here; it goes on to the alias
    // row. Transfers have no such second try.
    if (!joined()) {
      type = "I";
      runCompany("Report_CFDI_Id");
    }
  } else if (type == "I" || type == "E") {
    runCompany("Report_CFDI_Id");
  } else if (type == "T") {
    runCompany("Report_Traslado_Id");
  }
  // Also covers a type that matched no branch, where the query was never opened: the status
  // becomes "Error" and the caller gets "ErrorError".
  if (!company.Active() || company.IsEmpty()) status = "Error";

  // 4. the template
  if (IsOk(status)) {
    // Skipping the company's template does not skip its row, which must still exist and still
    // supplies the logo.
    if (!skipCompanyTemplate && !validation) {
      buffer = company.FieldByName("Template").AsString();
      if (!buffer.empty()) {
        reportId = company.FieldByName("ReportId").AsString();
        ver6 = Flex6(company.FieldByName("Type").AsString());
      }
    }
    // For a CFDI, FormatoCfdi of the Comprobante section wins over formatoCfd of Extras. A
    // retention certificate reads Extras alone.
    std::string format;
    if (!kind.retention)
      format = Trim(IniTextReadString(sourceText, "Comprobante", "FormatoCfdi", ""));
    if (format.empty()) format = Trim(IniTextReadString(sourceText, "Extras", "formatoCfd", ""));
    auto name = [&](const char* pattern) {
      return cfdi::ReplaceAll(cfdi::ReplaceAll(pattern, "*cfdFormat*", format), "*suffix*",
                              Trim(suffix));
    };
    const std::string alias = name(validation ? kind.patternValidation : kind.pattern);
    if (buffer.empty()) {
      TKVRQuery aliasRow("datasetAlias");
      // The returned status is not kept: a query that fails leaves aliasRow inactive or empty and
      // is treated like a missing alias, so the search goes on to the archive.
      session.OpenDataset(
          &aliasRow,
          "SELECT [Title], [Template], [Id] AS [ReportId], [Type] FROM *database*.[reports] "
          "WHERE [Form] = 'frmLegalEntitiesEdit' AND [Alias] = '*currentid*'",
          "", alias, kEntryTag);
      if (aliasRow.Active() && !aliasRow.IsEmpty()) {
        buffer = aliasRow.FieldByName("Template").AsString();
        if (!buffer.empty()) {
          reportId = aliasRow.FieldByName("ReportId").AsString();
          ver6 = Flex6(aliasRow.FieldByName("Type").AsString());
        }
      }
    }
    if (buffer.empty()) {
      const std::string& dir =
          session.KVRServerController ? session.KVRServerController->GlobalFilesDirectory : "";
      const std::string path = dir + alias + ".zip";
      // the format and the suffix may only name an archive inside the folder
      const bool safe = SafeNamePart(format) && SafeNamePart(Trim(suffix));
      std::error_code ec;
      // A name part that is refused is not an error by itself; the search moves on to the default
      // template. The error_code keeps a folder that does not exist from throwing.
      if (safe && std::filesystem::is_regular_file(path, ec)) {
        buffer = ReadWholeFile(path);
        ver6 = false;
      } else {
        const std::string defaults =
            session.KVRServerController ? session.KVRServerController->CfdiTemplatesDirectory : "";
        // Uses firstType: a payroll receipt whose company has neither a payroll nor a CFDI
        // template has type "I" by now, yet still prints with the payroll default.
        const std::string fallback = defaults + DefaultTemplateName(kind, firstType, xmlText);
        if (!defaults.empty() && std::filesystem::is_regular_file(fallback, ec)) {
          buffer = ReadWholeFile(fallback);
          ver6 = false;
        } else {
          // Names the archive that was looked for, not the default file, because the archive's
          // name is built from the caller's format and suffix.
          status = "Archivo Inexistente " + path;
        }
      }
    }
    if (!buffer.empty()) status = "OK";
  }

  // 5. the first entry of the archive, unpacked in memory under the inflate caps
  if (IsOk(status)) {
    TKVRMemoryStream zip(buffer), entry;
    if (kind.retention) {
      // The retention entry lets a zip exception reach its caller and does not check the result,
      // unlike the CFDI branch, which turns both an exception and an empty first entry into an
      // error status.
      UnzipFirstEntryRewind(zip, entry);
      renderer->SetStreamTemplate(entry.Data());
    } else {
      try {
        if (UnzipFirstEntryRewind(zip, entry) && entry.Size() > 0) {
          renderer->SetStreamTemplate(entry.Data());
          status = "OK";
        } else {
          status = "Error: tmpStream.Size UnZipFile";
        }
      } catch (const std::exception& e) {
        status = "Error: " + TypeName(e) + ", " + e.what();
      }
    }
  }

  // 6. the printout
  if (IsOk(status)) {
    renderer->SetFlexCel6(ver6);
    renderer->XML_Text = xmlText;
    renderer->FileName = basePath + ".xls";
    renderer->FileNamePDF = basePath + ".pdf";
    renderer->SetIN1Text(kind.retention ? sourceText
                                        : FillIniDescriptions(sourceText, session.KVRDatabase()));
    renderer->Logo_Stream = company.FieldByName("Logo").AsString();
    renderer->SetValidationText(validationText);
    // Must live through CreateXLS_File and CreatePDF_File, since the renderer keeps only a pointer
    // to it; it is therefore declared outside the record id branch.
    SessionReportDatabase database(session.KVRDatabase());
    if (!recordId.empty()) {
      TKVRQuery config("datasetConfig");
      // the report's dataset "ds01" (its rows carry no company: the report id is enough)
      session.OpenDataset(
          &config,
          "SELECT [SQL_Text] FROM *database*.[reports_config] WHERE [Type] = 'Query' AND "
          "[Item] = 'ds01' AND [Id_Report] = '*currentid*'",
          "", reportId, kEntryTag);
      renderer->KVRDatabase = &database;
      // The statement belongs in the second item, so an empty item is added in front of it.
      // Without a record id there are no items at all.
      renderer->Datasets().Add();
      auto& item = renderer->Datasets().Add();
      if (config.Active() && !config.IsEmpty()) {
        auto lines = report::SplitTextLines(config.FieldByName("SQL_Text").AsString());
        item.SetSQL(&lines);
      }
      renderer->CurrentRecordId = recordId;
      renderer->CompanyId = session.CompanyId();
    }
    status = renderer->CreateXLS_File();
    // The export needs the status to be exactly "OK"; an error text from the workbook step becomes
    // the result without a PDF being tried.
    if (status == "OK") renderer->CreatePDF_File();
  }

  // 8. the result
  std::error_code ec;
  // The file itself is the proof of success. A status of "OK" without a PDF gives "ErrorOK"; a
  // missing template gives "ErrorArchivo Inexistente " and the archive's path.
  if (status == "OK" && std::filesystem::exists(basePath + ".pdf", ec)) return "OK";
  return "Error" + status;
}

// Descriptions of the SAT catalogues for the codes of a source text.
class Describer {
 public:
  explicit Describer(TKVRDatabase0& db) : db_(db), q_("datasetSAT") {}
  std::string Describe(const std::string& table, const std::string& column,
                       const std::string& code) {
    const std::string c = Trim(code);
    std::string status = db_.OpenDataset(
        &q_, "SELECT * FROM *globaldatabase*.[" + table + "] WHERE [Id] = '*currentid*'", "", c,
        "functionsSARVIK FillIniDescriptions");
    // Anything but exactly one row, such as an empty code, an unknown one or a duplicate, returns
    // the trimmed code without a dash. The query object is reused, so each call replaces the rows
    // of the one before.
    if (!IsOk(status) || !q_.Active() || q_.RecordCount() != 1) return c;
    q_.First();
    const TField* f = q_.FindField(column);
    std::string d = f ? Trim(f->AsString()) : "";
    // a line break in a description would split the key's line
    for (char& ch : d)
      if (ch == '\r' || ch == '\n') ch = ' ';
    return c + "-" + d;
  }

 private:
  TKVRDatabase0& db_;
  TKVRQuery q_;
};

}  // namespace

void SetRetentionRendererFactory(TRetentionRendererFactory factory) {
  // Waits for a retention call that is just creating its renderer. A renderer already created is
  // not affected by the change.
  std::lock_guard<std::mutex> g(FactoryMutex());
  Factory() = std::move(factory);
}

std::string CreateCFDIPDFXLS_File(TKVRUserSession& Session, const std::string& BasePath,
                                  const std::string& XmlText, const std::string& SourceText,
                                  const std::string& RecordId, bool SkipCompanyTemplate,
                                  bool Validation, const std::string& ValidationText,
                                  const std::string& Suffix) {
  return Print(kCfdiEntry, Session, BasePath, XmlText, SourceText, RecordId, SkipCompanyTemplate,
               Validation, ValidationText, Suffix);
}

std::string CreateCFDIRetencionesPDFXLS_File(TKVRUserSession& Session, const std::string& BasePath,
                                             const std::string& XmlText,
                                             const std::string& SourceText,
                                             const std::string& RecordId, bool SkipCompanyTemplate,
                                             bool Validation, const std::string& ValidationText,
                                             const std::string& Suffix) {
  // With this kind the document type is not read, the source text reaches the renderer as given
  // and exceptions from unzipping the template are not caught.
  return Print(kRetentionEntry, Session, BasePath, XmlText, SourceText, RecordId,
               SkipCompanyTemplate, Validation, ValidationText, Suffix);
}

std::string FillIniDescriptions(const std::string& SourceText, TKVRDatabase0& Database) {
  TKVRMemIni ini;
  ini.LoadText(SourceText);
  Describer d(Database);
  // Writes the description key even if the code is empty, and overwrites one that the source
  // already has, so descriptions sent by a caller do not survive.
  auto lookup = [&](const std::string& section, const std::string& codeKey,
                    const std::string& table, const std::string& column,
                    const std::string& descKey) {
    ini.WriteString(section, descKey,
                    d.Describe(table, column, ini.ReadString(section, codeKey, "")));
  };
  lookup("Comprobante", "FormaPago", "sat_formapago", "Descripcion", "FormaPagoDescripcion");
  lookup("Comprobante", "TipoDeComprobante", "sat_tipodecomprobante", "Descripcion",
         "TipoDeComprobanteDescripcion");
  lookup("Comprobante", "MetodoPago", "sat_metodopago", "Descripcion", "MetodoPagoDescripcion");
  lookup("Emisor", "Regimenfiscal", "sat_regimenfiscal", "Descripcion", "RegimenFiscalDescripcion");
  lookup("Receptor", "UsoCFDI", "sat_usocfdi", "Descripcion", "UsoCFDIDescripcion");
  lookup("Cfdirelacionados", "Tiporelacion", "sat_tiporelacion", "Descripcion",
         "TipoRelacionDescripcion");
  static const char* const kTaxKeys[] = {
      "ImpuestosTraslado1Impuestos", "ImpuestosTraslado2Impuestos", "ImpuestosTraslado3Impuestos",
      "ImpuestosRetencion1Impuestos", "ImpuestosRetencion2Impuestos"};
  // Unlike the fixed keys, a tax key that is blank or absent gets no description key, so concepts
  // do not fill up with empty lines.
  auto taxes = [&](const std::string& section) {
    for (auto key : kTaxKeys)
      if (!Trim(ini.ReadString(section, key, "")).empty())
        lookup(section, key, "sat_impuesto", "Descripcion", std::string(key) + "Descripcion");
  };
  // Concepts are counted from 1 and the loop ends at the first one without ClaveProdServ: with
  // Concepto1 and Concepto3 present, only Concepto1 gets descriptions.
  for (int n = 1;; ++n) {
    const std::string section = "Concepto" + std::to_string(n);
    if (Trim(ini.ReadString(section, "ClaveProdServ", "")).empty()) break;
    lookup(section, "ClaveProdServ", "sat_claveprodserv", "Descripcion",
           "ClaveProdServDescripcion");
    lookup(section, "ClaveUnidad", "sat_claveunidad", "Nombre", "ClaveUnidadDescripcion");
    taxes(section);
  }
  taxes("Impuestos");
  std::string text = ini.GetText();
  // The added line end gives the last section the same closing blank line as the sections before
  // it.
  return text.empty() ? text : text + "\r\n";
}

}  // namespace kvr

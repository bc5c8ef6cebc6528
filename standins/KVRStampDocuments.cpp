/*
 * Stamps waiting documents of a company database in place of a real certification service: sales
 * documents, retentions, payments and payslips each go from row values to a CFDI, are sealed with
 * the company's certificate, stamped with a shared test key and recorded in the electronic_invoice
 * table. The four batch methods hand their table to one claiming loop, which moves a row from
 * status 10 to 11 and calls the method that stamps a single row. That method moves the row from 11
 * to 70 in the same transaction that stores the XML, or returns a reason and the loop sets 9.
 * Status 11 is therefore the lock between processes, and a single-row method expects its row to be
 * there already. Cancellations run apart from this, as a step from 15 to 75 that follows the
 * electronic_invoice table.
 */
#include "standins/KVRStampDocuments.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.IdManager.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Scrambler.h"
#include "standins/KVRCfdiRegister.h"
#include "standins/KVRPayrollCfdi.h"
#include "standins/KVRTestCfdi.h"

namespace kvr {

namespace {

namespace fs = std::filesystem;
using testcfdi::TCfdi33Concept;
using testcfdi::TCfdi33Document;
using testcfdi::TCfdi33Tax;

constexpr const char* kTag = "ProcessStandin Stamp";

// A refusal of the document: it ends at 9 with this text.
struct TRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Gives 0 for a closed dataset, a missing column, a null, an empty text or a text that is no
// number. A caller for whom "not filled in" differs from zero has to test FieldText first, as the
// BaseRet column of the retentions does.
double Num(const TDataSet& ds, const std::string& field) {
  const TField* f = ds.Active() ? ds.FindField(field) : nullptr;
  if (!f || f->IsNull() || f->AsString().empty()) return 0;
  try {
    return f->AsFloat();
  } catch (const std::exception&) {
    return 0;
  }
}

// Amounts pass through the same money type that adds up the tax totals, so a line and its total
// are rounded by one rule. The result is not empty even for 0, so an amount meant to be left out
// must be tested before this call.
std::string Money2(double v) { return TKVRMoney4::FromDouble(v).ToString(2); }

// A quantity or unit price: up to six decimals, at least two... as written
// by the documents (trailing zeros dropped, never below the cents).
std::string Decimal6(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  std::string s = buf;
  // The count from the point to the end includes the point itself, so the loop stops at two
  // decimals: 1.500000 becomes 1.50, 2.345600 becomes 2.3456 and 3.000000 becomes 3.00.
  while (s.size() > 1 && s.back() == '0' && s.find('.') != std::string::npos && s.size() - s.find('.') > 3)
    s.pop_back();
  return s;
}

std::string Rate6(double v) {
  // Keeps the trailing zeros, unlike Decimal6: 0.16 gives 0.160000. The text is also part of the
  // key under which a sales document adds up its taxes, so equal rates must give equal texts.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

std::string FechaOf(const std::string& stored) {
  // Cuts fractions of a second, gives a bare date of ten characters the time 00:00:00, and puts a
  // T at position 10 between date and time. An empty text passes through as empty.
  std::string d = stored.substr(0, 19);
  if (d.size() == 10) d += " 00:00:00";
  if (d.size() > 10) d[10] = 'T';
  return d;
}

std::string Trimmed(const std::string& s) {
  // Only blanks are trimmed, not tabs or line ends. A text of nothing but blanks gives an empty
  // one, which ConceptDescription relies on to tell an untyped line text from a typed one.
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A concept's description as the lines grid shows its line: the item's
// description, then the line's own text after a comma (a line keeps a
// blank there when nothing was typed); the item number only when both are
// empty.
std::string ConceptDescription(const std::string& itemDescription, const std::string& lineDescription,
                               const std::string& itemNumber) {
  // With item "Bolt" and line text "blue" the result is "Bolt, blue"; with a line text of one
  // blank it is just "Bolt"; with no item it is "blue".
  const std::string item = Trimmed(itemDescription), line = Trimmed(lineDescription);
  if (!item.empty() && !line.empty()) return item + ", " + line;
  if (!item.empty()) return item;
  return line.empty() ? itemNumber : line;
}

// Binds the connection to one pair of databases, whose names travel in FParams with each statement
// that uses the *database* and *globaldatabase* marks. It also turns a status text other than "OK"
// into an exception, so the code that uses it can go straight on after a query without checking.
class TRows {
 public:
  TRows(TKVRDatabase0& db, std::string global, std::string entity) : FDb(db) {
    FParams.GlobalDatabase = std::move(global);
    FParams.EntityDatabase = std::move(entity);
  }
  // The values travel apart from the SQL, one for each question mark and in the same order. A
  // failure is a plain runtime_error and not a TRefused, so the stamping methods put "Error: "
  // before its text where it lacks it.
  void Open(TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values) {
    const std::string status = FDb.OpenDatasetParams(&q, sql, "", "", kTag, FParams, values);
    if (status != "OK") throw std::runtime_error(status);
  }
  // The count of affected rows is what makes the status updates work as locks: the callers compare
  // it with 1 to learn whether the row was still in the state they expected.
  std::int64_t Exec(const std::string& sql, const TKVRSQLParams& values) {
    TKVRQuery q(kTag);
    const std::string status = FDb.ExecuteQueryParams(&q, sql, FParams, values);
    if (status != "OK") throw std::runtime_error(status);
    return q.RowsAffected();
  }
  // The company's seal: its newest certificate with its private key.
  testcfdi::TTestSigner CompanySigner(const std::string& companyId) {
    // Newest means the latest ValidTo, with the Id deciding between equals; only the first row is
    // read. A certificate without its key or its public part is passed over in the SQL, so an
    // older complete one is used instead.
    TKVRQuery certificate(kTag);
    Open(certificate,
         "SELECT [Public_Base64],[Private_Base64] FROM *database*.[certificates] WHERE [Company]=? AND "
         "COALESCE([Private_Base64],'')<>'' AND COALESCE([Public_Base64],'')<>'' ORDER BY [ValidTo] DESC,[Id]",
         {companyId});
    if (certificate.IsEmpty())
      throw TRefused("Error: La empresa no tiene certificado de sello con su llave privada");
    // The private key is stored scrambled and has to be unscrambled before it is loaded. Any
    // failure on the way, in the text or in the key itself, becomes one refusal in the system's
    // words, without the inner reason.
    try {
      const std::string key =
          UnscrambleText(FieldText(certificate, "Private_Base64"), ScramblerSettings().CertificateKey);
      return testcfdi::TTestSigner::FromKeyBase64(key, FieldText(certificate, "Public_Base64"));
    } catch (const std::exception&) {
      throw TRefused("Error: El certificado de sello de la empresa no abre con su llave privada");
    }
  }
  // Claims each row the select lists (10 to 11, only where it still waits,
  // so two stand-ins never stamp one twice), stamps it, and leaves a
  // failure at 9, with its text in Last_Status when `textLength` is not 0.
  int StampEach(const std::string& table, const std::string& select, const std::string& claimCondition,
                std::size_t textLength, const std::function<std::string(const std::string&)>& stamp) {
    // The table name and claimCondition become part of the SQL text, so they must be fixed texts
    // of the code; only the id and the error text go as parameters. The callback has to return its
    // failure as text: an exception out of it would end the loop and leave the row at 11.
    TKVRQuery waiting(kTag);
    Open(waiting, select, {});
    // The ids are read into memory before the first claim, so the updates below do not work on the
    // table while its list is still being walked.
    std::vector<std::string> ids;
    for (waiting.First(); !waiting.Eof(); waiting.Next()) ids.push_back(FieldText(waiting, "Id"));
    int done = 0;
    for (const auto& id : ids) {
      // The check and the change are one statement, so of two processes that listed the same id
      // only one sees a count of 1. The other gets 0 and goes on to its next id.
      if (Exec("UPDATE *database*.[" + table + "] SET [Status]=11 WHERE [Id]=? AND [Status]=10" + claimCondition,
               {id}) != 1)
        continue;
      // Counts claimed rows, including those that end at 9, so the result tells how many were
      // worked on and not how many were stamped.
      ++done;
      const std::string result = stamp(id);
      if (result == "OK") continue;
      // The update asks for status 11 again, so a row that something else moved on in the meantime
      // keeps its new status. The text is cut by bytes to textLength; with 0 the reason is dropped
      // and only the status shows the failure.
      if (textLength)
        Exec("UPDATE *database*.[" + table + "] SET [Status]=9, [Last_Status]=? WHERE [Id]=? AND [Status]=11",
             {result.substr(0, textLength), id});
      else
        Exec("UPDATE *database*.[" + table + "] SET [Status]=9 WHERE [Id]=? AND [Status]=11", {id});
    }
    return done;
  }

  // A SAT key of a global catalogue by the id the record holds; the id
  // itself when the catalogue keys its rows by the key.
  std::string SatKey(const char* table, const char* column, const std::string& id) {
    // An id that is not empty gives a result that is not empty either, because the id itself
    // stands in for a missing key. The callers can therefore test the result for empty to find a
    // field that was not filled in, but not to find an id unknown to the catalogue.
    if (id.empty()) return {};
    TKVRQuery q(kTag);
    Open(q, std::string("SELECT [") + column + "] FROM *globaldatabase*.[" + table + "] WHERE [Id]=?", {id});
    const std::string key = FieldText(q, column);
    return key.empty() ? id : key;
  }

 private:
  // Held by reference, so the database object has to outlive this helper; each stamping method
  // makes its own helper as a local.
  TKVRDatabase0& FDb;
  TKVRUserSesionParams FParams;
};

// The source text's keys of a tax of a line or of the totals.
void SourceTax(std::string& out, const std::string& prefix, const TCfdi33Tax& t, bool withBase) {
  // The base belongs to the taxes of a line, and the totals pass false for it. A withheld total
  // has neither factor nor rate, so of Retencion1 only the Impuesto and Importe keys are written.
  if (withBase) out += prefix + "_Base=" + t.Base + "\r\n";
  out += prefix + "_Impuesto=" + t.Impuesto + "\r\n";
  if (!t.TipoFactor.empty()) out += prefix + "_TipoFactor=" + t.TipoFactor + "\r\n";
  if (!t.TasaOCuota.empty()) out += prefix + "_TasaOCuota=" + t.TasaOCuota + "\r\n";
  if (!t.Importe.empty()) out += prefix + "_Importe=" + t.Importe + "\r\n";
}

// An empty value leaves its key out altogether, so the optional fields of the document need no
// test of their own in SourceText.
void Key(std::string& out, const char* name, const std::string& value) {
  if (!value.empty()) out += std::string(name) + "=" + value + "\r\n";
}

// The stamp's time, as the stamp writes it.
std::string StampedAt() {
  // Gives the same form as FechaOf, 19 characters with a T in the middle, but from the clock and
  // not from a stored field.
  std::string at = TKVRDateTime::Now().SQLText().substr(0, 19);
  if (at.size() > 10) at[10] = 'T';
  return at;
}

// The CFDI source text of the document's values, section by section.
std::string SourceText(const TCfdi33Document& d) {
  // Section headers are written even when no key follows them, except for the related documents,
  // whose section depends on there being one. Lines end in CR and LF, and numbered names count
  // from 1: Concepto1, Traslado1, UUID1.
  std::string out = "[Comprobante]\r\nVersion=3.3\r\n";
  Key(out, "Serie", d.Serie);
  Key(out, "Folio", d.Folio);
  Key(out, "Fecha", d.Fecha);
  Key(out, "FormaPago", d.FormaPago);
  Key(out, "CondicionesDePago", d.CondicionesDePago);
  Key(out, "SubTotal", d.SubTotal);
  Key(out, "Descuento", d.Descuento);
  Key(out, "Moneda", d.Moneda);
  Key(out, "TipoCambio", d.TipoCambio);
  Key(out, "Total", d.Total);
  Key(out, "TipoDeComprobante", d.TipoDeComprobante);
  Key(out, "MetodoPago", d.MetodoPago);
  Key(out, "LugarExpedicion", d.LugarExpedicion);
  // The relation type is meaningful only with at least one UUID; the stamping methods fill both
  // together, so this one test covers the pair.
  if (!d.RelatedUUIDs.empty()) {
    out += "[Cfdirelacionados]\r\nTipoRelacion=" + d.TipoRelacion + "\r\n";
    for (size_t i = 0; i < d.RelatedUUIDs.size(); ++i)
      out += "UUID" + std::to_string(i + 1) + "=" + d.RelatedUUIDs[i] + "\r\n";
  }
  out += "[Emisor]\r\n";
  Key(out, "Rfc", d.EmisorRfc);
  Key(out, "Nombre", d.EmisorNombre);
  Key(out, "RegimenFiscal", d.RegimenFiscal);
  out += "[Receptor]\r\n";
  Key(out, "Rfc", d.ReceptorRfc);
  Key(out, "Nombre", d.ReceptorNombre);
  Key(out, "UsoCFDI", d.UsoCFDI);
  for (size_t i = 0; i < d.Conceptos.size(); ++i) {
    const auto& c = d.Conceptos[i];
    out += "[Concepto" + std::to_string(i + 1) + "]\r\n";
    Key(out, "ClaveProdServ", c.ClaveProdServ);
    Key(out, "NoIdentificacion", c.NoIdentificacion);
    Key(out, "Cantidad", c.Cantidad);
    Key(out, "ClaveUnidad", c.ClaveUnidad);
    Key(out, "Descripcion", c.Descripcion);
    Key(out, "ValorUnitario", c.ValorUnitario);
    Key(out, "Importe", c.Importe);
    Key(out, "Descuento", c.Descuento);
    // The numbering starts again in each concept, so Traslado1 occurs once per section and is told
    // apart by the section it stands in.
    for (size_t t = 0; t < c.Traslados.size(); ++t)
      SourceTax(out, "Traslado" + std::to_string(t + 1), c.Traslados[t], true);
    for (size_t t = 0; t < c.Retenciones.size(); ++t)
      SourceTax(out, "Retencion" + std::to_string(t + 1), c.Retenciones[t], true);
  }
  // Here the Traslado and Retencion keys are the totals of the document, built from its own lists
  // and without a base.
  out += "[Impuestos]\r\n";
  Key(out, "TotalImpuestosTrasladados", d.TotalImpuestosTrasladados);
  Key(out, "TotalImpuestosRetenidos", d.TotalImpuestosRetenidos);
  for (size_t t = 0; t < d.Traslados.size(); ++t)
    SourceTax(out, "Traslado" + std::to_string(t + 1), d.Traslados[t], false);
  for (size_t t = 0; t < d.Retenciones.size(); ++t)
    SourceTax(out, "Retencion" + std::to_string(t + 1), d.Retenciones[t], false);
  out += "[Extras]\r\nOrigen=kvr_process_standin\r\n";
  return out;
}

}  // namespace

// A variable that is set but empty counts as not set. The result ends in a slash on both paths, so
// callers can append a file name directly; the fallback puts "../" straight after the executable's
// directory.
std::string StandinCfdiTemplatesDirectory() {
  if (const char* dir = std::getenv("KVR_CFDI_TEMPLATES_DIR"); dir && *dir) {
    std::string d = dir;
    return d.back() == '/' ? d : d + "/";
  }
  return ExecutableDirectory() + "../program/cfdi-templates/";
}

// Returns the one test key that the processes using this folder share. The first call makes it and
// later ones read it, so stamps made by different processes carry the same certificate.
testcfdi::TTestSigner StandinPacSigner(const std::string& folder) {
  const fs::path file = fs::path(folder) / "kvr_standin_pac.txt";
  // The file holds two lines, the key first and the certificate second, both in Base64. The
  // writing below must keep that order.
  auto load = [&file]() {
    std::ifstream in(file);
    std::string key, cer;
    std::getline(in, key);
    std::getline(in, cer);
    return testcfdi::TTestSigner::FromKeyBase64(key, cer);
  };
  if (fs::exists(file)) return load();
  auto made = testcfdi::TTestSigner::Generate("SAT970701NN3", "Proveedor de certificacion de prueba");
  fs::create_directories(folder);
  // The process id in the name keeps two processes that start together from writing into the same
  // temporary file.
  const fs::path tmp = file.string() + "." + std::to_string(::getpid());
  {
    // The inner block closes the stream before the file gets its final name, so a process that
    // finds the key file finds both lines in it.
    std::ofstream out(tmp, std::ios::trunc);
    out << made.KeyBase64() << "\n" << made.CertificateBase64() << "\n";
  }
  // The rights are set before the link. Both names lead to the same file, so the shared name has
  // owner-only rights from the moment it appears.
  fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write);
  // The first stand-in to lay its key down gives every stand-in theirs.
  const bool first = ::link(tmp.c_str(), file.c_str()) == 0;
  std::error_code ignored;
  // Removes only the temporary name; when the link was made, the content stays reachable under the
  // final one. A failure to remove it is ignored because the key is already settled.
  fs::remove(tmp, ignored);
  // The link fails when the final name already exists and does not replace it. The process that
  // loses this race drops the key it made and loads the winner's, where a rename would have
  // overwritten it.
  return first ? std::move(made) : load();
}

TDocumentStamper::TDocumentStamper(TKVRDatabase0& db, const testcfdi::TTestSigner& pac,
                                   const std::string& globalDatabase)
    : FDb(db), FPac(pac), FGlobal(globalDatabase) {}

// Takes the types SI and SC, oldest document first. A refusal is stored in Last_Status with at
// most 100 bytes of its text.
int TDocumentStamper::StampWaiting(const std::string& entityDatabase) {
  TRows rows(FDb, FGlobal, entityDatabase);
  return rows.StampEach("purchases_sales_master",
                        "SELECT [Id] FROM *database*.[purchases_sales_master] WHERE [Status]=10 AND [Type_Code] IN "
                        "('SI','SC') ORDER BY [DateTime],[Id]",
                        "", 100, [&](const std::string& id) { return Stamp(entityDatabase, id); });
}

// Returns exactly "OK" or the reason of the failure; StampEach compares with that word. The row
// must already be at 11, because the last update asks for it.
std::string TDocumentStamper::Stamp(const std::string& entityDatabase, const std::string& documentId) {
  TRows rows(FDb, FGlobal, entityDatabase);
  try {
    TKVRQuery doc(kTag), company(kTag), customer(kTag), lines(kTag), currency(kTag);
    rows.Open(doc, "SELECT * FROM *database*.[purchases_sales_master] WHERE [Id]=?", {documentId});
    if (doc.IsEmpty()) throw TRefused("Error: el documento no existe");
    const std::string companyId = FieldText(doc, "Company"), type = FieldText(doc, "Type_Code");
    rows.Open(company, "SELECT * FROM *database*.[legal_entities] WHERE [Id]=?", {companyId});
    rows.Open(customer, "SELECT [Tax_Id],[Name] FROM *database*.[contacts_legal_entities] WHERE [Id]=?",
              {FieldText(doc, "Customer_Supplier_Contact_Legal_Entity_Id")});
    rows.Open(currency, "SELECT [Code] FROM *database*.[currencies] WHERE [Id]=?", {FieldText(doc, "Currency_Id")});
    // The seal is looked up before the tax ids are checked, so a company that lacks both is told
    // about its certificate first.
    const testcfdi::TTestSigner issuer = rows.CompanySigner(companyId);
    const std::string rfc = FieldText(company, "Tax_Id");
    if (rfc.empty()) throw TRefused("Error: La empresa no tiene RFC");
    if (FieldText(customer, "Tax_Id").empty()) throw TRefused("Error: El cliente no tiene RFC");

    TCfdi33Document d;
    TKVRQuery serie(kTag);
    rows.Open(serie, "SELECT [Serie] FROM *database*.[series] WHERE [Id]=?", {FieldText(doc, "Serie")});
    d.Serie = FieldText(serie, "Serie");
    // The number is read as a floating value and cut to a whole one, so the folio has no decimals:
    // 1024.0 gives "1024".
    d.Folio = std::to_string(static_cast<long long>(Num(doc, "Number")));
    d.Fecha = FechaOf(FieldText(doc, "DateTime"));
    d.FormaPago = rows.SatKey("sat_formapago", "c_FormaPago", FieldText(doc, "SAT_FormaPago_Id"));
    d.MetodoPago = rows.SatKey("sat_metodopago", "c_MetodoPago", FieldText(doc, "SAT_MetodoPago_Id"));
    d.Moneda = FieldText(currency, "Code").empty() ? "MXN" : FieldText(currency, "Code");
    // The exchange rate is left empty for pesos, which SourceText then skips; for another currency
    // it has two to six decimals, so 20 gives "20.00".
    if (d.Moneda != "MXN") d.TipoCambio = Decimal6(Num(doc, "Currency_Exchange"));
    d.SubTotal = Money2(Num(doc, "Total_Subtotal"));
    if (Num(doc, "Total_Discount") != 0) d.Descuento = Money2(Num(doc, "Total_Discount"));
    d.Total = Money2(Num(doc, "Total_Amount"));
    d.TipoDeComprobante = type == "SC" ? "E" : "I";
    d.LugarExpedicion = FieldText(company, "Zip_Code");
    if (d.LugarExpedicion.empty()) throw TRefused("Error: La empresa no tiene código postal");
    d.EmisorRfc = rfc;
    d.EmisorNombre = FieldText(company, "Name");
    d.RegimenFiscal = rows.SatKey("sat_regimenfiscal", "c_RegimenFiscal", FieldText(company, "SAT_RegimenFiscal_Id"));
    // SatKey gives an empty text only for an empty id, so this refuses a company whose field was
    // not filled in.
    if (d.RegimenFiscal.empty()) throw TRefused("Error: La empresa no tiene régimen fiscal");
    d.ReceptorRfc = FieldText(customer, "Tax_Id");
    d.ReceptorNombre = FieldText(customer, "Name");
    d.UsoCFDI = rows.SatKey("sat_usocfdi", "c_UsoCFDI", FieldText(doc, "SAT_UsoCFDI_Id"));
    if (d.UsoCFDI.empty()) d.UsoCFDI = "G03";
    // Related documents are read for SC alone. A relation whose register row has no UUID is
    // skipped, and when none remains the relation type stays empty too.
    if (type == "SC") {
      TKVRQuery related(kTag);
      rows.Open(related,
                "SELECT E.[UUID] FROM *database*.[purchases_sales_master_sat_cfdirelacionados] R JOIN "
                "*database*.[electronic_invoice] E ON E.[Id]=R.[electronic_invoice_id] WHERE R.[purchases_sales_id]=? "
                "ORDER BY R.[Id]",
                {documentId});
      for (related.First(); !related.Eof(); related.Next())
        if (const std::string u = FieldText(related, "UUID"); !u.empty()) d.RelatedUUIDs.push_back(u);
      if (!d.RelatedUUIDs.empty()) {
        d.TipoRelacion = rows.SatKey("sat_tiporelacion", "c_TipoRelacion", FieldText(doc, "SAT_TipoRelacion_Id"));
        if (d.TipoRelacion.empty()) d.TipoRelacion = "01";
      }
    }
    // The left join keeps lines that have no item; their item number and item description are
    // empty, and ConceptDescription falls back on the line's text. The item's description needs
    // its own alias because D.* already brings a Description column.
    rows.Open(lines,
              "SELECT D.*, I.[Item_Number], I.[Description] AS [Full_Description] FROM "
              "*database*.[purchases_sales_detail] D LEFT JOIN *database*.[items] I "
              "ON I.[Id]=D.[Item_Id] WHERE D.[Purchases_Sales_Id]=? ORDER BY D.[Line],D.[Id]",
              {documentId});
    if (lines.IsEmpty()) throw TRefused("Error: El documento no tiene líneas");
    // The document's totals of each tax, rate and factor.
    std::map<std::tuple<std::string, std::string, std::string>, TKVRMoney4> transferred;
    // Withheld taxes are added up by tax alone, transferred ones by tax, factor and rate text. Two
    // lines of one tax at 0.160000 with 16.00 and 8.00 give a single total of 24.00, while a line
    // at 0.080000 gets its own. The maps also fix the order of the totals, by key and not by line.
    std::map<std::string, TKVRMoney4> withheld;
    for (lines.First(); !lines.Eof(); lines.Next()) {
      TCfdi33Concept c;
      const std::string line = std::to_string(static_cast<long long>(Num(lines, "Line")));
      c.ClaveProdServ = rows.SatKey("sat_claveprodserv", "c_ClaveProdServ", FieldText(lines, "SAT_ClaveProdServ"));
      c.ClaveUnidad = rows.SatKey("sat_claveunidad", "c_ClaveUnidad", FieldText(lines, "SAT_ClaveUnidad"));
      // One line without its keys refuses the whole document. Nothing has been written at this
      // point, and the message names the line so that the user can find it.
      if (c.ClaveProdServ.empty() || c.ClaveUnidad.empty())
        throw TRefused("Error: La línea " + line + " no tiene las claves SAT de producto y unidad");
      c.NoIdentificacion = FieldText(lines, "Item_Number");
      c.Cantidad = Decimal6(Num(lines, "Quantity"));
      c.Descripcion = ConceptDescription(FieldText(lines, "Full_Description"), FieldText(lines, "Description"),
                                         c.NoIdentificacion);
      c.ValorUnitario = Decimal6(Num(lines, "Document_Unit_Cost_Price"));
      c.Importe = Money2(Num(lines, "Document_Subtotal"));
      if (Num(lines, "Document_Discount_Amount") != 0) c.Descuento = Money2(Num(lines, "Document_Discount_Amount"));
      // A line has three fixed slots for transferred taxes. A slot without an id or without a tax
      // code is unused and skipped, and a later slot may still be filled.
      for (int n = 1; n <= 3; ++n) {
        const std::string p = "Document_Tax_Sales" + std::to_string(n) + "_";
        if (FieldText(lines, p + "Id").empty() || FieldText(lines, p + "Impuestos").empty()) continue;
        // The values go in by position: base, tax, factor, rate, amount. The percentage column is
        // taken as a fraction and not divided: a stored 0.16 is written as 0.160000.
        TCfdi33Tax t{Money2(Num(lines, p + "Base")), FieldText(lines, p + "Impuestos"), FieldText(lines, p + "TipoFactor"),
                     Rate6(Num(lines, p + "Percentage")), Money2(Num(lines, p + "Amount"))};
        if (t.TipoFactor.empty()) t.TipoFactor = "Tasa";
        // An exempt tax stays on its line but enters no total. The missing factor has to be
        // replaced by "Tasa" before this, since the factor is part of the key.
        if (t.TipoFactor != "Exento")
          transferred[{t.Impuesto, t.TipoFactor, t.TasaOCuota}] += TKVRMoney4::FromDouble(Num(lines, p + "Amount"));
        c.Traslados.push_back(t);
      }
      for (int n = 1; n <= 2; ++n) {
        const std::string p = "Document_Tax_Retention" + std::to_string(n) + "_";
        if (FieldText(lines, p + "Id").empty() || FieldText(lines, p + "Impuestos").empty()) continue;
        TCfdi33Tax t{Money2(Num(lines, p + "Base")), FieldText(lines, p + "Impuestos"), FieldText(lines, p + "TipoFactor"),
                     Rate6(Num(lines, p + "Percentage")), Money2(Num(lines, p + "Amount"))};
        if (t.TipoFactor.empty()) t.TipoFactor = "Tasa";
        // Factor and rate are left out of this key, so two retentions of the same tax at different
        // rates end in one total.
        withheld[t.Impuesto] += TKVRMoney4::FromDouble(Num(lines, p + "Amount"));
        c.Retenciones.push_back(t);
      }
      d.Conceptos.push_back(std::move(c));
    }
    // The overall sums are built from the money values of the groups and not from their
    // two-decimal texts.
    TKVRMoney4 sumT, sumR;
    for (const auto& [k, v] : transferred) {
      d.Traslados.push_back({"", std::get<0>(k), std::get<1>(k), std::get<2>(k), v.ToString(2)});
      sumT += v;
    }
    for (const auto& [k, v] : withheld) {
      d.Retenciones.push_back({"", k, "", "", v.ToString(2)});
      sumR += v;
    }
    // The sum is written only when there is a group to back it. A document whose taxes are all
    // exempt therefore has no transferred total, rather than one of 0.00.
    if (!d.Traslados.empty()) d.TotalImpuestosTrasladados = sumT.ToString(2);
    if (!d.Retenciones.empty()) d.TotalImpuestosRetenidos = sumR.ToString(2);

    const std::string source = SourceText(d);
    // The seal comes first and the stamp is made over the sealed XML, so the order cannot be
    // turned round. Both are done before the transaction opens, which keeps it down to the
    // database writes.
    const std::string sealed = testcfdi::SealCfdi(testcfdi::Cfdi33Xml(d), issuer);
    const std::string xml = testcfdi::StampCfdi(sealed, testcfdi::NewUUID(), StampedAt(), FPac);
    // "SIIn1" and the document id are the pair by which FollowCancellations finds its way from the
    // register back to this document; a change here has to be made there as well.
    const TCfdiRegisterSource from{"SIIn1", documentId, source, "OK: timbrado por el servidor de procesos de prueba"};
    // The register entry and the document's new status belong together. Each refusal below leaves
    // the block before Commit, so neither is meant to stand without the other.
    TKVRDBTransaction tx(FDb.DBConnection());
    const TCfdiInsertResult inserted = InsertCfdiIntoRegister(FDb, entityDatabase, companyId, xml, &from);
    // An empty id is how the register reports that it did not take the CFDI; its own text then
    // becomes the reason shown on the document.
    if (inserted.Id.empty()) throw TRefused(inserted.Text);
    const std::string serieFolio = d.Serie.empty() ? d.Folio : d.Serie + "-" + d.Folio;
    // Asks for status 11 once more. If the document has left it since the claim, the count is 0
    // and the refusal stops the commit of the register entry made just above. Serie "A" and folio
    // "1024" are shown as "A-1024", and without a serie as "1024".
    if (rows.Exec("UPDATE *database*.[purchases_sales_master] SET [Status]=70, [Serie_Folio]=?, [Last_Status]=? "
                  "WHERE [Id]=? AND [Status]=11",
                  {serieFolio, "OK: CFDI " + inserted.Id, documentId}) != 1)
      throw TRefused("Error: el documento ya no estaba en proceso");
    tx.Commit();
    return "OK";
  } catch (const TRefused& e) {
    return e.what();
  } catch (const std::exception& e) {
    const std::string what = e.what();
    // The prefix is added only where the text does not begin with "Error" already: "timeout"
    // becomes "Error: timeout", and "Error 5" stays as it is.
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
}

// Carries a cancellation from the register, where the CFDI is at 75, to the document it came from,
// and returns the rows changed in the three tables together. A second run finds nothing to do for
// the same rows, since they are no longer at 15. Each source type must be the one its stamping
// method stored.
int TDocumentStamper::FollowCancellations(const std::string& entityDatabase) {
  TRows rows(FDb, FGlobal, entityDatabase);
  // Only where the document still waits at 15 for its cancellation.
  return static_cast<int>(rows.Exec(
             "UPDATE *database*.[purchases_sales_master] SET [Status]=75 WHERE [Status]=15 AND [Id] IN (SELECT "
             "E.[Source_Id] FROM *database*.[electronic_invoice] E WHERE E.[Source_Type]='SIIn1' AND E.[Status]=75)",
             {})) +
         static_cast<int>(rows.Exec(
             "UPDATE *database*.[sat_payments_master] SET [Status]=75 WHERE [Status]=15 AND [Id] IN (SELECT "
             "E.[Source_Id] FROM *database*.[electronic_invoice] E WHERE E.[Source_Type]='PAIn1' AND E.[Status]=75)",
             {})) +
         static_cast<int>(rows.Exec(
             "UPDATE *database*.[sat_cfdi_retenciones_pagos_master] SET [Status]=75 WHERE [Status]=15 AND [Id] IN "
             "(SELECT E.[Source_Id] FROM *database*.[electronic_invoice] E WHERE E.[Source_Type]='RetPaIn1' AND "
             "E.[Status]=75)",
             {}));
}

// The length of 0 means that a refused retention goes to 9 without its reason being stored in the
// table.
int TDocumentStamper::StampRetentionsWaiting(const std::string& entityDatabase) {
  TRows rows(FDb, FGlobal, entityDatabase);
  return rows.StampEach("sat_cfdi_retenciones_pagos_master",
                        "SELECT [Id] FROM *database*.[sat_cfdi_retenciones_pagos_master] WHERE [Status]=10 ORDER BY "
                        "[Number],[Id]",
                        "", 0, [&](const std::string& id) { return StampRetention(entityDatabase, id); });
}

// Follows the same course as Stamp, but with the retentions document, and writes the register row
// itself instead of going through InsertCfdiIntoRegister.
std::string TDocumentStamper::StampRetention(const std::string& entityDatabase, const std::string& documentId) {
  TRows rows(FDb, FGlobal, entityDatabase);
  try {
    TKVRQuery doc(kTag), company(kTag), receiver(kTag), lines(kTag), retiro(kTag);
    rows.Open(doc, "SELECT * FROM *database*.[sat_cfdi_retenciones_pagos_master] WHERE [Id]=?", {documentId});
    if (doc.IsEmpty()) throw TRefused("Error: el documento no existe");
    const std::string companyId = FieldText(doc, "Company");
    rows.Open(company, "SELECT * FROM *database*.[legal_entities] WHERE [Id]=?", {companyId});
    rows.Open(receiver, "SELECT [Tax_Id],[Name],[Curp] FROM *database*.[contacts_legal_entities] WHERE [Id]=?",
              {FieldText(doc, "Receptor_Contact_Legal_Entity_Id")});
    const testcfdi::TTestSigner issuer = rows.CompanySigner(companyId);
    if (FieldText(company, "Tax_Id").empty()) throw TRefused("Error: La empresa no tiene RFC");
    if (receiver.IsEmpty()) throw TRefused("Error: El documento no tiene receptor");
    const bool foreign = FieldText(doc, "Extranjero") == "1";
    // A foreign receiver may lack the RFC, so only a domestic one is refused for it. The
    // receiver's row itself must exist in both cases.
    if (!foreign && FieldText(receiver, "Tax_Id").empty()) throw TRefused("Error: El receptor no tiene RFC");
    if (FieldText(doc, "CveRetenc").empty()) throw TRefused("Error: El documento no tiene clave de retención");

    testcfdi::TRetencionesDocument d;
    d.FolioInt = std::to_string(static_cast<long long>(Num(doc, "Number")));
    // The retentions date carries a zone offset after the seconds, which FechaOf does not write.
    // The offset is fixed and does not depend on the date or on the machine's zone.
    d.FechaExp = FechaOf(FieldText(doc, "DateTime")) + "-06:00";
    d.CveRetenc = FieldText(doc, "CveRetenc");
    d.DescRetenc = FieldText(doc, "DescRetenc");
    d.EmisorRfc = FieldText(company, "Tax_Id");
    d.EmisorNombre = FieldText(company, "Name");
    d.Extranjero = foreign;
    d.ReceptorRfc = FieldText(receiver, "Tax_Id");
    d.ReceptorNombre = FieldText(receiver, "Name");
    d.ReceptorCurp = FieldText(receiver, "Curp");
    d.NumRegIdTrib = FieldText(doc, "NumRegIdTrib");
    d.Ejerc = FieldText(doc, "Ejerc");
    d.MesIni = FieldText(doc, "MesIni");
    d.MesFin = FieldText(doc, "MesFin");
    d.montoTotOperacion = Money2(Num(doc, "montoTotOperacion"));
    d.montoTotGrav = Money2(Num(doc, "montoTotGrav"));
    d.montoTotExent = Money2(Num(doc, "montoTotExent"));
    d.montoTotRet = Money2(Num(doc, "montoTotRet"));
    rows.Open(lines,
              "SELECT * FROM *database*.[sat_cfdi_retenciones_pagos_detail] WHERE [Sat_Cfdi_Retenciones_Pagos_Id]=? "
              "ORDER BY [Id]",
              {documentId});
    for (lines.First(); !lines.Eof(); lines.Next()) {
      testcfdi::TRetImpRetenido i;
      // The base is optional: a column that was not filled in stays empty, while Num alone would
      // turn it into 0.00 and state a base of zero. The withheld amount has no such test and
      // appears as 0.00.
      if (!FieldText(lines, "BaseRet").empty()) i.BaseRet = Money2(Num(lines, "BaseRet"));
      i.Impuesto = FieldText(lines, "Impuesto");
      i.montoRet = Money2(Num(lines, "montoRet"));
      i.TipoPagoRet = FieldText(lines, "TipoPagoRet").empty() ? "Pago definitivo" : FieldText(lines, "TipoPagoRet");
      d.ImpRetenidos.push_back(i);
    }
    // Writes the attribute with a blank before it, and nothing at all for an empty value. An
    // amount from Money2 has a text even at zero, so the amounts below are written as 0.00 and not
    // left out.
    auto attr = [](std::string& x, const char* name, const std::string& value) {
      if (!value.empty()) x += std::string(" ") + name + "=\"" + value + "\"";
    };
    // Serves both as the start of each complement's namespace and as the start of its schema
    // location. The prefix given first in each entry must be the one used by the elements in its
    // XML text.
    const char* const kBase = "http://www.sat.gob.mx/esquemas/retencionpago/1/";
    // Each of the three complements hangs on a flag of its own, so a document can carry none, one
    // or several of them. Only the value "1" switches one on.
    if (FieldText(doc, "dividendosActivo") == "1") {
      std::string x = "<dividendos:Dividendos Version=\"1.0\"><dividendos:DividOUtil";
      attr(x, "CveTipDivOUtil", FieldText(doc, "dividendosDividOUtil_CveTipDivOUtil"));
      for (const char* f : {"MontISRAcredRetMexico", "MontISRAcredRetExtranjero", "MontRetExtDivExt"})
        attr(x, f, Money2(Num(doc, std::string("dividendosDividOUtil_") + f)));
      attr(x, "TipoSocDistrDiv", FieldText(doc, "dividendosDividOUtil_TipoSocDistrDiv"));
      for (const char* f : {"MontISRAcredNal", "MontDivAcumNal", "MontDivAcumExt"})
        attr(x, f, Money2(Num(doc, std::string("dividendosDividOUtil_") + f)));
      x += "/><dividendos:Remanente";
      attr(x, "ProporcionRem", Money2(Num(doc, "dividendosRemanente_ProporcionRem")));
      x += "/></dividendos:Dividendos>";
      d.Complements.push_back({"dividendos", std::string(kBase) + "dividendos",
                               std::string(kBase) + "dividendos/dividendos.xsd", x});
    }
    if (FieldText(doc, "interesesActivo") == "1") {
      std::string x = "<intereses:Intereses Version=\"1.0\"";
      // These answers are written as NO when the column is empty, so the attributes are present in
      // any case.
      for (const char* f : {"SistFinanciero", "RetiroAORESRetInt", "OperFinancDerivad"})
        attr(x, f, FieldText(doc, std::string("intereses") + f).empty() ? "NO" : FieldText(doc, std::string("intereses") + f));
      for (const char* f : {"MontIntNominal", "MontIntReal", "Perdida"})
        attr(x, f, Money2(Num(doc, std::string("intereses") + f)));
      x += "/>";
      d.Complements.push_back({"intereses", std::string(kBase) + "intereses",
                               std::string(kBase) + "intereses/intereses.xsd", x});
    }
    if (FieldText(doc, "RetirosActivos") == "1") {
      rows.Open(retiro,
                "SELECT * FROM *database*.[sat_cfdi_retenciones_pagos_retiros] WHERE [sat_cfdi_retenciones_pagos_Id]=?",
                {documentId});
      // The flag promises a row in the table of retirement plans; without it the complement would
      // be filled with zeros and NO answers, so the document is refused.
      if (retiro.IsEmpty()) throw TRefused("Error: El documento no tiene datos del plan de retiro");
      // The complement's version 1.0 carries the plan's totals; its
      // contributions belong to a later version and stay out.
      std::string x = "<planesderetiro:Planesderetiro Version=\"1.0\"";
      auto yesNo = [&](const char* f) { return FieldText(retiro, f).empty() ? std::string("NO") : FieldText(retiro, f); };
      attr(x, "SistemaFinanc", yesNo("SistemaFinanc"));
      // This amount is left out when its column is empty, unlike the one after it, which is
      // written as 0.00.
      if (!FieldText(retiro, "MontTotAportAnioInmAnterior").empty())
        attr(x, "MontTotAportAnioInmAnterior", Money2(Num(retiro, "MontTotAportAnioInmAnterior")));
      attr(x, "MontIntRealesDevengAniooInmAnt", Money2(Num(retiro, "MontIntRealesDevengAniooInmAnt")));
      attr(x, "HuboRetirosAnioInmAntPer", yesNo("HuboRetirosAnioInmAntPer"));
      // The amounts withdrawn belong to a yes: with an answer of NO, or an empty one, the three
      // attributes are not written even if their columns hold values. The question further down
      // guards its single amount in the same way.
      if (yesNo("HuboRetirosAnioInmAntPer") == "SI") {
        attr(x, "MontTotRetiradoAnioInmAntPer", Money2(Num(retiro, "MontTotRetiradoAnioInmAntPer")));
        attr(x, "MontTotExentRetiradoAnioInmAnt", Money2(Num(retiro, "MontTotExentRetiradoAnioInmAnt")));
        attr(x, "MontTotExedenteAnioInmAnt", Money2(Num(retiro, "MontTotExedenteAnioInmAnt")));
      }
      attr(x, "HuboRetirosAnioInmAnt", yesNo("HuboRetirosAnioInmAnt"));
      if (yesNo("HuboRetirosAnioInmAnt") == "SI")
        attr(x, "MontTotRetiradoAnioInmAnt", Money2(Num(retiro, "MontTotRetiradoAnioInmAnt")));
      x += "/>";
      d.Complements.push_back({"planesderetiro", std::string(kBase) + "planesderetiro",
                               std::string(kBase) + "planesderetiro/planesderetiro.xsd", x});
    }

    const std::string sealed = testcfdi::SealCfdi(testcfdi::Retenciones10Xml(d), issuer);
    // The UUID is kept in a variable because it goes both into the stamp and into the register
    // row, and the two must agree.
    const std::string uuid = testcfdi::NewUUID();
    const std::string xml = testcfdi::StampCfdi(sealed, uuid, StampedAt(), FPac);
    // One id source for all calls in the process, made on the first call. It is set up with the
    // last two digits of the process id, so 4321 gives 21, and processes whose ids differ in those
    // digits start from different numbers.
    static TKVRIdManager ids(static_cast<int>(::getpid() % 100));
    TKVRDBTransaction tx(FDb.DBConnection());
    // The values follow the order of the question marks, not of all the columns, since type,
    // source, version, currency and status are fixed in the SQL. The UUID fills two columns, and
    // the operation's total is both subtotal and total. A foreign receiver is stored without a tax
    // id, and names are cut to 120 bytes.
    rows.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[Source_Type],[Source_Id],[XML],"
              "[XML_Version],[Folio],[DateTime],[DateTime_Insert_Record],[UUID],[Unique_Id],[Last_Status],"
              "[Sender_TaxId],[Sender_Name],[Receptor_TaxId],[Receptor_Name],[Currency_Id],[SubTotal],"
              "[Total_Amount],[Impuestos_Retencion_ISR],[Status]) VALUES (?,?,'ECfdiRet','RetPaIn1',?,?,'1.0',?,?,?,?,?,"
              "?,?,?,?,?,'MXN',?,?,?,70)",
              {ids.NewId10(), companyId, documentId, xml, d.FolioInt, FieldText(doc, "DateTime"),
               TKVRDateTime::Now().SQLText(), uuid, uuid, "OK: timbrado por el servidor de procesos de prueba",
               d.EmisorRfc, d.EmisorNombre.substr(0, 120), foreign ? std::string() : d.ReceptorRfc,
               d.ReceptorNombre.substr(0, 120), d.montoTotOperacion, d.montoTotOperacion, d.montoTotRet});
    // As with the sales documents, a row that has left 11 stops the commit, and with it the
    // register row inserted above.
    if (rows.Exec("UPDATE *database*.[sat_cfdi_retenciones_pagos_master] SET [Status]=70 WHERE [Id]=? AND [Status]=11",
                  {documentId}) != 1)
      throw TRefused("Error: el documento ya no estaba en proceso");
    tx.Commit();
    return "OK";
  } catch (const TRefused& e) {
    return e.what();
  } catch (const std::exception& e) {
    const std::string what = e.what();
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
}

// Payments are taken in the order of their number. As with the retentions, a refusal sets 9 and
// its text is not kept in the table.
int TDocumentStamper::StampPaymentsWaiting(const std::string& entityDatabase) {
  TRows rows(FDb, FGlobal, entityDatabase);
  return rows.StampEach("sat_payments_master",
                        "SELECT [Id] FROM *database*.[sat_payments_master] WHERE [Status]=10 ORDER BY [Numero],[Id]",
                        "", 0, [&](const std::string& id) { return StampPayment(entityDatabase, id); });
}

// Builds a voucher without amounts and hangs the real payment on it, with one entry for each
// invoice paid. The amounts that matter are in pago and its Doctos, not in the totals of the
// document.
std::string TDocumentStamper::StampPayment(const std::string& entityDatabase, const std::string& documentId) {
  TRows rows(FDb, FGlobal, entityDatabase);
  try {
    TKVRQuery doc(kTag), company(kTag), customer(kTag), lines(kTag);
    rows.Open(doc, "SELECT * FROM *database*.[sat_payments_master] WHERE [Id]=?", {documentId});
    if (doc.IsEmpty()) throw TRefused("Error: el documento no existe");
    const std::string companyId = FieldText(doc, "Company");
    rows.Open(company, "SELECT * FROM *database*.[legal_entities] WHERE [Id]=?", {companyId});
    rows.Open(customer, "SELECT [Tax_Id],[Name] FROM *database*.[contacts_legal_entities] WHERE [Id]=?",
              {FieldText(doc, "Customer_Supplier_Contact_Legal_Entity_Id")});
    const testcfdi::TTestSigner issuer = rows.CompanySigner(companyId);
    if (FieldText(company, "Tax_Id").empty()) throw TRefused("Error: La empresa no tiene RFC");
    if (FieldText(customer, "Tax_Id").empty()) throw TRefused("Error: El cliente no tiene RFC");

    // The voucher as the payments complement wants it: no amounts of its
    // own, currency XXX, one concept of the payment.
    TCfdi33Document d;
    // The serie is taken from the payment as text, while a sales document looks it up by id in the
    // series table.
    d.Serie = FieldText(doc, "Serie");
    d.Folio = std::to_string(static_cast<long long>(Num(doc, "Numero")));
    d.Fecha = FechaOf(FieldText(doc, "FechaEmision"));
    d.SubTotal = "0";
    d.Moneda = "XXX";
    d.Total = "0";
    d.TipoDeComprobante = "P";
    d.LugarExpedicion = FieldText(company, "Zip_Code");
    if (d.LugarExpedicion.empty()) throw TRefused("Error: La empresa no tiene código postal");
    d.EmisorRfc = FieldText(company, "Tax_Id");
    d.EmisorNombre = FieldText(company, "Name");
    d.RegimenFiscal = rows.SatKey("sat_regimenfiscal", "c_RegimenFiscal", FieldText(company, "SAT_RegimenFiscal_Id"));
    if (d.RegimenFiscal.empty()) throw TRefused("Error: La empresa no tiene régimen fiscal");
    d.ReceptorRfc = FieldText(customer, "Tax_Id");
    d.ReceptorNombre = FieldText(customer, "Name");
    d.UsoCFDI = "P01";
    TCfdi33Concept c;
    c.ClaveProdServ = "84111506";
    c.Cantidad = "1";
    c.ClaveUnidad = "ACT";
    c.Descripcion = "Pago";
    c.ValorUnitario = "0";
    c.Importe = "0";
    d.Conceptos.push_back(c);
    TKVRQuery related(kTag);
    // The join also compares the company, so a relation to a CFDI registered under another company
    // yields no row and is left out without an error.
    rows.Open(related,
              "SELECT E.[UUID] FROM *database*.[sat_payments_master_cfdirelacionados] R JOIN "
              "*database*.[electronic_invoice] E ON E.[Id]=R.[electronic_invoice_id] AND E.[Company]=R.[company] "
              "WHERE R.[sat_payments_id]=? ORDER BY R.[Id]",
              {documentId});
    for (related.First(); !related.Eof(); related.Next())
      if (const std::string u = FieldText(related, "UUID"); !u.empty()) d.RelatedUUIDs.push_back(u);
    if (!d.RelatedUUIDs.empty()) {
      d.TipoRelacion = rows.SatKey("sat_tiporelacion", "c_TipoRelacion", FieldText(doc, "SAT_TipoRelacion_Id"));
      if (d.TipoRelacion.empty()) d.TipoRelacion = "04";
    }
    testcfdi::TCfdi33Pago pago;
    // A payment without a date of its own takes the date of issue.
    std::string fecha = FieldText(doc, "FechaPago");
    if (fecha.empty()) fecha = FieldText(doc, "FechaEmision");
    // A date without a time is set to noon here, before FechaOf sees it and would make it
    // midnight.
    pago.FechaPago = FechaOf(fecha.size() <= 10 ? fecha.substr(0, 10) + " 12:00:00" : fecha);
    pago.FormaDePagoP = rows.SatKey("sat_formapago", "c_FormaPago", FieldText(doc, "FormaDePagoP"));
    if (pago.FormaDePagoP.empty()) throw TRefused("Error: El pago no tiene forma de pago");
    pago.MonedaP = FieldText(doc, "MonedaP").empty() ? "MXN" : FieldText(doc, "MonedaP");
    // The rate is left empty for a payment in pesos. The currency is used as stored, without the
    // lookup in the currencies table that a sales document needs.
    if (pago.MonedaP != "MXN") pago.TipoCambioP = Decimal6(Num(doc, "TipoCambioP"));
    pago.Monto = Money2(Num(doc, "Monto"));
    pago.NumOperacion = FieldText(doc, "NumOperacion");
    pago.RfcEmisorCtaOrd = FieldText(doc, "RfcEmisorCtaOrd");
    pago.NomBancoOrdExt = FieldText(doc, "NomBancoOrdExt");
    pago.CtaOrdenante = FieldText(doc, "CtaOrdenante");
    pago.RfcEmisorCtaBen = FieldText(doc, "RfcEmisorCtaBen");
    pago.CtaBeneficiario = FieldText(doc, "CtaBeneficiario");
    // The left join keeps a payment line whose invoice is not in the register or belongs to
    // another company. Its UUID is then empty, and the loop can refuse it by line number; an inner
    // join would drop the line and leave its amount out of the voucher.
    rows.Open(lines,
              "SELECT D.*,E.[UUID],E.[Serie] AS [E_Serie],E.[Folio] AS [E_Folio],E.[Currency_Id] AS [E_Moneda],"
              "E.[MetodoPago] AS [E_Metodo] FROM *database*.[sat_payments_detail] D LEFT JOIN "
              "*database*.[electronic_invoice] E ON E.[Id]=D.[electronic_invoice_id] AND E.[Company]=D.[Company] "
              "WHERE D.[sat_payment_id]=? ORDER BY D.[Linea],D.[Id]",
              {documentId});
    if (lines.IsEmpty()) throw TRefused("Error: El documento no tiene documentos relacionados");
    for (lines.First(); !lines.Eof(); lines.Next()) {
      testcfdi::TCfdi33DoctoRelacionado r;
      r.IdDocumento = FieldText(lines, "UUID");
      if (r.IdDocumento.empty())
        throw TRefused("Error: La línea " + FieldText(lines, "Linea") + " no tiene CFDI de la empresa");
      r.Serie = FieldText(lines, "E_Serie");
      r.Folio = FieldText(lines, "E_Folio");
      r.MonedaDR = FieldText(lines, "E_Moneda").empty() ? "MXN" : FieldText(lines, "E_Moneda");
      // A rate is given only where the invoice's currency differs from the payment's: an invoice
      // in USD paid in MXN has one, and an invoice in MXN paid in MXN has none. The payment's
      // currency must be settled before this loop.
      if (r.MonedaDR != pago.MonedaP) r.TipoCambioDR = Decimal6(Num(lines, "TipoCambioDR"));
      r.MetodoDePagoDR = FieldText(lines, "E_Metodo").empty() ? "PPD" : FieldText(lines, "E_Metodo");
      // The number of the instalment and the three balances are copied from the line as stored.
      // Nothing here checks that the previous balance less the payment gives the remaining one.
      r.NumParcialidad = std::to_string(static_cast<long long>(Num(lines, "NumParcialidad")));
      r.ImpSaldoAnt = Money2(Num(lines, "ImpSaldoAnt"));
      r.ImpPagado = Money2(Num(lines, "ImpPagado"));
      r.ImpSaldoInsoluto = Money2(Num(lines, "ImpSaldoInsoluto"));
      pago.Doctos.push_back(r);
    }
    // The payment is copied into the document, so its list of invoices must be complete by now.
    d.Pagos.push_back(pago);

    const std::string source = SourceText(d);
    const std::string sealed = testcfdi::SealCfdi(testcfdi::Cfdi33Xml(d), issuer);
    const std::string xml = testcfdi::StampCfdi(sealed, testcfdi::NewUUID(), StampedAt(), FPac);
    // "PAIn1" is the mark by which FollowCancellations later finds this payment from its register
    // row.
    const TCfdiRegisterSource from{"PAIn1", documentId, source, "OK: timbrado por el servidor de procesos de prueba"};
    TKVRDBTransaction tx(FDb.DBConnection());
    const TCfdiInsertResult inserted = InsertCfdiIntoRegister(FDb, entityDatabase, companyId, xml, &from);
    if (inserted.Id.empty()) throw TRefused(inserted.Text);
    if (rows.Exec("UPDATE *database*.[sat_payments_master] SET [Status]=70 WHERE [Id]=? AND [Status]=11",
                  {documentId}) != 1)
      throw TRefused("Error: el documento ya no estaba en proceso");
    tx.Commit();
    return "OK";
  } catch (const TRefused& e) {
    return e.what();
  } catch (const std::exception& e) {
    const std::string what = e.what();
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
}

// The waiting requests are rows of electronic_invoice itself, which also holds finished CFDI of
// other sources. The source type is therefore part of both the list and the claim. Here 999 bytes
// of a refusal are kept.
int TDocumentStamper::StampPayslipsWaiting(const std::string& entityDatabase) {
  TRows rows(FDb, FGlobal, entityDatabase);
  return rows.StampEach("electronic_invoice",
                        "SELECT [Id] FROM *database*.[electronic_invoice] WHERE [Status]=10 AND [Source_Type]='PYIn1' "
                        "ORDER BY [Id]",
                        " AND [Source_Type]='PYIn1'", 999,
                        [&](const std::string& id) { return StampPayslip(entityDatabase, id); });
}

// Turns a request into its CFDI in place: the row that held the source text receives the XML, so
// there is no insert and no separate document to update.
std::string TDocumentStamper::StampPayslip(const std::string& entityDatabase, const std::string& requestId) {
  TRows rows(FDb, FGlobal, entityDatabase);
  try {
    TKVRQuery request(kTag);
    rows.Open(request, "SELECT [Company],[Source_Text] FROM *database*.[electronic_invoice] WHERE [Id]=?", {requestId});
    if (request.IsEmpty()) throw TRefused("Error: la solicitud no existe");
    const std::string companyId = FieldText(request, "Company");
    testcfdi::TCfdi33Document d = PayrollCfdiDocument(FieldText(request, "Source_Text"));
    // The payroll text may hold the id of the regime or its key. SatKey turns an id into the key
    // and gives back a value that it finds no key for. This has to happen before the XML is built
    // and sealed.
    d.RegimenFiscal = rows.SatKey("sat_regimenfiscal", "c_RegimenFiscal", d.RegimenFiscal);
    if (d.RegimenFiscal.empty()) throw TRefused("Error: La empresa no tiene régimen fiscal");
    const testcfdi::TTestSigner issuer = rows.CompanySigner(companyId);
    const std::string sealed = testcfdi::SealCfdi(testcfdi::Cfdi33Xml(d), issuer);
    const std::string uuid = testcfdi::NewUUID();
    const std::string xml = testcfdi::StampCfdi(sealed, uuid, StampedAt(), FPac);
    TKVRDBTransaction tx(FDb.DBConnection());
    // Stamped, the request is the payroll CFDI it became: of type N, dated
    // as the CFDI, as the lists of issued CFDI show them.
    std::string dated = d.Fecha.substr(0, 19);
    // The CFDI has a T between date and time, and the DateTime column gets a blank there instead.
    // The text is a copy, so the document keeps its own form.
    if (dated.size() > 10 && dated[10] == 'T') dated[10] = ' ';
    // Content and status change in one statement, so the row cannot be seen at 70 without its XML.
    // The condition on 11 plays the same part as in the other methods, and the values must stay in
    // the order of the question marks, with the request's id last.
    if (rows.Exec("UPDATE *database*.[electronic_invoice] SET [Type_Code]='ECfdi33No', [DateTime]=?, [XML]=?, "
                  "[XML_Version]='3.3', [UUID]=?, [Serie]=?, "
                  "[Folio]=?, [Sender_TaxId]=?, [Sender_Name]=?, [Receptor_TaxId]=?, [Receptor_Name]=?, "
                  "[SubTotal]=?, [Total_Amount]=?, [Status]=70, [Last_Status]=? WHERE [Id]=? AND [Status]=11",
                  {dated, xml, uuid, d.Serie.substr(0, 10), d.Folio, d.EmisorRfc, d.EmisorNombre.substr(0, 120),
                   d.ReceptorRfc, d.ReceptorNombre.substr(0, 120), d.SubTotal, d.Total,
                   "OK: timbrado por el servidor de procesos de prueba", requestId}) != 1)
      throw TRefused("Error: la solicitud ya no estaba en proceso");
    tx.Commit();
    return "OK";
  } catch (const TRefused& e) {
    return e.what();
  } catch (const EPayrollCfdiRefused& e) {
    // This type needs its own handler ahead of the general one, which would otherwise catch it and
    // might put "Error: " before a reason that is already worded for the user.
    return e.what();
  } catch (const std::exception& e) {
    const std::string what = e.what();
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
}

}  // namespace kvr

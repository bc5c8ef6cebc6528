/*
 * Turns the XML text of one CFDI into rows of a company's register. InsertCfdiIntoRegister checks
 * the text, compares the company's RFC with the issuer and receiver, opens a transaction and looks
 * for the UUID; when it finds none, WriteRegisterRow does the writing. That function first reads
 * the whole document into column lists in memory and then hands each list to TRowWriter, which
 * builds one INSERT for it. Refusals of the text come back in the result with an empty Id, while a
 * database status other than "OK" is thrown. The main row's id is made before the write, because
 * the breakdown rows carry it as their link.
 */
#include "standins/KVRCfdiRegister.h"

#include <unistd.h>

#include <cctype>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "cfdi/complements/cfdi.Complementos.Pagos.h"
#include "cfdi/complements/cfdi.complementos.ecc12_DataBinding.h"
#include "cfdi/model/cfdi.Main.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.IdManager.h"
#include "core/foundation/KVR.Money.h"
#include "standins/KVRTestCfdi.h"

namespace kvr {

namespace {

using Col = std::pair<std::string, std::optional<std::string>>;

// The cast to unsigned char matters for UTF-8 text: tolower is undefined for negative values,
// which a byte of an accented letter would give where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
// Blank or empty text returns early, since substr with a start of npos would throw.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The generator is static, so all rows written by this process draw from one sequence and its
// counter is not restarted between documents. A process id of 4321 gives the start part 21.
std::string NewId() {
  // Stand-ins started in the same second (two process stand-ins stamping
  // at once) must not make the same ids: the process id gives the start
  // part, not the start moment.
  static TKVRIdManager ids(static_cast<int>(::getpid() % 100));
  return ids.NewId10();
}

// Maps the document kind to the two letters used inside Type_Code. Version 3.3 gives one letter
// and 3.2 a whole word, so "I" and "ingreso" both end as "In". Case is ignored, and an empty or
// unknown kind also falls to "In", so the type code always has its kind part.
std::string KindCode(std::string AKind) {
  AKind = Lower(AKind);
  if (AKind == "i" || AKind == "ingreso") return "In";
  if (AKind == "e" || AKind == "egreso") return "Eg";
  if (AKind == "t" || AKind == "traslado") return "Tr";
  if (AKind == "n") return "No";
  if (AKind == "p") return "Pa";
  return "In";
}
// Passes the text through the four-decimal money type so that amounts are stored in one form. Text
// that does not parse becomes "0" instead of stopping the insertion, so a column filled through
// here is never null.
std::string Amount(const std::string& AText) {
  TKVRMoney4 m;
  return TKVRMoney4::TryParse(AText, m) ? m.ToText() : "0";
}
// Keeps the first 19 characters and swaps the T for a space: "2026-11-03T10:15:00.000" becomes
// "2026-11-03 10:15:00". The size test guards index 10, so a shorter or empty text passes through
// unchanged.
std::string DateText(const std::string& AFecha) {
  std::string d = AFecha.substr(0, 19);
  if (d.size() > 10 && d[10] == 'T') d[10] = ' ';
  return d;
}

// The statements of one insertion, on the entity database, values bound.
struct TRowWriter {
  // Held by reference, so the writer must not outlive the database object. Copies of the writer
  // still work on the same database, and so inside the transaction the caller opened on its
  // connection.
  TKVRDatabase0& db;
  TKVRUserSesionParams params;
  // Builds names, marks and values in one pass so that they stay in the same order: Id and Company
  // give "[Id], [Company]" and "?, ?" with two values. Table and column names go into the
  // statement as text, so they must come from this code and never from the document; only values
  // are bound.
  void Insert(const std::string& ATable, const std::vector<Col>& AColumns) {
    std::string names, marks;
    TKVRSQLParams values;
    for (const auto& [name, value] : AColumns) {
      names += (names.empty() ? "[" : ", [") + name + "]";
      marks += marks.empty() ? "?" : ", ?";
      // An absent optional is written as NULL, while an empty string stays an empty text. Columns
      // that need the difference, such as Number and NumParcialidad, pass nullopt.
      values.Add(value ? TKVRValue::Text(*value) : TKVRValue::Null());
    }
    TKVRQuery q("CfdiRegister");
    const std::string status = db.ExecuteQueryParams(
        &q, "INSERT INTO *database*.[" + ATable + "] (" + names + ") VALUES (" + marks + ")",
        params, values);
    // Throwing leaves InsertCfdiIntoRegister before its Commit, so a failure in a late breakdown
    // row does not commit the rows before it.
    if (status != "OK") throw std::runtime_error(status);
  }
};

// Works in two phases: both version branches fill the same local variables and lists, and only
// then do the inserts start. A binding that throws while reading therefore does so before any
// statement has run. A new field has to be read in both branches, or it stays empty for the
// version left out.
void WriteRegisterRow(TRowWriter AW, const std::string& AId, const std::string& ACompany,
                      const std::string& AXml, const std::string& AVersion,
                      const testcfdi::TCfdiCheck& ACheck, bool AReceived,
                      const TCfdiRegisterSource* ASource) {
  using Col = std::pair<std::string, std::optional<std::string>>;
  std::vector<Col> row;
  std::string serie, folio, fecha, kind, moneda, tc, subTotal, total, metodo, emisorNombre,
      receptorNombre;
  // The four tax totals are summed from the document's tax entries, since several entries of one
  // tax, such as different rates, must end in a single column.
  TKVRMoney4 trasIva, trasIeps, retIva, retIsr;
  std::vector<std::vector<Col>> lines, related, payments, fuelConcepts;
  std::vector<std::pair<std::string, std::vector<Col>>> paymentDocs;
  // Skips an importe that does not parse, with the same tolerance as Amount, so one bad entry does
  // not lose the rest of the sum.
  const auto add = [](TKVRMoney4& AInto, const std::string& AText) {
    TKVRMoney4 m;
    if (TKVRMoney4::TryParse(AText, m)) AInto += m;
  };
  if (AVersion == "3.3") {
    kvr::cfdi::TCfdi33 c;
    c.LoadFromString(AXml);
    // d is a reference to the document held by c, so c has to stay in scope for as long as d is
    // read.
    auto& d = *c.CFDPriv;
    serie = d.Serie();
    folio = d.Folio();
    fecha = d.Fecha();
    kind = d.TipoDeComprobante();
    moneda = d.Moneda();
    tc = d.TipoCambio();
    subTotal = d.SubTotal();
    total = d.Total();
    metodo = d.MetodoPago();
    emisorNombre = d.Emisor()->Nombre();
    receptorNombre = d.Receptor()->Nombre();
    auto conceptos = d.Conceptos();
    for (int i = 0; i < conceptos->Count(); ++i) {
      auto k = conceptos->Concepto(i);
      // Line numbers follow the document and start at 1, while the index i starts at 0. Each line
      // gets its own id and points to the main row by Electronic_Invoice_Id.
      std::vector<Col> l = {{"Id", NewId()},
                            {"Company", ACompany},
                            {"Electronic_Invoice_Id", AId},
                            {"Line", std::to_string(i + 1)},
                            {"Cantidad", Amount(k->Cantidad())},
                            {"Unidad", k->Unidad()},
                            {"Description", k->Descripcion()},
                            {"NoIdentificacion", k->NoIdentificacion()},
                            {"ValorUnitario", Amount(k->ValorUnitario())},
                            {"Importe", Amount(k->Importe())},
                            {"Descuento", Amount(k->Descuento())},
                            {"SAT_ClaveProdServ", k->ClaveProdServ()},
                            {"SAT_ClaveUnidad", k->ClaveUnidad()},
                            {"Status_process", "0"}};
      auto traslados = k->Impuestos()->Traslados();
      // The columns are numbered per tax, from Impuestos_Traslado1_ to Impuestos_Traslado3_, so
      // the loop stops at three; t = 0 gives "Impuestos_Traslado1_Clave". A line with fewer taxes
      // simply leaves the later columns out of its INSERT.
      for (int t = 0; t < traslados->Count() && t < 3; ++t) {
        auto x = traslados->Traslado(t);
        const std::string p = "Impuestos_Traslado" + std::to_string(t + 1) + "_";
        l.insert(l.end(), {{p + "Clave", x->Impuesto()},
                           {p + "Porcentaje", Amount(x->TasaOCuota())},
                           {p + "Importe", Amount(x->Importe())},
                           {p + "Base", Amount(x->Base())},
                           {p + "TipoFactor", x->TipoFactor()}});
      }
      auto retenciones = k->Impuestos()->Retenciones();
      // Same scheme as the transferred taxes, but with two numbered column groups, so a third
      // withholding is not stored on the line.
      for (int t = 0; t < retenciones->Count() && t < 2; ++t) {
        auto x = retenciones->Retencion(t);
        const std::string p = "Impuestos_Retencion" + std::to_string(t + 1) + "_";
        l.insert(l.end(), {{p + "Clave", x->Impuesto()},
                           {p + "Porcentaje", Amount(x->TasaOCuota())},
                           {p + "Importe", Amount(x->Importe())},
                           {p + "Base", Amount(x->Base())},
                           {p + "TipoFactor", x->TipoFactor()}});
      }
      lines.push_back(std::move(l));
    }
    // These are the taxes of the whole document, not those of its lines, so the limits of three
    // and two above do not affect the totals. Two entries "002" of 10.00 and 5.00 give an IVA
    // total of 15.00.
    auto taxes = d.Impuestos();
    auto traslados = taxes->Traslados();
    for (int t = 0; t < traslados->Count(); ++t) {
      auto x = traslados->Traslado(t);
      if (x->Impuesto() == "002") add(trasIva, x->Importe());
      if (x->Impuesto() == "003") add(trasIeps, x->Importe());
    }
    auto retenciones = taxes->Retenciones();
    // Withheld taxes go to totals of their own: code "002" counts here as withheld IVA, apart from
    // the transferred IVA with the same code.
    for (int t = 0; t < retenciones->Count(); ++t) {
      auto x = retenciones->Retencion(t);
      if (x->Impuesto() == "002") add(retIva, x->Importe());
      if (x->Impuesto() == "001") add(retIsr, x->Importe());
    }
    auto rel = d.CfdiRelacionados();
    for (int r = 0; r < rel->Count(); ++r)
      related.push_back({{"Id", NewId()},
                         {"company", ACompany},
                         {"electronic_invoice_id", AId},
                         {"TipoRelacion", rel->TipoRelacion()},
                         {"uuid", rel->CfdiRelacionado(r)->UUID()}});
    // The complement can hold several kinds of node. Names are matched by substring because they
    // may carry a namespace prefix, and a node that is neither a fuel statement nor Pagos is
    // passed over.
    auto children = d.Complemento()->ChildNodes();
    for (int n = 0; n < children.Count(); ++n) {
      auto node = children.Nodes(n);
      if (node->NodeName().find("EstadoDeCuentaCombustible") != std::string::npos) {
        // The fuel statement's concepts, from a private copy (the binding
        // makes absent nodes on read).
        auto ecc =
            cfdi::ecc12_DataBinding::GetEstadoDeCuentaCombustible12(xml::CopyToNewDocument(*node));
        auto concepts = ecc->Conceptos();
        for (int k = 0; k < concepts->Count(); ++k) {
          auto c = concepts->ConceptoEstadoDeCuentaCombustible(k);
          // Line restarts at 1 for each fuel statement node. These rows hang from the main row
          // directly, not from a row of electronic_invoice_detail.
          std::vector<Col> fuel = {{"Id", NewId()},
                                   {"Company", ACompany},
                                   {"electronic_invoice_id", AId},
                                   {"Line", std::to_string(k + 1)},
                                   {"Identificador", c->Identificador()},
                                   {"Fecha", DateText(c->Fecha())},
                                   {"RFC", c->Rfc()},
                                   {"ClaveEstacion", c->ClaveEstacion()},
                                   {"Cantidad", Amount(c->Cantidad())},
                                   {"NoIdentificacion", c->TipoCombustible()},
                                   {"Unidad", c->Unidad()},
                                   {"NombreCombustible", c->NombreCombustible()},
                                   {"FolioOperacion", c->FolioOperacion()},
                                   {"ValorUnitario", Amount(c->ValorUnitario())},
                                   {"Importe", Amount(c->Importe())},
                                   {"Type_Code", "ECC12"},
                                   {"Status_process", "0"}};
          auto traslados = c->Traslados();
          // Only two numbered groups exist for fuel taxes, and their names have no underscore
          // after the number: "Traslados1Impuesto", "Traslados1Importe".
          for (int t = 0; t < traslados->Count() && t < 2; ++t) {
            auto x = traslados->Traslado(t);
            const std::string p = "Traslados" + std::to_string(t + 1);
            fuel.insert(fuel.end(), {{p + "Impuesto", x->Impuesto()},
                                     {p + "TasaoCuota", Amount(x->TasaOCuota())},
                                     {p + "Importe", Amount(x->Importe())}});
          }
          fuelConcepts.push_back(std::move(fuel));
        }
        continue;
      }
      if (node->NodeName().find("Pagos") == std::string::npos) continue;
      // The node is turned back into text and loaded by itself, so the payments are read from a
      // separate document and not from the one behind d.
      auto pagos = kvr::cfdi::LoadPagos10FromString(node->XML());
      for (int p = 0; p < pagos->Count(); ++p) {
        auto pago = pagos->Pago(p);
        // Made before the rows because two places need it: the payment's own Id and the
        // Electronic_invoice_pago_master_id of each document it pays.
        const std::string pagoId = NewId();
        payments.push_back({{"Id", pagoId},
                            {"Company", ACompany},
                            {"electronic_invoice_id", AId},
                            {"FechaPago", DateText(pago->FechaPago())},
                            {"Monto", Amount(pago->Monto())},
                            {"MonedaP", pago->MonedaP()},
                            {"TipoCambioP", Amount(pago->TipoCambioP())},
                            {"FormaDePagoP", pago->FormaDePagoP()},
                            {"NumOperacion", pago->NumOperacion()},
                            {"NomBancoOrdExt", pago->NomBancoOrdExt()},
                            {"RfcEmisorCtaOrd", pago->RfcEmisorCtaOrd()},
                            {"CtaOrdenante", pago->CtaOrdenante()},
                            {"CtaBeneficiario", pago->CtaBeneficiario()},
                            {"RfcEmisorCtaBen", pago->RfcEmisorCtaBen()},
                            {"TipoCadPago", pago->TipoCadPago()},
                            {"CertPago", pago->CertPago()},
                            {"CadPago", pago->CadPago()},
                            {"SelloPago", pago->SelloPago()}});
        auto docs = pago->DoctoRelacionado();
        for (int r = 0; r < docs->Count(); ++r) {
          auto doc = docs->Items(r);
          std::string parcialidad;
          // Reading the instalment number can throw when the document gives no usable number. That
          // must not lose the payment, so the text stays empty and the column is written as NULL
          // below.
          try {
            parcialidad = std::to_string(doc->NumParcialidad());
          } catch (const std::exception&) {
          }
          paymentDocs.push_back(
              {pagoId,
               {{"Id", NewId()},
                {"Company", ACompany},
                {"Electronic_invoice_pago_master_id", pagoId},
                {"IdDocumento", doc->IdDocumento()},
                {"Serie", doc->Serie()},
                {"Folio", doc->Folio()},
                {"MonedaDR", doc->MonedaDR()},
                {"TipoCambioDR", Amount(doc->TipoCambioDR())},
                {"MetodoDePagoDR", doc->MetodoDePagoDR()},
                {"NumParcialidad",
                 parcialidad.empty() ? std::nullopt : std::optional<std::string>(parcialidad)},
                {"ImpSaldoAnt", Amount(doc->ImpSaldoAnt())},
                {"ImpPagado", Amount(doc->ImpPagado())},
                {"ImpSaldoInsoluto", Amount(doc->ImpSaldoInsoluto())}}});
        }
      }
    }
  } else {
    // Reached for 3.2, as the caller lets only 3.3 and 3.2 through. The lists of related
    // documents, payments and fuel concepts stay empty here, so their insert loops run zero times.
    kvr::cfdi::TCfdi32 c;
    c.LoadFromString(AXml);
    auto& d = *c.CFDPriv;
    serie = d.serie();
    folio = d.folio();
    fecha = d.fecha();
    kind = d.tipoDeComprobante();
    moneda = d.Moneda();
    tc = d.TipoCambio();
    subTotal = d.subTotal();
    total = d.total();
    metodo = d.metodoDePago();
    emisorNombre = d.Emisor()->nombre();
    receptorNombre = d.Receptor()->nombre();
    auto conceptos = d.Conceptos();
    for (int i = 0; i < conceptos->Count(); ++i) {
      auto k = conceptos->Concepto(i);
      // A 3.2 line is stored without discount, SAT keys or tax groups; those columns are left out
      // of the INSERT instead of being sent empty.
      lines.push_back({{"Id", NewId()},
                       {"Company", ACompany},
                       {"Electronic_Invoice_Id", AId},
                       {"Line", std::to_string(i + 1)},
                       {"Cantidad", Amount(k->cantidad())},
                       {"Unidad", k->unidad()},
                       {"Description", k->descripcion()},
                       {"NoIdentificacion", k->noIdentificacion()},
                       {"ValorUnitario", Amount(k->valorUnitario())},
                       {"Importe", Amount(k->importe())},
                       {"Status_process", "0"}});
    }
    auto traslados = d.Impuestos()->Traslados();
    for (int t = 0; t < traslados->Count(); ++t) {
      auto x = traslados->Traslado(t);
      // Version 3.2 names a tax by word, not by code, and the word is trimmed and lowered before
      // comparing, so "IVA " and "iva" both count.
      const std::string kindTax = Lower(Trim(x->impuesto()));
      if (kindTax == "iva") add(trasIva, x->importe());
      if (kindTax == "ieps") add(trasIeps, x->importe());
    }
    auto retenciones = d.Impuestos()->Retenciones();
    for (int t = 0; t < retenciones->Count(); ++t) {
      auto x = retenciones->Retencion(t);
      const std::string kindTax = Lower(Trim(x->impuesto()));
      if (kindTax == "iva") add(retIva, x->importe());
      if (kindTax == "isr") add(retIsr, x->importe());
    }
  }
  const std::string digits = AVersion == "3.3" ? "33" : "32";
  std::optional<std::string> number;
  // Number is filled only when the folio is all digits and has at most 17 of them, which always
  // fits a 64-bit integer. Folio "1001" gives 1001; "A-15" or an empty folio gives NULL. The Folio
  // column keeps the text in either case.
  if (!folio.empty() && folio.size() < 18 &&
      folio.find_first_not_of("0123456789") == std::string::npos)
    number = folio;
  // Type_Code joins version, kind and direction: a 3.3 payment that the company receives is
  // "ECfdi33PaR", a 3.2 income it issues "ECfdi32In". Unique_Id takes the last 12 characters of
  // the UUID, its final group; the size test keeps the subtraction from wrapping on a shorter
  // text. A missing exchange rate is stored as 1.
  row = {{"Id", AId},
         {"Company", ACompany},
         {"Type_Code", "ECfdi" + digits + KindCode(kind) + (AReceived ? "R" : "")},
         {"Source_Type", "File"},
         {"XML", AXml},
         {"XML_Version", AVersion},
         {"Validation", testcfdi::ValidationXml(ACheck, AXml)},
         {"Serie", serie},
         {"Folio", folio},
         {"Number", number},
         {"DateTime", DateText(fecha)},
         {"DateTime_Insert_Record", TKVRDateTime::Now().SQLText()},
         {"UUID", ACheck.UUID},
         {"Unique_Id",
          ACheck.UUID.size() >= 12 ? ACheck.UUID.substr(ACheck.UUID.size() - 12) : ACheck.UUID},
         {"Last_Status", "OK: registrado desde archivo"},
         {"Sender_TaxId", ACheck.RfcEmisor},
         {"Sender_Name", emisorNombre},
         {"Receptor_TaxId", ACheck.RfcReceptor},
         {"Receptor_Name", receptorNombre},
         {"Currency_Id", moneda},
         {"Currency_Exchange", tc.empty() ? "1" : Amount(tc)},
         {"SubTotal", Amount(subTotal)},
         {"Total_Amount", Amount(total)},
         {"Impuestos_Traslado_IVA", trasIva.ToText()},
         {"Impuestos_Traslado_IEPS", trasIeps.ToText()},
         {"Impuestos_Retencion_IVA", retIva.ToText()},
         {"Impuestos_Retencion_ISR", retIsr.ToText()},
         {"Status", "70"},
         {"Status_SAT", "Vigente"},
         {"MetodoPago", metodo}};
  // The two values already in the list are replaced by name instead of being added again, since an
  // INSERT that names a column twice is rejected. Renaming either column above needs the same
  // change here.
  if (ASource)
    for (auto& [name, value] : row) {
      if (name == "Source_Type") value = ASource->Type;
      if (name == "Last_Status") value = ASource->LastStatus;
    }
  // Without a source these two columns do not appear in the statement at all.
  if (ASource) {
    row.emplace_back("Source_Id", ASource->Id);
    row.emplace_back("Source_Text", ASource->Text);
  }
  // The main row goes first because all the breakdown rows refer to its id.
  AW.Insert("electronic_invoice", row);
  for (const auto& l : lines) AW.Insert("electronic_invoice_detail", l);
  for (const auto& r : related) AW.Insert("electronic_invoice_cfdis_relacionados", r);
  for (const auto& p : payments) AW.Insert("electronic_invoice_pago_master", p);
  for (const auto& c : fuelConcepts) AW.Insert("electronic_invoice_combustibles_conceptos", c);
  // Must come after the payments loop: these rows refer to a payment's id, not only to the
  // invoice. The pairs are one flat list over all payments, each row already holding its pagoId.
  for (const auto& [pago, doc] : paymentDocs) AW.Insert("electronic_invoice_pago_detail", doc);
}

}  // namespace

// Callers have two outcomes to handle besides success: a refusal, returned with r.Id empty and the
// reason in r.Text, and a database failure, thrown as runtime_error. The checks on the text come
// before the first query, so an unusable text costs no database work.
TCfdiInsertResult InsertCfdiIntoRegister(TKVRDatabase0& db, const std::string& entityDatabase,
                                         const std::string& company, const std::string& xml,
                                         const TCfdiRegisterSource* source) {
  TCfdiInsertResult r;
  const std::string version = cfdi::CfdiVersionOf(xml);
  if (version != "3.3" && version != "3.2") {
    r.Text = "Error: el texto no es un CFDI 3.3 o 3.2";
    return r;
  }
  // The UUID and both RFCs used from here on come from this check, including those written to the
  // row, so the comparison below and the stored values cannot differ.
  const testcfdi::TCfdiCheck check = testcfdi::CheckCfdi(xml, version);
  if (!check.Loadable) {
    r.Text = "Error: el texto no es un CFDI que se pueda leer";
    return r;
  }
  if (check.UUID.empty()) {
    r.Text = "Error: el CFDI no está timbrado (sin UUID)";
    return r;
  }
  TKVRUserSesionParams params;
  params.EntityDatabase = entityDatabase;
  TKVRQuery le("CfdiRegister");
  std::string status =
      db.OpenDatasetParams(&le, "SELECT [Tax_Id] FROM *database*.[legal_entities] WHERE [Id]=?", "",
                           "", "CfdiRegister", params, {company});
  if (status != "OK") throw std::runtime_error(status);
  // A company without a row in legal_entities gives an empty RFC and ends in the refusal below,
  // not in an exception.
  const std::string rfc = le.IsEmpty() ? "" : le.FieldByName("Tax_Id").AsString();
  // The empty test stands first so that an empty company RFC cannot match an empty one in the
  // document. The comparison is exact, so case and spaces count.
  if (rfc.empty() || (rfc != check.RfcEmisor && rfc != check.RfcReceptor)) {
    r.Text = "Error: el RFC de la empresa no es el emisor ni el receptor del CFDI";
    return r;
  }
  // Opened before the lookup so that the search for the UUID and the inserts belong to the same
  // transaction.
  TKVRDBTransaction tx(db.DBConnection());
  TKVRQuery found("CfdiRegister");
  // The search includes the company, so one CFDI can be registered once for its issuer and once
  // for its receiver when both are companies here. If several rows match, the lowest Id answers.
  status = db.OpenDatasetParams(
      &found,
      "SELECT [Id] FROM *database*.[electronic_invoice] WHERE [UUID]=? AND [Company]=? "
      "ORDER BY [Id]",
      "", "", "CfdiRegister", params, {check.UUID, company});
  if (status != "OK") throw std::runtime_error(status);
  if (!found.IsEmpty()) {
    r.Id = found.FieldByName("Id").AsString();
    // Nothing is written on this path, so there is nothing to commit, and a source passed by the
    // caller does not change the row found. The text is the same "OK Id:" as for a new row; only
    // this flag tells them apart.
    r.Existing = true;
  } else {
    r.Id = NewId();
    // The document counts as received when the issuer is someone else. A company that is both
    // issuer and receiver is therefore stored as the issuer, without the "R".
    WriteRegisterRow({db, params}, r.Id, company, xml, version, check, rfc != check.RfcEmisor, source);
    tx.Commit();
  }
  r.Text = "OK Id:" + r.Id;
  return r;
}

}  // namespace kvr

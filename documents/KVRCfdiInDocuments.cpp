// The contact and lines a document takes from a CFDI of the register, the
// check that no other document holds it, and the demo's purchase invoice.
#include "documents/KVRCfdiInDocuments.h"

#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "cfdi/data/functionsSarvikCfdi.h"
#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.Standard.cfdv33_DataBinding.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "documents/KVRExpenseRules.h"
#include "documents/PurchasesSalesEditHelpers.h"
#include "documents/processPurchasesSalesFunctions.h"

namespace kvr {

using documents_edit::Num;

namespace {

std::string Trim(const std::string& s) { return TrimBlanks(s); }

// An amount of the CFDI; `ok` false when it is no number.
TKVRMoney4 Amount(const std::string& text, bool* ok = nullptr) {
  // Text that can't be read gives a default amount, whatever TryParse left in `m`. A caller that
  // leaves out `ok` therefore can't tell a bad amount from a real zero.
  TKVRMoney4 m;
  const bool read = TKVRMoney4::TryParse(Trim(text), m);
  if (ok) *ok = read;
  return read ? m : TKVRMoney4{};
}

// Keeps an unknown account, item or tax from being stored as an empty text key.
TKVRValue KeyOrNull(const std::string& key) {
  return key.empty() ? TKVRValue() : TKVRValue::Text(key);
}

// std::toupper is undefined for negative values, which bytes of accented UTF-8 letters can be
// where char is signed; hence the cast to unsigned char.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The taxes gathered for one document line, summed by kind. The flags are needed because an exempt
// line and a line at rate zero both leave Iva at 0, yet take different tax ids.
struct TLineTaxes {
  TKVRMoney4 Iva, Ieps, RetIva, RetIsr;
  bool Exempt = false, ZeroRate = false;
};

}  // namespace

// Gives two answers: the return value tells whether the query ran, `refusal` whether another
// document holds the CFDI. The CFDI is free only when the status is OK and `refusal` is empty. The
// document's own lines don't count, nor do documents of status 75; a null status is read as 0 and
// does count. With several holders, the first by type and number is named.
std::string CfdiHeldByOtherDocument(TKVRUserSession& s, const std::string& cfdiId,
                                    const std::string& documentId, const std::string& tag,
                                    std::string& refusal) {
  refusal.clear();
  TKVRQuery q(tag);
  const std::string status = s.OpenDataset(
      &q,
      "SELECT psm.[Status], psm.[Number], psm.[Type_Code] FROM *database*.[purchases_sales_detail] "
      "psd\r\n"
      "JOIN *database*.[purchases_sales_master] psm ON psm.[Id]=psd.[Purchases_Sales_Id]\r\n"
      "WHERE psd.[SAT_Cfdi_Id]=? AND psd.[Purchases_Sales_Id]<>? AND "
      "COALESCE(psm.[Status],0)<>75\r\n"
      "ORDER BY psm.[Type_Code], psm.[Number]",
      "", "", tag, {cfdiId, documentId});
  if (!IsOk(status)) return status;
  if (!q.IsEmpty())
    refusal = ExpenseDuplicateText(FieldText(q, "Type_Code"), FieldText(q, "Number"));
  return "OK";
}

// Sets the partner, description and CFDI use of a stored document, then adds its lines, one for
// each concept or a single one for all. It throws on failure and opens no transaction, so earlier
// writes may already be done; the caller should hold one, as SeedPurchaseInvoiceFromCfdi does. The
// document's own totals are left to the caller too.
void AddCfdi33ToDocument(TKVRUserSession& s, const std::string& documentId,
                         const std::string& cfdiId, bool perConcept, const std::string& tag) {
  TKVRQuery m(tag);
  std::string st = s.OpenDataset(
      &m,
      "SELECT [Type_Code],[Description],[Company] FROM *database*.[purchases_sales_master] "
      "WHERE [Id]=? AND [Company]=?",
      "", "", tag, {documentId, s.CompanyId()});
  // A document of another company finds no row here and ends in the same error as a failed read.
  if (!IsOk(st) || m.IsEmpty()) throw std::runtime_error(kCfdiLinesWriteError);
  const std::string type = FieldText(m, "Type_Code");
  const std::string company = FieldText(m, "Company");
  // The partner is the other side of the CFDI: a type such as "SI" takes the receiver, while "PI"
  // takes the issuer.
  const bool sales = !type.empty() && type[0] == 'S';
  auto cfdi = LoadCfdi33FromElectronicInvoice(s.KVRDatabase(), cfdiId);
  if (!cfdi || !cfdi->CFDPriv) throw std::runtime_error(kCfdiLinesWriteError);
  auto& c = *cfdi->CFDPriv;
  const std::string rfc = sales ? c.Receptor()->Rfc() : c.Emisor()->Rfc();
  const std::string name = sales ? c.Receptor()->Nombre() : c.Emisor()->Nombre();
  // The partner, by its tax id; a new one with its ledger mirror.
  TKVRQuery q(tag);
  st = s.OpenDataset(
      &q,
      "SELECT [Id],[GL_CFDI_Default_Account_Purchases],[GL_CFDI_Default_Account_Purchases_credit],"
      "[Item_CFDI_Default_Id] FROM *database*.[contacts_legal_entities] WHERE [Company]=? AND "
      "[Tax_Id]=?",
      "", "", tag, {s.CompanyId(), rfc});
  if (!IsOk(st)) throw std::runtime_error(st);
  std::string contact, account, item;
  // A partner made here has no default account or item yet, so the lines get null for both.
  if (q.IsEmpty()) {
    contact = s.NewId10();
    st = s.ExecuteQuery(
        &q,
        "INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name],[Tax_Id]) VALUES "
        "(?,?,?,?)",
        {contact, s.CompanyId(), name, rfc});
    if (!IsOk(st)) throw std::runtime_error(st);
    Update_gl_auxiliaries(s, contact, s.CompanyId(), "2", "", name);
  } else {
    contact = FieldText(q, "Id");
    // The defaults serve purchases only; on a sale both stay empty. "PC" replaces the purchases
    // account with the credit one but keeps the same default item.
    if (!type.empty() && type[0] == 'P') {
      account = FieldText(q, "GL_CFDI_Default_Account_Purchases");
      item = FieldText(q, "Item_CFDI_Default_Id");
      if (type == "PC") account = FieldText(q, "GL_CFDI_Default_Account_Purchases_credit");
    }
  }
  // A CFDI without concepts gives a count of 0: then the mode of one line per concept adds
  // nothing, while the single-line mode still adds a line with an empty description and a zero
  // price.
  auto concepts = c.Conceptos();
  const int count = concepts ? concepts->Count() : 0;
  std::string joined;
  TKVRMoney4 sum;
  // Both modes need this pass, since the joined text also goes into the document's description.
  // Concepts "Engrapadora" at 1000.00 and "Caja de clips" at 500.00 give "Engrapadora, Caja de
  // clips" and 1500.00.
  for (int i = 0; i < count; ++i) {
    auto conc = concepts->Concepto(i);
    joined += (i ? ", " : "") + Trim(conc->Descripcion());
    sum = sum + Amount(conc->Importe());
  }
  // The joined text is appended to the stored description, so "Compra: " becomes "Compra:
  // Engrapadora, Caja de clips" and a later CFDI extends it further. The CFDI use is overwritten
  // instead, and comes from the receiver on purchases as well.
  st = s.ExecuteQuery(
      &q,
      "UPDATE *database*.[purchases_sales_master] SET "
      "[Customer_Supplier_Contact_Legal_Entity_Id]=?,"
      "[Description]=?,[SAT_UsoCFDI_Id]=? WHERE [Id]=?",
      {contact, FieldText(m, "Description") + joined, c.Receptor()->UsoCFDI(), documentId});
  if (!IsOk(st)) throw std::runtime_error(st);
  // After the highest stored line: a number freed by a deletion is never given again.
  st = s.OpenDataset(&q,
                     "SELECT MAX([Line]) AS [Last] FROM *database*.[purchases_sales_detail] WHERE "
                     "[Purchases_Sales_Id]=?",
                     "", "", tag, {documentId});
  if (!IsOk(st)) throw std::runtime_error(st);
  // MAX over no lines still answers one row, holding null; `last` then stays 0 and the first line
  // made is number 1.
  const TField* lastField = q.IsEmpty() ? nullptr : q.FindField("Last");
  const std::int64_t last = lastField && !lastField->IsNull() ? lastField->AsInteger() : 0;
  // Finds the company's first tax that meets `where`. A failed query and a missing tax both give
  // an empty id, which is stored as null, so the line is still written with its amount. `where`
  // and `order` become part of the SQL text and must be fixed strings; values belong in `params`.
  auto taxId = [&](const char* where, TKVRSQLParams params, const char* order) {
    TKVRQuery t(tag);
    const std::string sql =
        std::string("SELECT [Id] FROM *database*.[taxes] WHERE [Company]=? AND ") + where +
        " ORDER BY " + order;
    // The company goes in first because its placeholder stands first in the statement.
    TKVRSQLParams all{s.CompanyId()};
    for (const auto& v : params.Values()) all.Add(v);
    return IsOk(s.OpenDataset(&t, sql, "", "", tag, all)) && !t.IsEmpty() ? FieldText(t, "Id")
                                                                        : std::string();
  };
  const std::string iva16 = taxId("[Tax_Type]='IVA' AND [Percentage]=16", {}, "[Id]");
  const std::string ivaZero = taxId(
      "[SAT_Impuesto_Id]='002' AND [SAT_TipoFactor]='Tasa' AND [SAT_TasaOCuota_ValorMaximo]=0", {},
      "[Id]");
  const std::string ivaExempt = taxId(
      "[SAT_Impuesto_Id]='002' AND [SAT_TipoFactor]='Exento' AND [SAT_TasaOCuota_ValorMaximo]=0",
      {}, "[Id]");
  const std::string ieps = taxId("[Tax_Type]='IEPS'", {}, "[Percentage], [Id]");
  // The CFDI-wide local retentions, all on the first line made, so that
  // the document's retentions add up to the CFDI's.
  TKVRMoney4 localIva, localIsr;
  auto complement = c.Complemento();
  if (complement)
    for (int i = 0; i < complement->ChildNodes().Count(); ++i) {
      // A complement can hold other nodes, such as the fiscal stamp, so nodes are picked by name
      // and the rest passed over. Within the local taxes only the withheld ones are read.
      auto node = complement->ChildNodes()[i];
      if (!node || node->NodeName().find("implocal:ImpuestosLocales") == std::string::npos)
        continue;
      for (int j = 0; j < node->ChildNodes().Count(); ++j) {
        auto r = node->ChildNodes()[j];
        if (!r || r->NodeName().find("implocal:RetencionesLocales") == std::string::npos) continue;
        const std::string xml = r->XML();
        const std::string kind = cfdi::XmlAttr("ImpLocRetenido", xml);
        const TKVRMoney4 amount = Amount(cfdi::XmlAttr("Importe", xml));
        if (kind == "ISR" || kind == "001") localIsr = localIsr + amount;
        if (kind == "IVA" || kind == "002") localIva = localIva + amount;
      }
    }
  const std::string uuid = cfdi->UUID;
  // Writes one line. Partner, account, item and CFDI keys are captured and the same on every line
  // of a call; the CFDI id stored here is what CfdiHeldByOtherDocument later searches for. The 26
  // values are bound by position, so a new column needs its name, placeholder and value at the
  // same place in all three lists.
  auto insert = [&](std::int64_t line, const std::string& description, double quantity,
                    TKVRValue unitBase, TKVRValue unitDoc, TKVRValue subtotal, TKVRValue discount,
                    TKVRValue prodServ, TKVRValue unit, TLineTaxes t) {
    // The later test wins: a nonzero IVA gives the 16 % id, an exempt transfer replaces it, and a
    // zero rate replaces both.
    std::string salesId1 = t.Iva.Raw() != 0 ? iva16 : std::string();
    if (t.Exempt) salesId1 = ivaExempt;
    if (t.ZeroRate) salesId1 = ivaZero;
    const std::string salesId2 = t.Ieps.Raw() != 0 ? ieps : std::string();
    TKVRQuery ins(tag);
    const std::string status = s.ExecuteQuery(
        &ins,
        "INSERT INTO *database*.[purchases_sales_detail] "
        "([Id],[Purchases_Sales_Id],[Company],[Line],[Description],"
        "[Quantity],[BaseItem_Unit_Cost_Price],[Document_Unit_Cost_Price],[Document_Subtotal],"
        "[Document_Discount_Amount],[SAT_ClaveProdServ],[SAT_ClaveUnidad],[Auxiliary_Contact_Id],"
        "[Auxiliary_Account_Id],[Item_Id],[SAT_Cfdi_Id],[SAT_Cfdi_UUID],[SAT_Cfdi_TaxId],"
        "[Document_Tax_Sales1_Amount],[Document_Tax_Sales1_Id],[Document_Tax_Sales2_Amount],"
        "[Document_Tax_Sales2_Id],[Document_Tax_Sales_Total],[Document_Tax_Retention1_Amount],"
        "[Document_Tax_Retention2_Amount],[Document_Tax_Retentions_Total]) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {s.NewId10(),
         documentId,
         company,
         line,
         description,
         quantity,
         unitBase,
         unitDoc,
         subtotal,
         discount,
         prodServ,
         unit,
         contact,
         KeyOrNull(account),
         KeyOrNull(item),
         cfdiId,
         uuid,
         rfc,
         t.Iva.ToDouble(),
         KeyOrNull(salesId1),
         t.Ieps.ToDouble(),
         KeyOrNull(salesId2),
         (t.Iva + t.Ieps).ToDouble(),
         t.RetIva.ToDouble(),
         t.RetIsr.ToDouble(),
         (t.RetIva + t.RetIsr).ToDouble()});
    if (!IsOk(status)) throw std::runtime_error(status);
  };
  if (perConcept) {
    for (int i = 0; i < count; ++i) {
      auto conc = concepts->Concepto(i);
      TLineTaxes t;
      auto taxes = conc->Impuestos();
      if (taxes) {
        auto transfers = taxes->Traslados();
        for (int k = 0; transfers && k < transfers->Count(); ++k) {
          auto tr = transfers->Traslado(k);
          const std::string code = Trim(tr->Impuesto());
          // Here 002 is IVA and 003 IEPS; transfers with other codes are left out of the line.
          if (code == "002") {
            // An exempt transfer carries no amount in a CFDI, so an unreadable one adds nothing
            // here and doesn't stop the import.
            t.Iva = t.Iva + Amount(tr->Importe());
            if (tr->TipoFactor() == "Exento") t.Exempt = true;
            // The rate is compared as text, in the six-decimal form CFDI 3.3 writes; "0.160000"
            // leaves the flag unset.
            if (tr->TipoFactor() == "Tasa" && tr->TasaOCuota() == "0.000000") t.ZeroRate = true;
          } else if (code == "003") {
            t.Ieps = t.Ieps + Amount(tr->Importe());
          }
        }
        auto withheld = taxes->Retenciones();
        for (int k = 0; withheld && k < withheld->Count(); ++k) {
          auto r = withheld->Retencion(k);
          const std::string code = Trim(r->Impuesto());
          bool ok = true;
          const TKVRMoney4 amount = Amount(r->Importe(), &ok);
          if (code == "002" || code == "001") {
            // A withheld tax that can't be read stops the import: counted as zero, it would leave
            // the document's total too high.
            if (!ok) throw std::runtime_error(kCfdiLinesWriteError);
            (code == "002" ? t.RetIva : t.RetIsr) = (code == "002" ? t.RetIva : t.RetIsr) + amount;
          }
        }
      }
      if (i == 0) {
        t.RetIva = t.RetIva + localIva;
        t.RetIsr = t.RetIsr + localIsr;
      }
      // A quantity that can't be read counts as 1.
      bool quantityOk = true;
      const TKVRMoney4 quantity = Amount(conc->Cantidad(), &quantityOk);
      const TKVRMoney4 price = Amount(conc->ValorUnitario());
      insert(last + i + 1, Trim(conc->Descripcion()), quantityOk ? quantity.ToDouble() : 1.0,
             TKVRValue::Real(price.ToDouble()), TKVRValue::Real(price.ToDouble()),
             TKVRValue::Real(Amount(conc->Importe()).ToDouble()),
             TKVRValue::Real(Amount(conc->Descuento()).ToDouble()),
             TKVRValue::Text(conc->ClaveProdServ()), TKVRValue::Text(conc->ClaveUnidad()), t);
    }
  } else {
    // The single line takes its taxes from the CFDI's own totals, not from its concepts. Neither
    // flag is set on this path, so a line without IVA gets no IVA id.
    TLineTaxes t;
    auto totals = c.Impuestos();
    if (totals) {
      auto transfers = totals->Traslados();
      for (int k = 0; transfers && k < transfers->Count(); ++k) {
        auto tr = transfers->Traslado(k);
        const std::string code = Upper(Trim(tr->Impuesto()));
        bool ok = true;
        const TKVRMoney4 amount = Amount(tr->Importe(), &ok);
        // Tax names are accepted beside the codes. The amount is checked only for a tax that is
        // used, so an unreadable amount under another code is ignored.
        if (code == "IVA" || code == "002" || code == "IEPS" || code == "003") {
          if (!ok) throw std::runtime_error(kCfdiLinesWriteError);
          if (code == "IVA" || code == "002")
            t.Iva = t.Iva + amount;
          else
            t.Ieps = t.Ieps + amount;
        }
      }
      auto withheld = totals->Retenciones();
      for (int k = 0; withheld && k < withheld->Count(); ++k) {
        auto r = withheld->Retencion(k);
        const std::string code = Upper(Trim(r->Impuesto()));
        bool ok = true;
        const TKVRMoney4 amount = Amount(r->Importe(), &ok);
        if (code == "IVA" || code == "002" || code == "ISR" || code == "001") {
          if (!ok) throw std::runtime_error(kCfdiLinesWriteError);
          if (code == "IVA" || code == "002")
            t.RetIva = t.RetIva + amount;
          else
            t.RetIsr = t.RetIsr + amount;
        }
      }
    }
    t.RetIva = t.RetIva + localIva;
    t.RetIsr = t.RetIsr + localIsr;
    // Quantity 1 at the sum of the concepts, for example 1 x 1500.00. Only the base price is
    // given; the document price, subtotal, discount and both SAT keys are left without a value.
    insert(last + 1, joined, 1.0, TKVRValue::Real(sum.ToDouble()), TKVRValue(), TKVRValue(),
           TKVRValue(), TKVRValue(), TKVRValue(), t);
  }
}

// Adds up the amounts as they are stored, so any line that changed must be recalculated with
// ItemCalc first. It only reads: writing the result to the document is the caller's part.
TKVRDocumentTotals StoredDocumentTotals(TKVRUserSession& s, const std::string& documentId,
                                        const std::string& tag) {
  // The document's sums round by the parameter alone, whatever decimals its
  // lines took.
  const int n = DocumentDecimals(s.ParametersDatabaseRead("PurchasesSales", "Decimals", "2"));
  TKVRQuery lines(tag);
  const std::string status = s.OpenDataset(
      &lines,
      "SELECT [Document_Subtotal], [Document_Discount_Amount], [Document_Tax_Sales_Total], "
      "[Document_Tax_Retentions_Total], [Document_Total_Amount] FROM "
      "*database*.[purchases_sales_detail] WHERE "
      "[Purchases_Sales_Id]=? ORDER BY [Line], [Id]",
      "", "", tag, {documentId});
  if (!IsOk(status)) throw std::runtime_error(status);
  // Each row is filled by position, so the order of the five amounts must match the fields of
  // TKVRLineTotals.
  std::vector<TKVRLineTotals> rows;
  for (lines.First(); !lines.Eof(); lines.Next())
    rows.push_back({Num(lines, "Document_Subtotal"), Num(lines, "Document_Discount_Amount"),
                    Num(lines, "Document_Tax_Sales_Total"),
                    Num(lines, "Document_Tax_Retentions_Total"),
                    Num(lines, "Document_Total_Amount")});
  return SumDocumentTotals(rows, n);
}

// Makes a purchase invoice from a received CFDI found by sender and folio, and returns its id.
// When some line of the company already holds that CFDI it returns an empty id and writes nothing,
// so running it again adds no second invoice. A missing CFDI or company throws.
std::string SeedPurchaseInvoiceFromCfdi(TKVRUserSession& s, const std::string& senderRfc,
                                        const std::string& folio) {
  const std::string tag = "SeedPurchaseInvoiceFromCfdi";
  const std::string company = s.CompanyId();
  auto open = [&](TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values) {
    const std::string status = s.OpenDataset(&q, sql, "", "", tag, values);
    if (!IsOk(status)) throw std::runtime_error(status);
  };
  auto exec = [&](const std::string& sql, const TKVRSQLParams& values) {
    TKVRQuery q(tag);
    const std::string status = s.ExecuteQuery(&q, sql, values);
    if (!IsOk(status)) throw std::runtime_error(status);
  };
  TKVRQuery e(tag);
  open(e,
       "SELECT [Id] FROM *database*.[electronic_invoice] WHERE [Company]=? AND [Sender_TaxId]=? "
       "AND [Folio]=? AND "
       "[Type_Code]='ECfdi33InR' ORDER BY [Id]",
       {company, senderRfc, folio});
  if (e.IsEmpty())
    throw std::runtime_error("the received CFDI " + senderRfc + " " + folio + " is missing");
  // If several match, the one with the lowest id is taken.
  const std::string cfdiId = FieldText(e, "Id");
  TKVRQuery held(tag);
  open(held,
       "SELECT COUNT(*) AS [N] FROM *database*.[purchases_sales_detail] WHERE [Company]=? AND "
       "[SAT_Cfdi_Id]=?",
       {company, cfdiId});
  // COUNT answers a row even for no lines, so no empty check is needed. Unlike
  // CfdiHeldByOtherDocument, this counts lines of documents in any status.
  if (held.FieldByName("N").AsInteger() != 0) return {};
  TKVRQuery le(tag);
  // Without a currency of its own, the company gets its local currency, the one with the lowest id
  // if there are several.
  open(le,
       "SELECT COALESCE(L.[Currency_Id],(SELECT MIN(C.[Id]) FROM *database*.[currencies] C WHERE "
       "C.[Company]=L.[Id] "
       "AND C.[Local_Currency]=1)) AS [Currency],L.[Default_Business_Unit_Id] FROM "
       "*database*.[legal_entities] L "
       "WHERE L.[Id]=?",
       {company});
  if (le.IsEmpty()) throw std::runtime_error("the company " + company + " is missing");
  // Only the exact text "false" selects the single line; any other value means one line per
  // concept.
  const bool perConcept =
      s.ParametersEntityRead("PurchasesSales", "Insert_XML_Transactions", "true") != "false";
  // The number, the header, the lines and the sums are all written between here and Commit, and a
  // throw on the way skips the Commit.
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  std::int64_t number = 0;
  const std::string numbered = NextNumber(s, "Purchase_Invoice", company, number);
  if (!IsOk(numbered)) throw std::runtime_error(numbered);
  const std::string id = s.NewId10();
  const std::string unit = FieldText(le, "Default_Business_Unit_Id");
  // The header must be stored first, because AddCfdi33ToDocument reads its type, company and
  // description back by id. "Compra: " is the start to which that call appends the concepts.
  exec(
      "INSERT INTO *database*.[purchases_sales_master] "
      "([Id],[Company],[Type_Code],[Number],[Status],[DateTime],"
      "[Currency_Id],[Currency_Exchange],[Business_Unit_Id],[Description]) VALUES "
      "(?,?,'PI',?,0,?,?,1,?,?)",
      {id, company, number, TKVRDateTime::Now().SQLText(), FieldText(le, "Currency"),
       unit.empty() ? TKVRValue() : TKVRValue::Text(unit), std::string("Compra: ")});
  AddCfdi33ToDocument(s, id, cfdiId, perConcept, tag);
  // As the editor after a dropped CFDI: every line recomputed, then the sums.
  TKVRQuery made(tag);
  open(made,
       "SELECT [Id] FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]=? ORDER BY "
       "[Line]",
       {id});
  // The ids are collected before any line is recalculated, so the reading of `made` is finished
  // when ItemCalc starts.
  std::vector<std::string> lineIds;
  for (made.First(); !made.Eof(); made.Next()) lineIds.push_back(FieldText(made, "Id"));
  TprocessPurchasesSalesFunctions calc;
  calc.SetKVRUserSession(&s);
  for (const auto& line : lineIds)
    if (const std::string status = calc.ItemCalc(line); !IsOk(status))
      throw std::runtime_error(status);
  // Must follow the ItemCalc loop, since it sums what the lines hold in the database at this
  // moment.
  const TKVRDocumentTotals t = StoredDocumentTotals(s, id, tag);
  exec(
      "UPDATE *database*.[purchases_sales_master] SET "
      "[Total_Subtotal]=?,[Total_Discount]=?,[Total_Tax_Sales]=?,"
      "[Total_Tax_Retentions]=?,[Total_Amount]=? WHERE [Id]=?",
      {t.Total_Subtotal.ToDouble(), t.Total_Discount.ToDouble(), t.Total_Tax_Sales.ToDouble(),
       t.Total_Tax_Retentions.ToDouble(), t.Total_Amount.ToDouble(), id});
  tx.Commit();
  return id;
}

}  // namespace kvr

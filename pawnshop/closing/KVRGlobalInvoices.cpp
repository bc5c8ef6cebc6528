/*
 * Turns closed daily records into global sales invoices to the general public: one per ramo
 * record, and one per branch and day for other income. Genera_SI_OP and Genera_SI_Otros_Ingresos
 * each open a transaction, lock their source rows, fill a TDocument and hand it to WriteDocument.
 * The invoice, its number and the marks on the source rows thus commit or roll back together.
 * Source rows wait at status 11 and end at 12; a refusal writes status 9 with a note, on the
 * record or on the day's master row. RunPendingGlobalInvoices finds what waits and reports one
 * text per attempt.
 */
#include "pawnshop/closing/KVRGlobalInvoices.h"

#include <cctype>
#include <cstdint>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/closing/KVRDailyLoad.h"
#include "pawnshop/closing/KVRDailySteps.h"

namespace kvr {

namespace {

using namespace dailysteps;

const char* const kTag = "Carga Archivos OP";

// The cast to unsigned char matters: isspace is undefined for the negative values that accented
// bytes can take in a plain char.
std::string Trimmed(std::string t) {
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(0, 1);
  return t;
}
// A stored date ("yyyy-mm-dd...") as dd/mm/yyyy.
std::string DMY(const std::string& stored) {
  // "2024-03-15 00:00:00" gives "15/03/2024"; a text shorter than ten characters comes back
  // unchanged.
  if (stored.size() < 10) return stored;
  return stored.substr(8, 2) + "/" + stored.substr(5, 2) + "/" + stored.substr(0, 4);
}
// The first column of the first row, or "".
std::string One(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values) {
  // No row and an empty first column both answer "", so callers cannot tell them apart. A failed
  // read is different: it reaches the caller as an exception.
  TKVRQuery q("GlobalInvoiceRead");
  Open(s, q, sql, values);
  return q.IsEmpty() || q.FieldCount() == 0 ? "" : q.Field(0).AsString();
}

const char* const kMissingCurrency = "No existe currencies  con Code \"MXN\". Darlo de alta.";
const char* const kCurrencyOpenError = "ERROR al abrir currencies";

// Gross equals Net plus Tax in a line, whichever way it was made. An empty Item is written as
// null.
struct TLine {
  TKVRMoney4 Gross, Net, Tax;
  std::string Description, Item;
};
// The gross amount with the tax split out at 16 %, to the cent.
TLine Split(const TKVRMoney4& amount) {
  // The tax is the remainder and is not rounded by itself, so net and tax add up to the gross:
  // 116.00 gives 100.00 and 16.00, and 100.00 gives 86.21 and 13.79.
  TLine l;
  l.Gross = amount.RoundTo(2);
  l.Net = l.Gross.ScaledBy(100, 116, 2);
  l.Tax = l.Gross - l.Net;
  return l;
}

// What both documents share.
struct TDocument {
  // Filled by the two generators before WriteDocument. Currency must be set by then, while an
  // empty Tax is allowed and leaves the tax id null. WriteDocument does not check that there are
  // lines; its callers do.
  std::string Company, Branch, Currency, Tax, Serie, Reference, Description;
  std::vector<TLine> Lines;
};

// The customer "general public" of the company, made once.
std::string GeneralPublic(TKVRUserSession& s, const std::string& company) {
  // The lowest Id wins when the company has several contacts with this tax id, so repeated runs
  // choose the same one.
  const std::string sql = "SELECT [Id] FROM *database*.[contacts_legal_entities] WHERE [Tax_Id]=? AND [Company]=? "
                          "ORDER BY [Id]";
  std::string id = One(s, sql, {kGeneralPublicTaxId, company});
  if (!id.empty()) return id;
  id = s.NewId10();
  Exec(s, "INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name],[Tax_Id]) VALUES (?,?,?,?)",
       {id, company, kGeneralPublicName, kGeneralPublicTaxId});
  return id;
}

// Number, customer, header and lines inside the caller's transaction; the
// header carries the sums of the lines written. Answers the document id.
std::string WriteDocument(TKVRUserSession& s, const TDocument& d) {
  // Taking the number has to stay the first step, since the lock that comes with it also covers
  // the search for the customer and its creation.
  std::int64_t number = 0;
  // The company's counter row is locked from here on: two runs at once
  // wait for each other, and the customer is made once.
  const std::string st = NextNumber(s, "Sales_Invoice", d.Company, number);
  if (st != "OK") throw std::runtime_error(st);
  const std::string customer = GeneralPublic(s, d.Company);
  // Made before the lines, because they refer to the header, which is inserted after them.
  const std::string id = s.NewId10();
  TKVRMoney4 net, tax, gross;
  int line = 0;
  // Quantity and exchange rate are fixed at 1, so unit price, subtotal and local price all take
  // the line's net amount. Lines are numbered from 1 in the order of `d.Lines`.
  for (const TLine& l : d.Lines) {
    net += l.Net, tax += l.Tax, gross += l.Gross;
    Exec(s,
         "INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Item_Id],"
         "[Description],[Quantity],[Auxiliary_Business_Unit_Id],[Auxiliary_Contact_Id],[BaseItem_Currency_Id],"
         "[BaseItem_Currency_Exchange],[BaseItem_Unit_Cost_Price],[Document_Unit_Cost_Price],[Document_Subtotal],"
         "[Local_Unit_Cost_Price],[Document_Tax_Sales1_Id],[Document_Tax_Sales1_Amount],[Document_Tax_Sales_Total],"
         "[Document_Total_Amount]) VALUES (?,?,?,?,?,?,1,?,?,?,1,?,?,?,?,?,?,?,?)",
         {s.NewId10(), d.Company, id, TKVRValue::Int(++line), l.Item.empty() ? TKVRValue::Null() : TKVRValue::Text(l.Item),
          l.Description, d.Branch, customer, d.Currency, Bound(l.Net), Bound(l.Net), Bound(l.Net), Bound(l.Net),
          d.Tax.empty() ? TKVRValue::Null() : TKVRValue::Text(d.Tax), Bound(l.Tax), Bound(l.Tax), Bound(l.Gross)});
  }
  // Written last, when the loop has its totals. Lines of 86.21 + 13.79 and 100.00 + 16.00 give a
  // subtotal of 186.21, tax of 29.79 and a total of 216.00.
  Exec(s,
       "INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[DateTime],[Serie],"
       "[Our_Reference],[Description],[Business_Unit_Id],[Customer_Supplier_Contact_Legal_Entity_Id],[Currency_Id],"
       "[Currency_Exchange],[Total_Subtotal],[Total_Tax_Sales],[Total_Amount],[Payment_Method],[Payment_Form],"
       "[Status]) VALUES (?,?,'SI',?,?,?,?,?,?,?,?,1,?,?,?,?,?,14)",
       {id, d.Company, TKVRValue::Int(number), TKVRValue::Text(TKVRDateTime::Now().SQLText()), d.Serie, d.Reference,
        d.Description, d.Branch, customer, d.Currency, Bound(net), Bound(tax), Bound(gross), "No Identificado",
        "Pago en una sola exhibición"});
  return id;
}

// An empty answer means the company has no MXN currency, and an exception that the read failed;
// both callers give these two cases different messages.
std::string Currency(TKVRUserSession& s, const std::string& company) {
  return One(s, "SELECT [Id] FROM *database*.[currencies] WHERE [Code]='MXN' AND [Company]=?", {company});
}
// May be empty: the invoice is still made, with its tax amounts but without a tax id.
std::string Tax16(TKVRUserSession& s, const std::string& company) {
  return One(s, "SELECT [Id] FROM *database*.[taxes] WHERE [Company]=? AND [Description]='IVA 16'", {company});
}

// A ramo's lines: the amount column, its tax column (none: split out at
// 16 %) and the ending of the line's text.
const struct {
  // Read twice by Genera_SI_OP, for the total and for the lines, so a new row takes part in both;
  // the order here is the order of the invoice's lines. The amounts include their tax. An ending
  // starts with a blank because it is appended directly to the ramo's name.
  const char *Amount, *Tax, *Ending;
} kRamoLines[] = {
    {"TOTAL_VENTAS_F23", nullptr, " que ampara ventas de prendas usadas efectuadas a público en general"},
    {"DESEMPENO_CONTRATO_LP_CFDI", "DESEMPENO_CONTRATO_LP_IVA",
     " que ampara operaciones de desempeño a largo plazo efectuadas a público en general"},
    {"REP_CONTRATO_CFDI", "REP_CONTRATO_IVA", " que ampara operaciones de reimpresión"},
    {"LIQ_NOR_CFDI", "LIQ_NOR_IVA", " que ampara operaciones de desempeño"},
    {"LIQ_EXT_CFDI", "LIQ_EXT_IVA", " que ampara operaciones de desempeño extemporáneo"},
    {"REF_NOR_CFDI", "REF_NOR_IVA", " que ampara operaciones de refrendo"},
    {"REF_EXT_CFDI", "REF_EXT_IVA", " que ampara operaciones de refrendo extemporáneo"},
    {"REF_AUT_CFDI", "REF_AUT_IVA", " que ampara operaciones de refrendo automático"},
};

}  // namespace

// Answers "OK" when invoiced or when there is nothing to invoice, otherwise a text starting with
// "ERROR" or the missing-currency message. Refusals commit, so that their note survives;
// exceptions roll back and leave the record as it was.
std::string Genera_SI_OP(TKVRUserSession& s, const std::string& id) {
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery r("GlobalInvoiceRecord");
    // Locked: a second run waits, then finds the record invoiced.
    Open(s, r,
         "SELECT [op].*,[bu].[Name] AS [BU_Name] FROM *database*.[xx_operacion_diaria] [op] LEFT JOIN "
         "*database*.[gr_business_units] [bu] ON [op].[UNIDAD_NEGOCIO]=[bu].[Id] WHERE [op].[Id]=?" + Lock(s),
         {id});
    if (id.empty() || r.IsEmpty()) return "ERROR";
    const long long status = Whole(r, "Status");
    // Invoiced already: the record keeps its status and its invoice.
    if (status == 12 || !Trimmed(FieldText(r, "Purchases_sales_Id")).empty())
      return "ERROR: el registro ya tiene su factura global";
    // Adds the reason to the notes already there, separated by a carriage return. It ends the
    // transaction, so the caller has to return straight afterwards. At status 9 the record is no
    // longer picked up by RunPendingGlobalInvoices until it is set to 11 again.
    auto refuse = [&](const std::string& why) {
      const std::string note = FieldText(r, "Last_Status") + "\r" + why;
      Exec(s, "UPDATE *database*.[xx_operacion_diaria] SET [Status]=9,[Last_Status]=? WHERE [Id]=?", {note, id});
      tx.Commit();
    };
    const std::string ramo = FieldText(r, "RAMO_PRENDARIO");
    if (Trimmed(ramo).empty()) {
      refuse("Falta Ramo Prendario");
      return "ERROR";
    }
    // Reached only by records without an invoice. One still at status 10, for instance, goes to 9
    // with this note.
    if (status != 11) {
      refuse("Para generar la SI el registro debe estar en status 11 ");
      return "ERROR";
    }
    TKVRMoney4 total, taxes;
    for (const auto& l : kRamoLines) {
      total += Amount(r, l.Amount);
      if (l.Tax) taxes += Amount(r, l.Tax);
    }
    // The total only decides whether there is something to invoice; the document's amounts come
    // from its lines. Without a positive total the record is finished at 12 with no invoice id,
    // which takes it off the pending list. A positive total means at least one positive amount, so
    // the document below has a line.
    if (total <= TKVRMoney4()) {
      Exec(s, "UPDATE *database*.[xx_operacion_diaria] SET [Status]=12 WHERE [Id]=?", {id});
      tx.Commit();
      return "OK";
    }
    TDocument d;
    d.Company = FieldText(r, "Company");
    d.Branch = FieldText(r, "UNIDAD_NEGOCIO");
    // Caught here and not by the outer handler, so that the failure is noted on the record instead
    // of leaving it to wait.
    try {
      d.Currency = Currency(s, d.Company);
    } catch (const std::exception&) {
      refuse(kCurrencyOpenError);
      return kCurrencyOpenError;
    }
    if (d.Currency.empty()) {
      refuse(kMissingCurrency);
      return kMissingCurrency;
    }
    d.Tax = Tax16(s, d.Company);
    d.Serie = One(s, "SELECT [Serie] FROM *database*.[business_units] WHERE [Id]=?", {d.Branch});
    d.Reference = "Factura OP " + ramo;
    d.Description = FieldText(r, "BU_Name") + " - Factura Global del Ramo " + ramo + " del día " +
                    DMY(FieldText(r, "Fecha"));
    // Zero and negative amounts get no line. For the others the stored tax is used as it is:
    // 1160.00 with a tax of 160.00 gives a net of 1000.00. Only a row without a tax column goes
    // through Split.
    for (const auto& l : kRamoLines) {
      const TKVRMoney4 amount = Amount(r, l.Amount);
      if (amount <= TKVRMoney4()) continue;
      TLine line;
      if (!l.Tax) {
        line = Split(amount);
      } else {
        line.Gross = amount;
        line.Tax = Amount(r, l.Tax);
        line.Net = line.Gross - line.Tax;
      }
      line.Description = "Factura global del ramo " + ramo + l.Ending;
      d.Lines.push_back(line);
    }
    const std::string document = WriteDocument(s, d);
    // The invoice id and status 12 are written together, in the transaction that made the invoice.
    // Either one makes a later run refuse the record.
    Exec(s, "UPDATE *database*.[xx_operacion_diaria] SET [Purchases_sales_Id]=?,[Status]=12 WHERE [Id]=?",
         {document, id});
    tx.Commit();
    return "OK";
  } catch (const std::exception& e) {
    // Rolled back whole: the record waits for the next run.
    return std::string("ERROR: ") + e.what();
  }
}

namespace {

// The concepts of other income and the item each line bears, in the order
// the items are looked up.
const struct {
  // The row's position is also the index into `items` in Genera_SI_Otros_Ingresos. The concepts
  // are in lower case to match Lower, and the same five names stand in the IN lists of both
  // queries on the closing lines; a concept added only there would be invoiced without an item.
  const char *Item, *Concepto, *OpenError;
} kOtherIncome[] = {
    {"Recargas de Tiempo Aire", "recargas", "ERROR al abrir items recargas"},
    {"Certificados de Garantía", "certificados", "ERROR al abrir items Certificados"},
    {"Cobro de Servicios", "servicios", "ERROR al abrir items Cobro de Servicios"},
    {"Comisiones de Autos", "comisiones de autos", "ERROR al abrir items Comisiones de Autos"},
    // Telemedic has no item of its own.
    {"Seguros de Autos", "telemedic", "ERROR al abrir items Seguros de Autos"},
};

std::string Lower(std::string t) {
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

}  // namespace

// Makes one invoice from the other-income lines of a branch's day, given as yyyymmdd. `masterId`
// may be empty: the invoice is made all the same and only the marks on the master row are left
// out.
std::string Genera_SI_Otros_Ingresos(TKVRUserSession& s, const std::string& branch, const std::string& company,
                                     const std::string& day, const std::string& masterId) {
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    // With a note, Last_status is replaced, not extended as in Genera_SI_OP; without one it is
    // left alone. The caller commits.
    auto master = [&](int status, const std::string* note) {
      if (masterId.empty()) return;
      if (note)
        Exec(s, "UPDATE *database*.[xx_operacion_diaria_master] SET [Status]=?,[Last_status]=? WHERE [Id]=?",
             {TKVRValue::Int(status), *note, masterId});
      else
        Exec(s, "UPDATE *database*.[xx_operacion_diaria_master] SET [Status]=? WHERE [Id]=?",
             {TKVRValue::Int(status), masterId});
    };
    // The day's lines still waiting and holding no invoice, locked.
    TKVRQuery lines("GlobalInvoiceLines");
    // Both conditions, status 11 and no invoice id, keep a line from being invoiced twice. The
    // date is matched from the day's start up to, but not including, the next day's, so a stored
    // time of day does not matter.
    Open(s, lines,
         "SELECT [Id],[Concepto],[Ingreso],[Status],[purchases_sales_id] FROM *database*.[xx_pelu_cierre_caja] WHERE "
         "[Unidad_negocio]=? AND [Company]=? AND [Fecha]>=? AND [Fecha]<? AND [Status]=11 AND LOWER([Concepto]) IN "
         "('recargas','servicios','telemedic','certificados','comisiones de autos') AND ([purchases_sales_id] IS NULL "
         "OR [purchases_sales_id]='') ORDER BY [Linea]" + Lock(s),
         {branch, company, DailyDayValue(day), DailyNextDayValue(day)});
    // Also the answer for a second run that waited on the lock: by then the lines are at 12 and no
    // longer match.
    if (lines.IsEmpty()) return "ERROR";
    TDocument d;
    d.Company = company;
    d.Branch = branch;
    try {
      d.Currency = Currency(s, company);
    } catch (const std::exception&) {
      // Leaves without a commit: nothing has been written yet and the lines keep waiting, with no
      // note on the master row.
      return kCurrencyOpenError;
    }
    if (d.Currency.empty()) {
      const std::string note = kMissingCurrency;
      // Only the master row goes to 9. The closing lines stay at 11, so the next pending run tries
      // the day again once the currency exists.
      master(9, &note);
      tx.Commit();
      return kMissingCurrency;
    }
    TKVRQuery bu("GlobalInvoiceBranch");
    Open(s, bu, "SELECT [Serie],[Name] FROM *database*.[business_units] WHERE [Id]=?", {branch});
    d.Serie = bu.IsEmpty() ? "" : FieldText(bu, "Serie");
    const std::string name = bu.IsEmpty() ? "" : FieldText(bu, "Name");
    std::string items[5];
    // All five items have to exist, even when the day has lines of a single concept: the first one
    // missing stops the invoice and is named on the master row.
    for (int k = 0; k < 5; ++k) {
      try {
        items[k] = One(s, "SELECT [Id] FROM *database*.[items] WHERE [Description]=? AND [Company]=?",
                       {kOtherIncome[k].Item, company});
      } catch (const std::exception&) {
        return kOtherIncome[k].OpenError;
      }
      if (items[k].empty()) {
        const std::string why = std::string("No existe item con descripcion \"") + kOtherIncome[k].Item +
                                "\". Darlo de alta.";
        master(9, &why);
        tx.Commit();
        return why;
      }
    }
    const std::string shownDay = DMY(DailyDayValue(day));
    d.Reference = "Factura Otros Ingresos ";
    d.Description = name + " - Venta Mostrador del día " + shownDay;
    TKVRMoney4 total;
    std::vector<std::string> invoiced;
    for (lines.First(); !lines.Eof(); lines.Next()) {
      // Adds the amount as stored, before Split rounds it to the cent, and includes amounts that
      // get no line.
      total += Amount(lines, "Ingreso");
      TLine l = Split(Amount(lines, "Ingreso"));
      // Less than a cent: no line, and the closing line waits.
      if (l.Gross <= TKVRMoney4()) continue;
      const std::string concepto = Lower(Trimmed(FieldText(lines, "Concepto")));
      // Finds the item by position. The concept is trimmed and lowered first, so " Recargas" takes
      // the item of "recargas".
      for (int k = 0; k < 5; ++k)
        if (concepto == kOtherIncome[k].Concepto) l.Item = items[k];
      l.Description = " del día " + shownDay;
      d.Lines.push_back(l);
      // Kept in step with `d.Lines`, so that only closing lines that are really on the invoice are
      // marked with it.
      invoiced.push_back(FieldText(lines, "Id"));
    }
    // Nothing to invoice that day (a document without lines is none).
    if (total <= TKVRMoney4() || d.Lines.empty()) {
      for (lines.First(); !lines.Eof(); lines.Next())
        Exec(s, "UPDATE *database*.[xx_pelu_cierre_caja] SET [Status]=12 WHERE [Id]=?", {FieldText(lines, "Id")});
      master(12, nullptr);
      tx.Commit();
      return "OK";
    }
    const std::string document = WriteDocument(s, d);
    // A line skipped above is not in this list and stays at 11, even though the master row goes to
    // 12.
    for (const auto& line : invoiced)
      Exec(s, "UPDATE *database*.[xx_pelu_cierre_caja] SET [purchases_sales_id]=?,[Status]=12 WHERE [Id]=?",
           {document, line});
    master(12, nullptr);
    tx.Commit();
    return "OK";
  } catch (const std::exception& e) {
    // Rolled back whole: the day's lines wait for the next run.
    return std::string("ERROR: ") + e.what();
  }
}

// Opens no transaction of its own: each record or day commits by itself, so one that fails adds
// its error text and the rest go on. Records come first, then other income.
std::vector<std::string> RunPendingGlobalInvoices(TKVRUserSession& s, const std::string& company) {
  std::vector<std::string> out;
  TKVRQuery records("GlobalInvoicePending");
  const std::string st = s.OpenDataset(
      &records,
      "SELECT [op].[Id],[op].[RAMO_PRENDARIO],[op].[Fecha],[bu].[Name] AS [BU_Name] FROM "
      "*database*.[xx_operacion_diaria] [op] LEFT JOIN *database*.[gr_business_units] [bu] ON "
      "[op].[UNIDAD_NEGOCIO]=[bu].[Id] WHERE [op].[Company]=? AND [op].[Status]=11 ORDER BY "
      "[op].[Fecha],[bu].[Name],[op].[RAMO_PRENDARIO]",
      "", "", "Facturas Globales", {company});
  // Without the list of records the run stops here, with the error as its only text. A failure of
  // the second query further down keeps the results already gathered.
  if (st != "OK") return {st};
  for (records.First(); !records.Eof(); records.Next())
    out.push_back(FieldText(records, "RAMO_PRENDARIO") + " - " + FieldText(records, "BU_Name") + " - " +
                  DMY(FieldText(records, "Fecha")) + ": " + Genera_SI_OP(s, FieldText(records, "Id")));
  TKVRQuery days("GlobalInvoicePendingDays");
  const std::string sd = s.OpenDataset(
      &days,
      "SELECT DISTINCT [cc].[Unidad_negocio],[cc].[Fecha],[bu].[Name] AS [BU_Name] FROM "
      "*database*.[xx_pelu_cierre_caja] [cc] LEFT JOIN *database*.[gr_business_units] [bu] ON "
      "[cc].[Unidad_negocio]=[bu].[Id] WHERE [cc].[Company]=? AND [cc].[Status]=11 AND LOWER([cc].[Concepto]) IN "
      "('recargas','servicios','telemedic','certificados','comisiones de autos') AND ([cc].[purchases_sales_id] IS "
      "NULL OR [cc].[purchases_sales_id]='') ORDER BY [cc].[Fecha],[bu].[Name]",
      "", "", "Facturas Globales", {company});
  if (sd != "OK") {
    out.push_back(sd);
    return out;
  }
  for (days.First(); !days.Eof(); days.Next()) {
    const std::string fecha = FieldText(days, "Fecha"), branch = FieldText(days, "Unidad_negocio");
    // Takes the dashes out, as the generator expects yyyymmdd: "2024-03-15 00:00:00" becomes
    // "20240315". A shorter text is passed on unchanged.
    const std::string day = fecha.size() >= 10 ? fecha.substr(0, 4) + fecha.substr(5, 2) + fecha.substr(8, 2) : fecha;
    std::string masterId;
    try {
      // No master row gives "", which Genera_SI_Otros_Ingresos accepts. A failed read skips just
      // this day, with its own line in the result.
      masterId = One(s,
                     "SELECT [Id] FROM *database*.[xx_operacion_diaria_master] WHERE [Unidad_negocio]=? AND "
                     "[Company]=? AND [Fecha]>=? AND [Fecha]<?",
                     {branch, company, DailyDayValue(day), DailyNextDayValue(day)});
    } catch (const std::exception& e) {
      out.push_back(std::string("Otros Ingresos - ") + FieldText(days, "BU_Name") + " - " + DMY(fecha) + ": ERROR: " +
                    e.what());
      continue;
    }
    out.push_back("Otros Ingresos - " + FieldText(days, "BU_Name") + " - " + DMY(fecha) + ": " +
                  Genera_SI_Otros_Ingresos(s, branch, company, day, masterId));
  }
  // Gives the user a text even when neither query found anything, so the result is not empty.
  if (out.empty()) out.push_back("No hay registros pendientes de facturar");
  return out;
}

}  // namespace kvr

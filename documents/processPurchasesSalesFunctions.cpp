/*
 * Recalculates and checks stored sales and purchase documents directly on their database rows.
 * ItemCalc gathers a line, its document, currencies, exchange rate and taxes, passes them to
 * LinePrices and CalcLineAmounts, and posts the results back onto the line. ValidatePurchaseMaster
 * and ValidatePurchaseDetail write nothing: they answer the text of the first rule that fails, or
 * "OK". DatabaseNow and DateTimeZone supply times, and DatabaseNow reports failure by throwing
 * instead of by a status text. The session must be set before these methods are called, since they
 * read the database and parameters through it.
 */
#include "documents/processPurchasesSalesFunctions.h"

#include <cstdio>
#include <iterator>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "documents/KVRDocumentMath.h"
#include "documents/KVRDocumentTypes.h"

namespace kvr {

namespace {

constexpr const char* kTag = "processPurchasesSalesFunctions";

// A number of a row: null and an empty text count as 0.
double Num(const TDataSet& ds, const std::string& field) {
  // A column that the query did not select also counts as 0, so a misspelt field name shows up as
  // a zero amount and not as an error.
  const TField* f = ds.FindField(field);
  if (!f || f->IsNull() || f->AsString().empty()) return 0;
  return f->AsFloat();
}

// "2021-02-03 10:00:00" becomes "2021-02-03". A shorter text, such as an empty date, is returned
// unchanged.
std::string DayOf(const std::string& dateTime) { return dateTime.size() >= 10 ? dateTime.substr(0, 10) : dateTime; }

// Gives the open end of a one-day range: "2021-02-28" leads to "2021-03-01", and rows with a time
// of day still fall inside. A text that is not a date comes back as it was, which makes the range
// from day to next day empty.
std::string NextDay(const std::string& day) {
  TKVRDateTime d;
  if (!ParseDocumentDateTime(day, d)) return day;
  const TKVRDateTime next = TKVRDateTime::FromSecondsSince2000(d.SecondsSince2000() + 86400);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", next.Year, next.Month, next.Day);
  return buf;
}

// Column prefixes, completed with _Id, _Base, _Amount and so on. The order must match the slot
// pointers in ItemCalc, because both are walked with the same index.
const char* const kSlots[] = {"Document_Tax_Sales1", "Document_Tax_Sales2", "Document_Tax_Sales3",
                              "Document_Tax_Retention1", "Document_Tax_Retention2"};

}  // namespace

// `out` is written only on success, so a caller's value survives a text that is refused.
bool ParseDocumentDateTime(const std::string& text, TKVRDateTime& out) {
  TKVRDateTime d;
  char sep = 0;
  int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &d.Year, &d.Month, &d.Day, &sep, &d.Hour,
                      &d.Minute, &d.Second);
  // The count of fields read tells the form: 3 is a date alone, 6 has hour and minute, 7 has
  // seconds too. "2021-02-03 10" reads 5 and is refused. Text after the seconds, such as a
  // fraction, is not looked at.
  if (n != 3 && n != 6 && n != 7) return false;
  if (n >= 6 && sep != ' ' && sep != 'T') return false;
  if (!d.IsValid()) return false;
  out = d;
  return true;
}

// The queries ItemCalc uses, kept between calls so that recalculating many lines does not build
// them again. Each call reopens the ones it needs, and a query the call skips may still hold rows
// of an earlier line.
struct TprocessPurchasesSalesFunctions::TItemCalcReads {
  TKVRQuery line{"ItemCalcLine"}, doc{"ItemCalcDocument"}, local{"ItemCalcLocal"}, code{"ItemCalcCode"},
      sat{"ItemCalcSatCurrency"}, currency{"ItemCalcCurrency"}, exchange{"ItemCalcExchange"},
      taxes{"ItemCalcTaxes"};
};

// Constructor and destructor are defined here, below the struct, because destroying the owned
// reads needs the complete type.
TprocessPurchasesSalesFunctions::TprocessPurchasesSalesFunctions() = default;
TprocessPurchasesSalesFunctions::~TprocessPurchasesSalesFunctions() = default;

// Recalculates one stored line and posts it. The answer is "OK" or the status of the read that
// failed, and an id without a line also answers "OK" with nothing done.
std::string TprocessPurchasesSalesFunctions::ItemCalc(const std::string& DetailId) {
  TKVRUserSession& s = *FKVRUserSession;
  const std::string tag = std::string(kTag) + " ItemCalc";
  if (!FItemCalcReads) FItemCalcReads = std::make_unique<TItemCalcReads>();
  TItemCalcReads& r = *FItemCalcReads;
  TKVRQuery& line = r.line;
  std::string status = s.OpenDataset(&line, "SELECT * FROM *database*.[purchases_sales_detail] WHERE [Id]=?", "",
                                     "", tag, {DetailId});
  if (!IsOk(status)) return status;
  if (line.IsEmpty()) return "OK";
  const std::string company = FieldText(line, "Company");
  // The helper leaves its result in the outer `status`, which is why each caller can simply return
  // `status` when it answers false.
  auto read = [&](TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values) {
    status = s.OpenDataset(&q, sql, "", "", tag, values);
    return IsOk(status);
  };

  TKVRQuery& doc = r.doc;
  if (!read(doc,
            "SELECT [Currency_Id], [Ext_Source_Total], [Currency_Exchange], [Type_Code], [DateTime] "
            "FROM *database*.[purchases_sales_master] WHERE [Id]=?",
            {FieldText(line, "Purchases_Sales_Id")}))
    return status;
  TKVRQuery& local = r.local;
  if (!read(local,
            "SELECT [Id] FROM *database*.[currencies] WHERE [Company]=? AND [Local_Currency]=1 ORDER BY [Id]",
            {company}))
    return status;
  const std::string localId = FieldText(local, "Id");

  // The decimals come from the company's parameter, "2" by default, and hold for MXN and USD.
  // Another currency code replaces them below with the decimals of the SAT catalogue.
  int n = DocumentDecimals(s.ParametersDatabaseRead("PurchasesSales", "Decimals", "2"));
  TKVRQuery& code = r.code;
  if (!read(code, "SELECT [Code] FROM *database*.[currencies] WHERE [Id]=? AND [Company]=?",
            {FieldText(doc, "Currency_Id"), company}))
    return status;
  const std::string currencyCode = FieldText(code, "Code");
  if (currencyCode != "MXN" && currencyCode != "USD") {
    TKVRQuery& sat = r.sat;
    if (!read(sat, "SELECT [Decimales] FROM *globaldatabase*.[sat_moneda] WHERE [Id]=?", {currencyCode}))
      return status;
    const std::string decimals = FieldText(sat, "Decimales");
    n = DocumentDecimals(decimals, 0);
  }

  // A line without a currency is taken to be in the company's local one, and that id is stored
  // with the results.
  std::string itemCurrency = FieldText(line, "BaseItem_Currency_Id");
  if (itemCurrency.empty()) itemCurrency = localId;
  double rate = Num(line, "BaseItem_Currency_Exchange");
  TKVRQuery& currency = r.currency;
  if (!read(currency, "SELECT [Local_Currency] FROM *database*.[currencies] WHERE [Id]=? AND [Company]=?",
            {itemCurrency, company}))
    return status;
  // The rate is chosen in three ways. A local or unknown currency gets 1. A foreign one gets the
  // table's rate of the document's day when Ext_Source_Total is 0. With any other total the rate
  // already stored on the line is kept.
  if (currency.IsEmpty() || Num(currency, "Local_Currency") == 1) {
    rate = 1;
  } else if (Num(doc, "Ext_Source_Total") == 0) {
    const std::string day = DayOf(FieldText(doc, "DateTime"));
    TKVRQuery& exchange = r.exchange;
    if (!read(exchange,
              "SELECT [Exchange] FROM *database*.[currencies_exchanges] WHERE [Currency]=? AND [Company]=? AND "
              "[Date]>=? AND [Date]<? ORDER BY [Date], [Id]",
              {itemCurrency, company, day, NextDay(day)}))
      return status;
    // Of several rates on that day the earliest counts, then the lowest id. There is no fallback
    // to a previous day: without a positive rate the line is calculated and stored with 0.
    const double found = exchange.IsEmpty() ? 0 : Num(exchange, "Exchange");
    rate = found > 0 ? found : 0;
  }

  TKVRLineAmounts a;
  const TKVRLinePrices prices = LinePrices(Num(line, "BaseItem_Unit_Cost_Price"), rate, Num(doc, "Currency_Exchange"));
  a.Quantity = Num(line, "Quantity");
  a.Document_Unit_Cost_Price = prices.Document_Unit_Cost_Price;
  a.Document_Discount_Amount = Num(line, "Document_Discount_Amount");
  a.Document_Subtotal = Num(line, "Document_Subtotal");
  // The slots are pointers into `a`, so what is loaded through them is what CalcLineAmounts
  // receives, and what it changes is read back through them for the update.
  std::array<TKVRTaxSlot*, 5> slots{&a.Sales[0], &a.Sales[1], &a.Sales[2], &a.Retention[0], &a.Retention[1]};
  TKVRSQLParams ids{company};
  for (size_t k = 0; k < slots.size(); ++k) {
    TKVRTaxSlot& slot = *slots[k];
    const std::string p = kSlots[k];
    slot.Id = FieldText(line, p + "_Id");
    slot.Base = Num(line, p + "_Base");
    slot.Amount = Num(line, p + "_Amount");
    slot.Percentage = Num(line, p + "_Percentage");
    slot.Impuestos = FieldText(line, p + "_Impuestos");
    slot.TipoFactor = FieldText(line, p + "_TipoFactor");
    // All five ids are added, empty ones included, because the statement below has five fixed
    // placeholders after the company.
    ids.Add(slot.Id);
  }
  TKVRQuery& taxes = r.taxes;
  if (!read(taxes,
            "SELECT [Id], [Tax_Type], [Percentage], [SAT_TasaOCuota_ValorMaximo], [SAT_Impuesto_Id], "
            "[SAT_TipoFactor] FROM *database*.[taxes] WHERE [Company]=? AND [Id] IN (?,?,?,?,?)",
            ids))
    return status;
  std::vector<TKVRTaxRow> rows;
  for (taxes.First(); !taxes.Eof(); taxes.Next())
    rows.push_back({FieldText(taxes, "Id"), FieldText(taxes, "Tax_Type"), Num(taxes, "Percentage"),
                    Num(taxes, "SAT_TasaOCuota_ValorMaximo"), FieldText(taxes, "SAT_Impuesto_Id"),
                    FieldText(taxes, "SAT_TipoFactor")});
  const bool sales = IsSalesDocument(FieldText(doc, "Type_Code"));
  CalcLineAmounts(sales, n, rows, a);

  // Nothing has been written up to this point, so a return from any failed read above leaves the
  // stored line untouched.
  line.Edit();
  line.FieldByName("BaseItem_Currency_Id").SetAsString(itemCurrency);
  line.FieldByName("BaseItem_Currency_Exchange").SetAsFloat(rate);
  line.FieldByName("Local_Unit_Cost_Price").SetAsFloat(prices.Local_Unit_Cost_Price);
  line.FieldByName("Document_Unit_Cost_Price").SetAsFloat(prices.Document_Unit_Cost_Price);
  line.FieldByName("Document_Subtotal").SetAsFloat(a.Document_Subtotal);
  // The tax columns are written back for sales documents alone. On a purchase the stored bases,
  // amounts and percentages stay as they were entered, and just the prices, currency, subtotal and
  // totals are updated.
  if (sales)
    for (size_t k = 0; k < slots.size(); ++k) {
      const TKVRTaxSlot& slot = *slots[k];
      const std::string p = kSlots[k];
      // A slot the calculation did not reach keeps its stored values.
      if (!slot.Computed) continue;
      line.FieldByName(p + "_Base").SetAsFloat(slot.Base);
      line.FieldByName(p + "_Amount").SetAsFloat(slot.Amount);
      line.FieldByName(p + "_Percentage").SetAsFloat(slot.Percentage);
      line.FieldByName(p + "_Impuestos").SetAsString(slot.Impuestos);
      line.FieldByName(p + "_TipoFactor").SetAsString(slot.TipoFactor);
    }
  line.FieldByName("Document_Tax_Sales_Total").SetAsFloat(a.Document_Tax_Sales_Total);
  line.FieldByName("Document_Tax_Retentions_Total").SetAsFloat(a.Document_Tax_Retentions_Total);
  line.FieldByName("Document_Total_Amount").SetAsFloat(a.Document_Total_Amount);
  line.Post();
  return "OK";
}

TKVRDateTime TprocessPurchasesSalesFunctions::DatabaseNow() {
  // A clock that has been set replaces the database's, and no query is run then.
  if (DatabaseClock) return DatabaseClock();
  TKVRUserSession& s = *FKVRUserSession;
  const TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  std::string sql = "SELECT NOW() AS [Local_DateTime]";  // MySQL, and SQLite's own NOW()
  // The statement differs by provider because SQL Server and Oracle have their own functions for
  // the current time. Without a connection object the NOW() form is kept.
  if (cn && cn->ProviderName() == TKVRDBProviderName::KVRSQLServer) sql = "SELECT GETDATE() AS [Local_DateTime]";
  if (cn && cn->ProviderName() == TKVRDBProviderName::KVROracle) sql = "SELECT SYSDATE AS [Local_DateTime] FROM DUAL";
  TKVRQuery q("DatabaseNow");
  const std::string status = s.OpenDataset(&q, sql, "", "", std::string(kTag) + " DateTimeZone");
  // The result is a date, with no room for a status text, so a failed read or an unreadable time
  // is thrown and callers have to expect it.
  if (!IsOk(status)) throw std::runtime_error(status);
  TKVRDateTime now;
  if (!ParseDocumentDateTime(FieldText(q, "Local_DateTime"), now))
    throw std::runtime_error("Error: hora de la base de datos no válida: " + FieldText(q, "Local_DateTime"));
  return now;
}

// The zip code leads to a state in the SAT postal catalogue, and the state to a number of hours.
// An empty zip code is replaced by that of the session's company.
TKVRDateTime TprocessPurchasesSalesFunctions::DateTimeZone(const TKVRDateTime& DateTime, const std::string& zipCode) {
  TKVRUserSession& s = *FKVRUserSession;
  const std::string tag = std::string(kTag) + " DateTimeZone";
  std::string zip = zipCode;
  if (zip.empty()) {
    TKVRQuery company("DateTimeZoneCompany");
    if (IsOk(s.OpenDataset(&company, "SELECT [Zip_Code] FROM *database*.[legal_entities] WHERE [Id]=?", "", "", tag,
                         {s.CompanyId()})))
      zip = FieldText(company, "Zip_Code");
  }
  TKVRQuery postal("DateTimeZonePostal");
  std::string state;
  if (!zip.empty() &&
      IsOk(s.OpenDataset(&postal, "SELECT [c_Estado] FROM *globaldatabase*.[sat_codigopostal] WHERE [c_CodigoPostal]=?",
                       "", "", tag, {zip})))
    state = FieldText(postal, "c_Estado");
  int hours = 0;
  if (state == "BCN") hours = 2;
  if (state == "BCS" || state == "CHH" || state == "NAY" || state == "SIN" || state == "SON") hours = 1;
  // A state not listed above, an unknown zip code and a failed lookup all end with 0 hours, and
  // the given time is returned without asking for the database's clock.
  if (hours == 0) return DateTime;
  return TKVRDateTime::FromSecondsSince2000(DatabaseNow().SecondsSince2000() - hours * 3600);
}

// ---- the checks before approval

namespace {

constexpr const char* kMasterTag = "TProcessPurchasesSalesFunctions ValidatePurchaseMaster";
constexpr const char* kDetailTag = "TProcessPurchasesSalesFunctions ValidatePurchaseDetail";

// A row of the company's `table` with that id (a failed read finds none).
bool Exists(TKVRUserSession& s, const char* table, const std::string& company, const std::string& id,
            const char* tag) {
  // An empty id never counts as existing, so the callers can use this one test for a reference
  // that is missing as well as for one that points nowhere. The table name becomes part of the
  // statement's text and has to be a constant of the code.
  if (id.empty()) return false;
  TKVRQuery q("Exists");
  const std::string status =
      s.OpenDataset(&q, std::string("SELECT [Id] FROM *database*.[") + table + "] WHERE [Id]=? AND [Company]=?", "",
                    "", tag, {id, company});
  return IsOk(status) && !q.IsEmpty();
}

std::string Text(const TDataSet& ds, const std::string& field) { return FieldText(ds, field); }

}  // namespace

// The order of the checks decides which message the user sees when several fail. With SI_Express
// on, the open period and the receivable or payable account are not asked for.
std::string TprocessPurchasesSalesFunctions::ValidatePurchaseMaster(const std::string& MasterId) {
  TKVRUserSession& s = *FKVRUserSession;
  const bool express = s.ParametersEntityRead("PurchasesSales", "SI_Express", "off") == "on";
  const bool needsUnit = s.ParametersEntityRead("Invoice", "Invoice_BU", "off") == "on";
  TKVRQuery doc("ValidateMaster");
  s.OpenDataset(&doc,
                "SELECT [Id],[Company],[DateTime],[Customer_Supplier_Contact_Legal_Entity_Id],[Currency_Id],"
                "[Currency_Exchange],[Business_Unit_Id],[GL_Account_Receivable_Payable_Id] FROM "
                "*database*.[purchases_sales_master] WHERE [Id]=?",
                "", "", kMasterTag, {MasterId});
  const std::string company = Text(doc, "Company");
  const std::string day = DayOf(Text(doc, "DateTime"));
  // 1. The reporting currency's rate of the document's day.
  TKVRQuery le("ValidateMaster");
  s.OpenDataset(&le, "SELECT [GL_Reporting_Currency_Id] FROM *database*.[legal_entities] WHERE [Id]=?", "", "",
                kMasterTag, {company});
  // A company without a reporting currency skips this check. With one, a rate above 0 must be
  // stored for the document's own day; one from the day before does not count.
  if (const std::string reporting = Text(le, "GL_Reporting_Currency_Id"); !reporting.empty()) {
    TKVRQuery rate("ValidateMaster");
    s.OpenDataset(&rate,
                  "SELECT [Exchange] FROM *database*.[currencies_exchanges] WHERE [Currency]=? AND [Date]>=? AND "
                  "[Date]<? ORDER BY [Date],[Id]",
                  "", "", kMasterTag, {reporting, day, NextDay(day)});
    if (rate.IsEmpty() || Num(rate, "Exchange") <= 0)
      return "Error: No se tiene registrado el tipo de cambio de la moneda de reporteo";
  }
  // 2. The open period of the document's month.
  if (!express) {
    // `open` starts false, so a date that cannot be parsed, a failed read and a closed period all
    // give the same message.
    TKVRDateTime when;
    bool open = false;
    if (ParseDocumentDateTime(day, when)) {
      char month[4];
      // The month is compared as text with two digits, so February is looked up as "02" and not as
      // "2".
      std::snprintf(month, sizeof month, "%02d", when.Month);
      TKVRQuery period("ValidateMaster");
      const std::string status =
          s.OpenDataset(&period,
                        "SELECT [Id] FROM *database*.[gl_open_periods] WHERE [Company]=? AND [Year]=? AND [Month]=? "
                        "AND [Closed]=0",
                        "", "", kMasterTag, {company, static_cast<int>(when.Year), std::string(month)});
      open = IsOk(status) && !period.IsEmpty();
    }
    if (!open) return "Error: El periodo no esta abierto";
  }
  // 3. The contact.
  const std::string contact = Text(doc, "Customer_Supplier_Contact_Legal_Entity_Id");
  if (contact.empty()) return "Error: No tiene contacto";
  if (!Exists(s, "contacts_legal_entities", company, contact, kMasterTag)) return "Error: contacto no existe";
  // 4. and 5. The rate and the currency.
  const double exchange = Num(doc, "Currency_Exchange");
  if (exchange == 0) return "Error: Tipo Cambio = 0";
  const std::string currency = Text(doc, "Currency_Id");
  if (currency.empty()) return "Error: No tiene moneda";
  TKVRQuery cur("ValidateMaster");
  const std::string st =
      s.OpenDataset(&cur, "SELECT [Local_Currency] FROM *database*.[currencies] WHERE [Id]=? AND [Company]=?", "", "",
                    kMasterTag, {currency, company});
  if (!IsOk(st) || cur.IsEmpty()) return "Error: La moneda no existe";
  // The local currency must have a rate of exactly 1. The value 0 was already refused above with
  // its own message.
  if (Num(cur, "Local_Currency") == 1 && exchange != 1) return "Error: Tipo de Cambio <> 1";
  // 6. The business unit, where the company asks for it.
  if (needsUnit) {
    const std::string unit = Text(doc, "Business_Unit_Id");
    if (unit.empty()) return "Error: No tiene unidad de negocio";
    if (!Exists(s, "business_units", company, unit, kMasterTag)) return "Error: unidad de negocio no existe";
  }
  // 7. The receivable or payable account.
  if (!express) {
    const std::string account = Text(doc, "GL_Account_Receivable_Payable_Id");
    if (account.empty()) return "Error: No tiene cuenta Clientes/Deudores/Proveedores/Acreedores";
    if (!Exists(s, "gl_accounts", company, account, kMasterTag)) return "Error: Cuenta no existe";
  }
  return "OK";
}

// Checks first the taxes and then the references of one line, and answers at the first failure
// with the line's number in front. With SI_Express on, the line is not even read.
std::string TprocessPurchasesSalesFunctions::ValidatePurchaseDetail(const std::string& DetailId) {
  TKVRUserSession& s = *FKVRUserSession;
  if (s.ParametersEntityRead("PurchasesSales", "SI_Express", "off") == "on") return "OK";
  TKVRQuery line("ValidateDetail");
  s.OpenDataset(&line, "SELECT * FROM *database*.[purchases_sales_detail] WHERE [Id]=?", "", "", kDetailTag,
                {DetailId});
  const std::string company = Text(line, "Company");
  // Num answers a double, so the cast to a whole number makes the message say "Línea 3" and not
  // "Línea 3.000000".
  const std::string prefix = "Error: Línea " + std::to_string(static_cast<long long>(Num(line, "Line")));
  const struct {
    const char* amount;
    const char* tax;
    const char* ending;
  } taxes[] = {
      {"Document_Tax_Sales1_Amount", "Document_Tax_Sales1_Id", " no tiene declarado el impuesto de traslado 1"},
      {"Document_Tax_Sales2_Amount", "Document_Tax_Sales2_Id", " no tiene declarado el impuesto de traslado 2"},
      {"Document_Tax_Sales3_Amount", "Document_Tax_Sales3_Id", " no tiene declarado el impuesto de traslado 3"},
      {"Document_Tax_Retention1_Amount", "Document_Tax_Retention1_Id",
       " no tiene declarado el impuesto de retención 1"},
      {"Document_Tax_Retention2_Amount", "Document_Tax_Retention2_Id",
       " no tiene declarado el impuesto de retención 2"},
  };
  for (size_t i = 0; i < std::size(taxes); ++i) {
    // The first transferred tax is needed on every line with an amount.
    const bool carries = Num(line, taxes[i].amount) != 0 || (i == 0 && Num(line, "Document_Subtotal") != 0);
    // A line with subtotal 100 and no tax amounts still needs an existing first tax, while its
    // other four slots are passed over. An amount of 5 in the second slot makes that tax required
    // too.
    if (carries && !Exists(s, "taxes", company, Text(line, taxes[i].tax), kDetailTag)) return prefix + taxes[i].ending;
  }
  const struct {
    const char* field;
    const char* table;
    const char* ending;
  } dimensions[] = {{"Auxiliary_Contact_Id", "contacts_legal_entities", " le falta el contacto"},
                    {"Auxiliary_Business_Unit_Id", "business_units", " le falta unidad de negocio"},
                    {"Auxiliary_Account_Id", "gl_accounts", " le falta la Cuenta contable"},
                    {"BaseItem_Currency_Id", "currencies", " le falta indicar la moneda"}};
  // All four references are required whatever the amounts are. An empty id and an unknown one give
  // the same message. ItemCalc fills an empty currency with the local one, so a line it has
  // recalculated normally passes the last of these.
  for (const auto& d : dimensions)
    if (!Exists(s, d.table, company, Text(line, d.field), kDetailTag)) return prefix + d.ending;
  return "OK";
}

}  // namespace kvr

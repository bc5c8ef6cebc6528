#include "documents/processPurchasesSalesFunctions.h"

#include <cstdio>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.UserSession.h"
#include "documents/KVRDocumentMath.h"
#include "documents/KVRDocumentTypes.h"

namespace kvr {

namespace {

constexpr const char* kTag = "processPurchasesSalesFunctions";

bool Ok(const std::string& status) { return status.rfind("OK", 0) == 0; }

// A number of a row: null and an empty text count as 0.
double Num(const TDataSet& ds, const std::string& field) {
  const TField* f = ds.FindField(field);
  if (!f || f->IsNull() || f->AsString().empty()) return 0;
  return f->AsFloat();
}

std::string DayOf(const std::string& dateTime) { return dateTime.size() >= 10 ? dateTime.substr(0, 10) : dateTime; }

std::string NextDay(const std::string& day) {
  TKVRDateTime d;
  if (!ParseDocumentDateTime(day, d)) return day;
  const TKVRDateTime next = TKVRDateTime::FromSecondsSince2000(d.SecondsSince2000() + 86400);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", next.Year, next.Month, next.Day);
  return buf;
}

const char* const kSlots[] = {"Document_Tax_Sales1", "Document_Tax_Sales2", "Document_Tax_Sales3",
                              "Document_Tax_Retention1", "Document_Tax_Retention2"};

}  // namespace

bool ParseDocumentDateTime(const std::string& text, TKVRDateTime& out) {
  TKVRDateTime d;
  char sep = 0;
  int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &d.Year, &d.Month, &d.Day, &sep, &d.Hour,
                      &d.Minute, &d.Second);
  if (n != 3 && n != 6 && n != 7) return false;
  if (n >= 6 && sep != ' ' && sep != 'T') return false;
  if (!d.IsValid()) return false;
  out = d;
  return true;
}

std::string TprocessPurchasesSalesFunctions::ItemCalc(const std::string& DetailId) {
  TKVRUserSession& s = *FKVRUserSession;
  const std::string tag = std::string(kTag) + " ItemCalc";
  TKVRQuery line("ItemCalcLine");
  std::string status = s.OpenDataset(&line, "SELECT * FROM *database*.[purchases_sales_detail] WHERE [Id]=?", "",
                                     "", tag, {DetailId});
  if (!Ok(status)) return status;
  if (line.IsEmpty()) return "OK";
  const std::string company = FieldText(line, "Company");
  auto read = [&](TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values) {
    status = s.OpenDataset(&q, sql, "", "", tag, values);
    return Ok(status);
  };

  TKVRQuery doc("ItemCalcDocument");
  if (!read(doc,
            "SELECT [Currency_Id], [Ext_Source_Total], [Currency_Exchange], [Type_Code], [DateTime] "
            "FROM *database*.[purchases_sales_master] WHERE [Id]=?",
            {FieldText(line, "Purchases_Sales_Id")}))
    return status;
  TKVRQuery local("ItemCalcLocal");
  if (!read(local,
            "SELECT [Id] FROM *database*.[currencies] WHERE [Company]=? AND [Local_Currency]=1 ORDER BY [Id]",
            {company}))
    return status;
  const std::string localId = FieldText(local, "Id");

  int n = DocumentDecimals(s.ParametersDatabaseRead("PurchasesSales", "Decimals", "2"));
  TKVRQuery code("ItemCalcCode");
  if (!read(code, "SELECT [Code] FROM *database*.[currencies] WHERE [Id]=? AND [Company]=?",
            {FieldText(doc, "Currency_Id"), company}))
    return status;
  const std::string currencyCode = FieldText(code, "Code");
  if (currencyCode != "MXN" && currencyCode != "USD") {
    TKVRQuery sat("ItemCalcSatCurrency");
    if (!read(sat, "SELECT [Decimales] FROM *globaldatabase*.[sat_moneda] WHERE [Id]=?", {currencyCode}))
      return status;
    const std::string decimals = FieldText(sat, "Decimales");
    n = DocumentDecimals(decimals, 0);
  }

  std::string itemCurrency = FieldText(line, "BaseItem_Currency_Id");
  if (itemCurrency.empty()) itemCurrency = localId;
  double rate = Num(line, "BaseItem_Currency_Exchange");
  TKVRQuery currency("ItemCalcCurrency");
  if (!read(currency, "SELECT [Local_Currency] FROM *database*.[currencies] WHERE [Id]=? AND [Company]=?",
            {itemCurrency, company}))
    return status;
  if (currency.IsEmpty() || Num(currency, "Local_Currency") == 1) {
    rate = 1;
  } else if (Num(doc, "Ext_Source_Total") == 0) {
    const std::string day = DayOf(FieldText(doc, "DateTime"));
    TKVRQuery exchange("ItemCalcExchange");
    if (!read(exchange,
              "SELECT [Exchange] FROM *database*.[currencies_exchanges] WHERE [Currency]=? AND [Company]=? AND "
              "[Date]>=? AND [Date]<? ORDER BY [Date], [Id]",
              {itemCurrency, company, day, NextDay(day)}))
      return status;
    const double found = exchange.IsEmpty() ? 0 : Num(exchange, "Exchange");
    rate = found > 0 ? found : 0;
  }

  TKVRLineAmounts a;
  const TKVRLinePrices prices = LinePrices(Num(line, "BaseItem_Unit_Cost_Price"), rate, Num(doc, "Currency_Exchange"));
  a.Quantity = Num(line, "Quantity");
  a.Document_Unit_Cost_Price = prices.Document_Unit_Cost_Price;
  a.Document_Discount_Amount = Num(line, "Document_Discount_Amount");
  a.Document_Subtotal = Num(line, "Document_Subtotal");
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
    ids.Add(slot.Id);
  }
  TKVRQuery taxes("ItemCalcTaxes");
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

  line.Edit();
  line.FieldByName("BaseItem_Currency_Id").SetAsString(itemCurrency);
  line.FieldByName("BaseItem_Currency_Exchange").SetAsFloat(rate);
  line.FieldByName("Local_Unit_Cost_Price").SetAsFloat(prices.Local_Unit_Cost_Price);
  line.FieldByName("Document_Unit_Cost_Price").SetAsFloat(prices.Document_Unit_Cost_Price);
  line.FieldByName("Document_Subtotal").SetAsFloat(a.Document_Subtotal);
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
  if (DatabaseClock) return DatabaseClock();
  TKVRUserSession& s = *FKVRUserSession;
  const TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  std::string sql = "SELECT NOW() AS [Local_DateTime]";  // MySQL, and SQLite's own NOW()
  if (cn && cn->ProviderName() == TKVRDBProviderName::KVRSQLServer) sql = "SELECT GETDATE() AS [Local_DateTime]";
  if (cn && cn->ProviderName() == TKVRDBProviderName::KVROracle) sql = "SELECT SYSDATE AS [Local_DateTime] FROM DUAL";
  TKVRQuery q("DatabaseNow");
  const std::string status = s.OpenDataset(&q, sql, "", "", std::string(kTag) + " DateTimeZone");
  if (!Ok(status)) throw std::runtime_error(status);
  TKVRDateTime now;
  if (!ParseDocumentDateTime(FieldText(q, "Local_DateTime"), now))
    throw std::runtime_error("Error: hora de la base de datos no válida: " + FieldText(q, "Local_DateTime"));
  return now;
}

TKVRDateTime TprocessPurchasesSalesFunctions::DateTimeZone(const TKVRDateTime& DateTime, const std::string& zipCode) {
  TKVRUserSession& s = *FKVRUserSession;
  const std::string tag = std::string(kTag) + " DateTimeZone";
  std::string zip = zipCode;
  if (zip.empty()) {
    TKVRQuery company("DateTimeZoneCompany");
    if (Ok(s.OpenDataset(&company, "SELECT [Zip_Code] FROM *database*.[legal_entities] WHERE [Id]=?", "", "", tag,
                         {s.CompanyId()})))
      zip = FieldText(company, "Zip_Code");
  }
  TKVRQuery postal("DateTimeZonePostal");
  std::string state;
  if (!zip.empty() &&
      Ok(s.OpenDataset(&postal, "SELECT [c_Estado] FROM *globaldatabase*.[sat_codigopostal] WHERE [c_CodigoPostal]=?",
                       "", "", tag, {zip})))
    state = FieldText(postal, "c_Estado");
  int hours = 0;
  if (state == "BCN") hours = 2;
  if (state == "BCS" || state == "CHH" || state == "NAY" || state == "SIN" || state == "SON") hours = 1;
  if (hours == 0) return DateTime;
  return TKVRDateTime::FromSecondsSince2000(DatabaseNow().SecondsSince2000() - hours * 3600);
}

}  // namespace kvr

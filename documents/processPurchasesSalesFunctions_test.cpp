// The line maths on the database: ItemCalc over the documents' edge cases
// (rates of the day, missing rates, outside totals, decimals by currency and
// parameter, every tax kind, a tax in two slots), and the company's local
// time on a set clock and on the database's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/session/KVR.UserSession.h"
#include "documents/processPurchasesSalesFunctions.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// Builds the ledger that the line maths reads: currencies, day rates, taxes and documents of
// company c1, with a few rows of c2 mixed in. Tests add their own lines and read the results back
// from the table, so the stored columns are what is checked, not just the returned status.
class ItemCalcTest : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp and keeps the test body from running, so the inserts below and
  // every test can count on a usable database.
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // 'cmx' is c1's local currency. 'cot' is also flagged local but belongs to c2, so a lookup
    // that forgets the company would find it, and a line priced in it shows whether the company
    // filter holds.
    kit.Exec(
        "INSERT INTO *database*.[currencies] ([Id],[Company],[Code],[Description],[Local_Currency]) VALUES "
        "('cmx','c1','MXN','Peso',1),('cus','c1','USD','Dolar',0),('cjp','c1','JPY','Yen',0),"
        "('cxx','c1','XTS','Prueba',0),('cot','c2','MXN','Peso ajeno',1)");
    // XTS is left out on purpose: a document in that currency has no decimals to look up and must
    // round to 0 places. JPY is listed with 0, so the two ways of reaching 0 decimals are covered
    // separately.
    kit.Exec(
        "INSERT INTO *globaldatabase*.[sat_moneda] ([Id],[c_Moneda],[Decimales]) VALUES "
        "('MXN','MXN',2),('USD','USD',2),('JPY','JPY',0)");
    // Each row closes off one wrong answer. For 2021-01-05 the dollar has a rate in c2 alone, so
    // document 's05' must get 0: neither c2's 19 nor the 20.5 of the earlier day may stand in. The
    // yen has a row for its day, but with a rate of 0, which counts as none.
    kit.Exec(
        "INSERT INTO *database*.[currencies_exchanges] ([Id],[Company],[Currency],[Date],[Exchange]) VALUES "
        "('x1','c1','cus','2020-12-31',20.5),('x2','c1','cjp','2020-12-31',0),('x3','c2','cus','2021-01-05',19)");
    // The rate is stored both as a percentage (16) and as a fraction (0.16); the fraction is what
    // a line carries afterwards. 'loc' has a type that is neither IVA nor IEPS, so its amount is
    // not recomputed, and 'ivx' belongs to c2, so it must not be found.
    kit.Exec(
        "INSERT INTO *database*.[taxes] ([Id],[Company],[Description],[Tax_Type],[Percentage],"
        "[SAT_TasaOCuota_ValorMaximo],[SAT_Impuesto_Id],[SAT_TipoFactor]) VALUES "
        "('iva','c1','IVA 16%','IVA',16,0.16,'002','Tasa'),('ieps','c1','IEPS 8%','IEPS',8,0.08,'003','Tasa'),"
        "('risr','c1','ISR Ret','ISRRET',10,0.1,'001','Tasa'),"
        "('riva','c1','IVA Ret','IVARET',10.6667,0.106667,'002','Tasa'),"
        "('loc','c1','Hospedaje','ISH',3,0.03,'',''),('ivx','c2','IVA ajeno','IVA',50,0.5,'002','Tasa')");
    // Every column is text because it is pasted into the SQL below; the exchange is pesos per unit
    // of the document's currency. 'sie' is the one document with an outside total, 'sin' the one
    // without a currency.
    const char* docs[][6] = {
        // id, type, currency, exchange, date, outside total
        {"si1", "SI", "cmx", "1", "2020-12-31 10:00:00", "0"}, {"pi1", "PI", "cmx", "1", "2020-12-31 10:00:00", "0"},
        {"sid", "SI", "cus", "20", "2020-12-31 10:00:00", "0"}, {"sij", "SI", "cjp", "0.2", "2020-12-31 10:00:00", "0"},
        {"six", "SI", "cxx", "1", "2020-12-31 10:00:00", "0"}, {"sie", "SI", "cmx", "1", "2020-12-31 10:00:00", "100"},
        {"sin", "SI", "", "1", "2020-12-31 10:00:00", "0"},    {"s05", "SI", "cmx", "1", "2021-01-05 09:00:00", "0"},
    };
    // Rate and outside total go in unquoted as numbers, id, type and date quoted. An empty
    // currency becomes NULL rather than an empty string.
    for (const auto& d : docs)
      kit.Exec(std::string("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Currency_Id],"
                           "[Currency_Exchange],[DateTime],[Ext_Source_Total],[Status]) VALUES ('") +
               d[0] + "','c1','" + d[1] + "'," + (*d[2] ? "'" + std::string(d[2]) + "'" : "NULL") + "," + d[3] +
               ",'" + d[4] + "'," + d[5] + ",0)");
  }
  testkit::TFormsTestKit kit;
};

// One line to store and what it must hold after ItemCalc. The table fills it by position, so a
// field added or moved here shifts the meaning of every row.
struct Case {
  const char* name;
  const char* doc;
  double quantity, price;
  const char* currency;  // "" stores null
  // The rate is what the line holds before the call. It survives when the document has an outside
  // total (18 stays 18 on 'sie'); otherwise it is replaced, as 17 is by 0 on 's05'. The discount
  // is an amount, not a percentage.
  double storedRate, discount;
  std::array<const char*, 5> taxes;       // sales 1..3, retention 1..2
  std::array<double, 3> typed;            // sales amounts stored before
  const char* decimals;                   // the parameter; nullptr: none
  // expected
  double rate, local, document, subtotal, taxSales, taxRetentions, total;
  // The sales slots after the call. Withheld amounts have no slot values here and are checked
  // through their total.
  std::array<double, 3> amounts;
};

// Runs the whole table twice, so a difference between a new calculator and a reused one shows up
// as a failure in the second pass alone.
TEST_F(ItemCalcTest, EveryCaseOfTheLineMaths) {
  // The IEPS row shows the order of the steps: 100 less the discount of 10 is 90, IEPS is 90 x
  // 0.08 = 7.2, IVA is (90 + 7.2) x 0.16 = 15.552, rounded to 15.55. The subtotal stays 100,
  // before the discount, and the total is 90 + 22.75 = 112.75. On the purchase, the typed IEPS of
  // 8 joins the subtotal instead: 2 x 50 + 8 = 108, plus IVA 17.28 gives 125.28.
  const Case cases[] = {
      {"IVA on 3 x 100", "si1", 3, 100, "cmx", 0, 0, {"iva", "", "", "", ""}, {0, 0, 0}, nullptr,
       1, 100, 100, 300, 48, 0, 348, {48, 0, 0}},
      {"IEPS, then IVA on it, after a discount", "si1", 1, 100, "cmx", 0, 10, {"ieps", "iva", "", "", ""}, {0, 0, 0},
       nullptr, 1, 100, 100, 100, 22.75, 0, 112.75, {7.2, 15.55, 0}},
      {"ISR and IVA withheld", "si1", 1, 1000, "cmx", 0, 0, {"iva", "", "", "risr", "riva"}, {0, 0, 0}, nullptr,
       1, 1000, 1000, 1000, 160, 206.67, 953.33, {160, 0, 0}},
      {"one tax in two slots counts twice", "si1", 1, 100, "cmx", 0, 0, {"iva", "iva", "", "", ""}, {0, 0, 0},
       nullptr, 1, 100, 100, 100, 32, 0, 132, {16, 16, 0}},
      {"a tax neither IVA nor IEPS keeps what it holds", "si1", 1, 100, "cmx", 0, 0, {"iva", "loc", "", "", ""},
       {0, 4.5, 0}, nullptr, 1, 100, 100, 100, 20.5, 0, 120.5, {16, 4.5, 0}},
      {"another company's tax is not found", "si1", 1, 100, "cmx", 0, 0, {"ivx", "", "", "", ""}, {3, 0, 0},
       nullptr, 1, 100, 100, 100, 3, 0, 103, {3, 0, 0}},
      {"purchase: typed taxes stay, its IEPS is cost", "pi1", 2, 50, "cmx", 0, 0, {"ieps", "iva", "", "", ""},
       {8, 17.28, 0}, nullptr, 1, 50, 50, 108, 17.28, 0, 125.28, {8, 17.28, 0}},
      {"purchase: a negative line", "pi1", -1, 120, "cmx", 0, 0, {"iva", "", "", "", ""}, {-19.2, 0, 0}, nullptr,
       1, 120, 120, -120, -19.2, 0, -139.2, {-19.2, 0, 0}},
      {"dollar item on a peso document: the day's rate", "si1", 1, 10, "cus", 0, 0, {"", "", "", "", ""},
       {0, 0, 0}, nullptr, 20.5, 205, 205, 205, 0, 0, 205, {0, 0, 0}},
      {"peso item on a dollar document", "sid", 1, 205, "cmx", 0, 0, {"", "", "", "", ""}, {0, 0, 0}, nullptr,
       1, 205, 10.25, 10.25, 0, 0, 10.25, {0, 0, 0}},
      {"no rate for the day prices 0, not pesos", "s05", 2, 10, "cus", 17, 0, {"iva", "", "", "", ""}, {0, 0, 0},
       nullptr, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0}},
      {"a rate of 0 for the day prices 0 too", "si1", 1, 10, "cjp", 5, 0, {"", "", "", "", ""}, {0, 0, 0}, nullptr,
       0, 0, 0, 0, 0, 0, 0, {0, 0, 0}},
      {"an outside total keeps the line's rate", "sie", 1, 10, "cus", 18, 0, {"", "", "", "", ""}, {0, 0, 0},
       nullptr, 18, 180, 180, 180, 0, 0, 180, {0, 0, 0}},
      {"no currency on the line: the local one", "si1", 1, 7, "", 3, 0, {"", "", "", "", ""}, {0, 0, 0}, nullptr,
       1, 7, 7, 7, 0, 0, 7, {0, 0, 0}},
      {"a currency the company lacks counts as local", "si1", 1, 7, "cot", 3, 0, {"", "", "", "", ""}, {0, 0, 0},
       nullptr, 1, 7, 7, 7, 0, 0, 7, {0, 0, 0}},
      {"SAT decimals 0 of the document's currency", "sij", 3, 6.66, "cmx", 0, 0, {"iva", "", "", "", ""},
       {0, 0, 0}, "2", 1, 6.66, 33.3, 100, 16, 0, 116, {16, 0, 0}},
      {"a currency the catalogue lacks: 0 decimals", "six", 1, 10.4, "cmx", 0, 0, {"", "", "", "", ""}, {0, 0, 0},
       nullptr, 1, 10.4, 10.4, 10, 0, 0, 10, {0, 0, 0}},
      {"a document without currency: 0 decimals", "sin", 1, 10.6, "cmx", 0, 0, {"", "", "", "", ""}, {0, 0, 0},
       nullptr, 1, 10.6, 10.6, 11, 0, 0, 11, {0, 0, 0}},
      {"the parameter's decimals for pesos", "si1", 1, 10.6, "cmx", 0, 0, {"iva", "", "", "", ""}, {0, 0, 0}, "0",
       1, 10.6, 10.6, 11, 2, 0, 13, {2, 0, 0}},
      {"a parameter that is no whole number reads 2", "si1", 1, 10.555, "cmx", 0, 0, {"", "", "", "", ""},
       {0, 0, 0}, "2.5", 1, 10.555, 10.555, 10.56, 0, 0, 10.56, {0, 0, 0}},
  };
  // Each case with a calculator of its own, then every case again through
  // one calculator that keeps its reads from one line to the next.
  TprocessPurchasesSalesFunctions kept;
  // This calculator outlives the loop and meets documents, currencies and parameters that change
  // from line to line, so a kept read that no longer applies gives a wrong amount. The last two
  // cases share document 'si1' but go from 0 decimals to 2: stale decimals would give 11 instead
  // of 10.56.
  kept.SetKVRUserSession(&kit.Session());
  // Counts across both passes: the 20 cases become ln1 to ln20, then ln21 to ln40, so no id is
  // inserted twice.
  int n = 0;
  for (const bool keep : {false, true})
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (keep ? " (one calculator for every line)" : ""));
    // The session is shared by all cases, so the parameter is set for each one; a case without
    // decimals sets an empty text, or it would run with those of the case before.
    kit.Session().ParametersDatabaseSet(c.decimals ? std::string("[PurchasesSales]\r\nDecimals=") + c.decimals : "");
    const std::string id = "ln" + std::to_string(++n);
    // Turns an empty string into NULL, which is how a row says that a tax slot or the currency is
    // unset.
    auto text = [](const char* v) { return *v ? "'" + std::string(v) + "'" : std::string("NULL"); };
    // std::to_string writes six decimals, enough for the prices and rates in the table; a value
    // with more would be stored rounded. The withheld amounts are not set, so what they hold
    // afterwards comes from the call.
    kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],[Quantity],"
             "[BaseItem_Unit_Cost_Price],[BaseItem_Currency_Id],[BaseItem_Currency_Exchange],[Document_Discount_Amount],"
             "[Document_Tax_Sales1_Id],[Document_Tax_Sales2_Id],[Document_Tax_Sales3_Id],[Document_Tax_Retention1_Id],"
             "[Document_Tax_Retention2_Id],[Document_Tax_Sales1_Amount],[Document_Tax_Sales2_Amount],"
             "[Document_Tax_Sales3_Amount]) VALUES ('" +
             id + "','c1','" + c.doc + "',1," + std::to_string(c.quantity) + "," + std::to_string(c.price) + "," +
             text(c.currency) + "," + std::to_string(c.storedRate) + "," + std::to_string(c.discount) + "," +
             text(c.taxes[0]) + "," + text(c.taxes[1]) + "," + text(c.taxes[2]) + "," + text(c.taxes[3]) + "," +
             text(c.taxes[4]) + "," + std::to_string(c.typed[0]) + "," + std::to_string(c.typed[1]) + "," +
             std::to_string(c.typed[2]) + ")");
    TprocessPurchasesSalesFunctions own;
    own.SetKVRUserSession(&kit.Session());
    // Both operands are of the same type, so the conditional yields a reference to one of them;
    // the class cannot be copied. ASSERT ends the whole test at the first failing status, while
    // the EXPECT checks further down let the other cases go on.
    ASSERT_EQ((keep ? kept : own).ItemCalc(id), "OK");
    // The first ten columns stand in the order of `want` and `what` below, and the currency comes
    // last because it is text. A new amount has to be added in all three places and in the count
    // of ten.
    const Rows r = kit.Rows(
        "SELECT [BaseItem_Currency_Exchange],[Local_Unit_Cost_Price],[Document_Unit_Cost_Price],[Document_Subtotal],"
        "[Document_Tax_Sales_Total],[Document_Tax_Retentions_Total],[Document_Total_Amount],[Document_Tax_Sales1_Amount],"
        "[Document_Tax_Sales2_Amount],[Document_Tax_Sales3_Amount],[BaseItem_Currency_Id] FROM "
        "*database*.[purchases_sales_detail] WHERE [Id]='" + id + "'");
    ASSERT_EQ(r.size(), 1u);
    std::vector<double> got;
    // A row arrives as one string with its cells parted by '|'. The bar added at the end makes the
    // loop store the last cell like the others.
    std::string cell, row = r[0] + "|";
    std::string currency;
    for (char ch : row) {
      if (ch != '|') {
        cell += ch;
        continue;
      }
      // The first ten cells are read as numbers, an empty one as 0, and the eleventh is kept as
      // text, since std::stod would throw on a currency id.
      if (got.size() < 10)
        got.push_back(cell.empty() ? 0 : std::stod(cell));
      else
        currency = cell;
      cell.clear();
    }
    const double want[] = {c.rate,     c.local,         c.document, c.subtotal,    c.taxSales,
                           c.taxRetentions, c.total,    c.amounts[0], c.amounts[1], c.amounts[2]};
    const char* what[] = {"rate", "local price", "document price", "subtotal", "transferred", "withheld", "total",
                          "slot 1", "slot 2", "slot 3"};
    // The tolerance takes in floating-point noise, not a missed rounding: 15.552 in place of 15.55
    // fails.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what[i];
    // A line stored without a currency must come back with the local one written into it. A
    // currency that c1 lacks stays as it was: 'cot' is priced at rate 1 but is not replaced by
    // 'cmx'.
    EXPECT_EQ(currency, *c.currency ? c.currency : "cmx");
  }
}

// Covers the descriptive tax columns, which the table above does not read, and the call for an id
// that names no line.
TEST_F(ItemCalcTest, ASalesSlotTakesItsTaxsSatDataAndALineOfNoDocumentIsLeft) {
  // Neither currency nor rate is given, so the line falls back to the local currency at 1 and both
  // tax bases come to 100.
  kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Quantity],"
           "[BaseItem_Unit_Cost_Price],[Document_Tax_Sales1_Id],[Document_Tax_Retention1_Id]) VALUES "
           "('l1','c1','si1',1,100,'ieps','risr')");
  TprocessPurchasesSalesFunctions p;
  p.SetKVRUserSession(&kit.Session());
  ASSERT_EQ(p.ItemCalc("l1"), "OK");
  // The stored percentage is the fraction 0.08, not the 8 of the tax's own percentage column. The
  // withheld tax has base and SAT code filled in as well.
  EXPECT_EQ(kit.Rows("SELECT [Document_Tax_Sales1_Base],[Document_Tax_Sales1_Percentage],[Document_Tax_Sales1_Impuestos],"
                     "[Document_Tax_Sales1_TipoFactor],[Document_Tax_Retention1_Base],[Document_Tax_Retention1_Impuestos] "
                     "FROM *database*.[purchases_sales_detail] WHERE [Id]='l1'"),
            Rows{"100|0.08|003|Tasa|100|001"});
  // An id that names no line writes nothing and answers OK.
  const Rows before = kit.Rows("SELECT * FROM *database*.[purchases_sales_detail]");
  EXPECT_EQ(p.ItemCalc("nada"), "OK");
  EXPECT_EQ(kit.Rows("SELECT * FROM *database*.[purchases_sales_detail]"), before);
}

// Takes over the skip check, the kit and the seeded rows, and gives the clock tests a suite name
// of their own.
class DateTimeZoneTest : public ItemCalcTest {};

TEST_F(DateTimeZoneTest, TheStatesOfThePacificTakeTheDatabasesClockLessTheirHours) {
  // The company's own postal code lies in BCN, so an empty argument must give the two-hour shift,
  // the same as passing 22000.
  kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Zip_Code]) VALUES ('c1','c1','Demo','22000')");
  // '06600' is in a state without a shift, while 99999 is missing from the list; both must return
  // the time passed in, for different reasons.
  kit.Exec(
      "INSERT INTO *globaldatabase*.[sat_codigopostal] ([Id],[c_CodigoPostal],[c_Estado]) VALUES "
      "('22000','22000','BCN'),('23000','23000','BCS'),('83000','83000','SON'),('31000','31000','CHH'),"
      "('63000','63000','NAY'),('80000','80000','SIN'),('06600','06600','CMX')");
  TprocessPurchasesSalesFunctions p;
  p.SetKVRUserSession(&kit.Session());
  const TKVRDateTime clock{2024, 3, 10, 12, 0, 0};
  // The lambda holds a reference, so `clock` has to live as long as it can be called. Replacing
  // the clock makes the expected hours exact.
  p.DatabaseClock = [&clock] { return clock; };
  // Differs from the clock in hour and minute, so a result shows which of the two it came from:
  // 10:00 or 11:00 is the shifted clock, 7:30 is this argument untouched.
  const TKVRDateTime given{2024, 3, 10, 7, 30, 0};
  const struct {
    const char* zip;
    int hour;  // -1: the time passed in
  } cases[] = {{"", 10}, {"22000", 10}, {"23000", 11}, {"83000", 11}, {"31000", 11}, {"63000", 11},
               {"80000", 11}, {"06600", -1}, {"99999", -1}};
  for (const auto& c : cases) {
    const TKVRDateTime got = p.DateTimeZone(given, c.zip);
    // The parentheses around the braced value below are needed: the preprocessor would otherwise
    // take its commas as separators between macro arguments.
    if (c.hour < 0)
      EXPECT_EQ(got, given) << c.zip;
    else
      EXPECT_EQ(got, (TKVRDateTime{2024, 3, 10, c.hour, 0, 0})) << c.zip;
  }
  // Across midnight the date goes back too.
  const TKVRDateTime early{2024, 3, 10, 1, 0, 0};
  // At 01:00, taking off two hours has to borrow from the day: 10 March becomes 9 March, 23:00.
  p.DatabaseClock = [&early] { return early; };
  EXPECT_EQ(p.DateTimeZone(given, "22000"), (TKVRDateTime{2024, 3, 9, 23, 0, 0}));
  // A company without a postal code keeps the time passed in.
  kit.Exec("UPDATE *database*.[legal_entities] SET [Zip_Code]=NULL");
  // With the company's postal code now NULL there is no state to look up, so the clock, still set
  // to 01:00, must not show through.
  EXPECT_EQ(p.DateTimeZone(given, ""), given);
}

// DatabaseClock is left unset here, so DatabaseNow has to ask the real database, in the dialect of
// the provider the tests run on.
TEST_F(DateTimeZoneTest, TheDatabasesOwnClockIsReadOnEachProvider) {
  TprocessPurchasesSalesFunctions p;
  p.SetKVRUserSession(&kit.Session());
  const TKVRDateTime db = p.DatabaseNow();
  // Must hold before the subtraction, since the distance between an invalid time and the present
  // says nothing.
  ASSERT_TRUE(db.IsValid());
  // The server may keep another zone than this machine, never a day apart.
  EXPECT_LT(std::llabs(db.SecondsSince2000() - TKVRDateTime::Now().SecondsSince2000()), 15 * 3600);
}

}  // namespace
}  // namespace kvr

namespace kvr {
namespace {

// The checks before approval: a document that passes every check, then one
// change per case; the first failing check's text is the answer.
class ValidateTest : public ::testing::Test {
 protected:
  // Seeds what a document can refer to, each table with a row of c1 that passes and, apart from
  // the company itself, something of c2 that must be treated as missing. The document and its line
  // are left to Reset.
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name]) VALUES ('c1','c1','Empresa')");
    kit.Exec("INSERT INTO *database*.[currencies] ([Id],[Company],[Code],[Local_Currency]) VALUES "
             "('cmx','c1','MXN',1),('cus','c1','USD',0),('cot','c2','EUR',0)");
    kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name]) VALUES ('k1','c1','Cliente'),"
             "('k2','c2','Ajeno')");
    kit.Exec("INSERT INTO *database*.[business_units] ([Id],[Company],[Name]) VALUES ('bu1','c1','Matriz'),"
             "('bu2','c2','Otra')");
    kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account]) VALUES ('g1','c1','1105'),"
             "('g2','c2','1105')");
    kit.Exec("INSERT INTO *database*.[taxes] ([Id],[Company],[Description]) VALUES ('iva','c1','IVA'),"
             "('ivx','c2','IVA ajeno')");
    // Three months, three answers: May is open, June is closed, and July is open but for c2. A
    // date in June or July must therefore give the same "not open" error.
    kit.Exec("INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES "
             "('p1','c1',2020,'05',0),('p2','c1',2020,'06',1),('p3','c2',2020,'07',0)");
    // 14 May has a usable dollar rate. 15 May has a row with rate 0, which the check must treat
    // like no rate at all.
    kit.Exec("INSERT INTO *database*.[currencies_exchanges] ([Id],[Company],[Currency],[Date],[Exchange]) VALUES "
             "('x1','c1','cus','2020-05-14',20.1),('x2','c1','cus','2020-05-15',0)");
  }
  // Puts the passing document and line back before each case, so a case's changes are its only
  // faults. The reporting currency must be cleared too: left at 'cus', the closed-period case of 1
  // June would stop at the missing rate, which is checked earlier.
  void Reset() {
    kit.Exec("DELETE FROM *database*.[purchases_sales_master]");
    kit.Exec("DELETE FROM *database*.[purchases_sales_detail]");
    kit.Exec("UPDATE *database*.[legal_entities] SET [GL_Reporting_Currency_Id]=NULL");
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[DateTime],"
             "[Customer_Supplier_Contact_Legal_Entity_Id],[Currency_Id],[Currency_Exchange],[Business_Unit_Id],"
             "[GL_Account_Receivable_Payable_Id]) VALUES ('d1','c1','SI','2020-05-14 10:00:00','k1','cmx',1,'bu1','g1')");
    // Line number 4, though it is the document's sole line, shows that messages quote the stored
    // number and not a position.
    kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],"
             "[Document_Subtotal],[Document_Tax_Sales1_Id],[Document_Tax_Sales1_Amount],[Auxiliary_Contact_Id],"
             "[Auxiliary_Business_Unit_Id],[Auxiliary_Account_Id],[BaseItem_Currency_Id]) VALUES "
             "('l1','c1','d1',4,100,'iva',16,'k1','bu1','g1','cmx')");
  }
  testkit::TFormsTestKit kit;
};

// Some cases break two rules at once to pin the order: with no reporting rate and no currency, the
// rate is reported; a local currency at rate 0 also differs from 1, yet "Tipo Cambio = 0" must
// come first. Moving a check in the code can therefore fail a case even if each check still works.
TEST_F(ValidateTest, TheHeaderChecksInTheirOrder) {
  const struct {
    const char* name;
    const char* parameters;  // company parameters
    // Statements run in order on top of the passing document; an empty list leaves it as it is.
    std::vector<const char*> changes;
    const char* result;
  } cases[] = {
      {"all holds", "", {}, "OK"},
      {"no rate of the reporting currency, all else wrong too", "",
       {"UPDATE *database*.[legal_entities] SET [GL_Reporting_Currency_Id]='cus'",
        "UPDATE *database*.[purchases_sales_master] SET [DateTime]='2020-05-15 09:00:00',[Currency_Id]=NULL"},
       "Error: No se tiene registrado el tipo de cambio de la moneda de reporteo"},
      {"a rate of the day", "", {"UPDATE *database*.[legal_entities] SET [GL_Reporting_Currency_Id]='cus'"}, "OK"},
      {"a closed period", "", {"UPDATE *database*.[purchases_sales_master] SET [DateTime]='2020-06-01 00:00:00'"},
       "Error: El periodo no esta abierto"},
      {"another company's period", "",
       {"UPDATE *database*.[purchases_sales_master] SET [DateTime]='2020-07-01 00:00:00'"},
       "Error: El periodo no esta abierto"},
      {"express skips the period and the account", "[PurchasesSales]\r\nSI_Express=on",
       {"UPDATE *database*.[purchases_sales_master] SET [DateTime]='2020-06-01 00:00:00',"
        "[GL_Account_Receivable_Payable_Id]=NULL"},
       "OK"},
      {"no contact", "", {"UPDATE *database*.[purchases_sales_master] SET [Customer_Supplier_Contact_Legal_Entity_Id]=''"},
       "Error: No tiene contacto"},
      {"another company's contact", "",
       {"UPDATE *database*.[purchases_sales_master] SET [Customer_Supplier_Contact_Legal_Entity_Id]='k2'"},
       "Error: contacto no existe"},
      {"rate 0 before the local rate", "", {"UPDATE *database*.[purchases_sales_master] SET [Currency_Exchange]=0"},
       "Error: Tipo Cambio = 0"},
      {"no currency", "", {"UPDATE *database*.[purchases_sales_master] SET [Currency_Id]=NULL"},
       "Error: No tiene moneda"},
      {"another company's currency", "", {"UPDATE *database*.[purchases_sales_master] SET [Currency_Id]='cot'"},
       "Error: La moneda no existe"},
      {"the local currency at 1.5", "", {"UPDATE *database*.[purchases_sales_master] SET [Currency_Exchange]=1.5"},
       "Error: Tipo de Cambio <> 1"},
      {"dollars at 20", "", {"UPDATE *database*.[purchases_sales_master] SET [Currency_Id]='cus',[Currency_Exchange]=20"},
       "OK"},
      {"no business unit, not asked", "", {"UPDATE *database*.[purchases_sales_master] SET [Business_Unit_Id]=NULL"},
       "OK"},
      {"no business unit, asked", "[Invoice]\r\nInvoice_BU=on",
       {"UPDATE *database*.[purchases_sales_master] SET [Business_Unit_Id]=NULL"}, "Error: No tiene unidad de negocio"},
      {"another company's business unit", "[Invoice]\r\nInvoice_BU=ON",
       {"UPDATE *database*.[purchases_sales_master] SET [Business_Unit_Id]='bu2'"},
       "Error: unidad de negocio no existe"},
      {"no account", "", {"UPDATE *database*.[purchases_sales_master] SET [GL_Account_Receivable_Payable_Id]=NULL"},
       "Error: No tiene cuenta Clientes/Deudores/Proveedores/Acreedores"},
      {"another company's account", "",
       {"UPDATE *database*.[purchases_sales_master] SET [GL_Account_Receivable_Payable_Id]='g2'"},
       "Error: Cuenta no existe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    // Set in every case, empty included; otherwise the express switch would stay on and the later
    // cases on a missing account would pass with "OK". "ON" and "on" both count as switched on.
    kit.Session().ParametersEntitySet(c.parameters);
    for (const char* sql : c.changes) kit.Exec(sql);
    // A new calculator for each case, so no answer can rest on something read for the one before.
    TprocessPurchasesSalesFunctions f;
    f.SetKVRUserSession(&kit.Session());
    EXPECT_EQ(f.ValidatePurchaseMaster("d1"), c.result);
  }
}

// Taxes come before the other references: a withheld amount without its tax is reported although
// the contact is missing too. The first sales tax is required as soon as there is a subtotal, even
// with a tax amount of 0, while the other slots are checked when their amount is not 0, so -1
// counts and a tax id without an amount passes.
TEST_F(ValidateTest, TheLineChecksInTheirOrder) {
  // Has no WHERE clause, which works because Reset leaves a single line in the table.
  const char* set = "UPDATE *database*.[purchases_sales_detail] SET ";
  const struct {
    const char* name;
    std::string change;
    const char* result;
  } cases[] = {
      {"all holds", "", "OK"},
      {"no amounts, no first tax",
       "[Document_Subtotal]=0,[Document_Tax_Sales1_Amount]=0,[Document_Tax_Sales1_Id]=NULL", "OK"},
      {"a subtotal without its first tax", "[Document_Tax_Sales1_Amount]=0,[Document_Tax_Sales1_Id]=NULL",
       "Error: Línea 4 no tiene declarado el impuesto de traslado 1"},
      {"another company's tax", "[Document_Tax_Sales1_Id]='ivx'",
       "Error: Línea 4 no tiene declarado el impuesto de traslado 1"},
      {"a second tax amount without its tax", "[Document_Tax_Sales2_Amount]=3",
       "Error: Línea 4 no tiene declarado el impuesto de traslado 2"},
      {"a second tax without amount is not checked", "[Document_Tax_Sales2_Id]='gone'", "OK"},
      {"a third tax amount", "[Document_Tax_Sales3_Amount]=1", "Error: Línea 4 no tiene declarado el impuesto de traslado 3"},
      {"a withheld amount", "[Document_Tax_Retention1_Amount]=1,[Auxiliary_Contact_Id]=NULL",
       "Error: Línea 4 no tiene declarado el impuesto de retención 1"},
      {"a second withheld amount", "[Document_Tax_Retention2_Amount]=-1",
       "Error: Línea 4 no tiene declarado el impuesto de retención 2"},
      {"no contact", "[Auxiliary_Contact_Id]='k2'", "Error: Línea 4 le falta el contacto"},
      {"no business unit, no account either", "[Auxiliary_Business_Unit_Id]=NULL,[Auxiliary_Account_Id]=NULL",
       "Error: Línea 4 le falta unidad de negocio"},
      {"no account", "[Auxiliary_Account_Id]='g2'", "Error: Línea 4 le falta la Cuenta contable"},
      {"no currency", "[BaseItem_Currency_Id]=''", "Error: Línea 4 le falta indicar la moneda"},
      {"no line number", "[Line]=NULL,[BaseItem_Currency_Id]='cot'", "Error: Línea 0 le falta indicar la moneda"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    kit.Session().ParametersEntitySet("");
    // An empty change has to be skipped, since the prefix alone is not a valid statement.
    if (!c.change.empty()) kit.Exec(set + c.change);
    TprocessPurchasesSalesFunctions f;
    f.SetKVRUserSession(&kit.Session());
    EXPECT_EQ(f.ValidatePurchaseDetail("l1"), c.result);
  }
  // Express passes every line.
  kit.Exec(std::string(set) + "[Auxiliary_Contact_Id]=NULL");
  // There is no Reset before this, so the line still has the NULL number and foreign currency of
  // the last case, now with no contact as well. "OK" therefore shows that express skips the line
  // checks and not that the line has become valid.
  kit.Session().ParametersEntitySet("[PurchasesSales]\r\nSI_Express=on");
  TprocessPurchasesSalesFunctions f;
  f.SetKVRUserSession(&kit.Session());
  EXPECT_EQ(f.ValidatePurchaseDetail("l1"), "OK");
}

}  // namespace
}  // namespace kvr

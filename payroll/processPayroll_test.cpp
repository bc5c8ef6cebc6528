// The payroll engine on the real schema, on SQLite and on MariaDB: the
// payslip source texts byte for byte (a salaried employee with ISR, a zero
// subsidy of regime "02", overtime as the third perception, a separation,
// an expired certificate), the rules of the calculation, the line amounts
// and the source text at their edges, and the faults: a write that fails
// after the third line leaves everything as it was, a formula with a typo
// fails its employee only, a failing month-to-date statement fails the
// employee instead of adjusting to 0.
#include "payroll/processPayroll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.UserSession.h"
#include "payroll/KVRPayrollValues.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// A cell of a row to insert.
struct V {
  // The value stays as its default constructor leaves it when V is built from nullptr. The tests
  // use that form for a column that has to be NULL, such as a line without a number.
  TKVRValue v;
  // The constructors are implicit on purpose, so a row can be written as a plain braced list. A
  // literal needs this one of its own: going from const char* through std::string to V would take
  // two user conversions, which C++ does not chain.
  V(const char* s) : v(TKVRValue::Text(s)) {}
  V(std::string s) : v(TKVRValue::Text(std::move(s))) {}
  // A literal 0 picks this constructor, because int is an exact match and a null pointer would
  // need a conversion. So {"Status", 0} stores the number 0 and not a NULL.
  V(int i) : v(TKVRValue::Int(i)) {}
  V(double d) : v(TKVRValue::Real(d)) {}
  V(std::nullptr_t) {}
};
using Fields = std::vector<std::pair<std::string, V>>;

// The lines of a text joined with CR LF, each ended by it.
std::string Lines(const std::vector<std::string>& lines) {
  // An empty entry gives a bare CR LF, which is how the blank line between two sections is
  // written. An empty list gives an empty text.
  std::string t;
  for (const auto& l : lines) t += l + "\r\n";
  return t;
}

// Fixture with one small company whose figures are easy to follow by hand. SetUp fills the
// catalogues, a test adds its run, receipts and lines, calls the engine, and reads the stored rows
// back as short texts joined with a bar. The expected values in the tests rest on the defaults
// given here, so changing a default wage, date or formula changes many expected texts at once.
class PayrollEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, and the framework then leaves the test body out, so nothing
    // below runs without a database.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // The engine works on the same session that the helpers insert and read through, so both see
    // the same rows. It has to be set before a test calls the engine.
    engine.KVRUserSession = &kit.Session();
    // Two values are untidy on purpose. The tax id "ABC-010101 XY1" must come out as
    // RFC=ABC010101XY1, without hyphen or space. The zip code " 06600 " is trimmed in
    // LugarExpedicion but keeps its blanks in CodigoPostal.
    Insert("legal_entities", {{"Id", "c1"},
                              {"Company", "c1"},
                              {"Name", "Empresa Uno SA de CV"},
                              {"Tax_Id", "ABC-010101 XY1"},
                              {"Street", "Av. Reforma"},
                              {"External_Number", "100"},
                              {"Internal_Number", "5"},
                              {"District", "Juárez"},
                              {"Place", "Ciudad de México"},
                              {"Reference", "Frente al parque"},
                              {"Town", "Cuauhtémoc"},
                              {"State", "CDMX"},
                              {"Country", "México"},
                              {"Zip_Code", " 06600 "},
                              {"SAT_RegimenFiscal_Id", "601"},
                              {"Certificate_Id", "crt1"},
                              {"Payroll_Employer_Record", "Y1234567890"},
                              {"Payroll_Employer_Working_Risk", 1}});
    // The default run is dated 2021-03-16, inside this validity. The certificate tests move the
    // run's date past one end or the other and leave this row alone.
    Insert("certificates", {{"Id", "crt1"},
                            {"Company", "c1"},
                            {"Number", "30001000000400002434"},
                            {"ValidFrom", "2020-01-01 00:00:00"},
                            {"ValidTo", "2024-12-31 23:59:59"}});
    Insert("departments", {{"Id", "dp1"}, {"Company", "c1"}, {"Description", "Ventas"}});
    // Like the catalogue rows around it, this one is reached through an id that differs from its
    // code. The payslip must show the code: TipoJornada=01 and not wt01, or Banco=002 and not bk1.
    Insert("payroll_working_time",
           {{"Id", "wt01"}, {"Company", "c1"}, {"SAT_TipoJornada_Id", "01"}});
    Insert("payroll_job_titles", {{"Id", "jt1"}, {"Company", "c1"}, {"Description", "Vendedor"}});
    Insert("payroll_contract_types", {{"Id", "ct01"},
                                      {"Company", "c1"},
                                      {"Description", "Indefinido"},
                                      {"SAT_TipoContrato_Id", "01"}});
    Insert("payroll_periods", {{"Id", "pp04"},
                               {"Company", "c1"},
                               {"Description", "Quincenal"},
                               {"SAT_PeriodicidadPago_Id", "04"}});
    Insert("banks", {{"Id", "bk1"}, {"Company", "c1"}, {"Bank", "002"}});
    // The two regimes differ in how a zero subsidy is treated: with "02" it is written to the
    // payslip, with "09" it is left out. Employees have "02" unless a test says otherwise.
    Insert("payroll_tax_regimes",
           {{"Id", "tr02"}, {"Company", "c1"}, {"Regime", "02"}, {"SAT_TipoRegimen_Id", "02"}});
    Insert("payroll_tax_regimes",
           {{"Id", "tr09"}, {"Company", "c1"}, {"Regime", "09"}, {"SAT_TipoRegimen_Id", "09"}});
    // The employee of most tests, made wholly of the defaults in Employee.
    Employee("e1", {});
    // With 15 days and a daily wage of 300.5 this gives 15 x 300.5 = 4507.5, the salary that most
    // expected texts start from.
    WageType("wSAL", "P001", "Sueldo", "001", "IG", {{"Amount_Formula", "DP*SP"}});
    // TOTINGGR is the taxed income of the lines calculated so far, so the ISR line must come after
    // the income lines it taxes. The special code is what brings the line under the monthly
    // adjustment when the run asks for it.
    WageType("wISR", "D002", "ISR", "002", "DT",
             {{"Wage_Special_Code", "ISR"}, {"Amount_Formula", "ISR2018Q(TOTINGGR)"}});
    // The blank after D001 is intended: the payslip must give the code as stored, "Clave=D001 ",
    // without trimming it.
    WageType("wIMS", "D001 ", "IMSS", "001", "DG", {{"Amount_Formula", "IMSS(DP)"}});
    WageType(
        "wSUB", "O002", "Subsidio para el empleo", "002", "IO",
        {{"Wage_Special_Code", "SUBSI"}, {"Amount_Exempt_Formula", "-SUBSIDIO2018Q(TOTINGGR)"}});
    // Six hours give 6 x 300.5 / 4 = 450.75 from either formula. With limit type 1 the exempt part
    // is cut to one day's wage, 300.5, and the taxed part becomes the excess, 150.25, in place of
    // the result of Amount_Formula.
    WageType("wOVT", "P019", "Horas extra", "019", "IM",
             {{"Amount_Formula", "CANT*SP/4"},
              {"Amount_Exempt_Formula", "CANT*SP/4"},
              {"Amount_Limit_Formula", "SP"},
              {"Amount_Limit_Type", 1}});
    // 6 x 300.5 x 0.25 = 450.75, all of it exempt. It serves as a second perception between the
    // salary and the overtime.
    WageType("wVAC", "P021", "Prima vacacional", "021", "IE",
             {{"Amount_Exempt_Formula", "6*SP*0.25"}});
    // Taxed 20 x 300.5 = 6010 and exempt 10 x 300.5 = 3005, together 9015. The quantity of 1 is
    // there to show that a separation does not write its quantity to the payslip.
    WageType("wSEP", "P025", "Indemnización", "025", "IM",
             {{"Quantity_Formula", "1"},
              {"Amount_Formula", "20*SP"},
              {"Amount_Exempt_Formula", "10*SP"}});
  }

  // Builds one INSERT from the list of fields. Columns that are not named are left to the schema.
  // The function returns void because ASSERT_EQ can only be used in such a function.
  void Insert(const std::string& table, const Fields& fields) {
    std::string cols, marks;
    TKVRSQLParams values;
    for (const auto& [name, value] : fields) {
      // The name, the marker and the value are added in the same pass, so the n-th marker belongs
      // to the n-th column. Two fields "Id" and "Company" give "[Id], [Company]" and "?, ?".
      // Values are bound and not written into the statement, so accents and quotes need no care.
      cols += (cols.empty() ? "[" : ", [") + name + "]";
      marks += marks.empty() ? "?" : ", ?";
      values.Add(value.v);
    }
    TKVRQuery q("test");
    const std::string st = kit.Session().ExecuteQuery(
        &q, "INSERT INTO *database*.[" + table + "] (" + cols + ") VALUES (" + marks + ")", values);
    ASSERT_EQ(st, "OK") << table;
  }
  // Rows with fields of their own over the defaults.
  static Fields Over(Fields base, const Fields& own) {
    // A field that base already has is replaced where it stands, and a new one is added at the
    // end. No column can be named twice that way, which an INSERT would refuse. For example,
    // defaults with Status 0 and own fields Status 10 and Notes_Calc give one Status of 10, then
    // Notes_Calc. base is a copy, so the caller's list is not changed.
    for (const auto& [name, value] : own) {
      bool found = false;
      for (auto& b : base)
        if (b.first == name) b.second = value, found = true;
      if (!found) base.emplace_back(name, value);
    }
    return base;
  }
  // Inserts an employee who works for c1 and started on 2020-03-16, well before the default
  // period. Internal number, place and reference are not given, which is why the expected text has
  // "NoInterior=", "Localidad=" and "Referencia=" with nothing after them. The wage of 300.5 is SP
  // in the formulas, and the base wage of 315.23 is the one the IMSS quota is worked out from.
  // Further employees share the number E7 unless a test overrides it.
  void Employee(const std::string& id, const Fields& own) {
    Insert("contacts_legal_entities",
           Over({{"Id", id},
                 {"Company", "c1"},
                 {"Name", "Juan Pérez López"},
                 {"First_Names", "Juan"},
                 {"Last_Name", "Pérez"},
                 {"Maternal_Last_Name", "López"},
                 {"Tax_Id", "PELJ800101AB1"},
                 {"Curp", "PELJ800101HDFRPN09"},
                 {"email", "juan@example.mx"},
                 {"Street", "Calle 1"},
                 {"External_Number", "10"},
                 {"District", "Centro"},
                 {"Town", "Benito Juárez"},
                 {"State", "CDMX"},
                 {"Country", "México"},
                 {"Zip_Code", "03100"},
                 {"Role_Employee", 1},
                 {"Payroll_Employee", "E7"},
                 {"Payroll_Social_Security", "12345678901"},
                 {"Payroll_Date_Start", "2020-03-16 00:00:00"},
                 {"Payroll_Unionized", 1},
                 {"Payroll_Tax_Regime", "tr02"},
                 {"Payroll_Period", "pp04"},
                 {"Payroll_Job_Title", "jt1"},
                 {"Payroll_Contract_Type", "ct01"},
                 {"Payroll_Working_Time", "wt01"},
                 {"Payroll_Department", "dp1"},
                 {"Payroll_Wage", 300.5},
                 {"Payroll_Integrated_Daily_Wage", 314.12},
                 {"Payroll_Base_Wage", 315.23},
                 {"Payroll_Workplace_State_Id", "CMX"},
                 {"Treasury_Beneficiary_Bank_Id", "bk1"},
                 {"Treasury_Beneficiary_Bank_Account", "012180001234567897"}},
                own));
  }
  // type is the code printed on the payslip, while idt decides which totals a line raises and
  // which kind of section it gets. Formulas, caps and the special code come through own, so a wage
  // type without them has no formula at all.
  void WageType(const std::string& id, const std::string& code, const std::string& description,
                const std::string& type, const std::string& idt, const Fields& own) {
    Insert("payroll_wage_types", Over({{"Id", id},
                                       {"Company", "c1"},
                                       {"Code", code},
                                       {"Description", description},
                                       {"Type", type},
                                       {"IDT", idt}},
                                      own));
  }
  // Inserts a run for the first half of March 2021, with 15 days and no monthly adjustment.
  // DateTime is the moment the certificate is checked against, and is separate from the period. A
  // test that moves Date_From and Date_To keeps Days at 15 and the payment date at 2021-03-15
  // unless it sets those too.
  void Run(const std::string& id, int number, const Fields& own = {}) {
    Insert("payroll_paychecks_master", Over({{"Id", id},
                                             {"Company", "c1"},
                                             {"Number", number},
                                             {"DateTime", "2021-03-16 09:30:00"},
                                             {"Date_From", "2021-03-01"},
                                             {"Date_To", "2021-03-15"},
                                             {"Date_Payment", "2021-03-15"},
                                             {"Days", 15},
                                             {"Status", 0},
                                             {"Payroll_Tax_Adjusted", 0}},
                                            own));
  }
  // Inserts the receipt of one employee in one run, open with status 0. A successful calculation
  // leaves it at 10. The number becomes the second half of the folio: run 57 and receipt 12 give
  // Folio=57.12.
  void Receipt(const std::string& id, const std::string& run, const std::string& employee,
               int number, const Fields& own = {}) {
    Insert("payroll_paychecks_employee", Over({{"Id", id},
                                               {"Company", "c1"},
                                               {"Paycheck_Id", run},
                                               {"Employee_Id", employee},
                                               {"Paycheck_Number", number},
                                               {"Status", 0}},
                                              own));
  }
  // Inserts one wage line. The line number is a V and not an int so that it can be NULL. Captured
  // amounts and overwrite flags come through own. The wage type id is not checked here, so a line
  // can point to one that does not exist.
  void Line(const std::string& id, const std::string& run, const std::string& employee, V line,
            const std::string& wage, const Fields& own = {}) {
    Insert("payroll_paychecks_detail", Over({{"Id", id},
                                             {"Company", "c1"},
                                             {"Paycheck_Id", run},
                                             {"Employee_Id", employee},
                                             {"Line", line},
                                             {"Wage_Type_Id", wage}},
                                            own));
  }

  // A stored amount as its shortest text, whatever the database returns.
  static std::string AmountText(const TField& f) {
    // One driver may hand back a float and another a decimal text. Both go through the same money
    // type, so that 4507.5 and "4507.5000" read alike and the expected texts hold on both
    // databases. NULL becomes an empty text and can be told from a stored 0, and a text that is no
    // amount is returned as it is.
    const TKVRValue& v = f.Value();
    if (v.IsNull()) return "";
    if (v.kind == TKVRValue::Kind::Float) return TKVRMoney4::FromDouble(v.f).ToText();
    TKVRMoney4 m;
    return TKVRMoney4::TryParse(v.AsString(), m) ? m.ToText() : v.AsString();
  }
  // The named columns of the row `id` of `table`: amounts by their shortest
  // text, the others as stored.
  std::string Stored(const std::string& table, const std::string& id,
                     const std::vector<std::string>& amounts,
                     const std::vector<std::string>& texts = {}) {
    // Amounts are selected first and texts after them, whatever order the caller thinks in. The
    // output loop relies on this: a field whose index is below amounts.size() goes through
    // AmountText, the rest are taken as stored.
    TKVRQuery q("test");
    std::string cols;
    for (const auto* list : {&amounts, &texts})
      for (const auto& c : *list) cols += (cols.empty() ? "[" : ", [") + c + "]";
    const std::string st = kit.Session().OpenDataset(
        &q, "SELECT " + cols + " FROM *database*.[" + table + "] WHERE [Id]=?", "", "", "test",
        {id});
    // EXPECT and not ASSERT, because a function that returns a string cannot use ASSERT.
    EXPECT_EQ(st, "OK");
    // A row that is not there gets a text of its own, so it cannot pass for a row of empty
    // columns.
    if (q.IsEmpty()) return "<no row>";
    std::string out;
    for (int i = 0; i < q.FieldCount(); ++i)
      out += (i ? "|" : "") + (i < static_cast<int>(amounts.size()) ? AmountText(q.Field(i))
                                                                    : q.Field(i).AsString());
    return out;
  }
  // Gives quantity, taxed income, exempt income, deduction and mark, in that order. A line without
  // a mark ends in a bar: "0|4507.5|0|0|". The mark is ISRExceso or SUBSExceso on lines that the
  // monthly adjustment has turned round.
  std::string LineAmounts(const std::string& id) {
    return Stored("payroll_paychecks_detail", id,
                  {"Quantity", "Income", "Income_Exempt", "Deduction"}, {"Type"});
  }
  // Gives taxed, exempt, salaries, deductions, other payments and the status.
  // "4507.5|0|4507.5|497.36|0|10" is a calculated receipt with 497.36 of deductions.
  std::string ReceiptTotals(const std::string& id) {
    return Stored("payroll_paychecks_employee", id,
                  {"Total_Incomes_Tax", "Total_Incomes_Exempt", "Total_Salaries",
                   "Total_Deductions", "Total_Others"},
                  {"Status"});
  }
  std::string SourceText(const std::string& id) {
    return Stored("payroll_paychecks_employee", id, {}, {"Source_Text"});
  }
  std::string Notes(const std::string& id) {
    return Stored("payroll_paychecks_employee", id, {}, {"Notes_Calc"});
  }
  // The run and its receipts and lines, to compare before and after.
  Rows Snapshot() {
    // Takes the rows of all runs and not of one, so a write that lands on another receipt shows up
    // too. The fixed order by Id makes two snapshots comparable with a plain equality.
    Rows out;
    for (const char* sql :
         {"SELECT [Id],[Quantity],[Income],[Income_Exempt],[Deduction],[Type] FROM "
          "*database*.[payroll_paychecks_detail] "
          "ORDER BY [Id]",
          "SELECT [Id],[Status],[Source_Text],[Notes_Calc],[Total_Incomes_Tax],[Total_Deductions] "
          "FROM "
          "*database*.[payroll_paychecks_employee] ORDER BY [Id]"})
      for (const auto& r : kit.Rows(sql)) out.push_back(r);
    return out;
  }
  // The lines of the stored text that begin with one of `prefixes`.
  Rows TextLines(const std::string& receipt, const std::vector<std::string>& prefixes) {
    // The lines come back in the order of the text and not in that of the prefixes, so a test can
    // check the order of sections with one list. Choose prefixes with care: "Total" also catches
    // "TotalPercepciones=", while "Importe=" with its equals sign leaves "ImporteGravado=" out.
    Rows out;
    const std::string text = SourceText(receipt);
    size_t from = 0;
    // Steps from one CR LF to the next; at + 2 jumps over both characters. Only lines that end in
    // CR LF are seen, so a last line without it would be missing from the result.
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) {
      const std::string line = text.substr(from, at - from);
      for (const auto& p : prefixes)
        if (line.rfind(p, 0) == 0) {
          // A line that matches two of the prefixes is still listed once.
          out.push_back(line);
          break;
        }
    }
    return out;
  }

  // The text of a receipt of employee e1 in run `number`, as the head,
  // the line sections, and the closing sections give it.
  static std::string Expected(int number, int folio, const std::string& certificate,
                              const std::string& subTotal, const std::string& discount,
                              const std::string& total, const std::string& perceptions,
                              const std::string& others, const std::vector<std::string>& body,
                              const std::string& receiptId) {
    // The run number appears in the folio, the unique id, the mail subject and the mail body, so
    // it is turned into text once. The subject joins it with a hyphen, NM-57, and the body does
    // not, NM57.
    const std::string n = std::to_string(number);
    // These lines hold only for e1 in the default period and with the seeded company. subTotal
    // fills three keys and discount three, so one wrong total shows in several places. The totals
    // here are written with two decimals, 4507.50, whereas the line sections use the shortest
    // form, 4507.5. Antiguedad counts whole weeks: from 2020-03-16 to 2021-03-15 there are 364
    // days, 52 weeks. The date keeps its mark **fecha** in the stored text.
    std::vector<std::string> l = {"[Comprobante]",
                                  "Version=3.3",
                                  "Serie=NM",
                                  "Folio=" + n + "." + std::to_string(folio),
                                  "Fecha=**fecha**",
                                  "FormaPago=99",
                                  "noCertificado=" + certificate,
                                  "SubTotal=" + subTotal,
                                  "Descuento=" + discount,
                                  "MotivoDescuento=",
                                  "Moneda=MXN",
                                  "Total=" + total,
                                  "TipoDeComprobante=N",
                                  "MetodoPago=PUE",
                                  "LugarExpedicion=06600",
                                  "",
                                  "[Emisor]",
                                  "RFC=ABC010101XY1",
                                  "Nombre=Empresa Uno SA de CV",
                                  "Calle=Av. Reforma",
                                  "NoExterior=100",
                                  "NoInterior=5",
                                  "Colonia=Juárez",
                                  "Localidad=Ciudad de México",
                                  "Referencia=Frente al parque",
                                  "Municipio=Cuauhtémoc",
                                  "Estado=CDMX",
                                  "Pais=México",
                                  "CodigoPostal= 06600 ",
                                  "RegimenFiscal=601",
                                  "",
                                  "[Receptor]",
                                  "RFC=PELJ800101AB1",
                                  "Nombre=Juan Pérez López",
                                  "Calle=Calle 1",
                                  "NoExterior=10",
                                  "NoInterior=",
                                  "Colonia=Centro",
                                  "Localidad=",
                                  "Referencia=",
                                  "Municipio=Benito Juárez",
                                  "Estado=CDMX",
                                  "Pais=México",
                                  "CodigoPostal=03100",
                                  "UsoCFDI=P01",
                                  "",
                                  "[Concepto1]",
                                  "ClaveProdServ=84111505",
                                  "Cantidad=1",
                                  "ClaveUnidad=ACT",
                                  "NoIdentificacion=",
                                  "Descripcion=Pago de nómina",
                                  "ValorUnitario=" + subTotal,
                                  "Importe=" + subTotal,
                                  "Descuento=" + discount,
                                  "",
                                  "[Nomina]",
                                  "TipoDeComprobante=nomina",
                                  "Version=1.2",
                                  "TipoNomina=O",
                                  "FechaPago=2021-03-15",
                                  "FechaInicialPago=2021-03-01",
                                  "FechaFinalPago=2021-03-15",
                                  "NumDiasPagados=15",
                                  "TotalPercepciones=" + perceptions,
                                  "TotalDeducciones=" + discount,
                                  "TotalOtrosPagos=" + others,
                                  "",
                                  "[NominaEmisor]",
                                  "Curp=",
                                  "RegistroPatronal=Y1234567890",
                                  "RFCPatronOrigen=",
                                  "",
                                  "[NominaEmisorEntidadSNCF]",
                                  "EntidadSNCFOrigenRecurso=",
                                  "EntidadSNCFMontoRecursoPropio=",
                                  "",
                                  "[NominaReceptor]",
                                  "CURP=PELJ800101HDFRPN09",
                                  "NumSeguridadSocial=12345678901",
                                  "FechaInicioRelLaboral=2020-03-16",
                                  "Antiguedad= P52W",
                                  "TipoContrato=01",
                                  "Sindicalizado=Si",
                                  "TipoJornada=01",
                                  "TipoRegimen=02",
                                  "NumEmpleado=E7",
                                  "Departamento=Ventas",
                                  "Puesto=Vendedor",
                                  "RiesgoPuesto=1",
                                  "PeriodicidadPago=04",
                                  "Banco=002",
                                  "CuentaBancaria=012180001234567897",
                                  "SalarioBaseCotApor=315.23",
                                  "SalarioDiarioIntegrado=314.12",
                                  "ClaveEntFed=CMX",
                                  "Ext_SalarioPeriodo=300.5",
                                  ""};
    // What the test passes in stands between the employee's data and the closing sections. It must
    // end with an empty entry, because the blank line before [Extras] comes from there.
    l.insert(l.end(), body.begin(), body.end());
    // Some literals are wrapped in std::string because a braced list in a range for must have one
    // element type, and others are already strings through the + operator.
    for (const std::string& s :
         {std::string("[Extras]"), "idUnico=PY" + n + "-E7-" + receiptId,
          std::string("Correo=juan@example.mx"), std::string(""), std::string("[eMail]"),
          std::string("SendTo=juan@example.mx"), "SendSubject=CFDI Nómina: NM-" + n,
          "SendBody=Anexamos CFDI Nómina *CR**CR*Emisor: Empresa Uno SA de CV*CR*Receptor: "
          "Juan Pérez López*CR*Comprobante: NM" +
              n + "*CR*Periodo: 01/03/2021 al 15/03/2021"})
      l.push_back(s);
    return Lines(l);
  }

  // The section for line wSAL, 15 x 300.5, with its blank line at the end. n is the position among
  // the perceptions and not the line number. Ext_Cantidad is 0 because the salary has no quantity
  // formula and the lines using this helper capture no quantity.
  static std::vector<std::string> SalaryPerception(int n) {
    return {"[NominaPercepcion" + std::to_string(n) + "]",
            "TipoPercepcion=001",
            "Clave=P001",
            "Concepto=Sueldo",
            "ImporteGravado=4507.5",
            "ImporteExento=0",
            "Ext_Cantidad=0",
            ""};
  }

  // Declared before the engine so that it is destroyed after it: the engine holds a pointer to the
  // kit's session.
  testkit::TFormsTestKit kit;
  TProcessPayroll engine;
};

// Puts lists of lines one after another, so a test can mix the sections of a helper with lines
// written out in place.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A salaried employee: salary, the fifteen-day ISR of it and the IMSS quota.
TEST_F(PayrollEngineTest, GoldenSalariedWithISR) {
  Run("r57", 57);
  Receipt("pe1", "r57", "e1", 12);
  // The order of the three lines matters: the ISR formula reads the taxed total, which is 4507.5
  // only after the salary line has been calculated.
  Line("l1", "r57", "e1", 1, "wSAL");
  Line("l2", "r57", "e1", 2, "wISR");
  Line("l3", "r57", "e1", 3, "wIMS");
  // The answer is printed when this fails, because the engine keeps the reason there and returns
  // only an empty text.
  ASSERT_EQ(engine.Execute_Employee("e1", "r57"), "OK") << engine.Answer();
  // ISR2018Q(4507.5): 341.85 + (4507.5 - 4257.91) x 16 % = 381.7844; the
  // quota of 15 days of 315.23 under the UMA of 2021: 115.5761.
  EXPECT_EQ(LineAmounts("l1"), "0|4507.5|0|0|");
  EXPECT_EQ(LineAmounts("l2"), "0|0|0|381.78|");
  EXPECT_EQ(LineAmounts("l3"), "0|0|0|115.58|");
  // Deductions are the sum of the rounded lines, 381.78 + 115.58 = 497.36. The net on the payslip
  // follows from it: 4507.50 - 497.36 = 4010.14.
  EXPECT_EQ(ReceiptTotals("pe1"), "4507.5|0|4507.5|497.36|0|10");
  // Perceptions and deductions are numbered apart, so the second line is deduction 1. In the
  // closing section the ISR, type 002, is kept apart from the other deductions, which are written
  // first even though the ISR line came first.
  const std::string expected =
      Expected(57, 12, "30001000000400002434", "4507.50", "497.36", "4010.14", "4507.50", "0.00",
               Join({SalaryPerception(1),
                     {"[NominaDeduccion1]",
                      "TipoDeduccion=002",
                      "Clave=D002",
                      "Concepto=ISR",
                      "Importe=381.78",
                      "Ext_Cantidad=0",
                      "",
                      "[NominaDeduccion2]",
                      "TipoDeduccion=001",
                      "Clave=D001 ",
                      "Concepto=IMSS",
                      "Importe=115.58",
                      "Ext_Cantidad=0",
                      "",
                      "[NominaPercepciones]",
                      "TotalGravado=4507.5",
                      "TotalExento=0",
                      "TotalSueldos=4507.5",
                      "",
                      "[NominaDeducciones]",
                      "TotalOtrasDeducciones=115.58",
                      "TotalImpuestosRetenidos=381.78",
                      ""}}),
               "pe1");
  EXPECT_EQ(SourceText("pe1"), expected);
  // The engine also offers the text of the last employee as a list of lines. It must be the same
  // text as the stored one, so it is joined with the same line ends and compared in full.
  std::string fromEngine;
  for (const auto& l : engine.Last_Employee_IN1()) fromEngine += l + "\r\n";
  EXPECT_EQ(fromEngine, expected);
}

// Regime "02" reports the employment subsidy even when it is zero.
TEST_F(PayrollEngineTest, GoldenZeroSubsidyOfRegime02) {
  Run("r58", 58);
  Receipt("pe2", "r58", "e1", 1);
  Line("l1", "r58", "e1", 1, "wSAL");
  // The salary of 4507.5 gives a subsidy of zero. The line still gets its section and the
  // sub-section that follows it, both with 0, while TotalOtrosPagos stays 0.00.
  Line("l2", "r58", "e1", 2, "wSUB");
  ASSERT_EQ(engine.Execute_Employee("e1", "r58"), "OK") << engine.Answer();
  // [NominaDeducciones] is written even without a deduction, then with no keys below it.
  EXPECT_EQ(SourceText("pe2"),
            Expected(58, 1, "30001000000400002434", "4507.50", "0.00", "4507.50", "4507.50", "0.00",
                     Join({SalaryPerception(1),
                           {"[NominaOtroPago1]", "TipoOtroPago=002", "Clave=O002",
                            "Concepto=Subsidio para el empleo", "Importe=0", "Ext_Cantidad=0", "",
                            "[NominaOtroPagoSubsidioAlEmpleo1]", "SubsidioCausado=0", "",
                            "[NominaPercepciones]", "TotalGravado=4507.5", "TotalExento=0",
                            "TotalSueldos=4507.5", "", "[NominaDeducciones]", ""}}),
                     "pe2"));
}

// Overtime as the third perception: its sub-section takes the number 3.
TEST_F(PayrollEngineTest, GoldenOvertimeAsThirdPerception) {
  Run("r59", 59);
  Receipt("pe3", "r59", "e1", 3);
  Line("l1", "r59", "e1", 1, "wSAL");
  Line("l2", "r59", "e1", 2, "wVAC");
  // The wage type has no quantity formula; the six hours are captured, and the overwrite flag
  // marks them as kept. Overtime_Days goes only to the key Dias of the sub-section.
  Line("l3", "r59", "e1", 3, "wOVT",
       {{"Quantity", 6}, {"Quantity_Overwrite", 1}, {"Overtime_Days", 2}});
  ASSERT_EQ(engine.Execute_Employee("e1", "r59"), "OK") << engine.Answer();
  // 6 hours: 450.75 exempt capped at SP (300.5), the taxed part the excess.
  EXPECT_EQ(LineAmounts("l3"), "6|150.25|300.5|0|");
  // Taxed 4507.5 + 150.25 = 4657.75 and exempt 450.75 + 300.5 = 751.25, together 5409. The
  // sub-section follows its perception directly and takes that perception's number, 3.1, although
  // it is the only overtime of the receipt.
  EXPECT_EQ(SourceText("pe3"),
            Expected(59, 3, "30001000000400002434", "5409.00", "0.00", "5409.00", "5409.00", "0.00",
                     Join({SalaryPerception(1),
                           {"[NominaPercepcion2]",
                            "TipoPercepcion=021",
                            "Clave=P021",
                            "Concepto=Prima vacacional",
                            "ImporteGravado=0",
                            "ImporteExento=450.75",
                            "Ext_Cantidad=0",
                            "",
                            "[NominaPercepcion3]",
                            "TipoPercepcion=019",
                            "Clave=P019",
                            "Concepto=Horas extra",
                            "ImporteGravado=150.25",
                            "ImporteExento=300.5",
                            "Ext_Cantidad=6",
                            "",
                            "[NominaPercepcionHorasExtra3.1]",
                            "TipoHoras=01",
                            "Dias=2",
                            "HorasExtra=6",
                            "ImportePagado=150.25",
                            "",
                            "[NominaPercepciones]",
                            "TotalGravado=4657.75",
                            "TotalExento=751.25",
                            "TotalSueldos=5409",
                            "",
                            "[NominaDeducciones]",
                            ""}}),
                     "pe3"));
}

// A separation of type "025": no quantity key, its own section and total;
// a year of service (eleven months and a half) and thirty days of 300.50.
TEST_F(PayrollEngineTest, GoldenSeparation025) {
  Run("r60", 60);
  Receipt("pe4", "r60", "e1", 4);
  Line("l1", "r60", "e1", 1, "wSAL");
  Line("l2", "r60", "e1", 2, "wSEP");
  ASSERT_EQ(engine.Execute_Employee("e1", "r60"), "OK") << engine.Answer();
  // Taxed 4507.5 + 6010 = 10517.5. The third figure leaves the separation out: salaries stay at
  // 4507.5, and the 9015 are reported in a total of their own. The head adds up both, 4507.5 +
  // 9015 = 13522.50.
  EXPECT_EQ(ReceiptTotals("pe4"), "10517.5|3005|4507.5|0|0|10");
  // Two keys show 9015 but come from different sums: TotalPagado is 6010 + 3005, and
  // UltimoSueldoMensOrd is 30 x 300.5. Perception 2 has no Ext_Cantidad although its quantity is
  // 1.
  EXPECT_EQ(SourceText("pe4"), Expected(60, 4, "30001000000400002434", "13522.50", "0.00",
                                        "13522.50", "13522.50", "0.00",
                                        Join({SalaryPerception(1),
                                              {"[NominaPercepcion2]",
                                               "TipoPercepcion=025",
                                               "Clave=P025",
                                               "Concepto=Indemnización",
                                               "ImporteGravado=6010",
                                               "ImporteExento=3005",
                                               "",
                                               "[NominaPercepcionesSeparacionIndemnizacion]",
                                               "TotalPagado=9015",
                                               "NumAñosServicio=1",
                                               "UltimoSueldoMensOrd=9015",
                                               "IngresoAcumulable=6010",
                                               "IngresoNoAcumulable=3005",
                                               "",
                                               "[NominaPercepciones]",
                                               "TotalGravado=10517.5",
                                               "TotalExento=3005",
                                               "TotalSueldos=4507.5",
                                               "TotalSeparacionIndemnizacion=9015",
                                               "",
                                               "[NominaDeducciones]",
                                               ""}}),
                                        "pe4"));
}

// A run dated after the certificate's validity.
TEST_F(PayrollEngineTest, GoldenExpiredCertificate) {
  // One second after the end of the validity. Only the run's date moves and the period stays in
  // March 2021, so the rest of the expected text is the usual one.
  Run("r61", 61, {{"DateTime", "2025-01-01 00:00:00"}});
  Receipt("pe5", "r61", "e1", 5);
  Line("l1", "r61", "e1", 1, "wSAL");
  // An expired certificate does not stop the calculation. The receipt is stored, and the warning
  // stands behind the certificate number in the text.
  ASSERT_EQ(engine.Execute_Employee("e1", "r61"), "OK") << engine.Answer();
  EXPECT_EQ(SourceText("pe5"),
            Expected(61, 5, "30001000000400002434 **¡ERROR!** Fuera de vigencia", "4507.50", "0.00",
                     "4507.50", "4507.50", "0.00",
                     Join({SalaryPerception(1),
                           {"[NominaPercepciones]", "TotalGravado=4507.5", "TotalExento=0",
                            "TotalSueldos=4507.5", "", "[NominaDeducciones]", ""}}),
                     "pe5"));
}

// Goes through the answers for the certificate: valid, expired, not yet valid, none set, and one
// that exists but belongs to another company. Each case has its own run and receipt, and in each
// the calculation itself must succeed.
TEST_F(PayrollEngineTest, TheCertificateRule) {
  struct Case {
    std::string runDateTime, certificate, shown;
  } cases[] = {
      {"2021-03-16 09:30:00", "crt1", "30001000000400002434"},
      {"2025-01-01 23:59:59", "crt1",
       "30001000000400002434 **¡ERROR!** Fuera de vigencia"},  // a day after
      {"2019-12-31 00:00:00", "crt1",
       "30001000000400002434 **¡ERROR!** Fuera de vigencia"},  // a day before
      {"2021-03-16 09:30:00", "", "**¡ERROR!** Sin certificado"},
      {"2021-03-16 09:30:00", "crtX", "**¡ERROR!** Sin certificado"},  // another company's
  };
  // The id does exist, so this case passes only if the search also asks for the company. Otherwise
  // the payslip would show OTHER.
  Insert("certificates", {{"Id", "crtX"}, {"Company", "c2"}, {"Number", "OTHER"}});
  int k = 0;
  for (const auto& c : cases) {
    // The increment is complete before the second name is built, because each declarator is
    // evaluated in full before the next. Run rc1 therefore goes with receipt pc1.
    const std::string run = "rc" + std::to_string(++k), receipt = "pc" + std::to_string(k);
    // The certificate hangs on the company row that all cases share, so it is set anew in each
    // round, also for the cases that use the normal one.
    kit.Exec("UPDATE *database*.[legal_entities] SET [Certificate_Id]='" + c.certificate +
             "' WHERE [Id]='c1'");
    Run(run, 100 + k, {{"DateTime", c.runDateTime}});
    Receipt(receipt, run, "e1", 1);
    ASSERT_EQ(engine.Execute_Employee("e1", run), "OK") << engine.Answer();
    EXPECT_EQ(TextLines(receipt, {"noCertificado="}), Rows{"noCertificado=" + c.shown})
        << c.runDateTime;
  }
}

// The first days of an employee who starts inside the period, and a period
// written backwards.
TEST_F(PayrollEngineTest, DaysOfThePeriodAndBeforeTheStart) {
  // Starting on 4 March leaves 1, 2 and 3 March outside: 15 - 3 = 12 days. Starting on 6 March
  // leaves five days outside, so 10.
  Employee("e2", {{"Payroll_Date_Start", "2021-03-04 00:00:00"}});
  Employee("e5", {{"Payroll_Date_Start", "2021-03-06 00:00:00"}});
  // One wage type for each day variable, whose quantity formula is just that variable. The
  // quantity stored on the line is then the value the engine gave it.
  for (const char* v : {"DP", "DPT", "DC", "DCT"})
    WageType(std::string("q") + v, std::string("Q") + v, v, "038", "IG", {{"Quantity_Formula", v}});
  // The expected text holds DP, DPT, DC and DCT in that order. DPT and DCT lose the days before
  // the start, DP and DC do not. With the dates the wrong way round, nothing is taken off, even
  // for the employee who started on the 4th.
  struct Case {
    std::string employee, from, to, quantities;
  } cases[] = {{"e2", "2021-03-01", "2021-03-15", "15|12|15|12"},  // starts on the fourth day
               {"e5", "2021-03-01", "2021-03-15", "15|10|15|10"},  // five days after the first
               {"e2", "2021-03-15", "2021-03-01", "15|15|15|15"},  // a period written backwards
               {"e1", "2021-03-01", "2021-03-15", "15|15|15|15"}};
  int k = 0;
  for (const auto& c : cases) {
    const std::string run = "rd" + std::to_string(++k);
    Run(run, 200 + k, {{"Date_From", c.from}, {"Date_To", c.to}});
    Receipt("pd" + std::to_string(k), run, c.employee, 1);
    int n = 0;
    // Ids such as rd1DP join run and variable, so the loop below can find each line again.
    for (const char* v : {"DP", "DPT", "DC", "DCT"}) Line(run + v, run, c.employee, ++n, std::string("q") + v);
    ASSERT_EQ(engine.Execute_Employee(c.employee, run), "OK") << engine.Answer();
    std::string got;
    for (const char* v : {"DP", "DPT", "DC", "DCT"}) {
      const std::string amounts = LineAmounts(run + v);
      // The quantity is the first figure of LineAmounts, so the text up to the first bar is
      // enough.
      got += (got.empty() ? "" : "|") + amounts.substr(0, amounts.find('|'));
    }
    EXPECT_EQ(got, c.quantities) << c.employee << " " << c.from << " " << c.to;
  }
}

// Without ISR withheld no key of it; with only ISR, no key of the others.
TEST_F(PayrollEngineTest, DeductionTotalsKeysOnlyWhenNotZero) {
  Run("rq", 210);
  Receipt("pq", "rq", "e1", 1);
  Line("q1", "rq", "e1", 1, "wSAL");
  Line("q2", "rq", "e1", 2, "wISR");
  ASSERT_EQ(engine.Execute_Employee("e1", "rq"), "OK") << engine.Answer();
  // The prefix "TotalOtras" does not match TotalOtrosPagos in the head, so the list holds only
  // keys of the deductions section.
  EXPECT_EQ(TextLines("pq", {"TotalOtras", "TotalImpuestos"}), Rows{"TotalImpuestosRetenidos=381.78"});
  // A second run of the same employee with the other kind of deduction. Both receipts stay in the
  // database, and neither changes the other, since the runs do not ask for the monthly adjustment.
  Run("rq2", 211);
  Receipt("pq2", "rq2", "e1", 1);
  Line("q3", "rq2", "e1", 1, "wSAL");
  Line("q4", "rq2", "e1", 2, "wIMS");
  ASSERT_EQ(engine.Execute_Employee("e1", "rq2"), "OK") << engine.Answer();
  EXPECT_EQ(TextLines("pq2", {"TotalOtras", "TotalImpuestos"}), Rows{"TotalOtrasDeducciones=115.58"});
}

// How each line counts: which totals it raises and whether it is written.
TEST_F(PayrollEngineTest, ClassificationOfTheLines) {
  // Regime 09 is needed for the last wage type below, a zero subsidy that must not be written.
  Employee("e9", {{"Payroll_Tax_Regime", "tr09"}});
  // Type 019 is overtime, so this line gets a sub-section and counts as salary, with both its
  // parts: 100 + 10 = 110.
  WageType("cFix", "F1", "Fijo", "019", "IG",
           {{"Amount_Formula", "100"}, {"Amount_Exempt_Formula", "10"}});
  // Type 023 goes into the separation total, 200 + 20 = 220, and not into the salaries.
  WageType("cSep", "F2", "Separación", "023", "IM",
           {{"Amount_Formula", "200"}, {"Amount_Exempt_Formula", "20"}});
  WageType("cRet", "F3", "Jubilación", "039", "IM", {{"Amount_Formula", "300"}});
  // The class IX is calculated and stored but reaches neither totals nor text. Other tests use it
  // to look at a variable without disturbing the receipt. With class X even the amount is not
  // calculated.
  WageType("cOdd", "F4", "Raro", "001", "IX",
           {{"Amount_Formula", "50"}, {"Quantity_Formula", "2"}});
  WageType("cNone", "F5", "Ninguno", "001", "X",
           {{"Amount_Formula", "70"}, {"Quantity_Formula", "3"}});
  WageType("cDed1", "F6", "Préstamo", "004", "DG", {{"Amount_Formula", "40"}});
  // This has neither the special code nor the class of the real ISR wage type. It is reported as
  // withheld tax because of its type 002 alone.
  WageType("cDed2", "F7", "ISR fijo", "002", "DG", {{"Amount_Formula", "30"}});
  WageType("cOther", "F8", "Viáticos", "003", "IO",
           {{"Amount_Formula", "25"}, {"Amount_Exempt_Formula", "5"}});
  WageType("cZero", "F9", "Cero", "002", "IO", {{"Amount_Formula", "0"}});
  Run("rk", 300);
  Receipt("pk", "rk", "e9", 1);
  int n = 0;
  for (const char* w :
       {"cFix", "cSep", "cRet", "cOdd", "cNone", "cDed1", "cDed2", "cOther", "cZero"})
    Line(std::string("k") + w, "rk", "e9", ++n, w);
  // No wage type has this id. The captured quantity of 5 and income of 99 must be cleared, or
  // amounts that nothing explains would stay on the line.
  Line("kGone", "rk", "e9", ++n, "wDeleted", {{"Quantity", 5}, {"Income", 99}});
  ASSERT_EQ(engine.Execute_Employee("e9", "rk"), "OK") << engine.Answer();
  // Taxed 100+200+300, exempt 10+20; salaries only the 019; deductions 70,
  // of them 30 of type 002; other payments 30.
  EXPECT_EQ(ReceiptTotals("pk"), "600|30|110|70|30|10");
  EXPECT_EQ(LineAmounts("kcOdd"), "2|50|0|0|") << "computed and stored, not totalled";
  EXPECT_EQ(LineAmounts("kcNone"), "3|0|0|0|") << "only its quantity";
  EXPECT_EQ(LineAmounts("kGone"), "0|0|0|0|") << "a wage type gone from the catalogue";
  // The lines that are not reported take no number: after the retirement, perception 3, come the
  // deductions, and there is no perception 4 for cOdd or cNone.
  EXPECT_EQ(
      TextLines("pk",
                {"[Nomina", "TotalSeparacion", "TotalJubilacion", "TotalOtras", "TotalImpuestos"}),
      (Rows{"[Nomina]", "[NominaEmisor]", "[NominaEmisorEntidadSNCF]", "[NominaReceptor]",
            "[NominaPercepcion1]", "[NominaPercepcionHorasExtra1.1]", "[NominaPercepcion2]",
            "[NominaPercepcion3]", "[NominaDeduccion1]", "[NominaDeduccion2]", "[NominaOtroPago1]",
            "[NominaPercepcionesSeparacionIndemnizacion]", "[NominaPercepciones]",
            "TotalSeparacionIndemnizacion=220", "TotalJubilacionPensionRetiro=300",
            "[NominaDeducciones]", "TotalOtrasDeducciones=40", "TotalImpuestosRetenidos=30"}));
  // The four quantities belong to cFix, the two deductions and cOther.
  EXPECT_EQ(TextLines("pk", {"Ext_Cantidad", "TipoRegimen"}),
            (Rows{"TipoRegimen=09", "Ext_Cantidad=0", "Ext_Cantidad=0", "Ext_Cantidad=0",
                  "Ext_Cantidad=0"}))
      << "separation and retirement write no quantity; the zero other payment of regime 09 is left "
         "out";
}

// The amounts of income lines: overwrite flags, caps and the two limit
// types; a deduction's formula of two texts; blanks.
TEST_F(PayrollEngineTest, LineAmountsCapsAndOverwriteFlags) {
  // Without a limit type each amount is compared with the cap on its own: 1200 becomes 1000 and
  // 1500 becomes 1000.
  WageType("wCap0", "C0", "Tope 0", "001", "IE",
           {{"Amount_Formula", "1200"},
            {"Amount_Exempt_Formula", "1500"},
            {"Amount_Limit_Formula", "1000"}});
  // With limit type 1 only the exempt formula counts. Its 1500 are split into 1000 exempt and 500
  // taxed, and the 1200 of the other formula are not used.
  WageType("wCap1", "C1", "Tope 1", "001", "IE",
           {{"Amount_Formula", "1200"},
            {"Amount_Exempt_Formula", "1500"},
            {"Amount_Limit_Formula", "1000"},
            {"Amount_Limit_Type", 1}});
  WageType("wLow1", "C2", "Bajo tope", "001", "IE",
           {{"Amount_Formula", "1200"},
            {"Amount_Exempt_Formula", "800"},
            {"Amount_Limit_Formula", "1000"},
            {"Amount_Limit_Type", 1}});
  // Formulas of blanks must behave like no text at all. The amount formula adds CANT, so a
  // quantity wrongly left at the captured 3 would show as 12345681.
  WageType("wBlank", "C3", "Blancos", "001", "IG",
           {{"Quantity_Formula", "   "},
            {"Amount_Formula", "CANT+12345678"},
            {"Amount_Limit_Formula", "  "}});
  WageType("wKeepQ", "C4", "Cantidad", "001", "IG",
           {{"Quantity_Formula", "99"}, {"Amount_Formula", "CANT*10"}});
  WageType("wKeepI", "C5", "Importe", "001", "IG", {{"Amount_Formula", "777"}});
  // For a deduction the two formula columns are one formula cut in two, "SP*" and "2". Neither
  // could be read alone. Together they give 300.5 x 2 = 601, which the cap lowers to 600.
  WageType(
      "wJoin", "C6", "Deducción", "004", "DG",
      {{"Amount_Formula", "SP*"}, {"Amount_Exempt_Formula", "2"}, {"Amount_Limit_Formula", "600"}});
  WageType("wKeepD", "C7", "Deducción fija", "004", "DG", {{"Amount_Formula", "5"}});
  WageType("wNoF", "C8", "Sin fórmula", "001", "IG", {});
  Run("ra", 400);
  Receipt("pa", "ra", "e1", 1);
  Line("a1", "ra", "e1", 1, "wCap0");
  Line("a2", "ra", "e1", 2, "wCap1");
  Line("a3", "ra", "e1", 3, "wLow1");
  Line("a4", "ra", "e1", 4, "wBlank", {{"Quantity", 3}});
  // The flag keeps the captured 7 from being replaced by the formula's 99, and the amount then
  // uses it: 7 x 10 = 70.
  Line("a5", "ra", "e1", 5, "wKeepQ", {{"Quantity", 7}, {"Quantity_Overwrite", 1}});
  // The flag protects the two incomes only. The deduction of 30 and the old mark do not belong on
  // an income line and are cleared.
  Line("a6", "ra", "e1", 6, "wKeepI",
       {{"Income", 10},
        {"Income_Exempt", 20},
        {"Deduction", 30},
        {"Type", "ISRExceso"},
        {"Income_Overwrite", 1}});
  Line("a7", "ra", "e1", 7, "wJoin");
  Line("a8", "ra", "e1", 8, "wKeepD", {{"Deduction", 9}, {"Deduction_Overwrite", 1}});
  // Without any formula the captured income stays although no overwrite flag is set, and so does
  // the mark.
  Line("a9", "ra", "e1", 9, "wNoF", {{"Income", 11}, {"Type", "SUBSExceso"}});
  ASSERT_EQ(engine.Execute_Employee("e1", "ra"), "OK") << engine.Answer();
  struct Expect {
    const char *line, *amounts;
  } expects[] = {
      {"a1", "0|1000|1000|0|"},       // each amount cut to the cap
      {"a2", "0|500|1000|0|"},        // taxed: what the exempt exceeds the cap by
      {"a3", "0|0|800|0|"},           // below the cap: nothing taxed
      {"a4", "0|12345678|0|0|"},      // a blank quantity formula is 0; a blank cap is no cap
      {"a5", "7|70|0|0|"},            // the captured quantity stays and is CANT
      {"a6", "0|10|20|0|"},           // kept amounts, no deduction, no mark
      {"a7", "0|0|0|600|"},           // "SP*" then "2": 601 cut to 600
      {"a8", "0|0|0|9|"},             // the captured deduction stays
      {"a9", "0|11|0|0|SUBSExceso"},  // no formula: nothing changes
  };
  for (const auto& e : expects) EXPECT_EQ(LineAmounts(e.line), e.amounts) << e.line;
}

// With the monthly adjustment the ISR line owes what the month's income
// owes less what the month's other runs withheld; the subsidy line pays or
// takes back the subsidy likewise; both leave notes.
TEST_F(PayrollEngineTest, MonthlyAdjustmentOfISRAndSubsidy) {
  // The first fortnight, already calculated: 5000 taxed, 400 withheld, 50
  // of subsidy paid; a run of another month and one of another company.
  Run("rm1", 501, {{"Payroll_Tax_Adjusted", 0}, {"Status", 10}});
  // The month's earlier income is read from the receipt's stored total, while the tax and the
  // subsidy come from its lines. The receipt and its lines are therefore written by hand here,
  // without calculating the run.
  Receipt("pm1", "rm1", "e1", 1, {{"Total_Incomes_Tax", 5000}, {"Status", 10}});
  Line("m1", "rm1", "e1", 1, "wISR", {{"Deduction", 400}});
  Line("m2", "rm1", "e1", 2, "wSUB", {{"Income_Exempt", 50}});
  // Its figures are made large so that one April amount counted by mistake would change all the
  // results below.
  Run("rmX", 502, {{"Date_To", "2021-04-15"}, {"Date_From", "2021-04-01"}});
  Receipt("pmX", "rmX", "e1", 1, {{"Total_Incomes_Tax", 99999}});
  Line("mX", "rmX", "e1", 1, "wISR", {{"Deduction", 9999}});
  // The second fortnight closes the month: salary 5000, then ISR and subsidy.
  WageType("wFlat", "P050", "Sueldo fijo", "001", "IG", {{"Amount_Formula", "5000"}});
  // The period ends in March like that of rm1, and the flag turns the adjustment on. Without the
  // flag the same lines would be plain formulas, as the next test shows.
  Run("rm2", 503,
      {{"Date_From", "2021-03-16"}, {"Date_To", "2021-03-31"}, {"Payroll_Tax_Adjusted", 1}});
  Receipt("pm2", "rm2", "e1", 2);
  // Line number 0 puts it ahead of the salary although it has the same wage type as n2. Two ISR
  // lines in one run show that each works with the income known at its turn.
  Line("n0", "rm2", "e1", 0, "wISR");  // before the income: sees none of it
  Line("n1", "rm2", "e1", 1, "wFlat");
  Line("n2", "rm2", "e1", 2, "wISR");
  Line("n3", "rm2", "e1", 3, "wSUB");
  ASSERT_EQ(engine.Execute_Employee("e1", "rm2"), "OK") << engine.Answer();
  // The ISR line before the income sees only the other run's 5000: a
  // monthly 298.1013 of tax less 324.87 of subsidy, nothing due; the 400
  // withheld are refunded.
  EXPECT_EQ(LineAmounts("n0"), "0|0|400|0|ISRExceso");
  // With the salary, 10000: 912.2864 due, 400 withheld: 512.29 more.
  EXPECT_EQ(LineAmounts("n2"), "0|0|0|512.29|");
  // A month that owes tax takes back the 50 of subsidy paid.
  EXPECT_EQ(LineAmounts("n3"), "0|0|0|50|SUBSExceso");
  // Each adjusted line adds one group, in line order: earlier income, income of this run so far,
  // their sum, and what was withheld or paid before. The third group ends in Sub.Ant because it
  // belongs to the subsidy line. The refund of n0 does not count as taxed income, nor does it
  // change ISR.Ant for n2.
  EXPECT_EQ(Notes("pm2"),
            " Ing.Ant:5000 Ing.Actual:0 Ing.Mes:5000 ISR.Ant:400"
            " Ing.Ant:5000 Ing.Actual:5000 Ing.Mes:10000 ISR.Ant:400"
            " Ing.Ant:5000 Ing.Actual:5000 Ing.Mes:10000 Sub.Ant:50");
  // A line that has changed sides also changes its type. The refunded ISR is written as another
  // payment of type 001, and the subsidy taken back as a deduction of type 071. The first amount
  // is that of the concept: 5000 + 400 = 5400.00.
  EXPECT_EQ(TextLines("pm2", {"[NominaOtroPago", "[NominaDeduccion", "TipoOtroPago",
                              "TipoDeduccion", "Importe="}),
            (Rows{"Importe=5400.00", "[NominaOtroPago1]", "TipoOtroPago=001", "Importe=400",
                  "[NominaDeduccion1]", "TipoDeduccion=002", "Importe=512.29", "[NominaDeduccion2]",
                  "TipoDeduccion=071", "Importe=50", "[NominaDeducciones]"}));
}

// Two runs over the same second fortnight, one with the adjustment and one without it. The first
// covers the case where nothing is left to settle.
TEST_F(PayrollEngineTest, MonthlyAdjustmentAtItsEdges) {
  WageType("wFlat", "P050", "Sueldo fijo", "001", "IG", {{"Amount_Formula", "5000"}});
  // Withheld before exactly what the month owes: all zero, marked, left out.
  Run("re1", 601, {{"Date_From", "2021-03-01"}, {"Date_To", "2021-03-15"}});
  Receipt("qe1", "re1", "e1", 1, {{"Total_Incomes_Tax", 5000}});
  // The amount has four decimals to equal the tax on a month's income of 10000 exactly. With
  // 912.29 a small difference would remain and the line would not be zero.
  Line("o1", "re1", "e1", 1, "wISR", {{"Deduction", 912.2864}});
  Run("re2", 602,
      {{"Date_From", "2021-03-16"}, {"Date_To", "2021-03-31"}, {"Payroll_Tax_Adjusted", 1}});
  Receipt("qe2", "re2", "e1", 1);
  Line("o2", "re2", "e1", 1, "wFlat");
  Line("o3", "re2", "e1", 2, "wISR");
  Line("o4", "re2", "e1", 3, "wSUB");
  // Packs the three month-to-date figures into one amount so that one line shows them all: 5000 x
  // 1000000 + 0 x 1000 + 912.2864, stored as 5000000912.29. Class IX keeps this sum out of the
  // receipt's totals.
  WageType("wAcum", "A1", "Acumulados", "001", "IX",
           {{"Amount_Formula", "TOTISRACUM+TOTSUBSACUM*1000+TOTINGGRACUM*1000000"}});
  Line("o5", "re2", "e1", 4, "wAcum");
  ASSERT_EQ(engine.Execute_Employee("e1", "re2"), "OK") << engine.Answer();
  // The month's other run: 912.2864 withheld, no subsidy, 5000 taxed.
  EXPECT_EQ(LineAmounts("o5"), "0|5000000912.29|0|0|");
  EXPECT_EQ(LineAmounts("o3"), "0|0|0|0|ISRExceso");
  EXPECT_EQ(LineAmounts("o4"), "0|0|0|0|") << "nothing paid before: all zero, no mark";
  // The mark ISRExceso alone does not make a payslip section. The line has no amount, so neither a
  // payment of type 001 nor a deduction may appear.
  EXPECT_EQ(TextLines("qe2", {"TipoOtroPago=001", "TipoDeduccion"}), Rows{})
      << "the zero ISR refund stays out";
  // Without the adjustment the same lines are plain formula lines: 15 days
  // of the fixed 5000 owe ISR2018Q(5000) = 461.5888.
  Run("re3", 603, {{"Date_From", "2021-03-16"}, {"Date_To", "2021-03-31"}});
  // The earlier runs of the month are still in the database. The zero expected from wAcum
  // therefore shows that they are not read, and not that there is nothing to read.
  Receipt("qe3", "re3", "e1", 1);
  Line("p2", "re3", "e1", 1, "wFlat");
  Line("p3", "re3", "e1", 2, "wISR");
  Line("p5", "re3", "e1", 3, "wAcum");
  ASSERT_EQ(engine.Execute_Employee("e1", "re3"), "OK") << engine.Answer();
  EXPECT_EQ(LineAmounts("p3"), "0|0|0|461.59|");
  EXPECT_EQ(LineAmounts("p5"), "0|0|0|0|") << "without the adjustment the month's figures read 0";
  EXPECT_EQ(Notes("qe3"), "");
}

// Lines without a line number come last, then by id; the same order on
// every database, seen by the running totals.
TEST_F(PayrollEngineTest, LinesInLineOrderThenById) {
  // Each line stores the sum before it plus one, so the amounts double: 1, 2, 4, 8. The amount
  // alone tells at which place the line was calculated.
  WageType("wTot", "T1", "Acumulado", "001", "IG", {{"Amount_Formula", "TOTINGGR+1"}});
  Run("ro", 700);
  Receipt("po", "ro", "e1", 1);
  // The lines are inserted out of order, and their ids contradict their numbers: sorted by id
  // alone, a1 would come first. Neither the insertion order nor the id order can give the expected
  // result by chance.
  Line("z9", "ro", "e1", 2, "wTot");
  // A database that sorts NULL first would calculate this line before y0 and give it 1 in place of
  // 4.
  Line("a1", "ro", "e1", nullptr, "wTot");
  Line("b1", "ro", "e1", nullptr, "wTot");
  Line("y0", "ro", "e1", 1, "wTot");
  ASSERT_EQ(engine.Execute_Employee("e1", "ro"), "OK") << engine.Answer();
  // y0: 1, z9: 2, a1: 4, b1: 8.
  EXPECT_EQ(LineAmounts("y0"), "0|1|0|0|");
  EXPECT_EQ(LineAmounts("z9"), "0|2|0|0|");
  EXPECT_EQ(LineAmounts("a1"), "0|4|0|0|");
  EXPECT_EQ(LineAmounts("b1"), "0|8|0|0|");
}

// CONIMP reads the lines as the calculation has stored them so far, and a
// code that looks like SQL is only a value.
TEST_F(PayrollEngineTest, WageTypeSumsReadTheStoredLines) {
  // CONIMP adds up the amounts and CONCANT the quantities of the lines with the given wage code.
  WageType("wSum", "S1", "Suma", "001", "IG", {{"Amount_Formula", "CONIMP(P001)+CONCANT(P001)"}});
  // If the code were pasted into the statement, the condition would hold for every row and the sum
  // would not be zero. As a value it matches no wage code, so the result is 0 + 1.
  WageType("wSql", "S2", "SQL", "001", "IG", {{"Amount_Formula", "CONIMP(P01' OR 1=1 --)+1"}});
  Run("rs", 800);
  Receipt("ps", "rs", "e1", 1);
  // The wage type has no quantity formula, so the captured 2 stays and is what CONCANT finds.
  Line("s1", "rs", "e1", 1, "wSAL", {{"Quantity", 2}});
  Line("s2", "rs", "e1", 2, "wSum");
  Line("s3", "rs", "e1", 3, "wSql");
  Line("s4", "rs", "e1", 4, "wSAL", {{"Income", 1000}});  // not yet recalculated when s2 reads it
  ASSERT_EQ(engine.Execute_Employee("e1", "rs"), "OK") << engine.Answer();
  EXPECT_EQ(LineAmounts("s2"), "0|5509.5|0|0|");  // 4507.5 + 1000 + quantities 2
  EXPECT_EQ(LineAmounts("s3"), "0|1|0|0|");
}

// Two matters share one receipt. With no lines, the calculation still succeeds, with zero totals
// and status 10. Line breaks inside a name or an address become blanks, since a break would let
// the value start a line or a section of its own in a text that is read line by line.
TEST_F(PayrollEngineTest, AnEmployeeWithoutLinesAndControlCharactersInValues) {
  // CR and LF each become one blank, hence the two blanks in "Ana  [Emisor]". The missing second
  // surname leaves the blank that joins it, so the name ends in one. For an employee who is not
  // unionized the key Sindicalizado is left out, and that is why the test asks for it without
  // expecting it.
  Employee("e3", {{"First_Names", "Ana\r\n[Emisor]"},
                  {"Maternal_Last_Name", nullptr},
                  {"Payroll_Unionized", 0},
                  {"email", "ana@example.mx\nSendTo=otro@example.mx"}});
  Run("rn", 900);
  Receipt("pn", "rn", "e3", 1, {{"Status", 0}, {"Notes_Calc", "antes"}});
  ASSERT_EQ(engine.Execute_Employee("e3", "rn"), "OK") << engine.Answer();
  EXPECT_EQ(ReceiptTotals("pn"), "0|0|0|0|0|10");
  // The earlier note "antes" is gone: a calculation replaces the notes and does not add to them.
  EXPECT_EQ(Notes("pn"), "");
  EXPECT_EQ(
      TextLines("pn", {"[NominaPercepcion", "[NominaDeduccion", "[NominaOtro", "Sindicalizado",
                       "Nombre=Ana", "SendTo", "Correo", "[Emisor]", "SendBody"}),
      (Rows{"[Emisor]", "Nombre=Ana  [Emisor] Pérez ", "[NominaPercepciones]",
            "[NominaDeducciones]", "Correo=ana@example.mx SendTo=otro@example.mx",
            "SendTo=ana@example.mx SendTo=otro@example.mx",
            "SendBody=Anexamos CFDI Nómina *CR**CR*Emisor: Empresa Uno SA de CV*CR*Receptor: Ana  "
            "[Emisor] "
            "Pérez *CR*Comprobante: NM900*CR*Periodo: 01/03/2021 al 15/03/2021"}));
  // Recalculating without change gives the same text.
  const std::string first = SourceText("pn");
  // The receipt now has status 10, which does not keep it from being calculated again.
  ASSERT_EQ(engine.Execute_Employee("e3", "rn"), "OK");
  EXPECT_EQ(SourceText("pn"), first);
}

// Totals of a document with perceptions, another payment and deductions,
// sections in the order of the lines.
TEST_F(PayrollEngineTest, DocumentTotalsAndSectionOrder) {
  WageType("wT", "G1", "Gravado", "001", "IG", {{"Amount_Formula", "1000"}});
  WageType("wE", "G2", "Exento", "001", "IE", {{"Amount_Exempt_Formula", "500"}});
  WageType("wO", "G3", "Otro", "003", "IO", {{"Amount_Formula", "200"}});
  WageType("wD", "G4", "Descuento", "004", "DG", {{"Amount_Formula", "300"}});
  Run("rt", 950);
  Receipt("pt", "rt", "e1", 7);
  Line("t1", "rt", "e1", 1, "wT");
  Line("t2", "rt", "e1", 2, "wD");
  Line("t3", "rt", "e1", 3, "wO");
  Line("t4", "rt", "e1", 4, "wE");
  ASSERT_EQ(engine.Execute_Employee("e1", "rt"), "OK") << engine.Answer();
  // Perceptions 1000 + 500 = 1500, plus 200 of other payments, make the subtotal of 1700. Less 300
  // of deductions, 1400 remain. The other payment is part of the subtotal but not of TotalSueldos.
  EXPECT_EQ(
      TextLines("pt", {"SubTotal", "Descuento", "Total", "ValorUnitario", "Importe=", "[NominaP",
                       "[NominaD", "[NominaO", "Folio", "idUnico", "SendSubject"}),
      (Rows{"Folio=950.7",
            "SubTotal=1700.00",
            "Descuento=300.00",
            "Total=1400.00",
            "ValorUnitario=1700.00",
            "Importe=1700.00",
            "Descuento=300.00",
            "TotalPercepciones=1500.00",
            "TotalDeducciones=300.00",
            "TotalOtrosPagos=200.00",
            "[NominaPercepcion1]",
            "[NominaDeduccion1]",
            "Importe=300",
            "[NominaOtroPago1]",
            "Importe=200",
            "[NominaPercepcion2]",
            "[NominaPercepciones]",
            "TotalGravado=1000",
            "TotalExento=500",
            "TotalSueldos=1500",
            "[NominaDeducciones]",
            "TotalOtrasDeducciones=300",
            "idUnico=PY950-E7-pt",
            "SendSubject=CFDI Nómina: NM-950"}));
}

// A division by zero at run time is 0, and the receipt's notes say so.
TEST_F(PayrollEngineTest, ADivisionByZeroIsZeroAndNoted) {
  // DP is 15 in the default run, so the divisor becomes zero only with the employee's values. The
  // formula itself is well formed and passes the syntax check.
  WageType("wDiv", "V1", "División", "001", "IG", {{"Amount_Formula", "SP/(DP-15)"}});
  Run("rv", 960);
  Receipt("pv", "rv", "e1", 1);
  // The captured 5 must be replaced by 0; if it stayed, the failed division would look like a
  // normal result.
  Line("v1", "rv", "e1", 1, "wDiv", {{"Income", 5}});
  ASSERT_EQ(engine.Execute_Employee("e1", "rv"), "OK") << engine.Answer();
  EXPECT_EQ(LineAmounts("v1"), "0|0|0|0|");
  // The note names the formula column and the wage code, so the line can be found from the
  // receipt.
  EXPECT_EQ(Notes("pv"), " Amount_Formula de V1: división entre cero, vale 0");
}

// The run: a run that is not there, receipts in process, one employee's
// broken formula that fails only him.
TEST_F(PayrollEngineTest, TheRunCalculatesEveryOpenReceiptAndPublishesItsFailures) {
  // Here the error is the return value. Execute_Employee instead returns an empty text and leaves
  // the error in Answer().
  EXPECT_EQ(engine.Calc_Payroll_Employee("nothere"),
            "Error: No se encontro registro con Id=nothere");
  Employee("e2", {{"Payroll_Employee", "E8"}});
  Employee("e4", {{"Payroll_Employee", "E9"}});
  // The closing parenthesis is missing. Positions count from 1: the open one is the fourth
  // character, and the text ends after the sixth, so the error is reported at position 7.
  WageType("wBad", "B1", "Con error", "001", "IG", {{"Amount_Formula", "SP*(DP"}});
  Run("rr", 970);
  Receipt("pr1", "rr", "e1", 1);
  Receipt("pr2", "rr", "e2", 2, {{"Status", 0}, {"Source_Text", "antes"}});
  Receipt("pr4", "rr", "e4", 3, {{"Status", 70}, {"Source_Text", "procesado"}});
  Line("r1", "rr", "e1", 1, "wSAL");
  // This line has a valid formula and comes before the broken one. Its income must still be 1
  // afterwards, which shows that the employee is stored as a whole or not at all.
  Line("r2a", "rr", "e2", 1, "wSAL", {{"Income", 1}});
  Line("r2b", "rr", "e2", 2, "wBad", {{"Income", 2}});
  Line("r4", "rr", "e4", 1, "wSAL", {{"Income", 3}});
  // The run answers "OK" although one employee has failed. A caller has to look at
  // FailedEmployees() to learn of it.
  EXPECT_EQ(engine.Calc_Payroll_Employee("rr"), "OK");
  // ASSERT, because the next lines read the first entry and would go past the end of an empty
  // list.
  ASSERT_EQ(engine.FailedEmployees().size(), 1u);
  EXPECT_EQ(engine.FailedEmployees()[0].EmployeeId, "e2");
  EXPECT_EQ(engine.FailedEmployees()[0].Error,
            "Error: Fórmula no válida (Amount_Formula de B1), posición 7: falta cerrar el "
            "paréntesis abierto en la "
            "posición 4");
  EXPECT_EQ(ReceiptTotals("pr1"), "4507.5|0|4507.5|0|0|10");
  // The failed employee's receipt and lines stay as they were.
  EXPECT_EQ(Stored("payroll_paychecks_employee", "pr2", {}, {"Status", "Source_Text"}), "0|antes");
  EXPECT_EQ(Stored("payroll_paychecks_detail", "r2a", {"Income"}), "1");
  EXPECT_EQ(Stored("payroll_paychecks_detail", "r2b", {"Income"}), "2");
  // A processed receipt is not touched.
  EXPECT_EQ(Stored("payroll_paychecks_employee", "pr4", {}, {"Status", "Source_Text"}),
            "70|procesado");
  EXPECT_EQ(Stored("payroll_paychecks_detail", "r4", {"Income"}), "3");
  // All receipts in process: nothing to do, "OK".
  kit.Exec("UPDATE *database*.[payroll_paychecks_employee] SET [Status]=70");
  const Rows before = Snapshot();
  EXPECT_EQ(engine.Calc_Payroll_Employee("rr"), "OK");
  // The list belongs to the latest run, so the failure of e2 from the call before must be gone.
  EXPECT_TRUE(engine.FailedEmployees().empty());
  EXPECT_EQ(Snapshot(), before);
}

// Each write of an employee's calculation fails in turn: the lines and the
// receipt are stored together or not at all, also when a line's write
// fails after the lines before it went through.
TEST_F(PayrollEngineTest, AFailedWriteChangesNothing) {
  Run("rf", 980);
  Receipt("pf", "rf", "e1", 1, {{"Source_Text", "antes"}});
  // The amounts 1 to 4 differ from what the formulas give, so a line that was written and not
  // rolled back can be told from one that was not touched.
  Line("f1", "rf", "e1", 1, "wSAL", {{"Income", 1}});
  Line("f2", "rf", "e1", 2, "wISR", {{"Deduction", 2}});
  Line("f3", "rf", "e1", 3, "wIMS", {{"Deduction", 3}});
  Line("f4", "rf", "e1", 4, "wVAC", {{"Income_Exempt", 4}});
  testkit::TAllOrNothing e;
  // The run's own table is listed as well, although the five writes go to the lines and the
  // receipt.
  e.Tables = {"payroll_paychecks_master", "payroll_paychecks_employee", "payroll_paychecks_detail"};
  e.Arrange = [this]() -> TKVRUserSession& { return kit.Session(); };
  // A failed employee answers nothing and says why in the engine's answer.
  e.Event = [this] {
    // Turns the engine's answer into a text that is empty on success and gives the reason
    // otherwise. An answer that is neither "OK" nor empty is reported as a fault of its own.
    const std::string result = engine.Execute_Employee("e1", "rf");
    if (result == "OK") return std::string();
    return result.empty() ? engine.Answer() : "unexpected answer: " + result;
  };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Writes, 5) << "four lines and the receipt";
  EXPECT_EQ(r.Told, "");
}

// The month-to-date statements are checked: one that fails fails the
// employee; it never adjusts to what an empty answer would give.
TEST_F(PayrollEngineTest, AFailedMonthToDateStatementFailsTheEmployee) {
  Run("rw", 990, {{"Payroll_Tax_Adjusted", 1}});
  Receipt("pw", "rw", "e1", 1, {{"Source_Text", "antes"}});
  // The salary line comes before the ISR line that needs the month's figures, so its old income of
  // 1 also shows whether anything was stored before the failure.
  Line("w1", "rw", "e1", 1, "wSAL", {{"Income", 1}});
  Line("w2", "rw", "e1", 2, "wISR", {{"Deduction", 2}});
  const Rows before = Snapshot();
  // The connection the engine works on, reached through the shared session, so a failure set here
  // meets the engine's own statements.
  TKVRDBConnection& cn = *kit.Session().KVRDatabase().DBConnection();
  for (int nth = 1; nth <= 3; ++nth) {
    SCOPED_TRACE("month-to-date statement " + std::to_string(nth));
    // The pattern finds the statements that join the runs under the alias M, and \S* takes
    // whatever the dialect puts after the table name. nth picks the first, second or third of
    // them, one in each round.
    cn.FailStatement({nth, "payroll_paychecks_master\\S* M ON", "simulated failure"});
    EXPECT_EQ(engine.Execute_Employee("e1", "rw"), "");
    // Shows that the failure was really used up. Otherwise the employee might have failed for
    // another reason.
    EXPECT_FALSE(cn.FailurePending());
    // Cleared before Snapshot, whose own statements go through the same session.
    cn.ClearFailure();
    EXPECT_NE(engine.Answer().find("(DBs)"), std::string::npos) << engine.Answer();
    EXPECT_EQ(Snapshot(), before);
  }
}

// Takes away one row at a time: the employee, the run, then the receipt that ties them together.
// The first two calls keep the other row in place, so each message can only come from the missing
// one. All three return an empty text, and the answer names the error class before the message.
TEST_F(PayrollEngineTest, MissingRowsAreErrorsOfTheEmployee) {
  Run("rx", 995);
  EXPECT_EQ(engine.Execute_Employee("nobody", "rx"), "");
  EXPECT_EQ(engine.Answer(), "Error: EKVRPayrollError No se encontro el empleado con Id=nobody");
  EXPECT_EQ(engine.Execute_Employee("e1", "norun"), "");
  EXPECT_EQ(engine.Answer(), "Error: EKVRPayrollError No se encontro registro con Id=norun");
  EXPECT_EQ(engine.Execute_Employee("e1", "rx"), "");
  EXPECT_EQ(engine.Answer(),
            "Error: EKVRPayrollError No se encontro el recibo del empleado e1 en la nómina rx");
}

// A day is read from its stored text, with or without its time, and from
// the looser texts a hand-typed value may hold, as before.
TEST(PayrollValues, ADayReadFromItsText) {
  // y = 0 marks a text from which no date is read, so only Valid is checked. The other rows also
  // give the parts expected for a day that does not exist: 2021-02-29 is not valid, but its year,
  // month and day are still filled in. A time that is incomplete, has a letter in it or follows a
  // separator other than a blank or T is dropped, and the day stays valid at 00:00:00.
  struct Case {
    const char* text;
    bool valid;
    int y, mo, d, h, mi, s;
  } cases[] = {
      {"2021-03-15", true, 2021, 3, 15, 0, 0, 0},
      {"2021-03-15 10:20:30", true, 2021, 3, 15, 10, 20, 30},
      {"2021-03-15T23:59:59", true, 2021, 3, 15, 23, 59, 59},
      {"2020-02-29 00:00:00", true, 2020, 2, 29, 0, 0, 0},
      {"2021-02-29", false, 2021, 2, 29, 0, 0, 0},
      {"2021-3-5", true, 2021, 3, 5, 0, 0, 0},
      {" 2021-03-15", true, 2021, 3, 15, 0, 0, 0},
      {"2021-03-15 10:20", true, 2021, 3, 15, 0, 0, 0},
      {"2021-03-15 1a:20:30", true, 2021, 3, 15, 0, 0, 0},
      {"2021-03-15x10:20:30", true, 2021, 3, 15, 0, 0, 0},
      {"2021/03/15", false, 0, 0, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0, 0, 0},
      {"abcd-ef-gh", false, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Adds the text to the message of any check below, since all cases share the same lines.
    SCOPED_TRACE(c.text);
    const payroll::TDay d = payroll::DayOfText(c.text);
    EXPECT_EQ(d.Valid, c.valid);
    if (c.y == 0) continue;
    EXPECT_EQ(d.At.Year, c.y);
    EXPECT_EQ(d.At.Month, c.mo);
    EXPECT_EQ(d.At.Day, c.d);
    EXPECT_EQ(d.At.Hour, c.h);
    EXPECT_EQ(d.At.Minute, c.mi);
    EXPECT_EQ(d.At.Second, c.s);
  }
}

}  // namespace
}  // namespace kvr

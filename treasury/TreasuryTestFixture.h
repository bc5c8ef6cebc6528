// The treasury's tests on the forms test kit: a company "c1" with its local
// and foreign currencies, banks, our accounts, advances accounts, contacts,
// processed documents of each type and the periods of March (open) and
// April (closed) 2030; a company "c2" whose rows must stay out of sight; and
// the driver on the collection or payment list as the menu opens it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/data/KVR.Dataset.h"
#include "core/forms/formMainMenu.h"
#include "core/foundation/KVR.Money.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"
#include "treasury/formTreasuryEdit.h"
#include "treasury/formTreasuryQuery.h"

namespace kvr::treasurytest {

using Rows = std::vector<std::string>;
using web::EventAnswer;

// True just for the exact value "MYSQL"; an unset variable or another spelling gives false. The
// null test comes first because a std::string cannot be built from a null pointer.
inline bool MySQL() {
  const char* p = std::getenv("KVR_TEST_PROVIDER");
  return p && std::string(p) == "MYSQL";
}

// Seeds a small company and gives tests two ways to work on it. Doc, Treasury and Line store rows
// by SQL; List, New and Open drive the real forms through the headless driver, with Fire sending
// the events. Results come back through Exact, Lines and StatusOf for the database, and Alert,
// Notices, Search and Offered for the screen. A derived fixture that overrides SetUp must call
// this one first and then ask IsSkipped, since a skip here ends this function alone.
class TreasuryTest : public ::testing::Test {
 public:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Exec(
        "INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Currency_Id],"
        "[Treasury_Source_Bank_Account_Id],[GL_Account_Treasury_InAdvance_Collects],"
        "[GL_Account_Treasury_InAdvance_Payaments]) VALUES "
        "('c1','c1','Empresa Uno SA','mxn','toa1','adc','adp'),('c2','c2','Otra Empresa','mxx','toax','adx','adx')");
    // The euro's id is "rep" and not a lower-case copy of its code, so code that confuses Id with
    // Code is found out. Each company has one local currency.
    kit.Exec(
        "INSERT INTO *database*.[currencies] ([Id],[Company],[Code],[Description],[Local_Currency]) VALUES "
        "('mxn','c1','MXN','Peso',1),('usd','c1','USD','Dólar',0),('rep','c1','EUR','Euro',0),"
        "('mxx','c2','MXN','Peso ajeno',1)");
    // Bank code 012 exists in both companies, so a lookup that forgets the company finds two rows.
    kit.Exec(
        "INSERT INTO *database*.[banks] ([Id],[Company],[Bank],[Description]) VALUES "
        "('bk1','c1','012','BBVA'),('bk2','c1','002','Banamex'),('bkx','c2','012','Banco ajeno')");
    kit.Exec(
        "INSERT INTO *database*.[treasury_our_account] ([Id],[Company],[Description],[Bank_Id],[Account_Number]) "
        "VALUES ('toa1','c1','Cheques','bk1','0123456789'),('toa2','c1','Inversión','bk2','9876'),"
        "('toax','c2','Ajena','bkx','1111')");
    // The account "sum" is the one summary account among these. Number 120.01 is used by both
    // companies, again to expose a search across companies.
    kit.Exec(
        "INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Summary]) VALUES "
        "('adc','c1','206.01','Anticipos de clientes',0),('adp','c1','120.01','Anticipos a proveedores',0),"
        "('sum','c1','100','Activo',1),('adx','c2','120.01','Ajena',0)");
    // The contacts differ on purpose in their defaults: cli2 has no currency or beneficiary data
    // at all, while pro1's currency is the dollar although Doc and Treasury use pesos unless told
    // otherwise.
    kit.Exec(
        "INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Name],[Tax_Id],[Currency],"
        "[Treasury_Beneficiary],[Treasury_Beneficiary_Bank_Id],[Treasury_Beneficiary_Bank_Account]) VALUES "
        "('cli1','c1','CLI-1','Cliente Uno SA','CUN010101AAA','mxn','Cliente Uno','bk2','555'),"
        "('cli2','c1','CLI-2','Cliente Dos SA','CDO020202BBB',NULL,NULL,NULL,NULL),"
        "('pro1','c1','PRO-1','Proveedor Norte SA','PNO030303CCC','usd','Proveedor DEL Norte','bk1','777'),"
        "('clx','c2','CLI-X','Cliente ajeno','XXX010101AAA','mxx',NULL,NULL,NULL)");
    // Three cases for c1: March and May are open, April is closed, and June has no row of its own,
    // being open for c2 alone.
    kit.Exec(
        "INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES "
        "('p03','c1','2030','03',0),('p05','c1','2030','05',0),('p04','c1','2030','04',1),('px','c2','2030','06',0)");
    for (const char* f : {"frmTreasuryQueryTrPa", "frmTreasuryEditTrPa", "frmTreasuryQueryTrCo", "frmTreasuryEditTrCo"})
      kit.Letters(f, "AEIDFVCRX");
  }

  // Checks the status without stopping the test, so the answer comes back even after a failure and
  // can still be examined.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  // A sales or purchase document of the company.
  void Doc(const std::string& id, const std::string& type, const std::string& contact, const std::string& total,
           int status = 70, const std::string& currency = "mxn", const std::string& paid = "NULL",
           int paidOff = 0, const std::string& company = "c1") {
    // Numbers run 101, 102 and so on within a test. The total and the paid amount go in unquoted,
    // so "NULL" stores a null and "250" a number; the texts are quoted but not escaped, so they
    // must not hold an apostrophe.
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[DateTime],"
             "[Description],[Status],[Total_Amount],[Customer_Supplier_Contact_Legal_Entity_Id],[Currency_Id],"
             "[Treasury_Paid_Payments],[Treasury_Paid_Off],[Our_Reference]) VALUES ('" +
             id + "','" + company + "','" + type + "'," + std::to_string(100 + ++FDocs) + ",'2030-03-01 10:00:00','" +
             type + " " + id + "'," + std::to_string(status) + "," + total + ",'" + contact + "','" + currency + "'," +
             paid + "," + std::to_string(paidOff) + ",'R-" + id + "')");
  }
  // A treasury document that passes every approval check, at `status`.
  void Treasury(const std::string& id, const std::string& kind, int status, const std::string& contact,
                const std::string& currency = "mxn", const std::string& rate = "1",
                const std::string& date = "2030-03-10 09:00:00", const std::string& number = "90") {
    // The bank, account and account number match the toa1 row made in SetUp. The stored totals are
    // zero, and Line does not change them. The number is 90 unless given, so a test that needs
    // distinct numbers passes its own.
    kit.Exec("INSERT INTO *database*.[treasury_master] ([Id],[Company],[Type_Code],[Number],[DateTime],[Status],"
             "[Customer_Supplier_Contact_Legal_Entity_Id],[Currency_Id],[Currency_Exchange],[Treasury_Source_Bank_Id],"
             "[Treasury_Source_Our_Account_Id],[Treasury_Source_Bank_Account],[Treasury_Amount],"
             "[Treasury_Amount_Credit_Notes],[Treasury_Amount_InAdvance],[Treasury_InAdvance]) VALUES ('" +
             id + "','c1','" + kind + "'," + number + ",'" + date + "'," + std::to_string(status) + ",'" + contact +
             "','" + currency + "'," + rate + ",'bk1','toa1','0123456789',0,0,0,0)");
  }
  void Line(const std::string& treasury, int line, const std::string& document, const std::string& amount,
            int type = 0, const std::string& creditNote = "", const std::string& account = "") {
    // An empty argument becomes NULL and not an empty string, so a line without a credit note or
    // account has a true null there.
    auto text = [](const std::string& v) { return v.empty() ? std::string("NULL") : "'" + v + "'"; };
    kit.Exec("INSERT INTO *database*.[treasury_detail] ([Id],[Company],[Treasury_Id],[Line],[Purchases_Sales_Id],"
             "[Description],[Amount],[Payment_Type],[Credit_Note_Id],[Treasury_GL_Account_Receivable_Payable_Id],"
             "[Third_Party_Credit_Note]) VALUES ('" +
             LineId(treasury, line) + "','c1','" + treasury + "'," + std::to_string(line) + "," + text(document) +
             ",' '," + amount + "," + std::to_string(type) + "," + text(creditNote) + "," + text(account) + ",0)");
  }
  // Builds a line's key from its document and number: "c1" and 2 give "c1l2". Storing the same
  // line number twice for one document would repeat the key.
  static std::string LineId(const std::string& treasury, int line) { return treasury + "l" + std::to_string(line); }

  // The list of a kind ("TrCo", "TrPa") as its menu row opens it.
  TfrmTreasuryQuery& List(const std::string& kind) {
    // The kind completes the menu key, "TrCo" giving "frmPaymentsQueryTrCo", and has to be one the
    // menu's table knows, as the row's settings are used straight away.
    const std::string key = "frmPaymentsQuery" + kind;
    // The key is captured by value because the kit keeps this function after List has returned.
    // The name list inside it is a local reference, not the fixture's member.
    kit.MainForm = [key](web::TIWApplication& app) -> web::TIWAppForm& {
      auto& list = app.CreateForm<TfrmTreasuryQuery>();
      ApplyMenuFormSettings(list, FindMenuDispatchRow(key)->Settings);
      return list;
    };
    // The main form's function must be in place before this, since the new session's first page is
    // what shows the list.
    d.NewSession();
    d.Page();
    list = dynamic_cast<TfrmTreasuryQuery*>(d.ActiveForm());
    EXPECT_NE(list, nullptr);
    return *list;
  }
  TfrmTreasuryEdit& New(const std::string& kind) {
    List(kind);
    Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmTreasuryEdit*>(d.ActiveForm());
    // On failure the message carries the session's fatal error, which tells why the editor did not
    // open.
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  // A document stored by SQL, opened from its list.
  TfrmTreasuryEdit& Open(const std::string& kind, const std::string& id) {
    List(kind);
    // Opens the datasets and only then reloads the grid's rows from them, so the document stored
    // by SQL can be selected by its id.
    list->KVRFormQuery.OpenDatasets();
    list->rows.Reload();
    // The selection goes first, because the edit button names no document of its own.
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmTreasuryEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  // Shows the editor's tab named `page` ("tabDetails", ...).
  void Tab(const std::string& page) {
    // The tab control selects by position, so the name is looked up to find its index. A name that
    // matches no page sends no event.
    auto& tabs = d.Get<web::TIWTabs>("tabsPager");
    const auto pages = tabs.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == page) Fire("tabsPager", "select", std::to_string(i));
  }
  // The line tab "Cuadrícula" (0) or "Documento" (1).
  void LineTab(int page) { Fire("tabsItems", "select", std::to_string(page)); }
  // Applies to the session running now. List, New and Open each begin a new session, so call this
  // after them.
  void Parameters(const std::string& ini) { kit.Data(d.App()).KVRUserSession().ParametersEntitySet(ini); }
  // Rows with every number written exactly ("100.0000" and "100" alike read "100").
  Rows Exact(const std::string& sql) {
    // Splits each row at its bars, rewrites the cells that are numbers and leaves the others
    // alone, so databases that print different scales give equal text.
    Rows out;
    for (const auto& r : kit.Rows(sql)) {
      std::string norm, cell;
      auto flush = [&] {
        std::int64_t v = 0;
        // An account number's leading zero is text, not a number.
        const bool leadingZero = cell.size() > 1 && cell[0] == '0' && cell[1] != '.';
        // "0123456789" stays as it is, while "0" and "0.5" still count as numbers. An empty cell
        // stays empty and does not turn into 0. Values are held in units of a billionth.
        if (!leadingZero && TryParseScaledDecimal(cell, 9, v) && !cell.empty()) {
          const bool neg = v < 0;
          // Negated as unsigned, because the lowest 64-bit value has no positive counterpart in
          // the signed type.
          unsigned long long m = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
          std::string frac = std::to_string(m % 1000000000ULL);
          // Puts back the zeros that to_string drops: 12.05 leaves 50000000, padded to 050000000
          // and then trimmed to "05". Without the padding it would read 12.5.
          frac.insert(0, 9 - frac.size(), '0');
          while (!frac.empty() && frac.back() == '0') frac.pop_back();
          // The sign is written apart from the whole part, so -0.5 keeps it although its whole
          // part is 0. An empty fraction gets no point, which makes "100.0000" read "100".
          norm += (neg ? "-" : "") + std::to_string(m / 1000000000ULL) + (frac.empty() ? "" : "." + frac);
        } else {
          norm += cell;
        }
        cell.clear();
      };
      for (char c : r) {
        if (c == '|') {
          flush();
          norm += '|';
        } else {
          cell += c;
        }
      }
      // The last cell has no bar after it, so it would be lost without this call.
      flush();
      out.push_back(norm);
    }
    return out;
  }
  Rows Lines(const std::string& treasury, const std::string& columns = "[Line],[Amount]") {
    return Exact("SELECT " + columns + " FROM *database*.[treasury_detail] WHERE [Treasury_Id]='" + treasury +
                 "' ORDER BY [Line],[Id]");
  }
  // A document that is not there gives "missing", which cannot be mistaken for a null or a stored
  // status.
  std::string StatusOf(const std::string& id) {
    const Rows r = kit.Rows("SELECT [Status] FROM *database*.[treasury_master] WHERE [Id]='" + id + "'");
    return r.empty() ? std::string("missing") : r[0];
  }
  // The alert open now (closed by reading it), empty for none.
  std::string Alert() {
    // The text is copied before the dialog is closed. Reading uses the alert up, so keep the
    // result if it is needed twice.
    const auto* dialog = d.App().Dialog();
    std::string text = dialog ? dialog->Text : std::string();
    d.App().CloseDialog();
    return text;
  }
  static std::string Notices(const EventAnswer& a) {
    std::string all;
    for (const auto& n : a.Notifications) all += (all.empty() ? "" : " | ") + n.Text;
    return all;
  }
  // The choices a drop-down offers after searching `term`.
  Rows Search(const std::string& dropDown, const std::string& term) {
    // The term has to be set before the search event, which works from it. Entries with an empty
    // value are left out of the result.
    d.Set(dropDown + ".$term", term);
    Fire(dropDown, "search");
    Rows out;
    for (const auto& i : d.Get<TIWCGDropDownDataLink>(dropDown).Items)
      if (!i.Value.empty()) out.push_back(i.Value);
    return out;
  }
  // Follows a user's steps in order: search, set the value, then send the change. A notice
  // containing "Error" fails the test; other notices pass.
  void Choose(const std::string& dropDown, const std::string& term, const std::string& value) {
    Search(dropDown, term);
    d.Set(dropDown, value);
    const auto a = Fire(dropDown, "change");
    EXPECT_EQ(Notices(a).find("Error"), std::string::npos) << dropDown << ": " << Notices(a);
  }
  // The keys a drop-down's list offers now.
  static Rows Offered(TDataSource& list) {
    // A missing or closed dataset counts as offering nothing. The walk leaves an open one at its
    // end, so do not rely on its current row afterwards.
    Rows out;
    TDataSet* ds = list.DataSet();
    if (!ds || !ds->Active()) return out;
    for (ds->First(); !ds->Eof(); ds->Next()) out.push_back(FieldText(*ds, "Id"));
    return out;
  }

  // Must stay declared before the driver, which is constructed from it; members are built in this
  // order and destroyed in reverse.
  testkit::TFormsTestKit kit;
  web::HeadlessDriver d{kit};
  // Null until List runs and replaced by each later call, including those made through New and
  // Open. The fixture does not delete it.
  TfrmTreasuryQuery* list = nullptr;

 private:
  // Raised before use, so the first document gets 101. gtest makes a new fixture object for each
  // test, which starts the count again.
  int FDocs = 0;
};

}  // namespace kvr::treasurytest

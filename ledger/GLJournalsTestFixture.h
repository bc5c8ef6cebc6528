// The journals' tests on the forms test kit: a company "c1" with its ledger,
// local and foreign currencies, accounts, batches and open periods of the
// year 2030 (and a company "c2" whose rows must stay out of sight), and the
// driver on the journal list.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Money.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "ledger/formGLJournalsEntryEdit.h"
#include "ledger/formGLJournalsEntryQuery.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr::ledgertest {

using Rows = std::vector<std::string>;
using web::EventAnswer;

class GLJournalsTest : public ::testing::Test {
 public:  // the tests' tables of cases reach the helpers too
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Exec(
        "INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[GL_Ledger_Id]) VALUES "
        "('c1','c1','Empresa Uno SA','led1'),('c2','c2','Otra Empresa','ledx')");
    kit.Exec(
        "INSERT INTO *database*.[gl_ledgers] ([Id],[Company],[Ledger],[Description]) VALUES "
        "('led1','c1','FIS','Libro fiscal'),('ledx','c2','X','Libro ajeno')");
    kit.Exec(
        "INSERT INTO *database*.[currencies] ([Id],[Company],[Code],[Description],[Local_Currency]) VALUES "
        "('mxn','c1','MXN','Peso',1),('usd','c1','USD','Dólar',0),('rep','c1','EUR','Euro',0)");
    kit.Exec(
        "INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Summary]) VALUES "
        "('a1','c1','101.01','Caja',0),('a2','c1','401.01','Ventas',0),('a3','c1','100','Activo',1),"
        "('a4','c1','205.01','Acreedores',0),('ax','c2','101.01','Caja ajena',0)");
    kit.Exec(
        "INSERT INTO *database*.[gl_batches] ([Id],[Company],[Batch],[Year],[Month],[Description],[Status]) VALUES "
        "('b03','c1',1,'2030','03','Marzo',0),('b13','c1',2,'2030','13','Cierre',0),"
        "('b00','c1',3,'2030','00','Apertura',0),('b04','c1',4,'2030','04','Abril',0),"
        "('bx','c2',1,'2030','03','Ajeno',0)");
    kit.Exec(
        "INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES "
        "('p03','c1','2030','03',0),('p13','c1','2030','13',0),('p00','c1','2030','00',0),"
        "('p04','c1','2030','04',1),('px','c2','2030','04',0)");
    for (const char* f : {"frmGLJournalsEntryQuery", "frmGLJournalsEntryEdit", "frmGLOpenPeriodsQuery",
                          "frmGLOpenPeriodsEdit", "frmGLBatchesQuery", "frmGLBatchesEdit", "frmGLAuxiliariesQuery",
                          "frmGLAuxiliariesEdit"})
      kit.Letters(f, "AEIDFVCRX0");
  }

  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  TfrmGLJournalsEntryQuery& List() {
    if (!list) list = &kit.OpenList<TfrmGLJournalsEntryQuery>(d);
    return *list;
  }
  // Shows the editor's tab named `page` ("tabDetails", ...).
  void Tab(const std::string& page) {
    auto& tabs = d.Get<web::TIWTabs>("tabsPager");
    const auto pages = tabs.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == page) Fire("tabsPager", "select", std::to_string(i));
  }
  // The entity parameters of the session's company.
  void Parameters(const std::string& ini) { kit.Data(d.App()).KVRUserSession().ParametersEntitySet(ini); }
  TfrmGLJournalsEntryEdit& New() {
    List();
    Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmGLJournalsEntryEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  // A journal stored by SQL, opened from the list.
  TfrmGLJournalsEntryEdit& Open(const std::string& id) {
    List();
    auto& list = *this->list;
    list.KVRFormQuery.OpenDatasets();
    list.rows.Reload();
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmGLJournalsEntryEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  void Journal(const std::string& id, int status, const std::string& batch = "b03", const std::string& posting = "",
               const std::string& number = "90") {
    kit.Exec("INSERT INTO *database*.[gl_journals_master] ([Id],[Company],[Number],[Date],[Status],[Ledger],"
             "[Id_Batch],[DateTime_Posting]) VALUES ('" +
             id + "','c1'," + number + ",'2030-03-10'," + std::to_string(status) + ",'led1'," +
             (batch.empty() ? std::string("NULL") : "'" + batch + "'") + "," +
             (posting.empty() ? std::string("NULL") : "'" + posting + "'") + ")");
  }
  // A line stored by SQL: debit and credit in the local currency, a source
  // currency (mxn at 1 by default) and a type.
  void Line(const std::string& journal, int line, const std::string& debit, const std::string& credit,
            const std::string& currency = "mxn", const std::string& rate = "1", const std::string& type = "STD",
            const std::string& account = "a1") {
    kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],[Account],[Debit],"
             "[Credit],[Source_Debit],[Source_Credit],[Source_Currency_Id],[Source_Currency_Exchange],[User_Field1],"
             "[Description]) VALUES ('" +
             journal + "l" + std::to_string(line) + "','" + journal + "','c1'," + std::to_string(line) + ",'" +
             account + "'," + debit + "," + credit + "," + debit + "," + credit + "," +
             (currency.empty() ? std::string("NULL") : "'" + currency + "'") + "," + rate + ",'" + type +
             "','línea " + std::to_string(line) + "')");
  }
  // Rows of a statement with every number written exactly, to six decimals
  // ("100.0000" and "100" alike read "100").
  Rows Amounts(const std::string& sql) {
    Rows out;
    for (const auto& r : kit.Rows(sql)) {
      std::string norm, cell;
      auto flush = [&] {
        std::int64_t micros = 0;
        norm += TryParseScaledDecimal(cell, 6, micros) ? GLRateText(micros) : cell;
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
      flush();
      out.push_back(norm);
    }
    return out;
  }
  Rows Lines(const std::string& journal,
             const std::string& columns = "[Line],[Debit],[Credit]") {
    return Amounts("SELECT " + columns + " FROM *database*.[gl_journals_detail] WHERE [Id_Journal]='" + journal +
                   "' ORDER BY [Line],[Id]");
  }
  std::string StatusOf(const std::string& journal) {
    const Rows r = kit.Rows("SELECT [Status] FROM *database*.[gl_journals_master] WHERE [Id]='" + journal + "'");
    return r.empty() ? std::string("missing") : r[0];
  }
  // The alert open now (closed by reading it), empty for none.
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    std::string text = dialog ? dialog->Text : std::string();
    d.App().CloseDialog();
    return text;
  }
  // The notices an answer brought, joined.
  static std::string Notices(const EventAnswer& a) {
    std::string all;
    for (const auto& n : a.Notifications) all += (all.empty() ? "" : " | ") + n.Text;
    return all;
  }
  // The grid key of a stored line.
  static std::string LineId(const std::string& journal, int line) { return journal + "l" + std::to_string(line); }

  testkit::TFormsTestKit kit;
  web::HeadlessDriver d{kit};
  TfrmGLJournalsEntryQuery* list = nullptr;
};

}  // namespace kvr::ledgertest

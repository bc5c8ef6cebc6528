// The demo rows of the deposits and the request lists on SQLite and
// MariaDB: a fresh run folder gets them once, each list of the demo company
// has rows (a draft of every type a request list offers), and the group
// "Usuarios" works these forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "addons/realestate/addon_brendal_formProcess.h"
#include "addons/requests/addon_quorin_formProcess.h"
#include "addons/requests/addon_tavoline_formProcess.h"
#include "core/data/KVR.Dataset.h"
#include "core/data/KVR.Schema.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;
// Must equal, character for character, the entry LoadDemoData returns for this script, because the
// test counts whole-string matches.
const char* const kDemoFile = "entity demo/14_addons/0005_deposits_requests.sql";

// Gives each test its own global and entity database with the schema applied but no demo rows; the
// test loads those itself, so that it can also check what the loader returns.
class RequestsDemoTest : public testing::DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    // A skip or a fatal failure in the base only ends the base's SetUp, so without this check the
    // code below would go on without a usable backend.
    if (IsSkipped() || HasFatalFailure()) return;
    global_ = NewDatabase("kvrg");
    entity_ = NewDatabase("kvre");
    // The company id here is the one the queries below name as 'cmp0000001'.
    db_.DatabaseParams.Create(global_, entity_, "ent0000001", "cmp0000001", "usr0000002", "bun0000001", "sp");
    ApplySchema(db_, TKVRSchemaKind::Global, global_, DefaultSchemaDirectory());
    ApplySchema(db_, TKVRSchemaKind::Entity, entity_, DefaultSchemaDirectory());
  }
  // Returns one string per row, its fields joined by '|' in SELECT order, as in "Laura Méndez
  // Ortiz|ok|Bancos inmobiliario". A statement that fails is reported with its SQL, but the test
  // goes on.
  Rows Q(const std::string& sql) {
    TKVRQuery q("q");
    EXPECT_EQ(db_.OpenDataset(&q, sql, "", "", "t"), "OK") << sql;
    Rows out;
    for (q.First(); !q.Eof(); q.Next()) {
      std::string row;
      for (int i = 0; i < q.FieldCount(); ++i) row += (i ? "|" : "") + q.Field(i).AsString();
      out.push_back(row);
    }
    return out;
  }
  std::string global_, entity_;
};

TEST_F(RequestsDemoTest, EveryListOfTheDemoCompanyHasRows) {
  const auto loaded = LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory());
  EXPECT_EQ(std::count(loaded.begin(), loaded.end(), kDemoFile), 1);
  // A second load on the same databases must find nothing left to do; otherwise the demo rows
  // would be inserted twice.
  EXPECT_TRUE(LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory()).empty());
  // The house buyer's deposit, into an account of the company's chart.
  EXPECT_EQ(Q("SELECT E.[Name],CASE WHEN D.[Importe]=50000 THEN 'ok' END,A.[Description] FROM *database*.[xx_depositos_garantia] D "
              "JOIN *database*.[contacts_legal_entities] E ON E.[Id]=D.[Contacto_Id] "
              "JOIN *database*.[gl_accounts] A ON A.[Account]=D.[Cuenta] AND A.[Company]=D.[Company] "
              "WHERE D.[Company]='cmp0000001'"),
            Rows{"Laura Méndez Ortiz|ok|Bancos inmobiliario"});
  // A draft of every offered type of each request list, each complete.
  for (const auto* types : {&RealEstateRequestTypes(), &TavolineRequestTypes(), &QuorinRequestTypes()})
    for (const auto& t : *types) {
      // An empty caption marks a type that is not offered, such as ZRK_BegBal, and no draft is
      // expected for it.
      if (t.Caption.empty()) continue;
      // COALESCE lets a draft stored with a NULL status read as 0.
      const Rows r = Q("SELECT COALESCE([Status],0),[Parameters_0],[Parameters_1],[Parameters_2],[Parameters_3],"
                       "[Parameters_4] FROM *database*.[process] WHERE [Company]='cmp0000001' AND [Process_Type]='" +
                       t.Type + "'");
      // Has to be an ASSERT, since r[0] is read right after it.
      ASSERT_EQ(r.size(), 1u) << t.Type;
      // The bar is part of the comparison, so that only status 0 passes: a status of 10 would
      // begin with "10".
      EXPECT_EQ(r[0].substr(0, 2), "0|") << t.Type;
      // Comparing addresses works because TavolineRequestTypes returns a reference to the same
      // static vector on every call.
      if (types == &TavolineRequestTypes()) {
        std::array<std::string, 5> p;
        // Position 2 is just past "0|". From "0|E1|2024|5||" the loop takes "E1", "2024", "5" and
        // two empty strings.
        size_t at = 2;
        for (auto& v : p) {
          const size_t bar = r[0].find('|', at);
          v = r[0].substr(at, bar == std::string::npos ? std::string::npos : bar - at);
          // After the last field the position stays at the end of the string, where substr gives
          // an empty string; one further and it would throw.
          at = bar == std::string::npos ? r[0].size() : bar + 1;
        }
        EXPECT_EQ(TavolineMissingParameter(t.Type, p), "") << t.Type;
      }
    }
  EXPECT_EQ(Q("SELECT COUNT(*) FROM *database*.[xx_bank_key] WHERE [Company]='cmp0000001'"), Rows{"2"});
  // Counted without a company, as the list of these references is not filtered by company either.
  EXPECT_EQ(Q("SELECT COUNT(*) FROM *database*.[xx_refcfdi]"), Rows{"1"});
  // The IN list holds 13 form names and the count is of rows, so the group has one row per form. A
  // form added to the list raises the number.
  EXPECT_EQ(Q("SELECT COUNT(*) FROM *database*.[security_group_forms] WHERE [Group_Id]='grp0000002' AND [Form] IN "
              "('frmaddon_brendal_formDepositosGarantiaQuery','frmaddon_brendal_formDepositosGarantiaEdit',"
              "'frmaddon_brendal_formProcessQuery','frmAddon_brendal_formProcessEdit','frmProcessTavolineQuery',"
              "'frmProcessTavolineEdit','frmBankKeysQuery','frmBankKeysEdit','addon_tavoline_frmRefCdisQuery',"
              "'addon_tavoline_frmRefCdisEdit','frmProcessQuorinQuery','frmProcessQuorinEdit',"
              "'frmaddon_dulve_formExternalJournalsImportDetailQuery')"),
            Rows{"13"});
}

}  // namespace
}  // namespace kvr

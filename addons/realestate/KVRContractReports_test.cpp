// The contract's prints (SQLite, then the test MariaDB): written once, each
// runs in the request for a contract and gives a workbook that holds what it
// promises: the statement its schedule, approved payments and balance, the
// schedule its rows, the contract its text with the price in words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "addons/realestate/KVRContractReports.h"
#include "admin/reports/KVRDemoReports.h"
#include "admin/reports/processOrchestra.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRReportRuns.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/ImportWorkbook.h"
#include "core/session/KVR.UserSession.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// Each test gets a fresh fixture object with its own kit, filled with one contract, k1, and the
// rows its prints join to: company, buyer, development, property, schedule and payments.
class ContractReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body is then not run, so the inserts below are
    // not tried on a kit that asks to be skipped.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name]) VALUES ('c1','c1','Inmobiliaria Demo')");
    kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name]) VALUES "
             "('e1','c1','Laura Méndez')");
    kit.Exec("INSERT INTO *database*.[xx_centro_de_costos] ([Id],[Company],[Numero_Centro_de_Costos],[Nombre]) "
             "VALUES ('cc1','c1','CC-1','Torres del Parque')");
    // Departamento is empty text, so the three property tags give Casa C-7 with no third part,
    // which is what the contract case looks for.
    kit.Exec("INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],"
             "[Departamento],[M2],[Status_Inmueble]) VALUES ('p1','c1','cc1','Casa','C-7','',160,'Vendido')");
    kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato],[Status],[Status_contrato],"
             "[id_inmueble],[Forma_de_Pago],[Precio_pactado],[Moneda_contrato],[Fecha_Firma]) VALUES "
             "('k1','c1',7,10,'Firmado','p1','Plazos',1500000,'MXP','2026-06-01')");
    kit.Exec("INSERT INTO *database*.[xx_clientes_firma] ([Id],[Company],[Id_Contrato],[Contacto]) VALUES "
             "('f1','c1','k1','e1')");
    // Charges add up to 1500000, the contract's price, and credits to 750000, which leaves the
    // 750000 expected as Saldo. Row s1 is part paid, 600000 less 250000 giving 350000, and s2 has
    // nothing paid.
    kit.Exec("INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],"
             "[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES "
             "('s0','c1','k1',0,'2026-06-01',500000,500000,500000,10),"
             "('s1','c1','k1',1,'2026-07-01',600000,600000,250000,0),"
             "('s2','c1','k1',2,'2026-08-01',400000,400000,0,0)");
    // Approved, then cancelled: only the first is a payment received.
    kit.Exec("INSERT INTO *database*.[xx_movtos_dinero] ([Id],[Company],[Id_Contrato],[Id_master],[Numero_recibo],"
             "[Fecha],[Forma_de_pago],[Referencia],[Importe],[Status]) VALUES "
             "('v1','c1','k1','s1',31,'2026-07-02','Transferencia','REF-77',250000,10),"
             "('v2','c1','k1','s1',32,'2026-07-03','Efectivo','REF-78',999,79)");
  }
  // The cells of the first sheet of the report's workbook, row by row, "|"
  // between cells.
  std::string Run(const std::string& report) {
    // When Book gives an empty workbook, at(0) below throws, so a failed run cannot pass for an
    // empty print.
    const report::Workbook wb = Book(report, "frmContratosEdit", "k1");
    std::string out;
    for (const auto& [r, row] : wb.sheets.at(0).rows) {
      for (const auto& [c, cell] : row.cells) {
        if (cell.type == report::CellType::Number) {
          char buf[40];
          // Whole numbers are written without decimals whatever the cell's format, so the expected
          // texts can name plain values such as 600000.
          std::snprintf(buf, sizeof buf, std::floor(cell.number) == cell.number ? "%.0f" : "%.2f", cell.number);
          out += buf;
        } else {
          out += cell.text;
        }
        out += "|";
      }
      out += "\n";
    }
    return out;
  }
  // The workbook the report gives for the record, empty when it gave none.
  report::Workbook Book(const std::string& report, const std::string& form, const std::string& record) {
    // Stores a process row, runs it here to its end and reads back the archive kept under the same
    // id. The three parameters are, in order, the form, the report and the record.
    TKVRUserSession& s = kit.Session();
    const std::string id = s.NewId10();
    TKVRQuery q("ContractReportsTest");
    EXPECT_EQ(s.ExecuteQuery(&q,
                             "INSERT INTO *database*.[process] ([Id],[Company],[Process_Type],[User_Id],"
                             "[Parameters_0],[Parameters_1],[Parameters_2],[Request_DateTime],[Status]) VALUES "
                             "(?,?,'Report',?,?,?,?,?,10)",
                             {id, s.CompanyId(), s.UserId(), form, report, record, TKVRDateTime::Now().SQLText()}),
              "OK");
    TProcessOrchestra run;
    run.KVRUserSession = &s;
    run.ProcessId = id;
    EXPECT_EQ(run.Execute(), "OK") << report;
    TKVRMemoryStream archive(ReportRunArchive(s, id)), book;
    // The archive's first entry is taken as the workbook. When it cannot be unzipped the caller
    // gets a workbook without sheets and has to allow for that.
    if (!UnzipFirstEntryRewind(archive, book)) return {};
    return report::ReadWorkbookBytes(book.Data(), kit.TempDir());
  }
  testkit::TFormsTestKit kit;
};

TEST_F(ContractReportsTest, EachPrintRunsForTheContractAndHoldsWhatItPromises) {
  TKVRDatabase0& db = kit.Session().KVRDatabase();
  // The first seeding writes all three reports and answers their ids in order; the second finds
  // them present and answers an empty list.
  EXPECT_EQ(SeedContractReports(db, kit.GlobalDatabase(), kit.EntityDatabase(), "c1"), ContractReportIds());
  EXPECT_TRUE(SeedContractReports(db, kit.GlobalDatabase(), kit.EntityDatabase(), "c1").empty());
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[reports_config] WHERE [Id_Report]='edocuenta'"), Rows{"20"});

  // Texts in holds must appear in the dump and those in lacks must not. A tag starts with <#, so
  // finding that means a field was left unfilled. REF-78 belongs to the payment with status 79,
  // which the payments query leaves out.
  struct Case {
    const char* report;
    std::vector<std::string> holds, lacks;
  } cases[] = {
      {"edocuenta",
       {"Laura Méndez", "Torres del Parque", "0|", "1|", "2|", "600000|250000|350000|", "400000|0|400000|",
        "31|", "REF-77", "Saldo|750000|"},
       {"REF-78", "<#"}},
      {"cobros", {"Torres del Parque", "1|", "600000|250000|350000|", "400000|0|400000|"}, {"REF-77", "<#"}},
      {"contrato", {"Inmobiliaria Demo", "Laura Méndez", "Casa C-7", "millon quinientos", "pesos 00/100 m.n."}, {"<#"}},
  };
  for (const auto& c : cases) {
    const std::string book = Run(c.report);
    for (const auto& text : c.holds) EXPECT_NE(book.find(text), std::string::npos) << c.report << ": " << text << "\n" << book;
    for (const auto& text : c.lacks) EXPECT_EQ(book.find(text), std::string::npos) << c.report << ": " << text << "\n" << book;
  }
}

// Every demo print with a date in it, run for a record of the fixture: no
// date reaches the customer as the spreadsheet's serial number (the fixture's
// dates lie in 2026 and 2027, serials 46000 to 46500, no amount among them).
TEST_F(ContractReportsTest, EveryDateOfTheDemoPrintsPrintsAsADate) {
  TKVRDatabase0& db = kit.Session().KVRDatabase();
  SeedContractReports(db, kit.GlobalDatabase(), kit.EntityDatabase(), "c1");
  SeedDemoReports(db, kit.GlobalDatabase(), kit.EntityDatabase(), "c1");
  // The start has a time and the due date is midnight, so the cases cover both forms: 28/12/2026
  // 20:35 without its seconds, and 27/01/2027 with no time.
  kit.Exec("INSERT INTO *database*.[xx_pelu_contrato_master] ([Id],[Company],[NumContrato],[Fecha_inicio],"
           "[Fecha_vencimiento],[Id_contacto],[Prestamo],[Avaluo]) VALUES "
           "('pk1','c1',501,'2026-12-28 20:35:30','2027-01-27 00:00:00','e1',1000,1500)");
  kit.Exec("INSERT INTO *database*.[xx_pelu_contrato_movimientos] ([Id],[Company],[Id_contrato],[Fecha],[Folio],"
           "[Concepto],[Abono]) VALUES ('pm1','c1','pk1','2026-12-29 09:15:00',12,'Anticipo',300)");
  // Recibos is run with 31, the Numero_recibo of payment v1, rather than with a row Id.
  struct Case {
    const char *report, *form, *record;
    std::vector<std::string> dates;
  } cases[] = {
      {"edocuenta", "frmContratosEdit", "k1", {"01/06/2026", "01/07/2026", "02/07/2026"}},
      {"cobros", "frmContratosEdit", "k1", {"01/08/2026"}},
      {"contrato", "frmContratosEdit", "k1", {"firman el presente contrato el 01/06/2026"}},
      {"Recibos", "frmMovtosdeDineroEdit", "31", {"02/07/2026"}},
      {"ContratoEM", "frmContratosEmpenoEdit", "pk1", {"28/12/2026 20:35", "27/01/2027"}},
      {"EtiquetaEM", "frmContratosEmpenoEdit", "pk1", {"27/01/2027"}},
      {"TicketEMPE", "frmMovtosEmpenoEdit", "pm1", {"29/12/2026 09:15"}},
  };
  for (const auto& c : cases) {
    const report::Workbook wb = Book(c.report, c.form, c.record);
    // Ends the test at once, because the loops below would find no cell to fault in an empty
    // workbook.
    ASSERT_FALSE(wb.sheets.empty()) << c.report;
    std::string shown;
    for (const auto& sheet : wb.sheets)
      for (const auto& [r, row] : sheet.rows)
        for (const auto& [col, cell] : row.cells) {
          // Takes the text with the number format applied, unlike Run, which reads the raw cell
          // values.
          const std::string text = wb.DisplayText(sheet, r, col);
          shown += text + "|";
          // A cell may hold a serial as long as its shown text has a slash: 2026-06-01 is stored
          // as 46174 and passes when shown as 01/06/2026.
          const bool serial = cell.type == report::CellType::Number && cell.number >= 46000 && cell.number < 46500;
          EXPECT_FALSE(serial && text.find('/') == std::string::npos)
              << c.report << " " << sheet.name << "!" << r << "," << col << " shows " << text;
          // The serials of 28 and 29 December 2026 are 46384 and 46385, so this also catches them
          // inside text cells, which the number check passes over.
          EXPECT_EQ(text.find("4638"), std::string::npos) << c.report << ": " << text;
        }
    for (const auto& date : c.dates) EXPECT_NE(shown.find(date), std::string::npos) << c.report << ": " << date << "\n" << shown;
  }
}

}  // namespace
}  // namespace kvr

// The workbook import of journals from the customer journal editor, on the
// forms test kit, with workbooks made by python3-xlwt (.xls) and
// python3-openpyxl (.xlsx): headers and lines with kept and new ids, lines
// linked by Id_Journal and by the editor's journal, the columns never
// written, an empty middle row, one transaction for the whole import, and
// the workbooks refused before anything is stored.
#include <cstdlib>
#include <fstream>

#include "core/forms/KVRFormsRegistry.h"
#include "core/web/TreeView.h"
#include "ledger/GLJournalsTestFixture.h"
#include "ledger/formGLJournalsEntryEditZRK.h"
#include "ledger/formImportDataGLJournalEntryEdit.h"

namespace kvr::ledgertest {
namespace {

using namespace web;

// Writes a workbook of two sheets, each a list of rows, the first its
// column names: cells are numbers, texts, or None for an empty cell.
constexpr const char* kMakeWorkbook = R"(import sys, json
path, kind, sheets = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
if kind == 'xls':
    import xlwt
    wb = xlwt.Workbook()
    for name, rows in sheets:
        s = wb.add_sheet(name)
        for r, row in enumerate(rows):
            for c, v in enumerate(row):
                if v is not None: s.write(r, c, v)
    wb.save(path)
else:
    import openpyxl
    wb = openpyxl.Workbook(); wb.remove(wb.active)
    for name, rows in sheets:
        s = wb.create_sheet(name)
        for r, row in enumerate(rows):
            for c, v in enumerate(row):
                if v is not None: s.cell(row=r + 1, column=c + 1, value=v)
    wb.save(path)
)";

class GLJournalsImportTest : public GLJournalsTest {
 protected:
  void SetUp() override {
    GLJournalsTest::SetUp();
    if (IsSkipped()) return;
    kit.Server.JournalEditorVariantEntities = "e1";
    RegisterForm<TfrmGLJournalsEntryEditZRK>("TfrmGLJournalsEntryEditZRK");
    for (const char* f : {"frmGLJournalsEntryEditZRK", "frmImportDataGLJournalEntryEdit"}) kit.Letters(f, "AEIDFVCRX0");
    std::ofstream(kit.TempDir() + "make_workbook.py") << kMakeWorkbook;
    Journal("j1", 0);
    Journal("j2", 10, "b03", "", "91");
    kit.Exec("INSERT INTO *database*.[gl_journals_master] ([Id],[Company],[Number],[Status]) VALUES ('jc2','c2',1,0)");
  }
  void TearDown() override {
    UnregisterFormClass("TfrmGLJournalsEntryEditZRK");
    kit.Server.JournalEditorVariantEntities.clear();
  }
  // A workbook `name` (its extension tells the kind) of the sheets given as JSON.
  std::string Workbook(const std::string& name, const std::string& sheetsJson) {
    const std::string path = kit.TempDir() + name;
    const std::string kind = name.substr(name.rfind('.') + 1);
    std::ofstream(kit.TempDir() + "sheets.json") << sheetsJson;
    const std::string cmd = "/usr/bin/python3 '" + kit.TempDir() + "make_workbook.py' '" + path + "' " + kind +
                            " \"$(cat '" + kit.TempDir() + "sheets.json')\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << sheetsJson;
    return path;
  }
  // The import opened from journal j1 in the customer editor.
  TfrmImportDataGLJournalEntryEdit& Import() {
    List();
    list->KVRFormQuery.OpenDatasets();
    list->rows.Reload();
    Fire("gridDataQuery", "select", "j1");
    Fire("gridDataQuery", "btn", "edit");
    editor = dynamic_cast<TfrmGLJournalsEntryEditZRK*>(d.ActiveForm());
    EXPECT_NE(editor, nullptr);
    Fire("btnImportFile", "click");
    auto* f = dynamic_cast<TfrmImportDataGLJournalEntryEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr);
    return *f;
  }
  EventAnswer Upload(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    return d.Upload("btnUploadFileImport", {UploadedFile{name, path, 0}});
  }
  std::string Log(TfrmImportDataGLJournalEntryEdit& f) {
    const Rows r = kit.Rows("SELECT [Import_Log] FROM *database*.[Import_data_files] WHERE [Id]='" +
                            FieldText(f.dataset1, "Id") + "'");
    return r.empty() ? std::string() : r[0];
  }
  Rows Imported() {
    return Amounts("SELECT M.[Id],M.[Company],M.[Status],M.[Description],D.[Description],D.[Debit],D.[Company] "
                   "FROM *database*.[gl_journals_detail] D JOIN *database*.[gl_journals_master] M ON "
                   "M.[Id]=D.[Id_Journal] ORDER BY M.[Id],D.[Description]");
  }
  TfrmGLJournalsEntryEditZRK* editor = nullptr;
};

// The headers: a kept id and a new one, a status in each letter case; the
// lines: by Id_Journal, by the editor's journal, an empty middle row.
std::string Sheets(const std::string& statusColumn) {
  return R"([["Sheet1", [["Id", "Description", ")" + statusColumn + R"(", "Company", "Password"],
                       ["jx1", "Importada", 10, "c2", "secreto"], [null, "Sin id", 10, null, null]]],
            ["Sheet2", [[" Id_Journal ", "Description", "Debit", "Credit", "Sobrante"],
                       ["jx1", "uno", 100, 0, "x"], [null, "al editor", 5, 0, null], [null, null, null, null, null],
                       ["jx1", "dos", 0, 100, null]]]])";
}

TEST_F(GLJournalsImportTest, HeadersAndLinesArriveWithTheirJournalsAndNeverTheirStatusCompanyOrPassword) {
  const struct {
    const char* file;
    const char* statusColumn;
  } cases[] = {{"poliza.xls", "Status"}, {"poliza.xlsx", "status"}, {"poliza2.xlsx", "STATUS"}};
  for (const auto& c : cases) {
    kit.Exec("DELETE FROM *database*.[gl_journals_detail]");
    kit.Exec("DELETE FROM *database*.[gl_journals_master] WHERE [Id] NOT IN ('j1','j2','jc2')");
    auto& f = Import();
    ASSERT_EQ(Upload(Workbook(c.file, Sheets(c.statusColumn))).Status, 200) << c.file;
    EXPECT_EQ(kit.Rows("SELECT [File_Name],[Description],[Sheet1],[Sheet2],[Last_Status_Info] FROM "
                       "*database*.[Import_data_files] WHERE [Id]='" + FieldText(f.dataset1, "Id") + "'"),
              Rows{std::string(c.file) + "|" + c.file + "|Sheet1|Sheet2|Draft"});
    Fire("btnImportFile", "click");
    EXPECT_EQ(Log(f), "OK: End") << c.file;
    EXPECT_EQ(f.lblImportStatus.Caption, "ds2: 4-4");
    // The empty middle row is a line of the editor's journal with nothing but its keys.
    EXPECT_EQ(Imported(), (Rows{"j1|c1|0||||c1", "j1|c1|0||al editor|5|c1", "jx1|c1||Importada|dos|0|c1",
                                "jx1|c1||Importada|uno|100|c1"}))
        << c.file;
    EXPECT_EQ(kit.Rows("SELECT [Description],[Company],[Status] FROM *database*.[gl_journals_master] WHERE [Id] NOT "
                       "IN ('j1','j2','jc2','jx1')"),
              Rows{"Sin id|c1|"})
        << "a header without an Id gets a new one";
    EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[gl_journals_detail] WHERE [Description] IS NULL AND "
                       "[Id_Journal]='j1' AND [Company]='c1'"),
              Rows{"1"})
        << "the empty middle row";
    Fire("btnToolBarBack", "click");
    Fire("btnToolBarBack", "click");
  }
}

TEST_F(GLJournalsImportTest, AFailingRowLeavesNothingImportedAndTheLogSaysWhere) {
  std::string many = R"([["Sheet1", [["Id", "Description"], ["jy", "Nueva"]]], ["Sheet2", [["Id_Journal", "Debit"])";
  for (int r = 1; r <= 8; ++r) many += std::string(", [\"jy\", ") + (r == 7 ? "\"abc\"" : std::to_string(r)) + "]";
  many += "]]]";
  const struct {
    const char* what;
    std::string sheets;
    const char* log;  // how the log begins
  } cases[] = {
      {"a bad value in row 7", many, "Err: Ln 7-Debit / abc E: EConvertError"},
      {"a line for an approved journal",
       R"([["Sheet1", [["Id"], ["jy"]]], ["Sheet2", [["Id_Journal", "Debit"], ["jy", 1], ["j2", 1]]]])",
       "Err: Ln 2-Debit / 1 E: EDatabaseError"},
      {"a line for another company's journal",
       R"([["Sheet1", [["Id"], ["jy"]]], ["Sheet2", [["Id_Journal", "Debit"], ["jc2", 1]]]])",
       "Err: Ln 1-Debit / 1 E: EDatabaseError"},
  };
  for (const auto& c : cases) {
    auto& f = Import();
    ASSERT_EQ(Upload(Workbook("malo.xlsx", c.sheets)).Status, 200) << c.what;
    Fire("btnImportFile", "click");
    const std::string log = Log(f);
    EXPECT_EQ(log.rfind(c.log, 0), 0u) << c.what << ": " << log;
    EXPECT_NE(log.find("\nError: End"), std::string::npos) << c.what;
    EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[gl_journals_master] WHERE [Id]='jy'"), Rows{"0"}) << c.what;
    EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[gl_journals_detail]"), Rows{"0"}) << c.what;
    Fire("btnToolBarBack", "click");
    Fire("btnToolBarBack", "click");
  }
}

// Broken at any of its writes (the log that tells it ended among them), an
// import stores no header and no line, and its log says it failed.
TEST_F(GLJournalsImportTest, AnImportIsAllOrNothingWithItsLog) {
  const std::string path = Workbook("poliza.xlsx", Sheets("Status"));
  TfrmImportDataGLJournalEntryEdit* f = nullptr;
  testkit::TAllOrNothing e;
  e.Tables = {"gl_journals_master", "gl_journals_detail", "Import_data_files", "log_updates"};
  // A failed import stores its log all the same.
  e.Outcome = {"Import_data_files.Import_Log"};
  e.Arrange = [&]() -> TKVRUserSession& {
    list = nullptr;
    f = &Import();
    EXPECT_EQ(Upload(path).Status, 200);
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] {
    const std::string told = testkit::FireAndConfirm(d, "btnImportFile");
    const std::string log = Log(*f);
    if (log != "OK: End") {
      EXPECT_NE(log.find("Error: End"), std::string::npos) << log;
      // The failure's log and its line in the change log are what a failed
      // import leaves, and all it leaves.
      kit.Exec("DELETE FROM *database*.[log_updates] WHERE [Field_Name]='Import_Log' AND [New_Value] LIKE "
               "'%Error: End'");
    }
    return told;
  };
  EXPECT_GE(testkit::AllOrNothing(kit, e).Writes, 6);
  EXPECT_EQ(Log(*f), "OK: End");
  EXPECT_EQ(Imported(), (Rows{"j1|c1|0||||c1", "j1|c1|0||al editor|5|c1", "jx1|c1||Importada|dos|0|c1",
                              "jx1|c1||Importada|uno|100|c1"}));
}

TEST_F(GLJournalsImportTest, AHeaderOnlySheetASecondUploadAndASheetNameOutsideTheWorkbook) {
  auto& f = Import();
  ASSERT_EQ(Upload(Workbook("vacio.xls", R"([["Sheet1", [["Id", "Description"]]], ["Sheet2", [["Id_Journal"]]]])"))
                .Status,
            200);
  // The structure tree names the columns a sheet may carry.
  ASSERT_EQ(f.edFields.Items.size(), 1u);
  ASSERT_EQ(f.edFields.Items[0].Children.size(), 2u);
  bool date = false;
  for (const auto& n : f.edFields.Items[0].Children[0].Children)
    date = date || n.Caption.find("- Date (TDateField)") != std::string::npos;
  EXPECT_TRUE(date);
  Fire("btnImportFile", "click");
  EXPECT_EQ(Log(f), "OK: End");
  // A second upload replaces the workbook and keeps the description typed.
  d.Set("ediDescription", "Mi carga");
  Fire("btnToolBarPost", "click");
  ASSERT_EQ(Upload(Workbook("otra.xlsx", R"([["Sheet1", [["Id"]]], ["Hoja B", [["Id_Journal"]]]])")).Status, 200);
  EXPECT_EQ(kit.Rows("SELECT [File_Name],[Description] FROM *database*.[Import_data_files] WHERE [Id]='" +
                     FieldText(f.dataset1, "Id") + "'"),
            Rows{"otra.xlsx|Mi carga"});
  // "Sheet2" is no sheet of this workbook; then sheet 1 by a name it lacks.
  auto a = Fire("btnViewFile", "click");
  EXPECT_NE(Notices(a).find("error connection to db"), std::string::npos);
  d.Set("ediSheet1", "Hoja9");
  a = Fire("btnViewFile", "click");
  EXPECT_NE(Notices(a).find("error connection to db"), std::string::npos);
  Fire("btnImportFile", "click");
  EXPECT_NE(Log(f).find("Error: End"), std::string::npos);
}

TEST_F(GLJournalsImportTest, ATruncatedOrOverLimitWorkbookIsRefusedWithNothingStored) {
  const std::string xls = Workbook("bueno.xls", Sheets("Status"));
  std::string bytes;
  {
    std::ifstream in(xls, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string cut = kit.TempDir() + "cortado.xls";
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
  // A sheet part that unpacks past the reader's limit.
  const std::string big = kit.TempDir() + "grande.xlsx";
  const std::string script = kit.TempDir() + "big.py";
  std::ofstream(script) << "import sys, zipfile\n"
                           "src = zipfile.ZipFile(sys.argv[1])\n"
                           "out = zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED)\n"
                           "for i in src.infolist():\n"
                           "    data = src.read(i.filename)\n"
                           "    if i.filename == 'xl/worksheets/sheet1.xml':\n"
                           "        data = data.replace(b'<sheetData>', b'<sheetData>' + b' ' * (60 << 20), 1)\n"
                           "    out.writestr(i, data)\n"
                           "out.close()\n";
  const std::string ok = Workbook("base.xlsx", Sheets("Status"));
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + ok + "' '" + big + "'").c_str()), 0);
  for (const std::string& path : {cut, big}) {
    auto& f = Import();
    const auto a = Upload(path);
    EXPECT_NE(Notices(a).find("Error"), std::string::npos) << path;
    EXPECT_EQ(FieldText(f.dataset1, "File_Name"), "") << path;
    EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[Import_data_files]"), Rows{"0"}) << path;
    Fire("btnToolBarBack", "click");
    Fire("btnToolBarBack", "click");
  }
}

}  // namespace
}  // namespace kvr::ledgertest

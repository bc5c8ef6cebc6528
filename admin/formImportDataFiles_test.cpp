// The spreadsheet import headless on the entity schema (SQLite, then the
// test MariaDB): an edit form's "Importar Datos" opens the list of its
// spreadsheets; the editor writes the calling form's statements, shows the
// target fields as a tree, takes an upload (the first of several), previews
// the sheets as they are displayed, and approves (10, or 9 when the sheet
// is missing); a hostile workbook leaves the row as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "admin/KVRReportsForms.h"
#include "admin/formImportDataFilesEdit.h"
#include "admin/formImportDataFilesQuery.h"
#include "admin/formReportsEdit.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "core/web/TreeView.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;
namespace fs = std::filesystem;

bool g_withDetail = true;

// A group with its members: the calling form (its detail optional).
class THostEdit : public TfrmTemplateEdit3 {
 public:
  explicit THostEdit(TIWApplication& app) : TfrmTemplateEdit3(app, "frmHostEdit") {
    KVRFormEdit.MasterSQL.SetText(
        "SELECT * FROM *database*.[security_groups]\r\nWHERE [Id]='*currentid*'");
    if (g_withDetail) {
      dsMembers.SetDataSet(&datasetMembers);
      KVRFormEdit.SetDetailDataSource(&dsMembers);
      KVRFormEdit.DetailDataKeyField = "Group_Id";
      KVRFormEdit.DetailDataSQLEdit.SetText(
          "SELECT * FROM *database*.[security_user_groups]\nWHERE [Group_Id]='*currentid*'");
    }
    BindEdit(AddTab("tabGroup", "Grupo", true), "ediGroup_Name", "Group_Name", "Grupo");
  }
  TKVRQuery datasetMembers{"datasetMembers"};
  TDataSource dsMembers{"dsMembers"};
};

class THostList : public TfrmTemplateQuery3 {
 public:
  explicit THostList(TIWApplication& app) : TfrmTemplateQuery3(app, "frmHostList") {
    KVRFormQuery.QuerySQL.SetText(
        "SELECT [Group_Name],[Id] FROM *database*.[security_groups] WHERE *filter* ORDER BY "
        "*orderby*");
    KVRFormQuery.QueryFastOrderByValue = "[Group_Name]";
    gridDataQuery.Columns = {{"Group_Name", "Grupo"}, {"Id", "Id", 80}};
  }

 protected:
  void KVRFormQueryBeforeShowEditForm() override { AsignEditForm(App().CreateForm<THostEdit>()); }
};

// A workbook another program wrote: number formats, a blank row, an empty
// and a repeated header; "Hoja2" the members.
const char* const kMakeWorkbook = R"PY(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
s = wb.active
s.title = "Hoja1"
s.append(["Group_Name", "Fecha", "Avance", "Monto", None, "Group_Name"])
s.append(["Ventas", datetime.date(2024, 3, 5), 0.125, 1234567.891, "x", "y"])
s.append([None, None, None, None, None, " "])
s.append(["Compras", datetime.date(2024, 12, 31), 1, 0.5, None, None])
for r in (2, 4):
    s.cell(r, 2).number_format = "yyyy-mm-dd"
    s.cell(r, 3).number_format = "0.00%"
    s.cell(r, 4).number_format = "#,##0.00"
s.column_dimensions["A"].width = 30
for i in range(60):
    s.append(["Grupo %d" % i, None, None, i])
m = wb.create_sheet("Hoja2")
m.append(["User_Account"])
m.append(["usuario"])
wb.create_sheet("Otra")
wb.active = 2
wb.save(sys.argv[1])
)PY";

class ImportForms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    static bool registered = (RegisterReportsForms(), true);
    (void)registered;
    g_withDetail = true;
    for (const char* f :
         {"frmHostList", "frmHostEdit", "frmImportDataFilesQuery", "frmImportDataFilesEdit"})
      kit.Letters(f, "AEIV");
    kit.Exec("INSERT INTO *database*.[security_groups] ([Id],[Group_Name]) VALUES ('g1','Ventas')");
    workbook = kit.TempDir() + "grupos.xlsx";
    std::ofstream(kit.TempDir() + "make.py") << kMakeWorkbook;
    ASSERT_EQ(
        std::system(("/usr/bin/python3 '" + kit.TempDir() + "make.py' '" + workbook + "'").c_str()),
        0);
  }
  // The import editor of a new row, from the host's record `record` ("" a
  // new, unsaved one).
  TfrmImportDataFilesEdit& Import(HeadlessDriver& d, const std::string& record = "g1") {
    kit.OpenList<THostList>(d);
    if (record.empty()) {
      EXPECT_EQ(d.Fire("gridDataQuery", "btn", "add").Status, 200);
    } else {
      EXPECT_EQ(d.Fire("gridDataQuery", "select", record).Status, 200);
      EXPECT_EQ(d.Fire("gridDataQuery", "btn", "edit").Status, 200);
    }
    EXPECT_EQ(d.Fire("btnToolBarExtendedImportData", "click").Status, 200);
    auto& list = dynamic_cast<TfrmImportDataFilesQuery&>(*d.ActiveForm());
    EXPECT_EQ(list.ParentImportForm, "frmHostEdit");
    EXPECT_EQ(d.Fire("gridDataQuery", "btn", "add").Status, 200);
    auto& e = dynamic_cast<TfrmImportDataFilesEdit&>(*d.ActiveForm());
    return e;
  }
  std::string Stored(const std::string& id, const std::string& columns) {
    const auto rows = kit.Rows("SELECT " + columns +
                               " FROM *database*.[Import_data_files] WHERE [Id]='" + id + "'");
    return rows.empty() ? "<none>" : rows[0];
  }
  static std::vector<std::string> Column(TKVRMemTable& t, const std::string& field) {
    std::vector<std::string> out;
    if (!t.Active()) return out;
    for (t.First(); !t.Eof(); t.Next()) out.push_back(t.FieldByName(field).AsString());
    return out;
  }
  testkit::TFormsTestKit kit;
  std::string workbook;
};

TEST_F(ImportForms, DefinitionAndFieldTreeOfTheCallingForm) {
  HeadlessDriver d{kit};
  auto& e = Import(d);
  const std::string id = e.dataset1.FieldByName("Id").AsString();
  EXPECT_EQ(Stored(id, "[Form],[Company]"), "frmHostEdit|c1");
  EXPECT_EQ(
      Stored(id, "[Long_Parameters_0]"),
      "[Datasets]\r\ndataset1_CurrentyId=g1\r\n"
      "SQL1=SELECT * FROM *database*.[security_groups]  WHERE [Id]='*currentid*'\r\n"
      "SQL2=SELECT * FROM *database*.[security_user_groups]  WHERE [Group_Id]='*currentid*'\r\n")
      << "each line break's CR and LF a blank each";
  ASSERT_EQ(e.treeFields.Items.size(), 1u);
  const TreeNode& root = e.treeFields.Items[0];
  EXPECT_EQ(root.Caption, "Database");
  ASSERT_EQ(root.Children.size(), 2u);
  EXPECT_EQ(root.Children[0].Caption, "dataset1");
  EXPECT_EQ(root.Children[1].Caption, "datasetMembers");
  std::vector<std::string> fields;
  for (const auto& n : root.Children[0].Children) fields.push_back(n.Caption);
  ASSERT_FALSE(fields.empty());
  EXPECT_EQ(fields[0], "1- Id (String)");
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].rfind(std::to_string(i + 1) + "- ", 0), 0u) << fields[i];
    for (const char* excluded : {"Company", "Status", "Last_Edit_User", "Flag_1"})
      EXPECT_EQ(fields[i].find(std::string("- ") + excluded + " ("), std::string::npos)
          << fields[i];
  }
  EXPECT_TRUE(e.ediSheet2.Enabled);

  // Without a detail: no SQL2 line, Sheet2 off; a new record: no current id.
  g_withDetail = false;
  HeadlessDriver n{kit};
  auto& fresh = Import(n, "");
  EXPECT_EQ(Stored(fresh.dataset1.FieldByName("Id").AsString(), "[Long_Parameters_0]"),
            "[Datasets]\r\n\r\nSQL1=SELECT * FROM *database*.[security_groups]  WHERE "
            "[Id]='*currentid*'\r\n");
  EXPECT_FALSE(fresh.ediSheet2.Enabled);
  EXPECT_FALSE(fresh.tabTable2.Enabled);
  EXPECT_FALSE(fresh.gridTable2.Visible);

  // A queued row keeps the target it was queued with.
  kit.Exec(
      "UPDATE *database*.[Import_data_files] SET [Status]=10, [Description]='en cola', "
      "[Long_Parameters_0]='kept' "
      "WHERE [Id]='" +
      id + "'");
  HeadlessDriver q{kit};
  kit.OpenList<THostList>(q);
  q.Fire("gridDataQuery", "select", "g1");
  q.Fire("gridDataQuery", "btn", "edit");
  q.Fire("btnToolBarExtendedImportData", "click");
  ASSERT_EQ(q.Fire("gridDataQuery", "select", id).Status, 200);
  ASSERT_EQ(q.Fire("gridDataQuery", "btn", "edit").Status, 200);
  EXPECT_EQ(Stored(id, "[Long_Parameters_0]"), "kept");
}

// The row stored for its definition is the new record still: back with
// nothing typed deletes it, a description typed keeps it.
TEST_F(ImportForms, BackFromANewImportNobodyTouchedLeavesNoRow) {
  for (const bool typed : {false, true}) {
    HeadlessDriver d{kit};
    auto& e = Import(d);
    const std::string id = e.dataset1.FieldByName("Id").AsString();
    ASSERT_NE(Stored(id, "[Id]"), "<none>") << "stored at its first render";
    if (typed) d.Set("ediDescription", "clientes de marzo");
    const auto a = d.Fire("btnToolBarBack", "click");
    ASSERT_EQ(a.Status, 200) << a.Error;
    EXPECT_EQ(Stored(id, "[Description]"), typed ? "clientes de marzo" : "<none>") << typed;
    EXPECT_EQ(d.ActiveForm()->Name(), "frmImportDataFilesQuery");
  }
}

TEST_F(ImportForms, UploadPreviewApprovalAndDownload) {
  HeadlessDriver d{kit};
  auto& e = Import(d);
  const std::string id = e.dataset1.FieldByName("Id").AsString();
  // Two files at once: the first is kept, none stays in the upload folders.
  const std::string other = kit.TempDir() + "otro.xlsx";
  fs::copy_file(workbook, other);
  ASSERT_EQ(d.Upload("btnUploadFile", {UploadedFile{"grupos.xlsx", workbook, 0},
                                       UploadedFile{"otro.xlsx", other, 0}})
                .Status,
            200);
  EXPECT_EQ(
      Stored(id, "[File_Name],[Description],[Sheet1],[Sheet2],[Auto_Assign_Id],[Last_Status_Info]"),
      "grupos.xlsx|grupos.xlsx|Hoja1|Hoja2|1|Draft");
  const std::string folder = e.btnUploadFile.TargetFolder;
  size_t left = 0;
  std::error_code ec;
  if (!folder.empty() && fs::exists(folder))
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         it != fs::recursive_directory_iterator(); ++it)
      left += it->is_regular_file() ? 1 : 0;
  EXPECT_EQ(left, 0u) << "no received file stays";
  {
    const auto stored =
        kit.Rows("SELECT [File] FROM *database*.[Import_data_files] WHERE [Id]='" + id + "'");
    ASSERT_EQ(stored.size(), 1u);
  }

  // "Ver XLS(x)": the sheets as displayed, blank rows dropped, 39 rows at most.
  ASSERT_EQ(d.Fire("btnViewXls", "click").Status, 200);
  auto& t1 = *e.datasetTable1;
  ASSERT_TRUE(t1.Active());
  EXPECT_EQ(t1.RecordCount(), 38) << "rows 2 to 40, the blank third row dropped";
  EXPECT_EQ(Column(t1, "Group_Name")[0], "Ventas");
  EXPECT_EQ(Column(t1, "Fecha")[0], "2024-03-05");
  EXPECT_EQ(Column(t1, "Avance")[0], "12.50%");
  EXPECT_EQ(Column(t1, "Monto")[0], "1,234,567.89");
  EXPECT_EQ(Column(t1, "E")[0], "x") << "an empty header takes its column letter";
  EXPECT_EQ(Column(t1, "F")[0], "y") << "so does a repeated one";
  EXPECT_EQ(t1.FieldByName("Group_Name").Size, 30) << "the width in characters";
  EXPECT_EQ(Column(*e.datasetTable2, "User_Account"), std::vector<std::string>{"usuario"});

  // A sheet name that differs in case is not found: the approval fails it.
  d.Set("ediSheet1", "hoja1");
  ASSERT_EQ(d.Fire("btnToolBarPost", "click").Status, 200);
  ASSERT_EQ(d.Fire("btnToolBarApprove", "click").Status, 200);
  auto refused = d.Confirm(true);
  ASSERT_EQ(refused.Status, 200);
  std::vector<std::string> notes;
  for (const auto& n : refused.Notifications) notes.push_back(n.Text);
  // It says which sheet is missing and the sheets the workbook has.
  const std::string missing = " \"hoja1\"; el libro tiene las hojas \"Hoja1\", \"Hoja2\", \"Otra\"";
  EXPECT_EQ(notes, std::vector<std::string>{"No se pudo abrir el archivo: falta la hoja" + missing});
  EXPECT_EQ(Stored(id, "[Status],[Last_Status_Info]"), "9|Error: No se pudo abrir el archivo: falta la hoja" + missing);
  // So does "Ver XLS(x)".
  const auto viewed = d.Fire("btnViewXls", "click");
  ASSERT_EQ(viewed.Status, 200);
  ASSERT_FALSE(viewed.Notifications.empty());
  EXPECT_EQ(viewed.Notifications.back().Text, "No se pudo abrir la hoja" + missing);

  // Named as it is: queued at 10.
  d.Set("ediSheet1", "Hoja1");
  ASSERT_EQ(d.Fire("btnToolBarPost", "click").Status, 200);
  ASSERT_EQ(d.Fire("btnToolBarApprove", "click").Status, 200);
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Stored(id, "[Status],COALESCE([Last_Status_Info],'')"), "10|");
  EXPECT_EQ(e.datasetTable1->RecordCount(), 3) << "the approval checks rows 2 to 5";
  // From 10 on uploads change nothing.
  e.btnUploadFile.Enabled = true;
  e.btnUploadFile.UploadedFiles = {UploadedFile{"otro.xlsx", other, 0}};
  e.btnUploadFile.OnComplete();
  EXPECT_EQ(Stored(id, "[File_Name]"), "grupos.xlsx");

  // "Descarga archivo": the stored archive from memory, named after the file.
  auto a = d.Fire("btnDownloadFile", "click");
  ASSERT_EQ(a.Downloads.size(), 1u);
  const auto file = d.App().TakeDownload(a.Downloads[0].substr(a.Downloads[0].rfind('/') + 1));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->FileName, "grupos.xlsx.zip");
  TKVRMemoryStream zip(file->Content), entry;
  UnzipFirstEntry(zip, entry);
  std::ifstream in(workbook, std::ios::binary);
  EXPECT_EQ(entry.Data(),
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

TEST_F(ImportForms, AnXlsPreviewsTheValuesFreexlGives) {
  const std::string xls = kit.TempDir() + "grupos.xls";
  std::ofstream(kit.TempDir() + "make_xls.py")
      << "import sys, xlwt\n"
         "wb = xlwt.Workbook(); s = wb.add_sheet('Hoja1')\n"
         "for c, v in enumerate(['Group_Name', 'Monto', '']): s.write(0, c, v)\n"
         "s.write(1, 0, 'Ventas'); s.write(1, 1, 1234.5); s.write(1, 2, 'z')\n"
         "s.write(3, 0, 'Compras'); s.write(3, 1, 7)\n"
         "wb.add_sheet('Hoja2').write(0, 0, 'User_Account')\n"
         "wb.save(sys.argv[1])\n";
  ASSERT_EQ(
      std::system(("/usr/bin/python3 '" + kit.TempDir() + "make_xls.py' '" + xls + "'").c_str()),
      0);
  HeadlessDriver d{kit};
  auto& e = Import(d);
  ASSERT_EQ(d.Upload("btnUploadFile", {UploadedFile{"grupos.xls", xls, 0}}).Status, 200);
  ASSERT_EQ(d.Fire("btnViewXls", "click").Status, 200);
  auto& t1 = *e.datasetTable1;
  ASSERT_TRUE(t1.Active());
  EXPECT_EQ(Column(t1, "Group_Name"), (std::vector<std::string>{"Ventas", "Compras"}));
  EXPECT_EQ(Column(t1, "Monto"), (std::vector<std::string>{"1234.5", "7"}));
  EXPECT_EQ(Column(t1, "C"), (std::vector<std::string>{"z", ""}));
  EXPECT_TRUE(e.datasetTable2->Active()) << "a sheet of headers only";
  EXPECT_EQ(e.datasetTable2->RecordCount(), 0);
}

TEST_F(ImportForms, TwoUsersOfOneTenantUploadAtOnceEachKeepsHisOwn) {
  HeadlessDriver d1{kit}, d2{kit};
  auto& e1 = Import(d1);
  auto& e2 = Import(d2);
  const std::string copy = kit.TempDir() + "segundo.xlsx";
  fs::copy_file(workbook, copy);
  std::thread t1([&] {
    for (int i = 0; i < 5; ++i)
      d1.Upload("btnUploadFile", {UploadedFile{"primero.xlsx", workbook, 0}});
  });
  std::thread t2([&] {
    for (int i = 0; i < 5; ++i) d2.Upload("btnUploadFile", {UploadedFile{"segundo.xlsx", copy, 0}});
  });
  t1.join();
  t2.join();
  EXPECT_EQ(Stored(e1.dataset1.FieldByName("Id").AsString(), "[File_Name]"), "primero.xlsx");
  EXPECT_EQ(Stored(e2.dataset1.FieldByName("Id").AsString(), "[File_Name]"), "segundo.xlsx");
  ASSERT_EQ(d1.Fire("btnViewXls", "click").Status, 200);
  EXPECT_EQ(e1.datasetTable1->RecordCount(), 38);
}

TEST_F(ImportForms, WithoutTheEditLetterNoFileIsTaken) {
  HeadlessDriver d{kit};
  auto& e = Import(d);
  const std::string id = e.dataset1.FieldByName("Id").AsString();
  const std::string before = Stored(id, "COALESCE([File_Name],''),COALESCE([Last_Status_Info],'')");
  kit.Letters("frmImportDataFilesEdit", "AIV");
  EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), "btnUploadFile.$file"));
  TKVRUserSession& s = kit.Data(d.App()).KVRUserSession();
  testkit::TFormsTestKit::FailNthWrite(s, 1);
  EXPECT_EQ(d.Upload("btnUploadFile", {UploadedFile{"grupos.xlsx", workbook, 0}}).Status, 403);
  EXPECT_TRUE(testkit::TFormsTestKit::FailurePending(s)) << "nothing written";
  testkit::TFormsTestKit::ClearFailure(s);
  EXPECT_EQ(Stored(id, "COALESCE([File_Name],''),COALESCE([Last_Status_Info],'')"), before);
}

TEST_F(ImportForms, AHostileWorkbookLeavesTheRowAsItWas) {
  HeadlessDriver d{kit};
  auto& e = Import(d);
  const std::string id = e.dataset1.FieldByName("Id").AsString();
  const std::string bad = kit.TempDir() + "malo.xlsx";
  {
    // A package whose workbook part is no XML, and an entry that inflates
    // far past what it holds.
    TKVRMemoryStream part(std::string("<workbook"));
    TKVRMemoryStream archive;
    AddStreamToZip(part, "xl/workbook.xml", archive);
    std::ofstream(bad, std::ios::binary) << archive.Data();
  }
  ASSERT_EQ(d.Upload("btnUploadFile", {UploadedFile{"malo.xlsx", bad, 0}}).Status, 200);
  const std::string before = Stored(id, "COALESCE([Status],''),[Last_Status_Info],[File_Name]");
  ASSERT_EQ(d.Fire("btnToolBarApprove", "click").Status, 200);
  auto a = d.Confirm(true);
  ASSERT_EQ(a.Status, 200);
  ASSERT_FALSE(a.Notifications.empty());
  EXPECT_EQ(a.Notifications.back().Text.rfind("Error.", 0), 0u) << a.Notifications.back().Text;
  EXPECT_EQ(Stored(id, "COALESCE([Status],''),[Last_Status_Info],[File_Name]"), before);
  // No file at all: the alert.
  kit.Exec("UPDATE *database*.[Import_data_files] SET [File]=NULL WHERE [Id]='" + id + "'");
  d.Fire("btnToolBarRefresh", "click");
  d.App().CloseDialog();
  d.Fire("btnDownloadFile", "click");
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "No hay archivo");
}

}  // namespace
}  // namespace kvr

/*
 * Lays out xlsx templates cell by cell and writes them, zipped, into the entity database together
 * with the definitions that feed them. A cell's tag names a dataset and a column, and a defined
 * name such as __dataset2__ marks the rows that belong to that dataset. Item ds01 of a definition
 * feeds dataset1, ds02 feeds dataset2 and so on, so tags, defined names and SQL column aliases
 * have to change together. SeedDemoReports hands the list and the template function to
 * SeedReportDefinitions, which passes over the ids already present. A statement that fails
 * surfaces as an exception from Writer.
 */
#include "admin/reports/KVRDemoReports.h"

#include <stdexcept>

#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/XlsxFile.h"

namespace kvr {

using namespace report;

namespace {

// The styles the demo templates share.
struct Look {
  // Registers the fonts, the fill and the border in the workbook's style table and keeps the
  // indexes that come back. Those indexes mean something only in that workbook, so each builder
  // makes its own Look, before the first cell that uses a style.
  explicit Look(Workbook& wb) {
    Font title;
    title.bold = true;
    title.size = 14;
    Font bold;
    bold.bold = true;
    // Colours are alpha, red, green, blue: FF at the front makes this one opaque.
    const int grey = wb.styles.AddFill({true, 0xFFD9E1F2});
    Border under;
    under.bottom = {"thin", 0xFF808080};
    const int line = wb.styles.AddBorder(under);
    big = wb.styles.AddXf({.fontId = wb.styles.AddFont(title)});
    header = wb.styles.AddXf({.fontId = wb.styles.AddFont(bold), .fillId = grey, .borderId = line});
    strong = wb.styles.AddXf({.fontId = wb.styles.AddFont(bold)});
    // Ids 3 and 4 are number formats built into the xlsx standard, so no format text has to be
    // registered. 1234.56 shows as 1,235 with the first and as 1,234.56 with the second.
    number = wb.styles.AddXf({.numFmtId = 3});  // #,##0
    money = wb.styles.AddXf({.numFmtId = 4});   // #,##0.00
    // For texts that may need several lines, such as an amount in words.
    wrap = wb.styles.AddXf({.vAlign = VAlign::Top, .wrap = true});
  }
  int big, header, strong, number, money, wrap;
};

// Captions fill consecutive columns from column 0. Rows and columns count from 0 here, so row 2 is
// the third row of the sheet.
void Headers(Sheet& s, int row, const std::vector<std::string>& captions, int style) {
  for (size_t c = 0; c < captions.size(); ++c)
    s.SetString(row, static_cast<int>(c), captions[c], style);
}

// The string is a byte container: xlsx data may hold zero bytes, so its length must come from
// size(), not from a terminator.
std::string Bytes(const Workbook& wb) {
  const auto out = WriteXlsx(wb);
  return std::string(out.begin(), out.end());
}

// The groups of the company, each with its members under it (a band of the
// members inside the band of the groups) and the count of every member at
// the foot.
std::string GroupsWithMembers() {
  Workbook wb;
  Sheet& s = wb.AddSheet("Grupos");
  Look look(wb);
  s.colWidths = {{0, 28}, {1, 18}, {2, 34}, {3, 12}};
  s.SetString(0, 0, "Grupos de seguridad y sus miembros", look.big);
  Headers(s, 2, {"Grupo", "Cuenta", "Nombre", "Miembros"}, look.header);
  // Row index 3 holds the group and index 4 its member, the two rows the defined names below refer
  // to as 4 and 5.
  s.SetString(3, 0, "<#dataset1.Group_Name>", look.strong);
  s.SetString(3, 3, "<#dataset1.Members>", look.number);
  s.SetString(4, 1, "<#dataset2.User_Account>");
  s.SetString(4, 2, "<#dataset2.Name>");
  s.SetString(5, 0, "Total de miembros", look.strong);
  // Spans both rows of the outer band. The count stands in D4 and the member row leaves column D
  // empty, so members add nothing to the sum a second time.
  s.SetFormula(5, 3, "SUM(D4:D5)", look.number);
  // The range of dataset1 takes in the row of dataset2, which is what nests the members in their
  // group. The definition ties the two by MasterFields "Id" and DetailFields "Group_Id" with
  // master dataset 1.
  wb.names.push_back({"__dataset1__", -1, "Grupos!$A$4:$D$5"});
  wb.names.push_back({"__dataset2__", -1, "Grupos!$A$5:$D$5"});
  return Bytes(wb);
}

// One group: its companies on the first sheet, its members on the second.
std::string GroupSheets() {
  Workbook wb;
  // One Look serves both sheets, since styles belong to the workbook and not to a sheet.
  Look look(wb);
  {
    Sheet& s = wb.AddSheet("Compañías");
    s.colWidths = {{0, 14}, {1, 40}, {2, 18}};
    // The tag sits inside a longer text. dataset1 has no defined name in this template: its
    // statement selects one group by id, and both titles read it.
    s.SetString(0, 0, "Grupo <#dataset1.Group_Name>: compañías", look.big);
    Headers(s, 2, {"Compañía", "Nombre", "RFC"}, look.header);
    s.SetString(3, 0, "<#dataset2.Legal_Entity>");
    s.SetString(3, 1, "<#dataset2.Name>");
    s.SetString(3, 2, "<#dataset2.Tax_Id>");
  }
  {
    Sheet& s = wb.AddSheet("Miembros");
    s.colWidths = {{0, 18}, {1, 34}, {2, 30}};
    s.SetString(0, 0, "Grupo <#dataset1.Group_Name>: miembros", look.big);
    Headers(s, 2, {"Cuenta", "Nombre", "Correo"}, look.header);
    s.SetString(3, 0, "<#dataset3.User_Account>");
    s.SetString(3, 1, "<#dataset3.Name>");
    s.SetString(3, 2, "<#dataset3.email>");
  }
  // Each range carries the name of its sheet, so renaming a sheet above means changing it here
  // too. The quotes are the reference syntax for sheet names that are not plain identifiers.
  wb.names.push_back({"__dataset2__", -1, "'Compañías'!$A$4:$C$4"});
  wb.names.push_back({"__dataset3__", -1, "Miembros!$A$4:$C$4"});
  return Bytes(wb);
}

// What the request's variables do: a text typed by the user, a number and
// its words in pesos and in dollars, the four fixed rows of dataset0, the
// empty dataset21 (its band vanishes) and the groups the list showed.
std::string VariablesDemo() {
  Workbook wb;
  Sheet& s = wb.AddSheet("Variables");
  Look look(wb);
  s.colWidths = {{0, 26}, {1, 60}, {2, 12}};
  s.SetString(0, 0, "<#dataset1.Titulo>", look.big);
  s.SetString(2, 0, "Importe", look.strong);
  s.SetString(2, 1, "<#dataset1.Importe>", look.money);
  s.SetString(3, 0, "Con letra (pesos)", look.strong);
  // No statement of the definition selects AmountToStringText. ds01 gives AmountToString, and ds02
  // gives it too, with 'USD' as AmountToStringCurrency; the words are made from those during the
  // run.
  s.SetString(3, 1, "<#dataset1.AmountToStringText>", look.wrap);
  s.SetString(4, 0, "Con letra (dólares)", look.strong);
  s.SetString(4, 1, "<#dataset2.AmountToStringText>", look.wrap);
  s.SetString(6, 0, "Renglones fijos", look.header);
  s.SetString(7, 0, "<#dataset0.uno>");
  s.SetString(7, 1, "<#dataset0.dos>");
  s.SetString(7, 2, "<#dataset0.tres>");
  s.SetString(9, 0, "Tabla vacía", look.header);
  // Plain text without a tag: it is the whole band of dataset21, so its absence from the result
  // shows that the band was removed.
  s.SetString(10, 0, "este renglón no aparece");
  s.SetString(12, 0, "Grupos de la lista", look.header);
  s.SetString(13, 0, "<#dataset3.Group_Name>");
  // Defined names count rows from 1 while SetString counts from 0: the cells written at rows 7, 10
  // and 13 are $8, $11 and $14 here. A row moved above must be moved in these ranges as well.
  wb.names.push_back({"__dataset0__", -1, "Variables!$A$8:$C$8"});
  wb.names.push_back({"__dataset21__", -1, "Variables!$A$11:$C$11"});
  wb.names.push_back({"__dataset3__", -1, "Variables!$A$14:$C$14"});
  return Bytes(wb);
}

// The pawn contract as the clerk hands it over: number, holder, dates,
// term and amounts, the pledges under them.
std::string PawnContract() {
  Workbook wb;
  Sheet& s = wb.AddSheet("Contrato");
  Look look(wb);
  s.colWidths = {{0, 10}, {1, 44}, {2, 10}, {3, 10}, {4, 14}, {5, 14}};
  s.SetString(0, 0, "Contrato de mutuo con interés y garantía prendaria", look.big);
  s.SetString(2, 0, "No.", look.strong);
  // The fields of dataset1 stand outside any band, as its statement selects the single contract
  // whose id is the current one.
  s.SetString(2, 1, "<#dataset1.NumContrato>");
  s.SetString(3, 0, "Pignorante", look.strong);
  s.SetString(3, 1, "<#dataset1.Name>");
  s.SetString(4, 0, "Domicilio", look.strong);
  s.SetString(4, 1, "<#dataset1.Street>");
  s.SetString(5, 0, "Inicia", look.strong);
  s.SetString(5, 1, "<#dataset1.Fecha_inicio>");
  s.SetString(6, 0, "Vence", look.strong);
  s.SetString(6, 1, "<#dataset1.Fecha_vencimiento>");
  s.SetString(7, 0, "Plazo", look.strong);
  s.SetString(7, 1, "<#dataset1.Descripcion>");
  s.SetString(8, 0, "Avalúo", look.strong);
  s.SetString(8, 1, "<#dataset1.Avaluo>", look.money);
  s.SetString(9, 0, "Préstamo", look.strong);
  s.SetString(9, 1, "<#dataset1.Prestamo>", look.money);
  Headers(s, 11, {"Línea", "Prenda", "Cant.", "Peso", "Avalúo", "Préstamo"}, look.header);
  s.SetString(12, 0, "<#dataset2.Linea>");
  // Wrapped, so that a long description stays within its column instead of being cut off by the
  // quantity beside it.
  s.SetString(12, 1, "<#dataset2.Caracteristicas>", look.wrap);
  s.SetString(12, 2, "<#dataset2.Cantidad>");
  s.SetString(12, 3, "<#dataset2.Peso>");
  // Avaluo and Prestamo exist in both datasets: here they are the pledge's own figures, while rows
  // 8 and 9 show those of the contract.
  s.SetString(12, 4, "<#dataset2.Avaluo>", look.money);
  s.SetString(12, 5, "<#dataset2.Prestamo>", look.money);
  // The range must reach column F, the last of the six columns filled in the row.
  wb.names.push_back({"__dataset2__", -1, "Contrato!$A$13:$F$13"});
  return Bytes(wb);
}

// The label tied to the bag: number, bag, holder and loan.
std::string PawnLabel() {
  Workbook wb;
  Sheet& s = wb.AddSheet("Etiqueta");
  Look look(wb);
  s.colWidths = {{0, 12}, {1, 30}};
  // This template defines no names because nothing repeats: every tag reads the one row of
  // dataset1.
  s.SetString(0, 0, "Contrato <#dataset1.NumContrato>", look.big);
  s.SetString(1, 0, "Bolsa", look.strong);
  s.SetString(1, 1, "<#dataset1.Bolsa>");
  s.SetString(2, 0, "Pignorante", look.strong);
  s.SetString(2, 1, "<#dataset1.Name>");
  s.SetString(3, 0, "Vence", look.strong);
  s.SetString(3, 1, "<#dataset1.Fecha_vencimiento>");
  s.SetString(4, 0, "Préstamo", look.strong);
  s.SetString(4, 1, "<#dataset1.Prestamo>", look.money);
  return Bytes(wb);
}

// A payment's ticket: folio, contract, holder, kind, method and amount.
std::string PawnTicket() {
  Workbook wb;
  Sheet& s = wb.AddSheet("Ticket");
  Look look(wb);
  s.colWidths = {{0, 14}, {1, 34}};
  s.SetString(0, 0, "Comprobante de pago", look.big);
  // Pairs of caption and tag, written one per row in this order; a new line of the ticket is a new
  // pair.
  const char* rows[][2] = {{"Folio", "<#dataset1.Folio>"},        {"Fecha", "<#dataset1.Fecha>"},
                           {"Contrato", "<#dataset1.NumContrato>"}, {"Pignorante", "<#dataset1.Name>"},
                           {"Concepto", "<#dataset1.Concepto>"},    {"Forma de pago", "<#dataset1.Metodo_pago>"},
                           {"Referencia", "<#dataset1.Referencia>"}};
  // Starts at 2 to leave an empty row under the title. Seven pairs fill rows 2 to 8, so r is 9
  // after the loop and the amount lands directly below them.
  int r = 2;
  for (const auto& row : rows) {
    s.SetString(r, 0, row[0], look.strong);
    // The increment belongs to the second cell, so that caption and tag share a row.
    s.SetString(r++, 1, row[1]);
  }
  // Kept out of the table because its value needs the money style, which the loop does not apply.
  s.SetString(r, 0, "Importe", look.strong);
  s.SetString(r, 1, "<#dataset1.Abono>", look.money);
  return Bytes(wb);
}

// A real-estate payment's receipt, by its number.
std::string RealEstateReceipt() {
  // The definition looks this record up by receipt number, not by row id, and takes the lowest Id
  // when several movements share the number, so the receipt shows one payment.
  Workbook wb;
  Sheet& s = wb.AddSheet("Recibo");
  Look look(wb);
  s.colWidths = {{0, 18}, {1, 48}};
  s.SetString(0, 0, "Recibo de pago", look.big);
  // The amount in words is a stored column of the movement here, unlike in VariablesDemo, where it
  // is made during the run.
  const char* rows[][2] = {{"Recibo No.", "<#dataset1.Numero_recibo>"}, {"Fecha", "<#dataset1.Fecha>"},
                           {"Contrato", "<#dataset1.Numero_Contrato>"}, {"Recibimos de", "<#dataset1.Name>"},
                           {"Forma de pago", "<#dataset1.Forma_de_pago>"}, {"Referencia", "<#dataset1.Referencia>"},
                           {"Cantidad en letra", "<#dataset1.Importe_en_letra>"}};
  int r = 2;
  for (const auto& row : rows) {
    s.SetString(r, 0, row[0], look.strong);
    s.SetString(r++, 1, row[1]);
  }
  s.SetString(r, 0, "Importe", look.strong);
  s.SetString(r, 1, "<#dataset1.Total_Pago>", look.money);
  return Bytes(wb);
}

// Built at the first call and shared afterwards. Seeded row ids follow from the position in this
// list, so new definitions belong at the end: one inserted earlier would shift the numbers of
// those after it and claim ids that an already seeded database uses for another report.
const std::vector<TDemoReport>& DemoReports() {
  static const std::vector<TDemoReport> reports = {
      {"rep0000001",
       "Grupos y sus miembros",
       "Grupos",
       "frmSecurityUserGroups",
       "Flex6xlsx",
       1,
       "GruposMiembros.xlsx",
       {{"ds01",
         "SELECT g.`Id`, g.`Group_Name`,\r\n"
         "  (SELECT COUNT(*) FROM `*database*`.`security_user_groups` m WHERE m.`Group_Id`=g.`Id`) "
         "AS `Members`\r\n"
         "FROM `*database*`.`security_groups` g WHERE *filterquery*\r\nORDER BY g.`Group_Name`"},
        {"ds02",
         "SELECT m.`Group_Id`, u.`User_Account`, u.`Name`\r\n"
         "FROM `*database*`.`security_user_groups` m\r\n"
         "LEFT JOIN `*globaldatabase*`.`users` u ON u.`Id`=m.`User_Id`\r\nORDER BY u.`Name`",
         "Id", "Group_Id", 1}},
       {}},
      {"rep0000002",
       "Grupo: compañías y miembros",
       "Grupo",
       "frmSecurityUserGroupsEdit",
       "Flexpdf",
       1,
       "Grupo.xlsx",
       {{"ds01",
         "SELECT `Id`, `Group_Name` FROM `*database*`.`security_groups` WHERE `Id`='*currentid*'"},
        {"ds02",
         "SELECT l.`Legal_Entity`, e.`Name`, e.`Tax_Id`\r\n"
         "FROM `*database*`.`security_group_legal_entities` l\r\n"
         "LEFT JOIN `*database*`.`legal_entities` e ON e.`Id`=l.`Legal_Entity`\r\n"
         "WHERE l.`Group_Id`='*currentid*' ORDER BY e.`Name`"},
        {"ds03",
         "SELECT u.`User_Account`, u.`Name`, u.`email`\r\n"
         "FROM `*database*`.`security_user_groups` m\r\n"
         "LEFT JOIN `*globaldatabase*`.`users` u ON u.`Id`=m.`User_Id`\r\n"
         "WHERE m.`Group_Id`='*currentid*' ORDER BY u.`Name`"}},
       {}},
      {"rep0000003",
       "Variables de un reporte",
       "Variables",
       "frmSecurityUserGroups",
       "Flex6xlsx",
       0,
       "Variables.xlsx",
       {{"ds01",
         "SELECT '##Titulo' AS `Titulo`, ##Importe AS `Importe`, ##Importe AS `AmountToString`"},
        {"ds02", "SELECT ##Importe AS `AmountToString`, 'USD' AS `AmountToStringCurrency`"},
        {"ds03",
         "SELECT `Group_Name` FROM `*database*`.`security_groups` WHERE *filterquery* ORDER BY "
         "`Group_Name`"}},
       {{"Importe", "Importe (número)", "1234.56"},
        {"Titulo", "Título (texto)", "Grupos de 'Sarvik'"}}},
      {"ContratoEM",
       "Contrato de empeño",
       "Contrato",
       "frmContratosEmpenoEdit",
       "Flex6xlsx",
       0,
       "ContratoEM.xlsx",
       {{"ds01",
         "SELECT m.`NumContrato`, m.`Fecha_inicio`, m.`Fecha_vencimiento`, m.`Avaluo`, m.`Prestamo`,\r\n"
         "  e.`Name`, e.`Street`, p.`Descripcion`\r\n"
         "FROM `*database*`.`xx_pelu_contrato_master` m\r\n"
         "LEFT JOIN `*database*`.`contacts_legal_entities` e ON e.`Id`=m.`Id_contacto`\r\n"
         "LEFT JOIN `*database*`.`xx_pelu_plazos` p ON p.`Id`=m.`Id_Plazos`\r\n"
         "WHERE m.`Id`='*currentid*'"},
        {"ds02",
         "SELECT `Linea`, `Caracteristicas`, `Cantidad`, `Peso`, `Avaluo`, `Prestamo`\r\n"
         "FROM `*database*`.`xx_pelu_contrato_detail` WHERE `Id_master`='*currentid*' ORDER BY `Linea`"}},
       {}},
      {"EtiquetaEM",
       "Etiqueta de la bolsa",
       "Etiqueta",
       "frmContratosEmpenoEdit",
       "Flex6xlsx",
       0,
       "EtiquetaEM.xlsx",
       {{"ds01",
         "SELECT m.`NumContrato`, b.`Numero` AS `Bolsa`, m.`Fecha_vencimiento`, m.`Prestamo`, e.`Name`\r\n"
         "FROM `*database*`.`xx_pelu_contrato_master` m\r\n"
         "LEFT JOIN `*database*`.`xx_pelu_bolsas` b ON b.`Id`=m.`Bolsa_Id`\r\n"
         "LEFT JOIN `*database*`.`contacts_legal_entities` e ON e.`Id`=m.`Id_contacto`\r\n"
         "WHERE m.`Id`='*currentid*'"}},
       {}},
      {"TicketEMPE",
       "Ticket de pago",
       "Ticket",
       "frmMovtosEmpenoEdit",
       "Flex6xlsx",
       0,
       "TicketEMPE.xlsx",
       {{"ds01",
         "SELECT v.`Folio`, v.`Fecha`, v.`Concepto`, v.`Metodo_pago`, v.`Referencia`, v.`Abono`,\r\n"
         "  m.`NumContrato`, e.`Name`\r\n"
         "FROM `*database*`.`xx_pelu_contrato_movimientos` v\r\n"
         "LEFT JOIN `*database*`.`xx_pelu_contrato_master` m ON m.`Id`=v.`Id_contrato`\r\n"
         "LEFT JOIN `*database*`.`contacts_legal_entities` e ON e.`Id`=m.`Id_contacto`\r\n"
         "WHERE v.`Id`='*currentid*'"}},
       {}},
      {"Recibos",
       "Recibo de pago inmobiliario",
       "Recibo",
       "frmMovtosdeDineroEdit",
       "Flex6xlsx",
       0,
       "Recibos.xlsx",
       {{"ds01",
         "SELECT m.`Numero_recibo`, m.`Fecha`, m.`Forma_de_pago`, m.`Referencia`, m.`Total_Pago`,\r\n"
         "  m.`Importe_en_letra`, c.`Numero_Contrato`, e.`Name`\r\n"
         "FROM `*database*`.`xx_movtos_dinero` m\r\n"
         "LEFT JOIN `*database*`.`xx_contratos` c ON c.`Id`=m.`Id_Contrato`\r\n"
         "LEFT JOIN `*database*`.`contacts_legal_entities` e ON e.`Id`=m.`Contacto`\r\n"
         "WHERE m.`Id`=(SELECT MIN(x.`Id`) FROM `*database*`.`xx_movtos_dinero` x "
         "WHERE x.`Numero_recibo`='*currentid*')"}},
       {}},
  };
  return reports;
}

// The entry name is the file name the callers also store in the row beside the archive, so the two
// agree.
std::string Zipped(const std::string& bytes, const std::string& entry) {
  TKVRMemoryStream source(bytes), archive;
  AddStreamToZip(source, entry, archive);
  return archive.Data();
}

// Runs the seeding statements against one pair of databases, and turns status texts into
// exceptions so that callers need no checks of their own. It holds a reference to the database
// object, which must outlive it.
class Writer {
 public:
  Writer(TKVRDatabase0& db, const std::string& global, const std::string& entity) : FDb(db) {
    FParams.GlobalDatabase = global;
    FParams.EntityDatabase = entity;
  }
  // The table name is joined to the statement because a name cannot be a bound value, so it must
  // be a fixed name from the code, as it is in the calls here. The id is bound.
  bool Exists(const std::string& table, const std::string& id) {
    TKVRQuery q("DemoReports");
    Check(FDb.OpenDatasetParams(&q, "SELECT [Id] FROM *database*.[" + table + "] WHERE [Id]=?", "",
                                "", "DemoReports", FParams, {id}));
    return !q.IsEmpty();
  }
  void Exec(const std::string& sql, const TKVRSQLParams& values) {
    TKVRQuery q("DemoReports");
    Check(FDb.ExecuteQueryParams(&q, sql, FParams, values));
  }

 private:
  // The status must be exactly "OK"; any other text is thrown unchanged as the message.
  static void Check(const std::string& status) {
    if (status != "OK") throw std::runtime_error(status);
  }
  TKVRDatabase0& FDb;
  TKVRUserSesionParams FParams;
};

// Pads with zeros to ten characters: prefix "rcf" and 21 give "rcf", five zeros and "21", that is
// rcf0000021. Prefix and digits together must not exceed ten characters, because the count of
// zeros is unsigned and cannot go below zero.
std::string Id(const char* prefix, int n) {
  std::string digits = std::to_string(n);
  std::string id = prefix;
  return id + std::string(10 - id.size() - digits.size(), '0') + digits;
}

}  // namespace

// Builds the workbook anew at each call. An unknown id gives an empty string, so a definition
// added to DemoReports needs its branch here, or empty bytes would be stored as its template.
std::string DemoReportTemplate(const std::string& reportId) {
  if (reportId == "rep0000001") return GroupsWithMembers();
  if (reportId == "rep0000002") return GroupSheets();
  if (reportId == "rep0000003") return VariablesDemo();
  if (reportId == "ContratoEM") return PawnContract();
  if (reportId == "EtiquetaEM") return PawnLabel();
  if (reportId == "TicketEMPE") return PawnTicket();
  if (reportId == "Recibos") return RealEstateReceipt();
  return {};
}

// The sheet names must match the Sheet1 and Sheet2 values that SeedDemoReports writes for this
// file.
std::string DemoImportWorkbook() {
  Workbook wb;
  Look look(wb);
  {
    Sheet& s = wb.AddSheet("Hoja1");
    s.colWidths = {{0, 30}, {1, 14}};
    // The first row holds column names rather than captions for a reader, and the data starts in
    // the row below.
    Headers(s, 0, {"Group_Name", "Administrator"}, look.header);
    s.SetString(1, 0, "Capturistas");
    // Written as a number, so the cell is numeric and not the text "0".
    s.SetNumber(1, 1, 0);
  }
  {
    Sheet& s = wb.AddSheet("Hoja2");
    s.colWidths = {{0, 20}};
    Headers(s, 0, {"User_Account"}, look.header);
    s.SetString(1, 0, "usuario");
  }
  return Bytes(wb);
}

// Works through the list in order, writing for each missing definition the reports row first, then
// its configuration rows and its variables. Values are bound by position, so each list of values
// must keep the order of the columns named in its statement.
std::vector<std::string> SeedReportDefinitions(TKVRDatabase0& db, const std::string& globalDatabase,
                                               const std::string& entityDatabase, const std::string& companyId,
                                               const std::vector<TDemoReport>& reports,
                                               const std::function<std::string(const std::string&)>& templateOf,
                                               const char* configPrefix, const char* varPrefix) {
  Writer w(db, globalDatabase, entityDatabase);
  std::vector<std::string> written;
  int config = 0, vars = 0;
  for (const TDemoReport& r : reports) {
    // Both counters advance before the check below, so the numbers depend on the place in the list
    // and not on what is already stored. For the third definition config is 60 and vars 30: its
    // datasets take 41 to 50, its filters 51 to 60, and its variables start at 21.
    config += 20;
    vars += 10;
    // A definition already present is left as it is, even if its texts or template have since
    // changed in the code.
    if (w.Exists("reports", r.Id)) continue;
    w.Exec(
        "INSERT INTO *database*.[reports] "
        "([Id],[Company],[Title],[Title_Short],[Version],[Form],[Alias],[Type],"
        "[Template],[Template_File_Name],[FastDropdownReport]) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
        {r.Id, companyId, r.Title, r.TitleShort, "1", r.Form, "", r.Type,
         Zipped(templateOf(r.Id), r.FileName), r.FileName, r.Fast});
    // The twenty rows a new definition gets, the definition's statements in theirs.
    int n = config - 20;
    for (int k = 1; k <= 10; ++k) {
      // Two digits throughout: 9 gives "ds09" and 10 gives "ds10", the spelling that Item must use
      // to be found.
      const std::string item = (k < 10 ? "ds0" : "ds") + std::to_string(k);
      // Stays null when the definition has no such item; the row is then still written, with empty
      // SQL and master dataset 0.
      const TDemoReportDataset* d = nullptr;
      for (const auto& ds : r.Datasets)
        if (item == ds.Item) d = &ds;
      // The SQL text travels as a bound value, so its quotes and line breaks need no escaping.
      w.Exec(
          "INSERT INTO *database*.[reports_config] "
          "([Id],[Id_Report],[Item],[Type],[Title],[SQL_Text],"
          "[Master_Fields],[Detail_Fields],[Master_Dataset]) VALUES (?,?,?,?,?,?,?,?,?)",
          {Id(configPrefix, ++n), r.Id, item, "Query", "", d ? d->SQL : "", d ? d->MasterFields : "",
           d ? d->DetailFields : "", d ? d->MasterDataset : 0});
    }
    // n carries on from the datasets, so the filters take the second ten of the definition's
    // twenty numbers.
    for (int k = 1; k <= 10; ++k)
      w.Exec(
          "INSERT INTO *database*.[reports_config] "
          "([Id],[Id_Report],[Item],[Type],[Title],[SQL_Text],"
          "[Master_Dataset]) VALUES (?,?,?,?,?,?,?)",
          {Id(configPrefix, ++n), r.Id, (k < 10 ? "filter0" : "filter") + std::to_string(k), "Fix", "", "",
           0});
    // Ten numbers are set aside for each definition, so an eleventh variable would take the first
    // id of the next one.
    int v = vars - 10;
    for (const TDemoReportVar& var : r.Vars)
      w.Exec(
          "INSERT INTO *database*.[reports_vars] "
          "([Id],[Report_Id],[VarName],[Description],[Default_Value],"
          "[Input_Mask]) VALUES (?,?,?,?,?,?)",
          {Id(varPrefix, ++v), r.Id, var.Name, var.Description, var.Default, ""});
    written.push_back(r.Id);
  }
  return written;
}

// The reports and the import file are checked separately, so a database that already has every
// report can still receive the file. The answer may therefore hold the id of the import row
// besides report ids.
std::vector<std::string> SeedDemoReports(TKVRDatabase0& db, const std::string& globalDatabase,
                                         const std::string& entityDatabase,
                                         const std::string& companyId) {
  // Another list seeded into the same database needs prefixes of its own, since its numbering also
  // starts at 1.
  std::vector<std::string> written = SeedReportDefinitions(db, globalDatabase, entityDatabase, companyId,
                                                           DemoReports(), DemoReportTemplate, "rcf", "rvr");
  Writer w(db, globalDatabase, entityDatabase);
  // The groups workbook uploaded for the group form's import, not yet sent.
  if (!w.Exists("Import_data_files", "imp0000001")) {
    // The upload time is a constant, like the id, so the row does not depend on when the seeding
    // runs.
    w.Exec(
        "INSERT INTO *database*.[Import_data_files] "
        "([Id],[Company],[Form],[Description],[File],[File_Name],"
        "[Upload_DateTime],[Sheet1],[Sheet2],[Auto_Assign_Id],[Status],[Last_Status_Info]) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?)",
        {"imp0000001", companyId, "frmSecurityUserGroupsEdit", "Grupos de ejemplo",
         Zipped(DemoImportWorkbook(), "grupos.xlsx"), "grupos.xlsx", "2021-04-01 09:30:00", "Hoja1",
         "Hoja2", 1, 0, "Draft"});
    written.push_back("imp0000001");
  }
  return written;
}

}  // namespace kvr

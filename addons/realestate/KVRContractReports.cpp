/*
 * Builds the three prints of a sale contract as xlsx templates and pairs each with the SQL that
 * fills it. A template is a workbook whose cells hold <#datasetN.Field> tags: the contract
 * supplies dataset1, the schedule dataset2 and the payments dataset3. Seeding hands the
 * definitions to SeedReportDefinitions together with ContractReportTemplate, which lays out the
 * workbook for an id. Tags, column aliases and report ids are matched by text, so a rename has to
 * be made on both sides.
 */
#include "addons/realestate/KVRContractReports.h"

#include "admin/reports/KVRDemoReports.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/report/XlsxFile.h"

namespace kvr {

using namespace report;

namespace {

// Registers the shared cell styles in one workbook and keeps their indexes. The indexes belong to
// that workbook's style table, so each template makes its own Look.
struct Look {
  explicit Look(Workbook& wb) {
    Font title;
    title.bold = true;
    title.size = 14;
    Font bold;
    bold.bold = true;
    Border under;
    under.bottom = {"thin", 0xFF808080};
    big = wb.styles.AddXf({.fontId = wb.styles.AddFont(title)});
    header = wb.styles.AddXf({.fontId = wb.styles.AddFont(bold), .fillId = wb.styles.AddFill({true, 0xFFE2EFDA}),
                              .borderId = wb.styles.AddBorder(under)});
    strong = wb.styles.AddXf({.fontId = wb.styles.AddFont(bold)});
    money = wb.styles.AddXf({.numFmtId = 4});  // #,##0.00
    wrap = wb.styles.AddXf({.vAlign = VAlign::Top, .wrap = true});
  }
  int big, header, strong, money, wrap;
};

// Copies by range rather than as a C string, because a zip archive holds zero bytes that would cut
// the text short.
std::string Bytes(const Workbook& wb) {
  const auto out = WriteXlsx(wb);
  return std::string(out.begin(), out.end());
}

// Label and value pairs down two columns from `row`.
int Pairs(Sheet& s, int row, const std::vector<std::pair<const char*, const char*>>& pairs, const Look& look,
          int moneyFrom = 1 << 30) {
  // Counts pairs, not sheet rows: pairs from index moneyFrom on get the money style, those before
  // it get -1. The default of 1 << 30 lies far beyond the lists used here, so it styles no value
  // as money.
  int i = 0;
  for (const auto& [label, value] : pairs) {
    s.SetString(row, 0, label, look.strong);
    s.SetString(row, 1, value, i++ >= moneyFrom ? look.money : -1);
    ++row;
  }
  return row;
}

// Callers pass moneyFrom 6, the zero-based place of Precio pactado, so an entry added or moved
// ahead of it must change that argument too.
const std::vector<std::pair<const char*, const char*>> kContractHead = {
    {"Contrato", "<#dataset1.Numero_Contrato>"}, {"Desarrollo", "<#dataset1.Desarrollo>"},
    {"Inmueble", "<#dataset1.Tipo> <#dataset1.Edificio_Casa> <#dataset1.Departamento>"},
    {"Cliente", "<#dataset1.Cliente>"},          {"Fecha de firma", "<#dataset1.Fecha_Firma>"},
    {"Moneda", "<#dataset1.Moneda_contrato>"},    {"Precio pactado", "<#dataset1.Precio_pactado>"}};

// The schedule band of dataset2 at `row`, its header above it.
void ScheduleBand(Workbook& wb, Sheet& s, const std::string& sheet, int row, const Look& look) {
  const char* heads[] = {"No. Pago", "Vencimiento", "Importe", "Cargos", "Abonos", "Saldo"};
  // The header goes in row - 1, so callers must pass a row of at least 1 and keep the row above it
  // free.
  for (int c = 0; c < 6; ++c) s.SetString(row - 1, c, heads[c], look.header);
  s.SetString(row, 0, "<#dataset2.No_Pago>");
  s.SetString(row, 1, "<#dataset2.Fecha_Vencimiento>");
  s.SetString(row, 2, "<#dataset2.Importe_Total>", look.money);
  s.SetString(row, 3, "<#dataset2.Cargos>", look.money);
  s.SetString(row, 4, "<#dataset2.Abonos>", look.money);
  s.SetString(row, 5, "<#dataset2.Saldo>", look.money);
  // Sheet rows count from 0 here but from 1 in a cell reference: row 15 becomes $A$16:$F$16. The
  // name covers the six columns written above and marks the row to repeat for the records of
  // dataset2. The sheet name goes in unquoted, so it must be one that needs no quotes.
  const std::string r = std::to_string(row + 1);
  wb.names.push_back({"__dataset2__", -1, sheet + "!$A$" + r + ":$F$" + r});
}

// Stacks head, totals, schedule and payments on one sheet, carrying the row counter from block to
// block. The seven head pairs fill rows 2 to 8 and the three totals rows 9 to 11, so the schedule
// title lands on row 13.
std::string StatementOfAccount() {
  Workbook wb;
  Sheet& s = wb.AddSheet("EstadoCuenta");
  Look look(wb);
  s.colWidths = {{0, 16}, {1, 34}, {2, 16}, {3, 16}, {4, 16}, {5, 16}};
  s.SetString(0, 0, "Estado de cuenta", look.big);
  int row = Pairs(s, 2, kContractHead, look, 6);
  row = Pairs(s, row, {{"Total cargos", "<#dataset1.Cargos>"}, {"Total abonos", "<#dataset1.Abonos>"},
                       {"Saldo", "<#dataset1.Saldo>"}},
              look, 0);
  row += 1;
  s.SetString(row++, 0, "Programación de cobros", look.strong);
  // row is 14 here, so the header goes on 14 and the band on 15. Adding 3 afterwards leaves row 16
  // empty before the payments title on 17.
  ScheduleBand(wb, s, "EstadoCuenta", row + 1, look);
  row += 3;
  s.SetString(row++, 0, "Pagos recibidos", look.strong);
  const char* heads[] = {"Recibo", "Fecha", "Forma de pago", "Referencia", "Importe"};
  for (int c = 0; c < 5; ++c) s.SetString(row, c, heads[c], look.header);
  ++row;
  s.SetString(row, 0, "<#dataset3.Numero_recibo>");
  s.SetString(row, 1, "<#dataset3.Fecha>");
  s.SetString(row, 2, "<#dataset3.Forma_de_pago>");
  s.SetString(row, 3, "<#dataset3.Referencia>");
  s.SetString(row, 4, "<#dataset3.Importe>", look.money);
  // The payments band is on row 19, so the name reads $A$20:$E$20, five columns for the five
  // cells.
  const std::string r = std::to_string(row + 1);
  wb.names.push_back({"__dataset3__", -1, "EstadoCuenta!$A$" + r + ":$E$" + r});
  return Bytes(wb);
}

std::string Schedule() {
  Workbook wb;
  Sheet& s = wb.AddSheet("Cobros");
  Look look(wb);
  s.colWidths = {{0, 16}, {1, 34}, {2, 16}, {3, 16}, {4, 16}, {5, 16}};
  s.SetString(0, 0, "Programación de cobros", look.big);
  const int row = Pairs(s, 2, kContractHead, look, 6);
  // Pairs returned 9, so the header goes on row 10 and the band on 11, with row 9 left empty.
  ScheduleBand(wb, s, "Cobros", row + 2, look);
  return Bytes(wb);
}

std::string ContractText() {
  Workbook wb;
  Sheet& s = wb.AddSheet("Contrato");
  Look look(wb);
  s.colWidths = {{0, 100}};
  s.SetString(0, 0, "Contrato de compraventa No. <#dataset1.Numero_Contrato>", look.big);
  // The contract query has no column AmountToStringText. It supplies the price as AmountToString
  // and the currency as AmountToStringCurrency, and the finished print shows the amount in words
  // at this tag.
  const char* paragraphs[] = {
      "Contrato de compraventa que celebran por una parte <#dataset1.Empresa>, en lo sucesivo \"LA VENDEDORA\", y "
      "por la otra <#dataset1.Cliente>, en lo sucesivo \"LA PARTE COMPRADORA\", al tenor de las siguientes "
      "cláusulas.",
      "PRIMERA. LA VENDEDORA vende a LA PARTE COMPRADORA el inmueble <#dataset1.Tipo> <#dataset1.Edificio_Casa> "
      "<#dataset1.Departamento> del desarrollo <#dataset1.Desarrollo>, con una superficie de <#dataset1.M2> m2.",
      "SEGUNDA. El precio pactado es de $<#dataset1.Precio_pactado> <#dataset1.Moneda_contrato> "
      "(<#dataset1.AmountToStringText>), que LA PARTE COMPRADORA pagará en la forma \"<#dataset1.Forma_de_Pago>\" "
      "conforme a la programación de cobros que forma parte de este contrato.",
      "TERCERA. Las partes firman el presente contrato el <#dataset1.Fecha_Firma>.",
  };
  int row = 2;
  for (const char* p : paragraphs) {
    s.SetString(row, 0, p, look.wrap);
    // The empty row between paragraphs puts the four of them on rows 2, 4, 6 and 8 and the
    // signature line on 12.
    row += 2;
  }
  s.SetString(row + 2, 0, "LA VENDEDORA                                        LA PARTE COMPRADORA", look.strong);
  return Bytes(wb);
}

// The contract with its property, development, first buyer and sums.
const char* const kContractSQL =
    "SELECT k.`Id`, k.`Numero_Contrato`, k.`Fecha_Firma`, k.`Forma_de_Pago`, k.`Precio_pactado`,\r\n"
    "  k.`Moneda_contrato`, k.`Precio_pactado` AS `AmountToString`, k.`Moneda_contrato` AS `AmountToStringCurrency`,\r\n"
    "  i.`Tipo`, i.`Edificio_Casa`, i.`Departamento`, i.`M2`, c.`Nombre` AS `Desarrollo`, l.`Name` AS `Empresa`,\r\n"
    "  (SELECT MIN(e.`Name`) FROM `*database*`.`xx_clientes_firma` f\r\n"
    "     JOIN `*database*`.`contacts_legal_entities` e ON e.`Id`=f.`Contacto`\r\n"
    "     WHERE f.`Id_Contrato`=k.`Id`) AS `Cliente`,\r\n"
    "  (SELECT SUM(p.`Cargos`) FROM `*database*`.`xx_programacion_de_cobros` p WHERE p.`Id_master`=k.`Id`) AS `Cargos`,\r\n"
    "  (SELECT SUM(p.`Abonos`) FROM `*database*`.`xx_programacion_de_cobros` p WHERE p.`Id_master`=k.`Id`) AS `Abonos`,\r\n"
    "  (SELECT SUM(COALESCE(p.`Cargos`,0)-COALESCE(p.`Abonos`,0)) FROM `*database*`.`xx_programacion_de_cobros` p\r\n"
    "     WHERE p.`Id_master`=k.`Id`) AS `Saldo`\r\n"
    "FROM `*database*`.`xx_contratos` k\r\n"
    "LEFT JOIN `*database*`.`xx_inmuebles` i ON i.`Id`=k.`id_inmueble`\r\n"
    "LEFT JOIN `*database*`.`xx_centro_de_costos` c ON c.`Id`=i.`id_Centro_Costos`\r\n"
    "LEFT JOIN `*database*`.`legal_entities` l ON l.`Id`=k.`Company`\r\n"
    "WHERE k.`Id`='*currentid*'";
// Saldo uses the same difference that the contract query sums, so the row balances add up to the
// balance in the head. Without COALESCE a null charge or credit would make the row's balance null.
const char* const kScheduleSQL =
    "SELECT `No_Pago`, `Fecha_Vencimiento`, `Importe_Total`, `Cargos`, `Abonos`,\r\n"
    "  COALESCE(`Cargos`,0)-COALESCE(`Abonos`,0) AS `Saldo`\r\n"
    "FROM `*database*`.`xx_programacion_de_cobros` WHERE `Id_master`='*currentid*'\r\n"
    "ORDER BY `No_Pago`, `Fecha_Vencimiento`";
// The approved (or invoiced) payments on the contract's schedule rows.
const char* const kPaymentsSQL =
    "SELECT m.`Numero_recibo`, m.`Fecha`, m.`Forma_de_pago`, m.`Referencia`, m.`Importe`\r\n"
    "FROM `*database*`.`xx_movtos_dinero` m\r\n"
    "JOIN `*database*`.`xx_programacion_de_cobros` p ON p.`Id`=m.`Id_master`\r\n"
    "WHERE p.`Id_master`='*currentid*' AND m.`Status` IN (10,11)\r\n"
    "ORDER BY m.`Fecha`, m.`Numero_recibo`";

// Their definitions, for the contract editor.
const std::vector<TDemoReport>& Definitions() {
  // Each id must also be known to ContractReportTemplate, and the order must agree with
  // ContractReportIds, which the test compares with the ids that seeding answers.
  static const std::vector<TDemoReport> d = {
      {"edocuenta", "Estado de cuenta", "Edo. Cuenta", "frmContratosEdit", "Flex6xlsx", 0, "edocuenta.xlsx",
       {{"ds01", kContractSQL}, {"ds02", kScheduleSQL}, {"ds03", kPaymentsSQL}}, {}},
      {"cobros", "Programación de cobros", "Cobros", "frmContratosEdit", "Flex6xlsx", 0, "cobros.xlsx",
       {{"ds01", kContractSQL}, {"ds02", kScheduleSQL}}, {}},
      {"contrato", "Contrato de compraventa", "Contrato", "frmContratosEdit", "Flex6xlsx", 0, "contrato.xlsx",
       {{"ds01", kContractSQL}}, {}},
  };
  return d;
}

}  // namespace

const std::vector<std::string>& ContractReportIds() {
  static const std::vector<std::string> ids = {"edocuenta", "cobros", "contrato"};
  return ids;
}

std::string ContractReportTemplate(const std::string& reportId) {
  if (reportId == "edocuenta") return StatementOfAccount();
  if (reportId == "cobros") return Schedule();
  if (reportId == "contrato") return ContractText();
  return {};
}

std::vector<std::string> SeedContractReports(TKVRDatabase0& db, const std::string& globalDatabase,
                                             const std::string& entityDatabase, const std::string& companyId) {
  return SeedReportDefinitions(db, globalDatabase, entityDatabase, companyId, Definitions(), ContractReportTemplate,
                               "rck", "rkv");
}

}  // namespace kvr

/*
 * Edits one day's operation record for a branch and a pawn line. The amount boxes are generated
 * from one table of groups, and their totals are calculated fields that WriteDailyRecordTotals
 * fills both on load and while typing. Reopening, special approval, downloads and income
 * adjustments each pass through Guarded, which compares a password before the action runs; actions
 * that change the record then reload it. The render decides from STATUS and EDICION which buttons
 * and boxes are open. The estimate of the next wholesale sale is stored on the branch's row, not
 * in the record, and is written when the record is saved.
 */
#include "pawnshop/addon_pelu_formWendropDiariosOPRamoEdit.h"

#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/KVRMoneyInput.h"
#include "core/session/KVR.DailyOperationReview.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "pawnshop/addon_pelu_formCatalogues.h"
#include "pawnshop/addon_pelu_functions.h"

namespace kvr {

using namespace web;

namespace {

// Thrown from dataset1BeforePost, before the row is written.
const char* const kDuplicateDay =
    "Ya existe otra captura del mismo día y ramo de esta sucursal, los cambios fueron ignorados,  "
    "presione doble click sobre el renglon del día y ramo que se desea actualizar";

// A box: its caption and its column; a total (read-only) when `total`.
struct TBox {
  const char* Caption;
  // Also names the control: the box of LIQ_NOR_IVA is ediLIQ_NOR_IVA.
  const char* Column;
  bool Total = false;
  // The report that fills the box, where it is not the group's ("" none).
  const char* Hint = nullptr;
};
// Tab has to be one of the names the constructor passes to tab(); any other name would find a null
// page in its map.
struct TGroup {
  const char* Tab;
  const char* Name;
  const char* Caption;
  // The hint of each box in the group that has none of its own. In grpEgresos it is empty, so
  // Empeño shows its own Formato 1.1 and Empeño un día shows nothing.
  const char* Tooltip;
  std::vector<TBox> Boxes;
};

// Built on the first call and shared by every form afterwards, so it must stay constant. The order
// of the entries is the order in which groups and boxes are created.
const std::vector<TGroup>& Groups() {
  static const std::vector<TGroup> groups = {
      {"tabLiquidacion", "grpLiqNor", "Liquidación Normal", "Formato 2.1",
       {{"Capital", "LIQ_NOR_CAPITAL"}, {"Rendimiento", "LIQ_NOR_RENDIMIENTO"},
        {"Int. a Favor Cliente", "LIQ_NOR_INTERES_A_FAVOR"}, {"Descuento", "LIQ_NOR_DESCUENTO"},
        {"Descto Fidelidad", "LIQ_NOR_DESCUENTO_FIDELIDAD"}, {"IVA", "LIQ_NOR_IVA"},
        {"Pagos a Cuenta", "LIQ_NOR_PAGOS_A_CUENTA"}, {"Total", "TOTAL_LIQ_NOR", true}}},
      {"tabLiquidacion", "grpLiqExt", "Liquidación Extemporánea", "Formato 4.1",
       {{"Capital", "LIQ_EXT_CAPITAL"}, {"Rendimiento", "LIQ_EXT_RENDIMIENTO"},
        {"Int. a Favor Cliente", "LIQ_EXT_INTERES_A_FAVOR"}, {"Descuento", "LIQ_EXT_DESCUENTO"},
        {"Descto Fidelidad", "LIQ_EXT_DESCUENTO_FIDELIDAD"}, {"Cargo Extemporáneo", "LIQ_EXT_CARGO_EXT"},
        {"IVA", "LIQ_EXT_IVA"}, {"Pagos a Cuenta", "LIQ_EXT_PAGOS_A_CUENTA"},
        {"Total", "TOTAL_LIQ_EXT", true}}},
      {"tabRefrendos", "grpRefNor", "Refrendos Normal", "Formato 3.1",
       {{"Capital", "REF_NOR_CAPITAL"}, {"Rendimiento", "REF_NOR_RENDIMIENTO"},
        {"Int. a Favor Cliente", "REF_NOR_INTERES_A_FAVOR"}, {"Descuento", "REF_NOR_DESCUENTO"},
        {"Descto Fidelidad", "REF_NOR_DESCUENTO_FIDELIDAD"}, {"IVA", "REF_NOR_IVA"},
        {"Pagos a Cuenta", "REF_NOR_PAGOS_A_CUENTA"}, {"Importe de Dev", "REF_NOR_IMPORTE_DEV"},
        {"Total", "TOTAL_REF_NOR", true}}},
      {"tabRefrendos", "grpRefAut", "Refrendos Automáticos", "Formato 3.3",
       {{"Capital", "REF_AUT_CAPITAL"}, {"Rendimiento", "REF_AUT_RENDIMIENTO"},
        {"Int. a Favor Cliente", "REF_AUT_INTERES_A_FAVOR"}, {"Descuento", "REF_AUT_DESCUENTO"},
        {"IVA", "REF_AUT_IVA"}, {"Pagos a Cuenta", "REF_AUT_PAGOS_A_CUENTA"},
        {"Importe de Dev", "REF_AUT_IMPORTE_DEV"}, {"Total", "TOTAL_REF_AUT", true}}},
      {"tabRefrendos", "grpRefExt", "Refrendos Extemporáneos", "Formato 3.2",
       {{"Capital", "REF_EXT_CAPITAL"}, {"Rendimiento", "REF_EXT_RENDIMIENTO"},
        {"Int. a Favor Cliente", "REF_EXT_INTERES_A_FAVOR"}, {"Descuento", "REF_EXT_DESCUENTO"},
        {"Descto Fidelidad", "REF_EXT_DESCUENTO_FIDELIDAD"}, {"Cargo Extemporáneo", "REF_EXT_CARGO_EXT"},
        {"IVA", "REF_EXT_IVA"}, {"Pagos a Cuenta", "REF_EXT_PAGOS_A_CUENTA"},
        {"Importe de Dev", "REF_EXT_IMPORTE_DEV"}, {"Total", "TOTAL_REF_EXT", true}}},
      {"tabAbonos", "grpAbonos", "Abonos (Pagos a Cta. por Periodo)", "Formato 12",
       {{"Importe", "ABONOS_IMPORTE"}}},
      {"tabAbonos", "grpVentasNormal", "Ventas NORMAL", "Ventas 5.1",
       {{"Capital", "VENTAS_CAPITAL_NORMAL"}, {"Comisión", "VENTAS_COMISION_NORMAL"},
        {"Interés Acumulado", "VENTAS_INTERES_NORMAL"}, {"Remanente", "VENTAS_REMANENTE_NORMAL"},
        {"IVA", "VENTAS_IVA_NORMAL"}}},
      {"tabAbonos", "grpVentasApartado", "Ventas APARTADO", "Ventas 5.1",
       {{"Capital", "VENTAS_CAPITAL_APARTADO"}, {"Comisión", "VENTAS_COMISION_APARTADO"},
        {"Interés Acumulado", "VENTAS_INTERES_APARTADO"}, {"Remanente", "VENTAS_REMANENTE_APARTADO"},
        {"IVA", "VENTAS_IVA_APARTADO"}}},
      {"tabAbonos", "grpVentasInternet", "Ventas INTERNET", "Ventas 5.1",
       {{"Capital", "VENTAS_CAPITAL_INTERNET"}, {"Comisión", "VENTAS_COMISION_INTERNET"},
        {"Interés Acumulado", "VENTAS_INTERES_INTERNET"}, {"Remanente", "VENTAS_REMANENTE_INTERNET"},
        {"IVA", "VENTAS_IVA_INTERNET"}}},
      {"tabAbonos", "grpVentasFundicion", "Ventas FUNDICION", "Ventas 5.1",
       {{"Capital", "VENTAS_CAPITAL_FUNDICION"}, {"Comisión", "VENTAS_COMISION_FUNDICION"},
        {"Interés Acumulado", "VENTAS_INTERES_FUNDICION"}, {"Remanente", "VENTAS_REMANENTE_FUNDICION"},
        {"IVA", "VENTAS_IVA_FUNDICION"}}},
      {"tabAbonos", "grpVentasFundicionUnDia", "Ventas FUNDICION UN DIA", "Ventas 5.1",
       {{"Capital", "VENTAS_CAPITAL_FUNDICION_UN_DIA"}, {"Comisión", "VENTAS_COMISION_FUNDICION_UN_DIA"},
        {"Interés Acumulado", "VENTAS_INTERES_FUNDICION_UN_DIA"},
        {"Remanente", "VENTAS_REMANENTE_FUNDICION_UN_DIA"}, {"IVA", "VENTAS_IVA_FUNDICION_UN_DIA"}}},
      {"tabAbonos", "grpVentasTotales", "Ventas TOTALES", "Ventas 5.1",
       {{"Capital", "TOTAL_CAPITAL", true}, {"Comisión", "TOTAL_COMISION", true},
        {"Interés Acumulado", "TOTAL_INTERES", true}, {"Remanente", "TOTAL_REMANENTE", true},
        {"IVA", "TOTAL_IVA", true}, {"Apartados Liquidados (-)", "APARTADOS_LIQUIDACION", false, "Formato 72"},
        {"Ventas Otros", "VENTAS_OTROS", false, "Formato 72"}, {"Cobrado en Caja", "TOTAL_VENTAS", true}}},
      {"tabAbonos", "grpRepContrato", "Reposición de Contrato", "Formato 14",
       {{"Monto", "REP_CONTRATO_MONTO"}, {"IVA", "REP_CONTRATO_IVA"},
        {"Total", "TOTAL_REP_CONTRATO", true}}},
      {"tabAbonos", "grpApartados", "Apartados", "Formato 74",
       {{"Importe", "APARTADOS_IMPORTE"}, {"Nuevos", "APARTADOS_NUEVOS"},
        {"Pagos a Cta.", "APARTADOS_P_CTA"}, {"Liquidados", "APARTADOS_LIQUIDACION_WEB"}}},
      {"tabEgresos", "grpEgresos", "Egresos", "",
       {{"Empeño", "EGRESOS_EMPENO", false, "Formato 1.1"}, {"Empeño un día", "EGRESOS_EMPENO_UN_DIA"},
        {"Total Empeño", "TOTAL_EMPENO", true}, {"Remanente", "EGRESOS_PAGO_REMANENTE", false, "Formato 11"},
        {"Devoluciones", "EGRESOS_DEVOLUCIONES", false, "Formato 13"},
        {"Depósitos Ant", "APARTADOS_DEVOLUCION", false, "Formato 73"}, {"Total", "TOTAL_EGRESOS", true}}},
      {"tabEgresos", "grpCartera", "Cartera", "Formato 31",
       {{"Préstamo Boveda", "CARTERA_BOVEDA"}, {"Vencidos en Espera", "CARTERA_VENCIDOS"},
        {"Vencidos en Venta", "CARTERA_VENCIDOS_EN_VENTA"}, {"Total", "TOTAL_CARTERA", true},
        {"Col. Neta", "Col_neta", true}, {"Col. Total", "COLOCACION_TOTAL", true},
        {"Ajuste por Pase a Venta LP", "AJUSTE_PASE_A_VENTA"},
        {"Total con Ajuste", "TOTAL_AJUSTE_CARTERA", true}}},
      {"tabEgresos", "grpAmortiza", "Amortizaciones de Contratos a LP", "Formato 1.1",
       {{"Capital", "AMORTIZA_CONTRATO_LP_CAPITAL"}, {"Rendimiento", "AMORTIZA_CONTRATO_LP_RENDIMIENTO"},
        {"Int. a Favor Cliente", "AMORTIZA_CONTRATO_LP_INTERES_A_FAVOR"},
        {"Descuento", "AMORTIZA_CONTRATO_LP_DESCUENTO"}, {"IVA", "AMORTIZA_CONTRATO_LP_IVA"},
        {"Pagos a Cuenta", "AMORTIZA_CONTRATO_LP_PAGOS_A_CUENTA"},
        {"Importe de Dev", "AMORTIZA_CONTRATO_LP_IMPORTE_DEV"}, {"Total", "TOTAL_AMORTIZA_LP", true}}},
      {"tabDesempeno", "grpDesempeno", "Desempeño de Contratos a LP", "Formato 2.1",
       {{"Capital", "DESEMPENO_CONTRATO_LP_CAPITAL"}, {"Rendimiento", "DESEMPENO_CONTRATO_LP_RENDIMIENTO"},
        {"Int. a Favor Cliente", "DESEMPENO_CONTRATO_LP_INTERES_A_FAVOR"},
        {"Descuento", "DESEMPENO_CONTRATO_LP_DESCUENTO"}, {"IVA", "DESEMPENO_CONTRATO_LP_IVA"},
        {"Pagos a Cuenta", "DESEMPENO_CONTRATO_LP_PAGOS_A_CUENTA"},
        {"Total", "TOTAL_DESEMPENO_CONTRATO_LP", true},
        {"Préstamo", "DESEMPENO_CONTRATO_LP_PRESTAMO", true}}},
      {"tabDesempeno", "grpPrestamoLP", "Préstamo a LP", "Formato 1.1", {{"Egreso", "PRESTAMOS_LP"}}},
      {"tabDesempeno", "grpDiferencia", "Diferencia", "", {{"Diferencia", "DIFERENCIA"}}},
      {"tabDesempeno", "grpVentaLaboratorio", "Venta a Laboratorio", "",
       {{"Vta REAL may. (valor factura)", "VENTA_LABORATORIO"},
        {"Vta REAL may un día (Valor Factura)", "VENTA_LABORATORIO_UN_DIA"},
        {"Total Vta REAL may (valor factura)", "TOTAL_VENTA_LABORATORIO", true},
        {"Vta REAL may (Capital)", "VENTA_LABORATORIO_CAPITAL"},
        {"Vta REAL may un día (Capital)", "VENTA_LABORATORIO_CAPITAL_UN_DIA"},
        {"Total Vta REAL may (Capital)", "TOTAL_VENTA_LABORATORIO_CAPITAL", true}}},
      {"tabTotales", "grpTotales", "Totales", "",
       {{"Ingresos", "TOTAL_INGRESOS", true}, {"Egresos", "TOTAL_EGRESOS", true},
        {"Diferencia", "TOTAL_DIFERENCIA", true}, {"Diferencia s/vta real", "TOTAL_DIFERENCIA_SIN_VTA", true},
        {"Sobrantes", "SOBRANTES"}}},
  };
  return groups;
}

}  // namespace

TfrmAddon_pelu_formWendropDiariosOPRamoEdit::TfrmAddon_pelu_formWendropDiariosOPRamoEdit(
    TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmAddon_pelu_formWendropDiariosOPRamoEdit") {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[xx_operacion_diaria]\r\nWHERE *filter*\r\n*limit*");
  KVRFormEdit.MasterFilter.SetText("[ID]='*currentid*' AND [COMPANY]='*company*'");
  // Runs the totals with a reader that answers 0 for every column, only to learn their names; the
  // values are thrown away. A total added to DailyRecordTotals therefore gets its field here
  // without further work.
  for (const auto& [name, value] : DailyRecordTotals([](std::string_view) { return 0.0; })) {
    (void)value;
    // The fields have to exist before the loop below binds the total boxes to them. They are
    // calculated, so they are not columns of the table.
    dataset1.AddField(name, TFieldType::ftFloat, 0, TFieldKind::fkCalculated);
  }
  AddLabel({"Business_units_name", 120, "UNIDAD_NEGOCIO", "gr_business_units",
            TKVRCatalogueScope::Company, "Name"});
  std::map<std::string, TIWTabPage*> tabs;
  auto tab = [&](const std::string& name, const std::string& caption, bool first = false) {
    tabs[name] = &AddTab(name, caption, first);
  };
  tab("tabLiquidacion", "Liquidación", true);
  tab("tabRefrendos", "Refrendos");
  tab("tabAbonos", "Abonos, Vtas, Rep. Cont");
  tab("tabEgresos", "Egresos, Cart, Apart, Amort");
  tab("tabDesempeno", "Desemp, Prest, Dif, Vta.Lab");
  tab("tabTotales", "Totales, Vtas. Futuras");
  tab("tabLog", "Log");
  tab("tabConfirmaciones", "Confirmaciones");
  auto& datos = AddGroup(*tabs["tabLiquidacion"], "grpDatos", "Datos");
  BindText(datos, "ediFecha", "FECHA", "Fecha");
  BindLabel(datos, "ediUnidadNegocio", "Business_units_name", "Unidad de Negocio");
  BindText(datos, "ediRamo", "RAMO_PRENDARIO", "Ramo Prendario");
  BindMemo(datos, "MemoNotas1", "NOTAS", "Notas del Usuario").Tag = 0;
  std::set<std::string> named;
  for (const TGroup& g : Groups()) {
    auto& box = AddGroup(*tabs[g.Tab], g.Name, g.Caption);
    for (const TBox& b : g.Boxes) {
      // A total shown twice gets a second box of its own name.
      std::string name = std::string("edi") + b.Column;
      // TOTAL_EGRESOS stands in both grpEgresos and grpTotales: the first box becomes
      // ediTOTAL_EGRESOS and the second ediTOTAL_EGRESOS2. The suffix is fixed, so a column can be
      // listed twice but not three times.
      if (!named.insert(name).second) named.insert(name += "2");
      // A total is bound as text to its calculated field; the other boxes go through the money
      // input.
      TIWEdit& e = b.Total ? BindText(box, name, b.Column, b.Caption)
                           : BindMoney(box, name, b.Column, b.Caption);
      e.Hint = b.Hint ? b.Hint : g.Tooltip;
      // The portfolio adjustment stays open; the others follow the rule.
      const bool entry = !b.Total && std::string(b.Column) != "AJUSTE_PASE_A_VENTA";
      e.Tag = entry ? 0 : 10;
      if (entry) {
        // The render closes the boxes of this list while the record is not enabled for editing. A
        // box left out of it is not touched by that rule.
        EntryBoxes.push_back(&e);
        // Every typed amount moves the totals at once.
        e.OnChange = [this] {
          // A change may arrive while no record is loaded, and then there is no row to write
          // totals into.
          if (dataset1.Active() && !dataset1.IsEmpty()) WriteDailyRecordTotals(dataset1);
        };
      }
      ShowWithDecimals(e, 2, FShown);
    }
  }
  // Which of the month's two wholesale sales this day's is: the workbook
  // keeps them apart.
  {
    // Fetches the group that the loop above created, so this block must stay after the loop and
    // the name must match the one in Groups().
    auto& lab = Made<TIWGroupBox>("grpVentaLaboratorio");
    Add<TIWLabel>("lblVentaLaboratorioNumero", &lab).Caption = "Tipo de Venta Mayoreo";
    rdgVentaLaboratorioNumero = &Add<TIWRadioGroup>("rdgVentaLaboratorioNumero", &lab);
    rdgVentaLaboratorioNumero->Columns = {"Esta es la PRIMERA venta a mayoreo",
                                          "Esta es la SEGUNDA venta a mayoreo"};
    // The radio group keeps only a plain pointer to the link, so the link is handed to FShown to
    // live as long as the form. Moving the unique_ptr does not move the link itself, and the
    // pointer taken before stays valid.
    auto link = std::make_unique<TKVRDBFieldLink>(ds1, "VENTA_LABORATORIO_NUMERO");
    rdgVentaLaboratorioNumero->DataField = link.get();
    FShown.push_back(std::move(link));
  }
  // The branch's estimate of its next wholesale sale, typed over the
  // workbook's own calculation; stored with the record's save.
  {
    auto& futuras = AddGroup(*tabs["tabTotales"], "grpVentasFuturas", "Ventas Futuras");
    Add<TIWLabel>("lblCalculoVentasFuturas", &futuras).Caption = "Cálculo de Ventas Futuras";
    // Not bound to dataset1: ShowEstimate fills it from the branch's row and the save handler
    // writes it back there.
    ediEstimadoVtaMayoreo =
        &AddEdit(futuras, "ediEstimadoVtaMayoreo", "Estimado Vta Mayoreo (Usuario sobre escribe cálculo automático)");
    ediEstimadoVtaMayoreo->Tag = 0;
    // Being in this list, the estimate closes together with the amounts, and the save handler then
    // leaves it alone because it is read-only.
    EntryBoxes.push_back(ediEstimadoVtaMayoreo);
  }
  // The interest of the day's sale lines, kept apart by sign.
  auto& intereses = AddGroup(*tabs["tabAbonos"], "grpIntereses", "Interés de las Ventas 5.1");
  // The render fills box k with interests.Values[k], so this order has to match the order of that
  // array. A reordering here would show sums under the wrong captions.
  for (const char* name : {"NormalPositivo", "NormalNegativo", "FundicionPositivo", "FundicionNegativo",
                           "ApartadoPositivo", "ApartadoNegativo", "InternetPositivo", "InternetNegativo",
                           "TotalPositivo", "TotalNegativo"}) {
    static const std::map<std::string, std::string> kCaptions = {
        {"NormalPositivo", "NORMAL Interés Positivo"},       {"NormalNegativo", "NORMAL Interés Negativo"},
        {"FundicionPositivo", "FUNDICION Interés Positivo"}, {"FundicionNegativo", "FUNDICION Interés Negativo"},
        {"ApartadoPositivo", "APARTADO Interés Positivo"},   {"ApartadoNegativo", "APARTADO Interés Negativo"},
        {"InternetPositivo", "INTERNET Interés Positivo"},   {"InternetNegativo", "INTERNET Interés Negativo"},
        {"TotalPositivo", "TOTALES Interés Positivo"},       {"TotalNegativo", "TOTALES Interés Negativo"}};
    // at() throws when a name has no caption, so a new interest needs an entry in both lists.
    TIWEdit& e = AddEdit(intereses, std::string("edi") + name, kCaptions.at(name));
    e.ReadOnly = true;
    e.Tag = 10;
    FInterests.push_back(&e);
  }
  auto& estado = AddGroup(*tabs["tabTotales"], "grpEstado", "Estado");
  BindText(estado, "ediLastEditDate", "LAST_EDIT_DATE", "Fecha");
  BindText(estado, "ediLastEditTime", "LAST_EDIT_TIME", "Hora");
  BindText(estado, "ediStatus", "STATUS", "Estatus");
  auto& logs = AddGroup(*tabs["tabLog"], "grpLogCarga", "Log Carga de Archivos");
  BindMemo(logs, "MemoLastStatus1", "LAST_STATUS", "Log Carga de Archivos").ReadOnly = true;
  auto& aprueba = AddGroup(*tabs["tabLog"], "grpLogAprobacion", "Log Aprobación");
  BindMemo(aprueba, "MemoAprueba", "LOG", "Log Aprobación").ReadOnly = true;
  // Runs on each post of the record, including the one an approval makes before its own check.
  dataset1.BeforePost = [this](TDataSet& ds) { dataset1BeforePost(ds); };

  TIWTabPage& confirm = *tabs["tabConfirmaciones"];
  // Makes one guarded action: a group with a password box and a button. The box joins FActionBoxes
  // so that the render keeps it open for typing, and the caller attaches the click.
  auto action = [&](const char* group, const char* caption, const char* pass, const char* button,
                    const char* buttonCaption) -> std::pair<TIWEdit*, TIWButton*> {
    auto& g = AddGroup(confirm, group, caption);
    TIWEdit& box = AddEdit(g, pass, "Password");
    box.Password = true;
    box.Tag = 10;
    FActionBoxes.push_back(&box);
    auto& b = Add<TIWButton>(button, &g);
    b.Caption = buttonCaption;
    return {&box, &b};
  };
  // Refers to the function and not to its result, so each click asks for the settings at that
  // moment and not when the form was built.
  const auto& settings = DailyOperationReview;
  auto [p10, b10] = action("grpAbrir10", "Abrir Registro Si Status=10 Aprobado", "ediPassOpen10", "btnOpen10",
                           "Abrir Registro");
  btnOpen10 = b10;
  b10->OnClick = [this, p10, settings] {
    // The number is a position in kActions of RunAction: 0 reopens an approved record, 1 a posted
    // one, 2 enables editing and 3 approves specially.
    Guarded(*p10, settings().ReopenApprovedPassword, [this] { RunAction(0); });
  };
  auto [p70, b70] = action("grpAbrir70", "Abrir Registro Si Status=70 Contabilizado", "ediPassOpen70",
                           "btnOpen70", "Abrir Registro");
  btnOpen70 = b70;
  b70->OnClick = [this, p70, settings] {
    Guarded(*p70, settings().ReopenPostedPassword, [this] { RunAction(1); });
  };
  auto [pe, be] = action("grpEdicion", "Habilitar Edición", "ediPassEdicion", "BtnEdicion", "Habilitar Edición");
  BtnEdicion = be;
  be->OnClick = [this, pe, settings] {
    Guarded(*pe, settings().EnableEditingPassword, [this] { RunAction(2); });
  };
  auto [ps, bs] = action("grpEspecial", "Aprobación Especial", "ediPassEspecial", "btnEspecial",
                         "Aprobación especial");
  btnEspecial = bs;
  bs->OnClick = [this, ps, settings] {
    Guarded(*ps, settings().SpecialApprovalPassword, [this] { RunAction(3); });
  };
  auto [pz, bz] = action("grpZIP", "Descargar ZIP", "ediPassZIP", "btnPassZIP", "Descargar ZIP");
  btnPassZIP = bz;
  bz->OnClick = [this, pz, settings] { Guarded(*pz, settings().DownloadZipPassword, [this] { Download(true); }); };
  auto [px, bx] = action("grpXMLs", "Descargar XMLs", "ediPassXmls", "btnPassXmls", "Descargar XMLs");
  btnPassXmls = bx;
  bx->OnClick = [this, px, settings] { Guarded(*px, settings().DownloadXmlPassword, [this] { Download(false); }); };
  auto& confirmaciones = AddGroup(confirm, "grpConfirmaciones", "Confirmaciones");
  ChkCarteraVencidos = &Add<TIWCheckBox>("ChkCarteraVencidos", &confirmaciones);
  ChkCarteraVencidos->Caption = "Cartera de Vencidos es mayor a Boveda";
  ChkCarteraVencidos->Tag = 10;
  auto& ingresos = AddGroup(confirm, "grpIngresos", "Actualizar Ingresos");
  FApartados = &AddEdit(ingresos, "ediApartados", "Apartados");
  FVentas = &AddEdit(ingresos, "ediVentas", "Ventas");
  FApartados->Tag = FVentas->Tag = 10;
  AddEdit(ingresos, "ediAvisoIngresos", "").Text = "Capturar los importes a aumentar o disminuir";
  Made<TIWEdit>("ediAvisoIngresos").ReadOnly = true;
  TIWEdit& pi = AddEdit(ingresos, "ediPassIngresos", "Password");
  pi.Password = true;
  pi.Tag = 10;
  // The two amounts and the password join the boxes that stay open even when the record itself is
  // read-only.
  FActionBoxes.insert(FActionBoxes.end(), {FApartados, FVentas, &pi});
  btnAplicarIngresos = &Add<TIWButton>("btnAplicarIngresos", &ingresos);
  btnAplicarIngresos->Caption = "Aplicar";
  btnAplicarIngresos->OnClick = [this, &pi, settings] {
    Guarded(pi, settings().IncomeAdjustmentPassword, [this] { AplicarIngresos(); });
  };
}

// Takes a copy of the password and empties the box before comparing, so the typed text is not left
// on the form whether it matched or not. The action runs only on a match; otherwise nothing but
// the message happens.
void TfrmAddon_pelu_formWendropDiariosOPRamoEdit::Guarded(TIWEdit& box, const std::string& setting,
                                                          const std::function<void()>& action) {
  const std::string typed = box.Text;
  box.Text.clear();
  if (!DailyOperationPasswordMatches(typed, setting)) {
    IWCGJQShowMessage.ShowMessage("Contraseña Incorrecta");
    return;
  }
  action();
}

void TfrmAddon_pelu_formWendropDiariosOPRamoEdit::RunAction(int action) {
  // The order is fixed by the numbers the buttons pass; an entry inserted in the middle would make
  // a button run another action.
  static const TKVRDailyAction kActions[] = {TKVRDailyAction::ReopenApproved, TKVRDailyAction::ReopenPosted,
                                             TKVRDailyAction::EnableEditing, TKVRDailyAction::SpecialApproval};
  std::string message;
  const std::string status = DailyGuardedAction(*KVRUserSession, FieldText(dataset1, "ID"), kActions[action], message);
  if (status != "OK") {
    JQNotificationNoty.ShowError(status);
    return;
  }
  // The record is read again before the buttons are set, because they depend on the status the
  // action may have changed.
  KVRFormEdit.Refresh();
  ButtonsSettings();
  if (!message.empty()) IWCGJQShowMessage.ShowMessage(message);
}

// The archives belong to the day's master row, reached through IDMASTER, so the record only
// supplies the key. With zip true the name comes from Nombre_Archivo, otherwise from XMLS_Archivo.
void TfrmAddon_pelu_formWendropDiariosOPRamoEdit::Download(bool zip) {
  TKVRQuery q("DailyMaster");
  const std::string st = KVRUserSession->OpenDataset(
      &q,
      "SELECT [Nombre_Archivo],[XMLS_Archivo],[Fecha] FROM *database*.[xx_operacion_diaria_master] WHERE "
      "[Id]=? AND [Company]=?",
      "", "", "Descarga del dia", {FieldText(dataset1, "IDMASTER"), KVRUserSession->CompanyId()});
  if (st != "OK") {
    JQNotificationNoty.ShowError(st);
    return;
  }
  const std::string stored = q.IsEmpty() ? std::string() : FieldText(q, zip ? "Nombre_Archivo" : "XMLS_Archivo");
  const std::string fecha = q.IsEmpty() ? std::string() : FieldText(q, "Fecha");
  int year = 0, month = 0, day = 0;
  // Reads the date by position: 2031-04-09 gives 2031 from characters 0 to 3, 4 from 5 and 6, and
  // 9 from 8 and 9. A shorter or missing date leaves all three at 0.
  if (fecha.size() >= 10) {
    year = std::atoi(fecha.substr(0, 4).c_str());
    month = std::atoi(fecha.substr(5, 2).c_str());
    day = std::atoi(fecha.substr(8, 2).c_str());
  }
  std::string bare;
  // An empty path means the archive was not found; bare then supplies the name for the message.
  // The day is not part of the search, only of the name of the file sent.
  const std::string path = DailyArchivePath(stored, KVRUserSession->EntityFilesDirectoryPath(),
                                            KVRUserSession->CompanyId(), year, month, zip, bare);
  if (path.empty()) {
    IWCGJQShowMessage.ShowMessage(zip ? "No se encontró el archivo WENDROP (" + bare + ")."
                                      : "No se encontró el archivo de los XMLs (" + bare + ").");
    return;
  }
  char ymd[16];
  // Padding with zeros keeps the eight digits: 2031, 4 and 9 give 20310409, so a ZIP is sent as
  // OP_20310409_ followed by a new id.
  std::snprintf(ymd, sizeof ymd, "%04d%02d%02d", year, month, day);
  App().SendFile(path, std::string(zip ? "OP_" : "XML_") + ymd + "_" + KVRUserSession->NewId10() + ".zip");
}

void TfrmAddon_pelu_formWendropDiariosOPRamoEdit::AplicarIngresos() {
  TKVRMoney4 apartados, ventas;
  // Both amounts are parsed before either is applied, so one wrong amount stops the whole
  // adjustment. The second is looked at only when the first is right, and the message therefore
  // names the first wrong one.
  std::string wrong = ParseDailyAdjustment(FApartados->Text, apartados);
  if (wrong.empty()) wrong = ParseDailyAdjustment(FVentas->Text, ventas);
  // Emptied on success and on failure alike, so that a second click cannot apply the same amounts
  // again without typing them.
  FApartados->Text.clear();
  FVentas->Text.clear();
  if (!wrong.empty()) {
    IWCGJQShowMessage.ShowMessage("Error: importe no válido: " + wrong);
    return;
  }
  std::string message;
  const std::string status = AdjustDailyIncome(*KVRUserSession, FieldText(dataset1, "ID"), apartados, ventas, message);
  if (status != "OK") {
    JQNotificationNoty.ShowError(status);
    return;
  }
  KVRFormEdit.Refresh();
  if (!message.empty()) IWCGJQShowMessage.ShowMessage(message);
}

void TfrmAddon_pelu_formWendropDiariosOPRamoEdit::dataset1CalcFields(TDataSet& DataSet) {
  TfrmTemplateEdit3::dataset1CalcFields(DataSet);
  // The same routine the boxes call while typing, so loaded and typed amounts give totals by one
  // calculation.
  WriteDailyRecordTotals(DataSet);
}

// Loads the branch's estimate and remembers two things: the text shown, which the save compares
// with to see whether the user typed over it, and the record it was loaded for, which tells the
// render when to load again.
void TfrmAddon_pelu_formWendropDiariosOPRamoEdit::ShowEstimate() {
  FEstimateShown.clear();
  if (KVRUserSession && dataset1.Active() && !dataset1.IsEmpty()) {
    TKVRQuery q("DailyEstimate");
    const std::string st = KVRUserSession->OpenDataset(
        &q, "SELECT [xx_reporte_estimado_proxima_venta] FROM *database*.[gr_business_units] WHERE [Id]=? AND "
            "[Company]=?",
        "", "", Name() + " Estimado", {FieldText(dataset1, "UNIDAD_NEGOCIO"), KVRUserSession->CompanyId()});
    if (st != "OK") throw std::runtime_error(st);
    const std::string stored = q.IsEmpty() ? std::string() : FieldText(q, "xx_reporte_estimado_proxima_venta");
    TKVRMoney4 amount;
    // A stored value that is empty or cannot be parsed leaves the box blank. A stored 1500.5 is
    // shown, and remembered, as 1500.50.
    if (!stored.empty() && TKVRMoney4::TryParse(stored, amount)) FEstimateShown = amount.ToString(2);
  }
  ediEstimadoVtaMayoreo->Text = FEstimateShown;
  FEstimateRecord = dataset1.Active() ? FieldText(dataset1, "ID") : std::string();
}

void TfrmAddon_pelu_formWendropDiariosOPRamoEdit::btnToolBarPostJQButtonOptionsClick() {
  // Read before the base save, which may redraw the form.
  const std::string typed = ediEstimadoVtaMayoreo->Text;
  // Compares text, not amounts: with 1500.00 shown, typing 1500 counts as typed over and the same
  // amount is written again.
  const bool typedOver = typed != FEstimateShown && !ediEstimadoVtaMayoreo->ReadOnly;
  TKVRMoney4 amount;
  // Checked before the base save, so a wrong estimate stops the save of the whole record. An
  // emptied box is accepted and means that the estimate is removed.
  if (typedOver && !typed.empty())
    if (const std::string wrong = ParseMoneyInput(typed, amount); !wrong.empty()) {
      IWCGJQShowMessage.ShowMessage("Error: importe no válido: " + wrong);
      return;
    }
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
  // Only with the record saved, and not on an approved one.
  if (!typedOver || !KVRUserSession || RecordReadOnly()) return;
  TKVRQuery q("DailyEstimate");
  // An emptied box stores null, not zero. The row updated is that of the record's branch, so the
  // estimate is shared by all the records of that branch.
  const std::string st = KVRUserSession->ExecuteQuery(
      &q, "UPDATE *database*.[gr_business_units] SET [xx_reporte_estimado_proxima_venta]=? WHERE [Id]=? AND [Company]=?",
      {typed.empty() ? TKVRValue::Null() : TKVRValue::Text(amount.ToText()), FieldText(dataset1, "UNIDAD_NEGOCIO"),
       KVRUserSession->CompanyId()});
  // Only the beginning is compared, so a status with more text after OK also counts as success.
  if (st.rfind("OK", 0) != 0) return JQNotificationNoty.ShowError(st);
  // Reads the stored value back, so the remembered text matches the box and the next save does not
  // write it again.
  ShowEstimate();
}

void TfrmAddon_pelu_formWendropDiariosOPRamoEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // Loads the estimate only when another record came in; loading it at each render would wipe out
  // what the user has typed and not yet saved.
  if (dataset1.Active() && FieldText(dataset1, "ID") != FEstimateRecord) ShowEstimate();
  btnToolBarDelete.Enabled = false;
  btnToolBarCloneMainRecord.Enabled = false;
  // Done after the base render, so that these boxes can be typed in on a read-only record too,
  // which is when a reopening password is needed.
  for (TIWEdit* e : FActionBoxes) e->ReadOnly = false;
  if (!dataset1.Active() || dataset1.IsEmpty()) return;
  // Each action is offered for the statuses it is for; a click the page
  // did not offer is refused.
  {
    const TField* f = dataset1.FindField("STATUS");
    // A missing or null status reads as 0 and is treated as an open record.
    const long long s = f && !f->IsNull() ? f->AsInteger() : 0;
    btnOpen10->Enabled = s == 10;
    btnOpen70->Enabled = s >= 10;
    btnAplicarIngresos->Enabled = s < 10;
  }
  // An open record not enabled for editing keeps its amounts; a box closed
  // here stays closed while the form lives.
  const TField* status = dataset1.FindField("STATUS");
  const TField* edicion = dataset1.FindField("EDICION");
  const long long st = status && !status->IsNull() ? status->AsInteger() : 0;
  const long long ed = edicion && !edicion->IsNull() ? edicion->AsInteger() : 0;
  TKVRSaleInterests interests;
  // The sums are asked for at each render by date, branch and pawn line; they are shown only and
  // are not stored in the record.
  const std::string sums = DailySaleInterests(*KVRUserSession, FieldText(dataset1, "FECHA").substr(0, 10),
                                              FieldText(dataset1, "UNIDAD_NEGOCIO"),
                                              FieldText(dataset1, "RAMO_PRENDARIO"), interests);
  if (sums != "OK") throw std::runtime_error(sums);
  for (size_t k = 0; k < FInterests.size(); ++k) FInterests[k]->Text = interests.Values[k].ToString(2);
  // Applies below status 10 with EDICION 0: status 0 with EDICION 0 closes the boxes, status 0
  // with EDICION 1 does not. FRuleApplied lets it run once per form.
  if (st < 10 && ed == 0 && !FRuleApplied) {
    FRuleApplied = true;
    for (TIWEdit* e : EntryBoxes) e->ReadOnly = true;
    // The notes are a memo and not an edit, so they cannot be in EntryBoxes and are found by name;
    // if the name is not found, the cast gives null and the step is skipped.
    if (auto* notes = dynamic_cast<TIWMemo*>(FindComponent("MemoNotas1"))) notes->ReadOnly = true;
  }
}

// Completes and checks the record before it is written. A problem is raised as an exception, so
// the row is not posted while the date or the pawn line is missing or the day is taken.
void TfrmAddon_pelu_formWendropDiariosOPRamoEdit::dataset1BeforePost(TDataSet& DataSet) {
  TField& id2 = DataSet.FieldByName("ID2");
  // Filled only when empty, so a record keeps the ID2 it was given on its first save.
  if (id2.IsNull() || id2.AsString().empty()) id2.SetAsString(KVRUserSession->NewId10());
  if (DataSet.FieldByName("FECHA").IsNull() || DataSet.FieldByName("FECHA").AsString().empty())
    throw std::runtime_error("Falta especificar la fecha");
  if (FieldText(DataSet, "RAMO_PRENDARIO").empty()) throw std::runtime_error("Falta especificar el Ramo");
  TKVRQuery q("DailyDuplicate");
  // Looks for another record of the same company, branch, date and pawn line. Excluding the
  // record's own ID lets an existing day be saved again without matching itself, and only the date
  // part is compared.
  const std::string st = KVRUserSession->OpenDataset(
      &q,
      "SELECT [ID] FROM *database*.[xx_operacion_diaria] WHERE [COMPANY]=? AND [UNIDAD_NEGOCIO]=? AND "
      "[FECHA]=? AND [RAMO_PRENDARIO]=? AND [ID]<>?",
      "", "", "Dia duplicado",
      {KVRUserSession->CompanyId(), FieldText(DataSet, "UNIDAD_NEGOCIO"),
       FieldText(DataSet, "FECHA").substr(0, 10), FieldText(DataSet, "RAMO_PRENDARIO"),
       FieldText(DataSet, "ID")});
  if (st != "OK") throw std::runtime_error(st);
  if (!q.IsEmpty()) throw std::runtime_error(kDuplicateDay);
}

void TfrmAddon_pelu_formWendropDiariosOPRamoEdit::btnToolBarDeleteJQButtonOptionsClick() {
  // An approved day is never deleted from here.
  const TField* status = dataset1.FindField("STATUS");
  // The render already disables the delete button; this stops a click that arrives all the same,
  // without a message. A null status counts as not approved and goes on to the base delete.
  if (status && !status->IsNull() && status->AsInteger() >= 10) return;
  TfrmTemplateEdit3::btnToolBarDeleteJQButtonOptionsClick();
}

void TfrmAddon_pelu_formWendropDiariosOPRamoEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  // What was typed is saved first (the checks of a save apply), so that the
  // check reads it from the table.
  if (dataset1.State() == TDataSetState::dsEdit || dataset1.State() == TDataSetState::dsInsert) {
    // The post runs dataset1BeforePost, so a missing date or a duplicate day ends the approval
    // here with its message.
    const std::string posted = PostOrDrop();
    if (posted != "OK") {
      IWCGJQShowMessage.ShowMessage(posted);
      return;
    }
  }
  TKVRDailyApproval out;
  // NOTAS is read from dataset1, after the post above. The check box passes on the user's word
  // that the overdue portfolio may exceed the vault's, and out.Message is shown only after the
  // record is reloaded.
  const std::string status = ApproveDailyRecord(*KVRUserSession, FieldText(dataset1, "ID"), vAprobacion_OP,
                                                ChkCarteraVencidos->Checked, FieldText(dataset1, "NOTAS"), out);
  if (status != "OK") {
    JQNotificationNoty.ShowError(status);
    return;
  }
  KVRFormEdit.Refresh();
  ButtonsSettings();
  if (!out.Message.empty()) IWCGJQShowMessage.ShowMessage(out.Message);
}

}  // namespace kvr

/*
 * Runs a branch's daily closing as a form of successive steps, from loading the day's archives to
 * confirming the close. The branch row in dataset1 and the day in ProcessDay pick the records that
 * the steps work on. The figures live in the database rather than in the edits: leaving a typed
 * edit or choosing another step hands the work to the closing helpers, and Carga_cierre_caja then
 * rebuilds the screen from the stored lines. That reload also decides through vPermiteCierre
 * whether approval is offered, so a step that changes the day must store first and reload
 * afterwards. Carga_Ids_ramos does the same for the archive states and leaves the record ids that
 * OpenRamo needs.
 */
#include "pawnshop/closing/addon_pelu_formWendropDiariosWizardCierre.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"
#include "core/session/KVR.DailyOperationReview.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "pawnshop/addon_pelu_formWendropDiariosOPRamoEdit.h"
#include "pawnshop/closing/KVRBranchSales.h"
#include "pawnshop/closing/KVRDailyCash.h"
#include "pawnshop/closing/KVRDailyClosingLines.h"
#include "pawnshop/closing/KVRDailyConfirm.h"
#include "pawnshop/closing/KVRDailyLoad.h"
#include "pawnshop/closing/KVRDailyReports.h"
#include "pawnshop/closing/KVRDailyTreasury.h"
#include "pawnshop/closing/KVRDailyXmlCheck.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "pawnshop/addon_pelu_functions.h"

namespace kvr {

using namespace web;

namespace {

// CSS classes that work as state colours. ShowStatus chooses between kGreen and kRed by default,
// while kYellow and kWhite serve the special approval edits filled in Carga_Ids_ramos.
const char* const kGreen = "bg-success text-white";
const char* const kRed = "bg-danger text-white";
const char* const kWhite = "bg-white";
const char* const kYellow = "bg-warning";
// An honest day's archive is well below this.
constexpr std::uint64_t kMaxArchiveBytes = 64ULL << 20;

// The position is the ramo index, 0 to 4, shared by kRamoNames, RamoId, RamoButtons and RamoEdits.
// An entry moved here alone would show one ramo's message for another.
const char* const kNoRamo[5] = {
    "El ramo de Alhajas no esta activado...", "El ramo de Plata no esta activado...",
    "El ramo Varios no esta activado...", "El ramo Relojes no esta activado...",
    "El ramo de Autos no esta activado..."};
// The names of each ramo's controls: buttons of steps 1 and 2, then the
// edits Reportes, XMLs, Status, SI, Apr.Especial and step 2's three.
struct TRamoNames {
  // The rows of kRamoNames fill these pointers by position, so a new field has to go into the same
  // place in all five rows. A shifted name still compiles, because the members share one type.
  const char *Button, *ButtonXml, *Reportes, *Xmls, *Status, *Si, *Especial, *ReportesXml, *XmlsXml, *EspecialXml;
};
const TRamoNames kRamoNames[5] = {
    {"btnAlhajas", "btnAlXml", "edistatusalhajas", "ediXMLAlhajas", "ediGlobalAlhajas", "ediSIAlhajas",
     "ediAPEAlhajas", "ediStatusAlh", "ediXmlAlh", "ediAPEAlh"},
    {"btnPlata", "btnPlXml", "ediStatusPlata", "ediXMLPlata", "ediGlobalPlata", "ediSIPlata", "ediAPEPlata",
     "ediStatusPla", "ediXmlPla", "ediAPEPla"},
    {"btnVarios", "btnVarXml", "ediStatusVarios", "ediXMLVarios", "ediGlobalVarios", "ediSIVarios",
     "ediAPEVarios", "ediStatusVar", "ediXmlVar", "ediAPEVar"},
    {"btnRelojes", "btnRelXml", "ediStatusRelojes", "ediXMLRelojes", "ediGlobalRelojes", "ediSIRelojes",
     "ediAPERelojes", "ediStatusRel", "ediXmlRel", "ediAPERel"},
    {"btnAutos", "btnAuXml", "ediStatusAutos", "ediXMLAutos", "ediGlobalAutos", "ediSIAutos", "ediAPEAutos",
     "ediStatusAut", "ediXmlAut", "ediAPEAut"},
};

// Concept lines 2 to 14: ingreso, egreso, observaciones (or none), SI (or none).
const char* const kConceptNames[14][4] = {
    {nullptr, nullptr, nullptr, nullptr},
    {"ediIngresoRecargas", "ediEgresoRecargas", "ediObservacionesRecargas", "ediSIRecargas"},
    {"ediIngresoServicios", "ediEgresoServicios", "ediObservacionesServicios", "ediSIServicios"},
    {"ediIngresoTelemedic", "ediEgresoTelemedic", nullptr, "ediSITelemedic"},
    {"ediIngresoCertificados", "ediEgresoCertificados", nullptr, "ediSICertificados"},
    {"ediIngresoEnvio", "ediEgresoEnvio", nullptr, nullptr},
    {"ediIngresoVtaArt", "ediEgresoVtaArt", nullptr, nullptr},
    {"ediIngresoApartados", "ediEgresoApartados", nullptr, nullptr},
    {"ediIngresoAcuenta", "ediEgresoaCuenta", nullptr, nullptr},
    {"ediIngresoComisiones", "ediEgresoComisiones", nullptr, "ediSIComisiones"},
    {"ediIngresoAbonos", "ediEgresoAbonos", nullptr, nullptr},
    {"ediIngresosVtasTerceros", "ediEgresosVtasTerceros", nullptr, nullptr},
    {"ediIngresoOtros", "ediEgresoOtros", nullptr, nullptr},
    {"ediIngresoGPS", "ediEgresoGPS", nullptr, nullptr},
};
const char* const kOriginNames[18][3] = {
    {"ediIngresoTD", "ediEgresoTD", "ediObservacionesTD"},
    {"ediIngresoTC", "ediEgresoTC", "ediObservacionesTC"},
    {"ediIngresoCLD", "ediEgresoCLD", "ediObservacionesCLD"},
    {"ediIngresoCLC", "ediEgresoCLC", "ediObservacionesCLC"},
    {"ediIngresoLM", "ediEgresoLM", "ediObservacionesLM"},
    {"ediIngresoForaneo", "ediEgresoForaneo", "ediObservacionesForaneo"},
    {"ediIngresoCheque", "ediEgresoCheque", "ediObservacionesCheque"},
    {"ediIngresoCXC", "ediEgresoCXC", "ediObservacionesCXC"},
    {"ediIngresosVtasOtras", "ediEgresosVtasOtras", "ediObservacionesVtasOtras"},
    {"ediIngresoEfectivo", "ediEgresoEFectivo", nullptr},
    {"ediIngresoFondeo", "ediEgresoFondeo", "ediObservacionesFondeo"},
    {"ediIngresoSobrante", "ediEgresoSobrante", "ediObservacionesSobrante"},
    {"ediIngresoMerma", "ediEgresoMerma", "ediObservacionesMerma"},
    {"ediIngresoReserva", "ediEgresoReserva", "ediObservacionesReserva"},
    {"ediIngresoForaneo2", "ediEgresoForaneo2", "ediObservacionesForaneo2"},
    {"ediIngresoForaneo3", "ediEgresoForaneo3", "ediObservacionesForaneo3"},
    {"ediIngresoCXC2", "ediEgresoCXC2", "ediObservacionesCXC2"},
    {"ediIngresoCXC3", "ediEgresoCXC3", "ediObservacionesCXC3"},
};
// Suffixes of the control names, so "1000" yields edi1000, ediCant1000 and ediImporte1000. The
// position is the count line's Linea minus one. The denomination shown on screen is read from the
// stored line, not from this text.
const char* const kDenominationNames[13] = {"1000", "500", "200", "100", "50", "20", "10",
                                            "5",    "2",   "1",   "050", "020", "010"};

// Gives the day as eight digits: year, month, day. The zero padding matters because the download
// handlers cut year and month out at fixed positions; month 3 has to be "03".
std::string Today() {
  const TKVRDateTime now = TKVRDateTime::Now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", now.Year, now.Month, now.Day);
  return buf;
}

// A missing field and a null both read as 0, so a record without a status counts as not yet
// started. Fractions are cut off, not rounded: 9.9 gives 9, which is still below the 10 that the
// status tests look for.
long long WholeOf(const TDataSet& ds, const std::string& field) {
  TField* f = ds.FindField(field);
  return f && !f->IsNull() ? static_cast<long long>(f->AsFloat()) : 0;
}

// The colour turns at 10: a value of 9 takes the class given in below, 10 or more the one in
// above. A null edit is ignored.
void ShowStatus(TIWEdit* e, long long value, const char* below = kRed, const char* above = kGreen) {
  if (!e) return;
  e->Text = std::to_string(value);
  e->Css = value >= 10 ? above : below;
}

// A stored amount as its plain text ("0" for none).
std::string PlainAmount(const TDataSet& ds, const std::string& field) {
  // An absent field, a null and an empty text all become "0". The result goes into edits whose
  // text is later handed to StoreTypedLines, whereas the "#,##0.00" format with its thousands
  // separators is used for edits that are read-only.
  TField* f = ds.FindField(field);
  if (!f || f->IsNull() || f->AsString().empty()) return "0";
  return TKVRMoney4::FromDouble(f->AsFloat()).ToText();
}

// Reads the whole file into memory, in binary mode so that the bytes of a ZIP are not altered by
// line-end translation. A file that cannot be opened gives an empty string, the same as an empty
// file.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Makes a button that changes the active step and does nothing else itself. The click handler
// keeps a reference to the target page, so the page has to live as long as the button.
TIWButton& TfrmAddon_pelu_formWendropDiariosWizardCierre::StepButton(TIWTabPage& tab, const std::string& name,
                                                                    const std::string& caption,
                                                                    TIWTabPage& target) {
  TIWButton& b = Add<TIWButton>(name, &tab);
  b.Caption = caption;
  b.OnClick = [this, &target] {
    // ActivePage is an index, so the target's position is looked up at the moment of the click. If
    // the target is not among the pages, the active step stays as it is.
    const auto pages = tabsPager.Pages();
    for (std::size_t k = 0; k < pages.size(); ++k)
      if (pages[k] == &target) tabsPager.ActivePage = static_cast<int>(k);
  };
  return b;
}

// C++ initialises members in the order the class declares them, not in the order of this list. The
// tabs and groups therefore have to be declared before the edits, buttons and grids that take them
// as parents. The body has an order too: the edit arrays must be filled before the loops that lock
// them or attach handlers, and the payment sections must exist before the partner controls.
TfrmAddon_pelu_formWendropDiariosWizardCierre::TfrmAddon_pelu_formWendropDiariosWizardCierre(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmAddon_pelu_formWendropDiariosWizardCierre"),
      tabArchivosOP(AddTab("tabArchivosOP", "Carga de Archivos OP", true)),
      tabXMLs(AddTab("tabXMLs", "Carga de Facturas (XMLs)")),
      tabPrendarios(AddTab("tabPrendarios", "Movtos Prendarios")),
      tabSymio(AddTab("tabSymio", "Symio")),
      tabMTC(AddTab("tabMTC", "MTC")),
      tabVentas(AddTab("tabVentas", "Ventas de Otras Sucursales")),
      tabVentasRecibidas(AddTab("tabVentasRecibidas", "Ventas realizadas por otras Sucursales")),
      tabMovtosDinero(AddTab("tabMovtosDinero", "Movtos. Dinero")),
      tabDesgloseEfectivo(AddTab("tabDesgloseEfectivo", "Desglose Efectivo")),
      tabUtils(AddTab("tabUtils", "Utilerias")),
      grpGlobal(AddGroup(tabArchivosOP, "grpGlobal", "Estatus Global del Día")),
      grpRamos(AddGroup(tabArchivosOP, "grpRamos", "Estatus por Ramo")),
      ediBUName(BindText(tabArchivosOP, "ediBUName", "name", "Unidad de Negocio")),
      ediFecha(AddEdit(tabArchivosOP, "ediFecha", "Fecha")),
      ediStatusGlobal(AddEdit(grpGlobal, "ediStatusGlobal", "Global")),
      ediStatusGlobalCaja(AddEdit(grpGlobal, "ediStatusGlobalCaja", "Caja")),
      ediStatusGlobalReportes(AddEdit(grpGlobal, "ediStatusGlobalReportes", "Reportes")),
      ediStatusCFDIS(AddEdit(grpGlobal, "ediStatusCFDIS", "CFDIs")),
      btnUploadOpPrendaria(Add<TIWFileUpload>("btnUploadOpPrendaria", &tabArchivosOP)),
      btnUploadFile(Add<TIWFileUpload>("btnUploadFile", &tabXMLs)),
      ediFechaXml(AddEdit(tabXMLs, "ediFechaXml", "Fecha")),
      btnPassXmls(Add<TIWButton>("btnPassXmls", &AddGroup(tabUtils, "grpDescargaXmls", "Descargar XMLs"))),
      btnPassZIP(Add<TIWButton>("btnPassZIP", &AddGroup(tabUtils, "grpDescargaZip", "Descargar ZIP"))),
      MemoCarga(Add<TIWMemo>("MemoCarga", &tabArchivosOP)),
      chkConfirma(Add<TIWCheckBox>("chkConfirma", &tabDesgloseEfectivo)),
      ediDepositoRetiro(AddEdit(tabDesgloseEfectivo, "ediDepositoRetiro", "Depósito / Retiro")),
      ediTotalEfectivo(AddEdit(tabDesgloseEfectivo, "ediTotalEfectivo", "Total Efectivo")),
      ediIngresosPrendarios(AddEdit(tabPrendarios, "ediIngresosPrendarios", "Ingresos")),
      ediEgresosPrendarios(AddEdit(tabPrendarios, "ediEgresosPrendarios", "Egresos")),
      ediDiferenciaPrendarios(AddEdit(tabPrendarios, "ediDiferenciaPrendarios", "Diferencia")),
      ediFechaPrendario(AddEdit(tabPrendarios, "ediFechaPrendario", "Fecha")),
      ediFechaSymio(AddEdit(tabSymio, "ediFechaSymio", "Fecha")),
      ediFechaMTC(AddEdit(tabMTC, "ediFechaMTC", "Fecha")),
      ediFechaDinero(AddEdit(tabMovtosDinero, "ediFechaDinero", "Fecha")),
      ediFechaDinero2(AddEdit(tabMovtosDinero, "ediFechaDinero2", "Fecha")),
      ediFechaDinero3(AddEdit(tabMovtosDinero, "ediFechaDinero3", "Fecha")),
      gridCierre(Add<TIWGrid>("gridCierre", &tabDesgloseEfectivo)),
      gridOrigen(Add<TIWGrid>("gridOrigen", &tabDesgloseEfectivo)),
      gridDesglose(Add<TIWGrid>("gridDesglose", &tabDesgloseEfectivo)),
      gridItems(Add<TIWGrid>("gridItems", &Add<TIWTabPage>("tabgrid", &Add<TIWTabs>("tabsItems", &tabVentas)))),
      gridItems2(
          Add<TIWGrid>("gridItems2", &Add<TIWTabPage>("tabgrid2", &Add<TIWTabs>("tabsItems2", &tabVentasRecibidas)))) {
  // The form's own record is the branch, found by its Id within the company. The day's records are
  // not part of it; they are read separately by branch, company and date.
  KVRFormEdit.MasterSQL.SetText("SELECT *limitmssql* *\r\nFROM *database*.[gr_business_units]\r\nWHERE *filter*\r\n*limit*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "name";
  tabAttachments.Visible = false;
  tabComments.Visible = false;

  auto memo = [this](TIWTabPage& tab, const std::string& name, const std::string& text) {
    TIWMemo& m = Add<TIWMemo>(name, &tab);
    m.ReadOnly = true;
    m.Rows = 2;
    m.Css = "fw-bold text-primary";
    m.Text = text;
  };
  memo(tabArchivosOP, "iwmInfoOP",
       "Cargar los archivos exportados de WENDROP en formato excel y zipeados.\r\n"
       "Formatos: 1.1, 2.1, 3.1, 3.2, 3.3, 4.1, 5, 51,11, 12, 13, 14, 23, 23A, 31, 40, 72, 73, 74 ");
  memo(tabXMLs, "iwmInfoXml",
       "Subir las facturas electrónicas (XMLs) generadas en WENDROP correspondientes a desempeños, refrendos y "
       "ventas.  \r\nEl archivo debe estar zipeado.");
  memo(tabPrendarios, "iwmInfoPrendarios",
       "Estos datos son informativos y se obtiene con la información cargada con los reportes de WENDROP no es "
       "posbile modificarlos.\r\nEsta información la debe cotejar con el formato 23A");
  memo(tabVentas, "iwmInfoVentas",
       "Capturar los datos referentes a ventas realizadas en esta sucursal de mercancía de otra del grupo.");
  memo(tabVentasRecibidas, "iwmInfoOtras", "Capturar los datos referentes a ventas realizadas por otra sucursal  del grupo.");

  // The step buttons only move between the steps.
  StepButton(tabArchivosOP, "btnAvanzar", "Avanzar >", tabXMLs);
  StepButton(tabXMLs, "btnRegresarXml", "< Regresar", tabArchivosOP);
  StepButton(tabXMLs, "btnAvanzarXml", "Avanzar >", tabPrendarios);
  StepButton(tabPrendarios, "btnRegresarPrendario", "< Regresar", tabXMLs);
  StepButton(tabPrendarios, "btn1", "Avanzar >", tabSymio);
  StepButton(tabSymio, "btnRegresarSymio", "< Regresar", tabPrendarios);
  StepButton(tabSymio, "btnAvanzarSymio", "Avanzar >", tabMTC);
  StepButton(tabMTC, "btnRegresarMTC", "< Regresar", tabSymio);
  StepButton(tabMTC, "btnAvanzarMTC", "Avanzar >", tabVentas);
  StepButton(tabVentas, "btnRegresarVEntas", "< Regresar", tabMTC);
  StepButton(tabVentas, "btnAvanzarVentas", "Avanzar >", tabVentasRecibidas);
  StepButton(tabVentasRecibidas, "btnRegresarOTras", "< Regresar", tabVentas);
  StepButton(tabVentasRecibidas, "btnAvanzarOtras", "Avanzar >", tabMovtosDinero);
  StepButton(tabMovtosDinero, "btnRegresarDinero", "< Regresar", tabVentasRecibidas);
  StepButton(tabMovtosDinero, "btnAvanzarDinero", "Avanzar >", tabDesgloseEfectivo);
  StepButton(tabDesgloseEfectivo, "btn2", "< Regresar", tabMovtosDinero);

  // The process date is shown, never typed.
  ediFecha.ReadOnly = true;
  // The global states start at 0 in red, which is also what Carga_Ids_ramos shows when the day has
  // no master record.
  for (TIWEdit* e : {&ediStatusGlobal, &ediStatusGlobalCaja, &ediStatusGlobalReportes, &ediStatusCFDIS}) {
    e->ReadOnly = true;
    e->Text = "0";
    e->Css = kRed;
  }
  TIWGroupBox& grpXml = AddGroup(tabXMLs, "grpRamosXml", "Estatus por Ramo");
  // Builds the same five ramos twice, once for the report step and once for the invoice step. Both
  // sets of buttons lead to OpenRamo, and the handlers copy r because the loop variable is gone by
  // the time of a click.
  for (int r = 0; r < 5; ++r) {
    const TRamoNames& n = kRamoNames[r];
    Add<TIWLabel>(std::string("lblRamo") + kDailyRamos[r], &grpRamos).Caption = kDailyRamos[r];
    RamoButtons[r] = &Add<TIWButton>(n.Button, &grpRamos);
    RamoButtons[r]->Caption = "...";
    RamoButtons[r]->OnClick = [this, r] { OpenRamo(r); };
    // This order fixes the second index of RamoEdits: 0 reports, 1 XMLs, 2 status, 3 SI, 4 special
    // approval. Carga_Ids_ramos writes by these numbers, so names and captions must be reordered
    // together with it.
    const char* names[5] = {n.Reportes, n.Xmls, n.Status, n.Si, n.Especial};
    const char* captions[5] = {"Reportes", "XMLs", "Status", "SI", "Apr.Especial"};
    for (int k = 0; k < 5; ++k) {
      RamoEdits[r][k] = &AddEdit(grpRamos, names[k], captions[k]);
      RamoEdits[r][k]->ReadOnly = true;
    }
    Add<TIWLabel>(std::string("lblRamoXml") + kDailyRamos[r], &grpXml).Caption = kDailyRamos[r];
    RamoButtonsXml[r] = &Add<TIWButton>(n.ButtonXml, &grpXml);
    RamoButtonsXml[r]->Caption = "...";
    RamoButtonsXml[r]->OnClick = [this, r] { OpenRamo(r); };
    // RamoEditsXml has its own, shorter order: 0 reports, 1 XMLs, 2 special approval. Special
    // approval is therefore index 4 in one array and index 2 in the other.
    const char* xmlNames[3] = {n.ReportesXml, n.XmlsXml, n.EspecialXml};
    const char* xmlCaptions[3] = {"Reportes", "XMLs", "Apr.Especial"};
    for (int k = 0; k < 3; ++k) {
      RamoEditsXml[r][k] = &AddEdit(grpXml, xmlNames[k], xmlCaptions[k]);
      RamoEditsXml[r][k]->ReadOnly = true;
    }
  }

  btnUploadOpPrendaria.Caption = "Subir archivos";
  btnUploadOpPrendaria.UploadButtonText = "Subir archivos";
  btnUploadOpPrendaria.DragText = "Coloque aquí el archivo";
  // The limit is 64 shifted left by 20 bits, that is 67,108,864 bytes. The completion handler
  // holds the complete archive in one string, so raising the limit raises the memory a single load
  // can take.
  btnUploadOpPrendaria.MaxFileSize = kMaxArchiveBytes;
  btnUploadOpPrendaria.FullPageCompletion = true;
  btnUploadOpPrendaria.OnComplete = [this] { btnUploadOpPrendariaJQFileUploadOptionsComplete(); };
  btnUploadFile.Caption = "Subir archivo";
  btnUploadFile.UploadButtonText = "Subir archivo";
  btnUploadFile.DragText = "Coloque aquí el archivo";
  btnUploadFile.MaxFileSize = kMaxArchiveBytes;
  btnUploadFile.FullPageCompletion = true;
  btnUploadFile.OnComplete = [this] { btnUploadFileJQFileUploadOptionsComplete(); };
  // Both loads rewrite the day's records: the wizard's edit.
  NeedsLetters(btnUploadOpPrendaria, "E");
  NeedsLetters(btnUploadFile, "E");
  ediFechaXml.ReadOnly = true;
  btnPassXmls.Caption = "Descargar XMLs";
  btnPassXmls.OnClick = [this] { btnPassXmlsClick(); };
  btnPassZIP.Caption = "Descargar ZIP";
  btnPassZIP.OnClick = [this] { btnPassZIPClick(); };
  MemoCarga.ReadOnly = true;
  MemoCarga.Css = "text-danger";
  MemoCarga.Rows = 8;

  // The day's closing lines, shown where their steps are.
  for (int k = 1; k < 14; ++k) {
    TIWTabPage& tab = k <= 2 ? tabMTC : tabSymio;
    // The form's captions are the lines' Concepto but for two shortened ones.
    std::string caption = kClosingConceptLines[k].Concepto;
    // The comparison is with the exact text of Concepto, accents included. If that text changes in
    // kClosingConceptLines, the longer caption simply shows; the stored line is not affected.
    if (caption == "Ventas Artículos Nuevos") caption = "Ventas de Art. Nuevos";
    if (caption == "Pagos a cuenta de apartados nuevos") caption = "Pagos a cuenta Apartados Nuevos";
    ConceptEdits[k][0] = &AddEdit(tab, kConceptNames[k][0], caption + " ingreso");
    ConceptEdits[k][1] = &AddEdit(tab, kConceptNames[k][1], caption + " egreso");
    // A line without a name for its remarks or SI gets no control. The loops over these arrays
    // therefore test the pointer, while ingreso and egreso exist for each line from 2 to 14.
    if (kConceptNames[k][2]) ConceptEdits[k][2] = &AddEdit(tab, kConceptNames[k][2], "Observaciones");
    if (kConceptNames[k][3]) {
      ConceptInvoiceEdits[k] = &AddEdit(tab, kConceptNames[k][3], "SI");
      ConceptInvoiceEdits[k]->ReadOnly = true;
    }
  }
  // The payment means in three folding sections, each line its caption and
  // its income, expense and remarks (the lines' numbers as stored).
  const struct {
    const char *name, *caption;
    std::vector<int> lines;
  } sections[] = {
      {"grpSeccionA", "Tarjeta / Cobro en Línea / LAB / Cheque / Merma / Reserva / Vtas. Terceros",
       {0, 1, 2, 3, 4, 6, 12, 13, 8}},
      {"grpSeccionB", "Depósitos Clientes Foráneos / Cuenta por Cobrar", {5, 14, 15, 7, 16, 17}},
      {"grpSeccionC", "Efectivo / Fondeo Anticipado / Sobrante", {9, 10, 11}}};
  // Changes what the user reads, not what identifies a line. Calcula_Symio compares the Concepto
  // of kClosingOriginLines itself, so a caption can be reworded here without changing which lines
  // are stored. The " 1" sets the first foreign deposit and the first receivable apart from their
  // numbered companions.
  auto originCaption = [](int k) -> std::string {
    const std::string concepto = kClosingOriginLines[k].Concepto;
    if (concepto == "Tarjeta Débito") return "Tarjeta de Dédito";
    if (concepto == "Tarjeta Crédito") return "Tarjeta de Crédito";
    if (concepto == "Depósito Clientes Foráneos" || concepto == "Cuenta por Cobrar") return concepto + " 1";
    return concepto;
  };
  // Together the three sections name each index from 0 to 17 once. That has to stay so:
  // Carga_cierre_caja writes to the income and expense edits of a stored line without testing the
  // pointers, so an index left out of the sections would have no edits to write to.
  for (const auto& section : sections) {
    TIWGroupBox& group = AddGroup(tabMovtosDinero, section.name, section.caption);
    group.Folding = true;
    // The position in this list is used later: entry 1 is the section with the receivables, and
    // both the contact edits and the partner pickers are placed in it. A new section should go
    // after it, or those uses of OriginSections[1] must change.
    OriginSections.push_back(&group);
    for (int k : section.lines) {
      const std::string caption = originCaption(k);
      Add<TIWLabel>("lblConceptoOrigen" + std::to_string(k), &group).Caption = caption;
      OriginEdits[k][0] = &AddEdit(group, kOriginNames[k][0], "Ingreso");
      OriginEdits[k][1] = &AddEdit(group, kOriginNames[k][1], "Egreso");
      if (kOriginNames[k][2]) OriginEdits[k][2] = &AddEdit(group, kOriginNames[k][2], "Observaciones");
      // Read aloud with the line they belong to.
      for (TIWEdit* e : OriginEdits[k])
        if (e) e->Hint = caption;
    }
  }
  for (int k = 0; k < 13; ++k) {
    const std::string d = kDenominationNames[k];
    // Of the three edits on a count line only the quantity can be typed. Denomination and amount
    // are filled from the stored line when Carga_cierre_caja reloads the day.
    DenominationEdits[k][0] = &AddEdit(tabDesgloseEfectivo, "edi" + d, "Denominación");
    DenominationEdits[k][1] = &AddEdit(tabDesgloseEfectivo, "ediCant" + d, "Cantidad");
    DenominationEdits[k][2] = &AddEdit(tabDesgloseEfectivo, "ediImporte" + d, "Importe");
    DenominationEdits[k][0]->ReadOnly = DenominationEdits[k][2]->ReadOnly = true;
  }
  ediTotalEfectivo.ReadOnly = true;
  // The process date is the day the wizard was opened: shown, never chosen.
  for (TIWEdit* e : {&ediFecha, &ediFechaXml, &ediFechaPrendario, &ediFechaSymio, &ediFechaMTC, &ediFechaDinero,
                     &ediFechaDinero2, &ediFechaDinero3})
    e->Enabled = false;
  const char* const contactNames[3] = {"ediContactoCXC", "ediContactoCXC2", "ediContactoCXC3"};
  // The contact edits show partner names and cannot be typed in. The ids behind them are in
  // datasetContacto, and those are what gets stored.
  for (int k = 0; k < 3; ++k) {
    ContactEdits[k] = &AddEdit(*OriginSections[1], contactNames[k], "Contacto");
    ContactEdits[k]->ReadOnly = true;
  }
  // One row holds all three partners, as Id and Nombre with the suffixes nothing, 2 and 3. The
  // size comes from the start of the name: "Id2" begins with Id and gets 10, "Nombre2" does not
  // and gets 120.
  for (const char* f : {"Id", "Nombre", "Id2", "Nombre2", "Id3", "Nombre3"})
    datasetContacto.AddField(f, TFieldType::ftString, std::string(f).rfind("Id", 0) == 0 ? 10 : 120);

  // The edit engine's extra datasets keep their places: the company's sale
  // types at 0, its money movement kinds at 2, the branch's latest 300 ramo
  // records at 3, the day's lines at 5 to 7, the sales between branches at
  // 8 and 9. The rows are chosen by
  // bound values only; until the day is known they show nothing.
  const struct {
    TDataSource& Source;
    TKVRQuery& Dataset;
    const char* Table;
    const char* Columns;
  } lines[] = {
      {dsCierre, datasetCierre, "xx_pelu_cierre_caja",
       "[Linea],[Concepto],[Ingreso],[Egreso],[Diferencia],[Observaciones],[Status],[Tipo],[Last_edit_user],"
       "[Last_edit_datetime],[Company],[Id]"},
      {dsOrigen, datasetOrigen, "xx_pelu_cierre_caja_origen",
       "[Linea],[Concepto],[Ingreso],[Egreso],[Diferencia],[Observaciones],[Status],[Tipo],[Last_edit_user],"
       "[Last_edit_datetime],[Company],[Id],[Id_Contacto],[Unidad_negocio]"},
      {dsDesglose, datasetDesglose, "xx_pelu_cierre_caja_desglose",
       "[Linea],[Denominacion],[Cantidad],[Importe],[Tipo],[Company],[Unidad_negocio],[Status],[Id]"},
  };
  // Add appends, so the order of these calls decides each item's number. The dataset is attached
  // to its source first, because ReloadGrid later reaches the dataset through the item's
  // Datasource.
  auto catalogue = [this](TDataSource& source, TKVRQuery& dataset, const std::string& sql) {
    source.SetDataSet(&dataset);
    auto& item = KVRFormEdit.ExtraDatasets.Add();
    item.Datasource = &source;
    item.SQL.SetText(sql);
  };
  catalogue(dsTiposVenta, datasetTiposVenta,
            "SELECT * FROM *database*.[xx_pelu_tipos_venta] WHERE [Company]='*company*' ORDER BY [Clave]");
  // Left without a statement on purpose: it occupies position 1 so that the items after it keep
  // their numbers. Without it, later lookups by number in ExtraDatasets would reach the wrong
  // statement.
  KVRFormEdit.ExtraDatasets.Add();  // the upload record
  catalogue(dsIRDinero, datasetIRDinero,
            "SELECT * FROM *database*.[xx_pelu_ir_dinero] WHERE [Company]='*company*' ORDER BY [Clave]");
  catalogue(dsRamosDia, datasetRamosDia,
            "SELECT *limitmssql300* [Fecha],[Id],[Ramo_prendario],[Unidad_Negocio],[Status] FROM "
            "*database*.[xx_operacion_diaria] WHERE [Company]='*company*' AND [Unidad_Negocio]='*currentid*' "
            "ORDER BY [Fecha] DESC,[Ramo_prendario] *limit300*");
  KVRFormEdit.ExtraDatasets.Add();  // the cash drawer
  for (const auto& l : lines) {
    l.Source.SetDataSet(&l.Dataset);
    auto& item = KVRFormEdit.ExtraDatasets.Add();
    item.Datasource = &l.Source;
    item.SQL.SetText(std::string("SELECT ") + l.Columns + " FROM *database*.[" + l.Table +
                     "] WHERE [Company]='*company*' AND [Unidad_negocio]='*currentid*' AND *filter* ORDER BY [Linea]");
    // A condition that is false for all rows, so the grid stays empty until Carga_cierre_caja puts
    // in the date range and supplies the two values it binds.
    item.Filter.SetText("1=0");
  }
  for (auto* sales : {&dsventassucursal, &dsventasotrassucursales}) {
    sales->SetDataSet(sales == &dsventassucursal ? &datasetventassucursal : &datasetventasotrassucursales);
    auto& item = KVRFormEdit.ExtraDatasets.Add();
    item.Datasource = sales;
    // Here the whole statement is a placeholder, not just the filter. Carga_cierre_caja replaces
    // it, because the condition for the received sales depends on whether the day is still open.
    item.SQL.SetText("SELECT * FROM *database*.[xx_pelu_cierre_caja_ventas] WHERE 1=0");
  }
  KVRFormEdit.ExtraDatasets.Add();  // the scratch table

  const auto money = [](const char* field, const char* caption) {
    GridColumn c(field, caption, 110);
    c.RightAligned = true;
    c.Format = "#,##0.00";
    return c;
  };
  const struct {
    TIWGrid& Grid;
    TKVRDatasetRowSource& Rows;
    std::vector<GridColumn> Columns;
  } grids[] = {
      {gridCierre, cierreRows,
       {{"Linea", "Línea", 50}, {"Concepto", "Concepto", 220}, money("Ingreso", "Ingreso"), money("Egreso", "Egreso"),
        money("Diferencia", "Diferencia"), {"Observaciones", "Observaciones", 200}, {"Status", "Status", 60}}},
      {gridOrigen, origenRows,
       {{"Linea", "Línea", 50}, {"Concepto", "Concepto", 220}, {"Tipo", "Tipo", 90}, money("Ingreso", "Ingreso"),
        money("Egreso", "Egreso"), money("Diferencia", "Diferencia"), {"Observaciones", "Observaciones", 200},
        {"Status", "Status", 60}}},
      {gridDesglose, desgloseRows,
       {{"Linea", "Línea", 50}, {"Denominacion", "Denominación", 100}, {"Cantidad", "Cantidad", 80},
        money("Importe", "Importe")}},
      {gridItems, ventasRows,
       {{"Linea", "Línea", 50}, {"Unidad_Negocio_destino", "Sucursal", 100}, {"Fecha_origen", "Fecha", 100},
        money("Ingreso_Origen", "Ingreso"), money("Egreso_Origen", "Egreso"), money("Diferencia_origen", "Diferencia"),
        {"Status", "Status", 60}}},
      {gridItems2, ventasOtrasRows,
       {{"Linea", "Línea", 50}, {"Unidad_Negocio_origen", "Sucursal", 100}, {"Fecha_origen", "Fecha", 100},
        money("Ingreso_Origen", "Ingreso"), money("Egreso_Origen", "Egreso"), money("Diferencia_origen", "Diferencia"),
        {"Status", "Status", 60}}},
  };
  for (const auto& g : grids) {
    g.Grid.Columns = g.Columns;
    // The grid is given the address of its row source, so the source has to outlive this
    // constructor. The rows are members of the form; the grids array around them is local and
    // holds references.
    g.Grid.Source = &g.Rows;
    g.Grid.ShowSearch = false;
    g.Grid.Buttons.clear();
    g.Grid.PageSize = 20;
  }
  // The chosen sale is remembered outside the grid because ReloadGrid closes and reopens the
  // dataset. It gets this id back and looks the row up again.
  gridItems.OnSelectRow = [this] { vId_venta_sucursal_origen = gridItems.SelectedKey; };
  gridItems2.OnSelectRow = [this] { vId_venta_sucursal_destino = gridItems2.SelectedKey; };
  chkConfirma.Caption = "He leído y confirmo que la información de cierre es correcta.";
  ediDepositoRetiro.ReadOnly = true;

  // Any step chosen works the day's figures out again and reloads its lines.
  tabsPager.OnChange = [this] {
    // Cells typed into the received sales are still unsaved at this point. They have to be stored
    // before the calculation, so that it can count them, and before the reload, which drops them.
    if (!ventasOtrasRows.Held.empty()) StoreHeldReceived();
    Compute([this] { Calcula_Efectivo(); });
    Carga_cierre_caja();
  };
  for (TIWEdit* e : {&ediIngresosPrendarios, &ediEgresosPrendarios, &ediDiferenciaPrendarios}) e->ReadOnly = true;
  // Shown only: figures other steps or other systems give the line.
  auto shownOnly = [](auto& lines, const char* name) {
    for (auto& line : lines)
      for (TIWEdit* e : line)
        if (e && e->Name() == name) e->ReadOnly = true;
  };
  // Locking these edits also keeps them out of the stored data: Calcula_Symio passes a null for a
  // read-only edit, so its text is not offered to StoreTypedLines as something typed.
  for (const char* name : {"ediEgresoServicios", "ediEgresoTelemedic", "ediEgresoCertificados", "ediIngresoEnvio",
                           "ediEgresoEnvio", "ediEgresoVtaArt", "ediEgresoApartados", "ediEgresoComisiones",
                           "ediIngresosVtasTerceros", "ediEgresosVtasTerceros"})
    shownOnly(ConceptEdits, name);
  for (const char* name : {"ediIngresoEfectivo", "ediEgresoEFectivo", "ediIngresosVtasOtras", "ediEgresosVtasOtras"})
    shownOnly(OriginEdits, name);
  // Leaving a typed edit (the browser's change: Enter, Tab or a click away)
  // stores what it holds.
  for (auto& line : ConceptEdits)
    for (TIWEdit* e : line)
      if (e) e->OnChange = [this] { ediIngresoTelemedicAsyncExit(); };
  for (auto& line : OriginEdits)
    for (TIWEdit* e : line)
      if (e) e->OnChange = [this] { ediIngresoTelemedicAsyncExit(); };
  // Quantities have a handler of their own because they are stored by Calcula_Desglose_Efectivo,
  // separately from the concept and payment lines. Column 1 is the quantity.
  for (auto& line : DenominationEdits) line[1]->OnChange = [this] { ediCant1000AsyncExit(); };
  IWCGJQShowMessageApprove.Text = "¿Desea efectuar el cierre de la sucursal?";
  // Has to come after the payment sections are built, since it places the partner pickers inside
  // OriginSections[1].
  AddDrawerAndTreasury();
  SetupBranchSales();
}

// Maps the ramo index to the string member that holds its record id. It returns a reference, so
// callers clear and assign through it. The index must be 0 to 4; it is not checked here.
std::string& TfrmAddon_pelu_formWendropDiariosWizardCierre::RamoId(int ramo) {
  std::string* ids[5] = {&vId_Alhajas, &vId_Plata, &vId_Varios, &vId_Relojes, &vId_Autos};
  return *ids[ramo];
}

void TfrmAddon_pelu_formWendropDiariosWizardCierre::IWAppFormRender() {
  // Read before the flag is set below, so the choice of the opening step and the disabling of the
  // clone button happen on the first render and not again.
  const bool first = !FStartedOnce;
  TfrmTemplateEdit3::IWAppFormRender();
  FStartedOnce = true;
  if (first) {
    const auto pages = tabsPager.Pages();
    for (std::size_t k = 0; k < pages.size(); ++k)
      if (pages[k] == &tabArchivosOP) tabsPager.ActivePage = static_cast<int>(k);
    btnToolBarCloneMainRecord.Enabled = false;
  }
  vPermiteCierre = false;
  btnToolBarApprove.Enabled = false;
  // Filled when empty and otherwise kept. A form left open past midnight goes on working with the
  // day it already has instead of moving to the next one halfway through a closing.
  if (ProcessDay.empty()) ProcessDay = Today();
  const std::string shown = DailyShownDate(ProcessDay);
  for (TIWEdit* e : {&ediFecha, &ediFechaXml, &ediFechaPrendario, &ediFechaSymio, &ediFechaMTC, &ediFechaDinero,
                     &ediFechaDinero2, &ediFechaDinero3})
    e->Text = shown;
  // The partner pickers write into datasetContacto, and a dataset accepts field values only while
  // it is in edit or insert state. On the first render this is left to Carga_cierre_caja, which
  // calls the same method when it fills the partners.
  if (!first) EditContactRow();
  if (KVRFormEdit.Started() && !dataset1.IsEmpty()) {
    // Last_date is set at the end of each render, so these loads run when the day differs from the
    // one last rendered and not on an ordinary redraw. The ids come first, then the closing lines,
    // then the pawn figures.
    if (Last_date != ProcessDay) {
      Carga_Ids_ramos();
      if (!vCargaCierre) Carga_cierre_caja();
      Compute([this] { Calcula_Prendarios(); });
    }
  }
  btnToolBarApprove.Enabled = vPermiteCierre;
  // The branch is the wizard's subject, never edited or removed here.
  btnToolBarPost.Enabled = false;
  btnToolBarDelete.Enabled = false;
  Last_date = ProcessDay;
}

// Reads the day's global states and the five ramo records, and fills the edits of both steps from
// them. It also writes: a ramo that is active for the branch but has no record for the day gets
// one here. Afterwards an empty RamoId means that no record is available, which is what OpenRamo
// tests.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::Carga_Ids_ramos() {
  for (int r = 0; r < 5; ++r) RamoId(r).clear();
  if (dataset1.IsEmpty()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string branch = FieldText(dataset1, "Id"), company = FieldText(dataset1, "COMPANY");
  // The range includes the start of the day and excludes the start of the next. A record with a
  // time of day in Fecha is thus still found, which a comparison for equality would miss.
  const std::string from = DailyDayValue(ProcessDay), to = DailyNextDayValue(ProcessDay);
  TKVRQuery m("WizardMaster");
  const std::string st = s.OpenDataset(
      &m,
      "SELECT [Id],[Status],[STATUS_CAJA],[STATUS_REPORTES],[STATUS_CFDIs] FROM *database*.[xx_operacion_diaria_master] "
      "WHERE [Unidad_negocio]=? AND [Company]=? AND [Fecha]>=? AND [Fecha]<?",
      "", "", "Carga_Ids_ramos", {branch, company, from, to});
  // A failed read and a day without a master record are shown alike: 0 in all four edits.
  const bool none = st != "OK" || m.IsEmpty();
  ShowStatus(&ediStatusGlobal, none ? 0 : WholeOf(m, "Status"));
  ShowStatus(&ediStatusGlobalCaja, none ? 0 : WholeOf(m, "STATUS_CAJA"));
  ShowStatus(&ediStatusGlobalReportes, none ? 0 : WholeOf(m, "STATUS_REPORTES"));
  ShowStatus(&ediStatusCFDIS, none ? 0 : WholeOf(m, "STATUS_CFDIs"));
  for (int r = 0; r < 5; ++r) {
    const std::string ramo = kDailyRamos[r];
    // True needs both a successful statement and a row. The same reader is used before and after
    // the insert, so both reads apply the same conditions.
    auto read = [&](TKVRQuery& q) {
      return s.OpenDataset(&q,
                           "SELECT * FROM *database*.[xx_operacion_diaria] WHERE [UNIDAD_NEGOCIO]=? AND [COMPANY]=? "
                           "AND [FECHA]>=? AND [FECHA]<? AND [RAMO_PRENDARIO]=?",
                           "", "", "Carga_Ids_ramos", {branch, company, from, to, ramo}) == "OK" &&
             !q.IsEmpty();
    };
    TKVRQuery rec("WizardRamo");
    if (!read(rec)) {
      // The branch row has one flag column per ramo, named after it in lower case: a ramo called
      // Plata is looked up as xx_ramo_plata. The cast to unsigned char is needed because tolower
      // is undefined for negative char values, which accented letters can have.
      std::string flag = "xx_ramo_" + ramo;
      for (char& c : flag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // A flag other than 1, or a missing column, means that the ramo is not active. Its id stays
      // empty and no record is made.
      if (WholeOf(dataset1, flag) != 1) continue;
      const std::string id = s.NewId10();
      TKVRQuery ins("WizardRamoNew");
      // Another session may have made it a moment before: its record counts.
      s.ExecuteQuery(&ins,
                     "INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],"
                     "[RAMO_PRENDARIO],[STATUS]) VALUES (?,?,?,?,?,0)",
                     {id, company, branch, from, ramo});
      // The outcome of the insert is not examined; this second read decides. The id is taken from
      // the row found, which is not necessarily the one generated above.
      TKVRQuery again("WizardRamo");
      if (read(again)) RamoId(r) = FieldText(again, "ID");
      continue;
    }
    RamoId(r) = FieldText(rec, "ID");
    auto& e = RamoEdits[r];
    auto& x = RamoEditsXml[r];
    ShowStatus(e[0], WholeOf(rec, "STATUS_REPORTES"));
    ShowStatus(x[0], WholeOf(rec, "STATUS_REPORTES"));
    ShowStatus(e[1], WholeOf(rec, "STATUS_XMLS"));
    ShowStatus(x[1], WholeOf(rec, "STATUS_XMLS"));
    ShowStatus(e[2], WholeOf(rec, "STATUS"));
    const long long special = WholeOf(rec, "APROBACION_ESPECIAL");
    // The value 1 is highlighted in yellow for the last ramo, index 4, and in red for the other
    // four. With any other value the edits are white. The same figure goes to both steps, under
    // index 4 in one array and 2 in the other.
    for (TIWEdit* a : {e[4], x[2]}) {
      a->Text = std::to_string(special);
      a->Css = special == 1 ? (r == 4 ? kYellow : kRed) : kWhite;
    }
    // The SI edit shows the number of the linked document, not its id. It stays 0 when the record
    // has no link or the document cannot be read.
    long long number = 0;
    if (const std::string invoice = FieldText(rec, "PURCHASES_SALES_ID"); !invoice.empty()) {
      TKVRQuery ps("WizardInvoice");
      if (s.OpenDataset(&ps, "SELECT [Number] FROM *database*.[purchases_sales_master] WHERE [Id]=?", "", "",
                        "Carga_Ids_ramos", {invoice}) == "OK" && !ps.IsEmpty())
        number = WholeOf(ps, "Number");
    }
    e[3]->Text = std::to_string(number);
  }
  for (TIWButton* b : RamoButtons) b->Enabled = true;
}

// Shared by the buttons of both steps. It reloads the ids before testing them, so a record made
// since the last render, here or in another session, is found. If the id is still empty, the user
// gets the ramo's message and no form opens.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::OpenRamo(int ramo) {
  Carga_Ids_ramos();
  if (RamoId(ramo).empty()) {
    IWCGJQShowMessage.ShowMessage(kNoRamo[ramo]);
    return;
  }
  auto& review = App().CreateForm<TfrmAddon_pelu_formWendropDiariosOPRamoEdit>();
  review.KVRFormEdit.CurrentId = RamoId(ramo);
  OpenNewForm(review);
}

void TfrmAddon_pelu_formWendropDiariosWizardCierre::btnUploadOpPrendariaJQFileUploadOptionsComplete() {
  MemoCarga.Text.clear();
  // A copy, so that the control's list can be cleared at once. The files of this upload then do
  // not turn up again at the next completion, whichever way this handler ends.
  const auto files = btnUploadOpPrendaria.UploadedFiles;
  btnUploadOpPrendaria.UploadedFiles.clear();
  if (files.empty() || dataset1.IsEmpty()) {
    IWCGJQShowMessage.ShowMessage("Archivo ZIP Inválido...");
    return;
  }
  // The last file received is the archive; the web layer removes every
  // received file after this handler.
  const std::string archive = ReadFileBytes(files.back().StoredPath);
  TKVRDailyLoadOutcome out;
  // A refused archive ends the handler here with its message: nothing is added to the memo and the
  // states on screen are not read again.
  const std::string st = LoadDailyArchive(*KVRUserSession, FieldText(dataset1, "Id"), ProcessDay, archive, out);
  if (st != "OK") {
    IWCGJQShowMessage.ShowMessage(st);
    return;
  }
  for (const auto& line : out.Memo) MemoCarga.Text += line + "\r\n";
  Carga_Ids_ramos();
  // The day's records changed: the pawn income follows them.
  Compute([this] { Calcula_Prendarios(); });
  MemoCarga.Text += "Carga de Archivos Terminado...";
  IWCGJQShowMessage.ShowMessage("Carga de Archivos Terminado...");
}

// Hands the archive of invoices to CheckDailyXmlArchive and then tells apart two outcomes. A
// status other than OK is an error and stops with its text. With OK the states are read again even
// when out.Valid is false, and the message says that files are still lacking, followed by the
// notes.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::btnUploadFileJQFileUploadOptionsComplete() {
  const auto files = btnUploadFile.UploadedFiles;
  btnUploadFile.UploadedFiles.clear();
  if (files.empty() || dataset1.IsEmpty()) return;
  const std::string archive = ReadFileBytes(files.front().StoredPath);
  TKVRDailyXmlOutcome out;
  const std::string st = CheckDailyXmlArchive(*KVRUserSession, FieldText(dataset1, "Id"), ProcessDay, archive, out);
  if (st != "OK") {
    IWCGJQShowMessage.ShowMessage(st);
    return;
  }
  Carga_Ids_ramos();
  std::string text = out.Valid ? "Archivos XMLs cargados correctamente" : "Faltan archivos XMLs para validar la operación";
  for (const auto& note : out.Notes) text += "\r\n" + note;
  IWCGJQShowMessage.ShowMessage(text);
}

// Looks up the archive name stored in the day's master record and sends that file. A failed read,
// a missing record and an empty name all leave stored empty and go on to the path check below,
// which decides what the user sees.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::btnPassXmlsClick() {
  if (dataset1.IsEmpty()) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery m("WizardXmlDownload");
  std::string stored;
  if (s.OpenDataset(&m,
                    "SELECT [XMLS_Archivo] FROM *database*.[xx_operacion_diaria_master] WHERE [Unidad_negocio]=? AND "
                    "[Company]=? AND [Fecha]>=? AND [Fecha]<?",
                    "", "", "Descargar XMLs",
                    {FieldText(dataset1, "Id"), FieldText(dataset1, "COMPANY"), DailyDayValue(ProcessDay),
                     DailyNextDayValue(ProcessDay)}) == "OK" &&
      !m.IsEmpty())
    stored = FieldText(m, "XMLS_Archivo");
  // Filled by DailyArchivePath and used in the message when no path comes back. Year and month are
  // cut from ProcessDay, characters 0 to 3 and 4 to 5.
  std::string bare;
  // Only a file inside the entity's files folder is sent.
  const std::string path = DailyArchivePath(stored, s.EntityFilesDirectoryPath(), s.CompanyId(),
                                            std::atoi(ProcessDay.substr(0, 4).c_str()),
                                            std::atoi(ProcessDay.substr(4, 2).c_str()), true, bare);
  if (path.empty()) {
    IWCGJQShowMessage.ShowMessage("No se encontró el archivo de los XMLs (" + bare + ").");
    return;
  }
  // The new id in the name makes each download distinct, so saving the same day twice does not
  // produce two files of one name.
  App().SendFile(path, "XML_" + ProcessDay + "_" + s.NewId10() + ".zip");
}

// Gathers the day's stored report archives for this branch and packs them into a single ZIP in
// memory. The files are looked for by name in the company's folder for the month, whose name is
// the first six digits of ProcessDay. If there are none, the click has no effect.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::btnPassZIPClick() {
  namespace fs = std::filesystem;
  if (dataset1.IsEmpty()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string folder = s.EntityFilesDirectoryPath() + s.CompanyId() + "/" + ProcessDay.substr(0, 6) + "/";
  // The underscore after each part is what keeps the match exact: the prefix for branch 12 does
  // not fit a file of branch 123, since that name continues with a digit where the underscore is
  // expected.
  const std::string prefix = FieldText(dataset1, "COMPANY") + "_" + FieldText(dataset1, "Id") + "_" + ProcessDay + "_";
  std::vector<std::string> found;
  std::error_code ec;
  // The overloads that take an error code do not throw for a failed directory call. A month folder
  // that does not exist therefore leaves the list empty, and an error on the way ends the walk
  // with what was found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length is tested before the ending is compared. size() is unsigned, so for a name
    // shorter than four characters the subtraction would wrap round to a huge position and compare
    // would throw.
    if (it->is_regular_file(ec) && name.rfind(prefix, 0) == 0 && name.size() > 4 &&
        name.compare(name.size() - 4, 4, ".zip") == 0)
      found.push_back(it->path().string());
  }
  if (found.empty()) return;
  // A directory is listed in no particular order. Sorting gives the entries of the ZIP the same
  // order on each download.
  std::sort(found.begin(), found.end());
  // The day's report archives, every load's, in one download.
  TKVRMemoryStream zip;
  for (const auto& path : found) {
    // Each archive goes in under its bare file name, so the server's folders do not appear in the
    // download.
    TKVRMemoryStream entry(ReadFileBytes(path));
    AddStreamToZip(entry, fs::path(path).filename().string(), zip);
  }
  App().SendContent(zip.Data(), "OP_" + ProcessDay + "_" + s.NewId10() + ".zip", "application/zip");
}

// Rebuilds the screen for the day from the stored lines, and is called after stores so that the
// edits show what was kept rather than what was typed. It first makes sure the lines exist, then
// renews the two lines that are sums of sales between branches, fills the edits and finally
// reloads the grids. Text not yet stored is overwritten, so callers store before calling it.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::Carga_cierre_caja() {
  // Starts from no. Approval is allowed again further down only if the day's lines turn out to be
  // new or still open.
  vPermiteCierre = false;
  if (dataset1.IsEmpty()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string branch = FieldText(dataset1, "Id"), company = FieldText(dataset1, "COMPANY");
  TKVRClosingLinesMade made;
  // made reports which sets of lines were created by this call; a set just created counts as an
  // open day below. On failure the method stops before the edits are reset, so the earlier figures
  // stay on screen with approval switched off.
  const std::string st = EnsureDailyClosingLines(s, branch, company, ProcessDay, made);
  if (st != "OK") {
    JQNotificationNoty.ShowError(st);
    btnToolBarApprove.Enabled = false;
    return;
  }
  const TKVRSQLParams day = {branch, company, DailyDayValue(ProcessDay), DailyNextDayValue(ProcessDay)};
  auto lines = [&](TKVRQuery& q, const std::string& table) {
    return s.OpenDataset(&q,
                         "SELECT * FROM *database*.[" + table +
                             "] WHERE [Unidad_negocio]=? AND [Company]=? AND [Fecha]>=? AND [Fecha]<? ORDER BY [Linea]",
                         "", "", "Carga_cierre_caja", day) == "OK";
  };
  // The sums of the sales between branches linked to a line.
  auto recompute = [&](const std::string& table, const std::string& id, const std::string& link) {
    TKVRQuery sum("WizardSales");
    if (s.OpenDataset(&sum,
                      "SELECT SUM([Ingreso_Origen]) AS [ingreso],SUM([Egreso_Origen]) AS [egreso],SUM([Diferencia_origen]) "
                      "AS [diferencia] FROM *database*.[xx_pelu_cierre_caja_ventas] WHERE [" + link + "]=?",
                      "", "", "Carga_cierre_caja", {id}) != "OK")
      return;
    // SUM over no rows gives one row with nulls, which arrive here as empty text and become 0. A
    // line whose last linked sale was removed thus goes back to zero instead of keeping its old
    // total.
    auto amount = [&](const char* f) { return TKVRValue::Text(TKVRMoney4::FromDouble(
                                           FieldText(sum, f).empty() ? 0.0 : std::stod(FieldText(sum, f))).ToText()); };
    TKVRQuery w("WizardSalesLine");
    // The condition on Status protects a closed day: a line at 10 or more keeps the sums it was
    // closed with, even if linked sales have changed since. A null status counts as open.
    s.ExecuteQuery(&w,
                   "UPDATE *database*.[" + table + "] SET [Ingreso]=?,[Egreso]=?,[Diferencia]=? WHERE [Id]=? AND "
                   "([Status] IS NULL OR [Status]<10)",
                   {amount("ingreso"), amount("egreso"), amount("diferencia"), id});
  };

  // A line missing from the day's set shows 0 and no remarks.
  for (auto& e : ConceptEdits)
    for (int k = 0; k < 3; ++k)
      if (e[k]) e[k]->Text = k < 2 ? "0" : "";
  for (TIWEdit* e : ConceptInvoiceEdits)
    if (e) e->Text = "0";
  for (auto& e : OriginEdits)
    for (int k = 0; k < 3; ++k)
      if (e[k]) e[k]->Text = k < 2 ? "0" : "";
  TKVRQuery concepts("WizardConcepts");
  vId_Ventas_origen = "0";
  if (lines(concepts, "xx_pelu_cierre_caja")) {
    // The dataset stands on its first row here, so the lowest Linea speaks for the whole set. A
    // null status also passes, because WholeOf turns it into 0.
    if (made.Concepts || (!concepts.IsEmpty() && WholeOf(concepts, "Status") == 0)) vPermiteCierre = true;
    for (concepts.First(); !concepts.Eof(); concepts.Next())
      if (FieldText(concepts, "Linea") == "12") {
        vId_Ventas_origen = FieldText(concepts, "Id");
        recompute("xx_pelu_cierre_caja", vId_Ventas_origen, "Cierre_caja_origen_Id");
      }
    lines(concepts, "xx_pelu_cierre_caja");
    for (concepts.First(); !concepts.Eof(); concepts.Next()) {
      const int k = static_cast<int>(WholeOf(concepts, "Linea")) - 1;
      if (k < 1 || k >= 14) continue;
      ConceptEdits[k][0]->Text = PlainAmount(concepts, "Ingreso");
      ConceptEdits[k][1]->Text = PlainAmount(concepts, "Egreso");
      if (ConceptEdits[k][2]) ConceptEdits[k][2]->Text = FieldText(concepts, "Observaciones");
      if (ConceptInvoiceEdits[k]) {
        long long number = 0;
        if (const std::string invoice = FieldText(concepts, "purchases_sales_id"); !invoice.empty()) {
          TKVRQuery ps("WizardLineInvoice");
          if (s.OpenDataset(&ps, "SELECT [Number] FROM *database*.[purchases_sales_master] WHERE [Id]=?", "", "",
                            "Carga_cierre_caja", {invoice}) == "OK" && !ps.IsEmpty())
            number = WholeOf(ps, "Number");
        }
        ConceptInvoiceEdits[k]->Text = std::to_string(number);
      }
    }
  }
  // The sales this branch made for others hang on its concept line.
  {
    auto& item = KVRFormEdit.ExtraDatasets.Items(kItemVentasSucursal);
    item.SQL.SetText(std::string(kBranchSalesSelect) + "WHERE [v].[Cierre_caja_origen_Id]=? ORDER BY [v].[Linea]");
    // The statement has one question mark and this list one value. They are changed together,
    // because ReloadGrid binds whatever is kept here to whatever statement the item holds.
    ItemValues[kItemVentasSucursal] = {vId_Ventas_origen};
    // Statement and value are set whichever step is showing, but the rows are read only for the
    // visible one. Choosing a step brings control back to this method, and the grid is filled
    // then.
    if (TabActive(tabVentas)) ReloadGrid(kItemVentasSucursal, gridItems, ventasRows, vId_venta_sucursal_origen);
  }

  TKVRQuery origins("WizardOrigins");
  if (made.Origins) vPermiteCierre = true;
  vId_Ventas_destino = "0";
  bool receivedOpen = true;
  if (lines(origins, "xx_pelu_cierre_caja_origen")) {
    for (origins.First(); !origins.Eof(); origins.Next())
      if (FieldText(origins, "Linea") == "9") {
        vId_Ventas_destino = FieldText(origins, "Id");
        receivedOpen = WholeOf(origins, "Status") < 10;
        recompute("xx_pelu_cierre_caja_origen", vId_Ventas_destino, "Cierre_caja_destino_Id");
      }
    lines(origins, "xx_pelu_cierre_caja_origen");
    for (origins.First(); !origins.Eof(); origins.Next()) {
      const int k = static_cast<int>(WholeOf(origins, "Linea")) - 1;
      if (k < 0 || k >= 18) continue;
      OriginEdits[k][0]->Text = PlainAmount(origins, "Ingreso");
      OriginEdits[k][1]->Text = PlainAmount(origins, "Egreso");
      if (OriginEdits[k][2]) OriginEdits[k][2]->Text = FieldText(origins, "Observaciones");
    }
  }
  // The receivable lines' partners, by the line's number.
  const int receivable[3] = {8, 17, 18};
  for (int c = 0; c < 3; ++c) {
    std::string partner, name;
    // If the lines could not be read, the dataset is not open and cannot be walked. The partner
    // and name then stay empty for all three receivables.
    if (origins.Active())
      for (origins.First(); !origins.Eof(); origins.Next())
        if (WholeOf(origins, "Linea") == receivable[c]) partner = FieldText(origins, "Id_Contacto");
    if (!partner.empty()) {
      TKVRQuery who("WizardContact");
      if (s.OpenDataset(&who, "SELECT [Name] FROM *database*.[contacts_legal_entities] WHERE [Id]=?", "", "",
                        "Carga_cierre_caja", {partner}) == "OK" && !who.IsEmpty())
        name = FieldText(who, "Name");
    }
    ContactEdits[c]->Text = name;
    // Needed before the two SetValue calls, which require edit or insert state. The partner goes
    // into the dataset as well as the edit because Calcula_Symio takes the ids from there.
    EditContactRow();
    const std::string suffix = c == 0 ? "" : std::to_string(c + 1);
    datasetContacto.FieldByName("Id" + suffix).SetValue(TKVRValue::Text(partner));
    datasetContacto.FieldByName("Nombre" + suffix).SetValue(TKVRValue::Text(name));
  }
  // Sales other branches made for this one: while the day is open all that
  // are still pending, of any day; once closed, those applied to it.
  {
    auto& item = KVRFormEdit.ExtraDatasets.Items(kItemVentasOtrasSucursales);
    // The two statements bind different numbers of values: one for the pending list, two for the
    // closed day. Each branch therefore sets its own ItemValues along with the SQL.
    if (receivedOpen) {
      item.SQL.SetText(std::string(kBranchSalesSelect) + "WHERE [v].[Unidad_Negocio_destino]=? AND "
                       "([v].[Status] IS NULL OR [v].[Status]<10) ORDER BY [v].[Linea]");
      ItemValues[kItemVentasOtrasSucursales] = {branch};
    } else {
      item.SQL.SetText(std::string(kBranchSalesSelect) + "WHERE [v].[Unidad_Negocio_destino]=? AND "
                       "[v].[Cierre_caja_destino_Id]=? ORDER BY [v].[Linea]");
      ItemValues[kItemVentasOtrasSucursales] = {branch, vId_Ventas_destino};
    }
    if (TabActive(tabVentasRecibidas))
      ReloadGrid(kItemVentasOtrasSucursales, gridItems2, ventasOtrasRows, vId_venta_sucursal_destino);
  }
  TKVRQuery count("WizardCount");
  // Summed from the stored amounts, not from the edits. A null amount counts as zero, and a line
  // beyond the thirteen known ones is left out of both the edits and the total.
  TKVRMoney4 total;
  if (lines(count, "xx_pelu_cierre_caja_desglose"))
    for (count.First(); !count.Eof(); count.Next()) {
      const int k = static_cast<int>(WholeOf(count, "Linea")) - 1;
      if (k < 0 || k >= 13) continue;
      TField* amount = count.FindField("Importe");
      const TKVRMoney4 value = amount && !amount->IsNull() ? TKVRMoney4::FromDouble(amount->AsFloat()) : TKVRMoney4();
      DenominationEdits[k][0]->Text = FieldText(count, "Denominacion");
      DenominationEdits[k][1]->Text = std::to_string(WholeOf(count, "Cantidad"));
      DenominationEdits[k][2]->Text = value.Format("#,##0.00");
      total += value;
    }
  ediTotalEfectivo.Text = total.Format("#,##0.00");
  // The day's own lines in the grids of the statement.
  for (int item : {kItemCierre, kItemOrigen, kItemDesglose}) {
    auto& it = KVRFormEdit.ExtraDatasets.Items(item);
    // Replaces the false condition set in the constructor. The two question marks take the start
    // of the day and the start of the next, in that order, from ItemValues.
    it.Filter.SetText("[Fecha]>=? AND [Fecha]<?");
    ItemValues[item] = {DailyDayValue(ProcessDay), DailyNextDayValue(ProcessDay)};
  }
  ReloadGrid(kItemCierre, gridCierre, cierreRows, {});
  ReloadGrid(kItemOrigen, gridOrigen, origenRows, {});
  ReloadGrid(kItemDesglose, gridDesglose, desgloseRows, {});
  btnToolBarApprove.Enabled = vPermiteCierre;
}

// Packs branch, company and day for the closing helpers. It reads the current row of dataset1, so
// callers make sure first that there is one.
TKVRClosingDay TfrmAddon_pelu_formWendropDiariosWizardCierre::ClosingDay() const {
  return {FieldText(dataset1, "Id"), FieldText(dataset1, "COMPANY"), ProcessDay};
}

// Common wrapper for the calculation steps: it does nothing without a branch or a day, and turns a
// standard exception into a notification. A throw skips the rest of the step but not the caller's
// next line, so a reload after Compute still runs and shows what was really stored.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::Compute(const std::function<void()>& step) {
  if (dataset1.IsEmpty() || ProcessDay.empty()) return;
  try {
    step();
  } catch (const std::exception& e) {
    // The prefix is added only when it is lacking: "timeout" is shown as "Error: timeout", while a
    // text already starting with "Error" is left as it is.
    const std::string what = e.what();
    JQNotificationNoty.ShowError(what.rfind("Error", 0) == 0 ? what : "Error: " + what);
  }
}

// Shows the day's pawn income, expense and difference as ComputePawnIncome gives them. Exceptions
// are not caught here, so it is run inside Compute.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::Calcula_Prendarios() {
  const TKVRPawnIncome p = ComputePawnIncome(*KVRUserSession, ClosingDay());
  ediIngresosPrendarios.Text = p.Income.Format("#,##0.00");
  ediEgresosPrendarios.Text = p.Expense.Format("#,##0.00");
  ediDiferenciaPrendarios.Text = p.Difference.Format("#,##0.00");
}

// Collects what the user can type on the concept and payment lines and stores it in one call.
// typedText hands out pointers into the edits' own Text, with null for a missing or read-only
// edit, so StoreTypedLines has to run before a reload rewrites those texts.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::Calcula_Symio() {
  TKVRTypedDay typed;
  // Only what the user can type is taken: a read-only edit keeps the line's value.
  auto typedText = [](TIWEdit* e) -> const std::string* { return e && !e->ReadOnly ? &e->Text : nullptr; };
  for (std::size_t k = 1; k < ConceptEdits.size(); ++k) {
    // This line is the sum of linked sales and is renewed by Carga_cierre_caja, so it is not taken
    // from the edits. The test uses the Concepto text, which has to match kClosingConceptLines
    // exactly.
    if (kClosingConceptLines[k].Concepto == std::string("Ventas de Terceros (Suc. propias)")) continue;
    // Only the recharges and services lines carry remarks of their own.
    typed.Concepts[k] = {typedText(ConceptEdits[k][0]), typedText(ConceptEdits[k][1]),
                         k <= 2 ? typedText(ConceptEdits[k][2]) : nullptr};
  }
  for (std::size_t k = 0; k < OriginEdits.size(); ++k) {
    const std::string concepto = kClosingOriginLines[k].Concepto;
    // Neither line is typed: the income and expense edits of both are locked in the constructor.
    // Skipping them here also keeps the remarks edit of the sales line from being passed on, since
    // that one is not locked.
    if (concepto == "Ventas de Terceros (Suc. propias)" || concepto == "Efectivo") continue;
    typed.Origins[k] = {typedText(OriginEdits[k][0]), typedText(OriginEdits[k][1]), typedText(OriginEdits[k][2])};
  }
  // The ids come from datasetContacto, under Id, Id2 and Id3. The contact edits hold just the
  // names, from which a partner could not be identified.
  for (int c = 0; c < 3; ++c) typed.Partners[c] = FieldText(datasetContacto, c == 0 ? "Id" : "Id" + std::to_string(c + 1));
  StoreTypedLines(*KVRUserSession, ClosingDay(), typed);
}

// Shows the pawn figures, then has the day's cash worked out and shows the resulting deposit or
// withdrawal. Like the other calculation steps it relies on Compute to catch exceptions.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::Calcula_Efectivo() {
  Calcula_Prendarios();
  const TKVRMoney4 deposit = ComputeCash(*KVRUserSession, ClosingDay());
  ediDepositoRetiro.Text = deposit.Format("#,##0.00");
}

void TfrmAddon_pelu_formWendropDiariosWizardCierre::Calcula_Diferencias() {
  ComputeDifferences(*KVRUserSession, ClosingDay());
}

// Sends the thirteen quantities as typed, where entry 0 belongs to the 1000 line and entry 12 to
// the last one. The amounts in the neighbouring edits are not passed; they come back from the
// stored lines at the next reload.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::Calcula_Desglose_Efectivo() {
  std::array<std::string, 13> pieces;
  for (std::size_t k = 0; k < pieces.size(); ++k) pieces[k] = DenominationEdits[k][1]->Text;
  StoreCashCount(*KVRUserSession, ClosingDay(), pieces);
}

// Serves the concept and payment edits alike, despite the single control in its name, and also
// runs after a partner is chosen. It stores the whole set of typed lines, not just the edit that
// was left, and then works out the cash from them. The reload stands outside Compute, so after an
// error the edits return to the stored values.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::ediIngresoTelemedicAsyncExit() {
  Compute([this] {
    Calcula_Symio();
    Calcula_Efectivo();
  });
  Carga_cierre_caja();
}

// Handles the quantity of all thirteen denominations. The reload afterwards brings in the amounts
// and the total that belong to the new count.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::ediCant1000AsyncExit() {
  Compute([this] { Calcula_Desglose_Efectivo(); });
  Carga_cierre_caja();
}

// Compares pages by address, since the tabs are members of the form. An active index outside the
// list gives false instead of reading past its end.
bool TfrmAddon_pelu_formWendropDiariosWizardCierre::TabActive(const TIWTabPage& tab) const {
  const auto pages = tabsPager.Pages();
  const int at = tabsPager.ActivePage;
  return at >= 0 && static_cast<std::size_t>(at) < pages.size() && pages[static_cast<std::size_t>(at)] == &tab;
}

// Reopens one of the day's datasets with the statement and values kept for its item, then brings
// its grid up to date. Statement, filter and ItemValues must already be set for the item. chosen
// is the id of the row to select again; an empty one skips that.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::ReloadGrid(int item, TIWGrid& grid, TKVRDatasetRowSource& rows,
                                                             const std::string& chosen) {
  // The engine's item keeps the statement; its values are bound here.
  auto& it = KVRFormEdit.ExtraDatasets.Items(item);
  TDataSet* ds = it.Datasource->DataSet();
  ds->Close();
  KVRUserSession->OpenDataset(ds, it.SQL.Text(), it.Filter.Text(), KVRFormEdit.CurrentId, "Carga_cierre_caja",
                              ItemValues[static_cast<std::size_t>(item)]);
  // The row source is reloaded before the grid is refreshed, because the grid draws from it.
  rows.Reload();
  grid.Refresh();
  if (chosen.empty() || !ds->Active()) return;
  TLocateOptions opt;
  opt.CaseInsensitive = true;
  // If the row is no longer in the result, for example because a pending sale has since been
  // applied, nothing is selected here.
  if (ds->Locate("Id", {chosen}, opt)) grid.SelectedKey = FieldText(*ds, "Id");
}

// Brings the single partner row into a state that accepts values: it opens the dataset, then
// inserts the row if there is none or edits the existing one. It can be called repeatedly, because
// a row already being edited or inserted is left alone with its values.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::EditContactRow() {
  if (!datasetContacto.Active()) datasetContacto.Open();
  if (datasetContacto.State() == TDataSetState::dsEdit || datasetContacto.State() == TDataSetState::dsInsert) return;
  if (datasetContacto.IsEmpty())
    datasetContacto.Insert();
  else
    datasetContacto.Edit();
}

// Only asks the question. The checks and the closing itself are in the confirm handler, which runs
// once the user agrees.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::btnToolBarApproveJQButtonOptionsClick() {
  IWCGJQShowMessageApprove.Text = "¿Desea efectuar el cierre de la sucursal?";
  IWCGJQShowMessageApprove.ShowConfirm();
}

// Carries out the closing after the user's confirmation. The parts of the result are handled one
// by one and not as alternatives: a refused closing can still bring a deposit to show, a reminder
// and a move to the count step. The reload at the end runs for both success and refusal.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  if (!chkConfirma.Checked) {
    IWCGJQShowMessage.ShowMessage("Confirme el check box de aprobación");
    return;
  }
  if (dataset1.IsEmpty() || ProcessDay.empty()) return;
  std::array<std::string, 13> pieces;
  // The quantities are taken from the edits and passed along, so the confirmation works with the
  // count as it stands on screen.
  for (std::size_t k = 0; k < pieces.size(); ++k) pieces[k] = DenominationEdits[k][1]->Text;
  const TKVRDailyConfirmation c = ConfirmDailyClosing(*KVRUserSession, ClosingDay(), &pieces);
  if (c.DepositKnown) ediDepositoRetiro.Text = c.Deposit.Format("#,##0.00");
  if (c.DepositSlipReminder)
    ShowNotifyInfo(JQNotificationNoty, "Anexar la ficha de Depósito Clientes Foráneos en la pestaña de Documentos Anexos");
  // When the counted cash does not agree, the user is taken to the step where the count is typed.
  // The message with the status follows below.
  if (c.CountMismatch) {
    const auto pages = tabsPager.Pages();
    for (std::size_t k = 0; k < pages.size(); ++k)
      if (pages[k] == &tabDesgloseEfectivo) tabsPager.ActivePage = static_cast<int>(k);
  }
  if (c.Status != "OK") IWCGJQShowMessage.ShowMessage(c.Status);
  // The day as it now stands: a closed day leaves approve off.
  Carga_Ids_ramos();
  Carga_cierre_caja();
}

// Adds the controls for the cash drawer, the receivables' partners, the bank deposit and the
// account statement. It expects OriginSections to be filled already.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::AddDrawerAndTreasury() {
  TIWGroupBox& drawer = AddGroup(tabUtils, "grpCajon", "Abrir Cajón");
  ediPassCajon = &AddEdit(drawer, "ediPassCajon", "Password");
  ediPassCajon->Password = true;
  btnCajonDinero = &Add<TIWButton>("btnCajonDinero", &drawer);
  btnCajonDinero->Caption = "Abrir Cajón";
  btnCajonDinero->OnClick = [this] { btnCajonDineroClick(); };
  NeedsLetters(*btnCajonDinero, "E");

  // Connects the source to the one-row partner dataset, which the three pickers then share. They
  // differ in DataField, so each writes its chosen id into its own column.
  dsContacto.SetDataSet(&datasetContacto);
  // The receivables' partners, in the section of their lines.
  TIWGroupBox& partners = AddGroup(*OriginSections[1], "grpContactosCXC", "Contactos");
  Add<TIWLabel>("lblContactosCXC", &partners).Caption = "C O N T A C TO";
  const char* const names[3] = {"btnContacto", "btnContacto2", "btnContacto3"};
  const char* const fields[3] = {"Id", "Id2", "Id3"};
  const char* const rows[3] = {"Cuenta por Cobrar 1", "Cuenta por Cobrar 2", "Cuenta por Cobrar 3"};
  for (int k = 0; k < 3; ++k) {
    Add<TIWLabel>(std::string(names[k]) + "Row", &partners).Caption = rows[k];
    auto& pick = Add<TKVRIWButtonListSelect>(names[k], &partners);
    pick.SetDataSource(&dsContacto);
    pick.DataField = fields[k];
    pick.KVRUserSession = KVRUserSession;
    pick.FormQueryMode = TQueryFormMode::kvrSelectForm;
    pick.Icon = "search";
    pick.Hint = "Buscar el contacto";
    // The two handlers divide the work: the click prepares the list and its filter, and the
    // selection handler looks up the name and stores the partner. k is copied, so each picker
    // keeps its own number.
    pick.OnClick = [this, k] { btnContactoClick(k); };
    pick.OnAfterSelect = [this, k](formquery::TKVRIWFormQuery&) { btnContactoAfterSelect(k); };
    // The branch row itself is never saved here, so its save button says
    // nothing: the drawer, the deposit and the contacts write with the
    // form's edit right.
    NeedsLetters(pick, "E");
    ContactPickers[static_cast<std::size_t>(k)] = &pick;
  }

  TIWGroupBox& deposit = AddGroup(tabDesgloseEfectivo, "grpDepositoBancario", "Registro Depósito Bancario");
  btnDepositoBancario = &Add<TIWButton>("btnDepositoBancario", &deposit);
  btnDepositoBancario->Caption = "Registrar Depósito";
  btnDepositoBancario->OnClick = [this] { btnDepositoBancarioJQButtonOptionsClick(); };
  NeedsLetters(*btnDepositoBancario, "E");
  TIWGroupBox& statement = AddGroup(tabDesgloseEfectivo, "grpEstadoCuenta", "Estado de Cuenta");
  BtnConsultarEdoCta = &Add<TIWButton>("BtnConsultarEdoCta", &statement);
  BtnConsultarEdoCta->Caption = "Consultar Estado de Cuenta";
  BtnConsultarEdoCta->OnClick = [this] { BtnConsultarEdoCtaJQButtonOptionsClick(); };
}

// Reopens the day's closing when the typed password matches. The password is copied and the edit
// cleared before the first return, so it is gone from the form on each path. A wrong password and
// a failed reopening both end in a message, followed by the same reload.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::btnCajonDineroClick() {
  // The typed password never comes back to the page.
  const std::string typed = ediPassCajon->Text;
  ediPassCajon->Text.clear();
  if (dataset1.IsEmpty() || ProcessDay.empty()) return;
  if (!DailyOperationPasswordMatches(typed, DailyOperationReview().CashDrawerPassword)) {
    IWCGJQShowMessage.ShowMessage("Contraseña inválida");
  } else {
    bool wasClosed = false;
    std::string st;
    try {
      st = ReopenDailyClosing(*KVRUserSession, ClosingDay(), wasClosed);
    } catch (const std::exception& e) {
      // Follows the same rule for the "Error" prefix as Compute. It is repeated here because the
      // text goes into the message box together with the other outcomes, not into a notification.
      st = std::string(e.what()).rfind("Error", 0) == 0 ? e.what() : std::string("Error: ") + e.what();
    }
    IWCGJQShowMessage.ShowMessage(st == "OK" ? std::string("Cajón de dinero activado") : st);
  }
  Carga_Ids_ramos();
  Carga_cierre_caja();
}

// Opens the list from which a receivable's partner is chosen, provided the day is still open.
// picker is 0 to 2 and selects both the button and, later, the columns of datasetContacto.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::btnContactoClick(int picker) {
  if (dataset1.IsEmpty() || ProcessDay.empty()) return;
  // A closed day's partners stay as they were closed (read as stored now:
  // another session may have closed it).
  TKVRQuery lines("WizardContactDay");
  const TKVRClosingDay day = ClosingDay();
  if (KVRUserSession->OpenDataset(&lines,
                                  "SELECT [Status] FROM *database*.[xx_pelu_cierre_caja] WHERE [Unidad_negocio]=? AND "
                                  "[Company]=? AND [Fecha]>=? AND [Fecha]<? ORDER BY [Linea]",
                                  "", "", "btnContactoClick",
                                  {day.Branch, day.Company, DailyDayValue(day.Day), DailyNextDayValue(day.Day)}) != "OK")
    return;
  // The first line by number stands for the day, and 10 or more means closed. A day without lines
  // yet is let through.
  if (!lines.IsEmpty() && WholeOf(lines, "Status") >= 10) return;
  // The picker will write the chosen id into the row, so it must be in edit or insert state before
  // the list opens.
  EditContactRow();
  TfrmTemplateQuery3* list =
      AssignShowQueryAndSelectForm(*ContactPickers[static_cast<std::size_t>(picker)], "TfrmContactsLegalEntityQuery");
  if (!list) return;
  const std::string group = DailyReceivableContactGroup(*KVRUserSession, FieldText(dataset1, "COMPANY"));
  // Without a configured group the list opens with the filter it already has. With one, the
  // group's code is bound as a value and only the company placeholder is left in the filter text.
  if (group.empty()) return;
  list->KVRFormQuery.QueryFilter.SetText("[Company]='*company*' AND [User_Group_Code10]=?");
  list->KVRFormQuery.QueryFilterValues = {group};
}

// Completes a choice: the picker has put the id in the dataset, and this looks up the name and
// stores the result. An empty id gives an empty name, so removing a partner clears both.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::btnContactoAfterSelect(int picker) {
  // The columns are Id, Id2 and Id3, so picker 0 has no suffix, picker 1 has "2" and picker 2 has
  // "3".
  const std::string suffix = picker == 0 ? "" : std::to_string(picker + 1);
  const std::string id = FieldText(datasetContacto, "Id" + suffix);
  std::string name;
  if (!id.empty()) {
    TKVRQuery who("WizardContact");
    if (KVRUserSession->OpenDataset(&who, "SELECT [Name] FROM *database*.[contacts_legal_entities] WHERE [Id]=?", "",
                                    "", "btnContactoAfterSelect", {id}) == "OK" &&
        !who.IsEmpty())
      name = FieldText(who, "Name");
  }
  EditContactRow();
  datasetContacto.FieldByName("Nombre" + suffix).SetValue(TKVRValue::Text(name));
  ContactEdits[static_cast<std::size_t>(picker)]->Text = name;
  // Stored at once with the day's typed lines: a later step's reload would
  // otherwise bring the line's former partner back.
  ediIngresoTelemedicAsyncExit();
}

// Prepares the day's transfer and opens its editor on it. The order counts: the editor's
// availability is checked first, then PrepareDailyBankDeposit supplies the id, and only with that
// id is the form created and opened.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::btnDepositoBancarioJQButtonOptionsClick() {
  if (dataset1.IsEmpty()) return;
  // No transfer is numbered that no editor could complete.
  if (!FormClassRegistered("TfrmBankTransactionsEdit")) {
    ShowNotifyInfo(JQNotificationNoty, "Módulo no disponible");
    return;
  }
  std::string id;
  const std::string st = PrepareDailyBankDeposit(*KVRUserSession, ClosingDay(), id);
  if (st != "OK") {
    IWCGJQShowMessage.ShowMessage(st);
    return;
  }
  TIWAppForm* f = CreateRegisteredForm(App(), "TfrmBankTransactionsEdit", this);
  // The form is created by name, so its real type is known only at run time. A form of another
  // type gives a null pointer here and is released instead of being left behind unopened.
  auto* editor = dynamic_cast<TfrmTemplateEdit3*>(f);
  if (!editor) {
    if (f) f->Release();
    ShowNotifyInfo(JQNotificationNoty, "Módulo no disponible");
    return;
  }
  // The transfer's type and accounts are the branch's: not chosen there.
  editor->OpenedWith["vNotEdit"] = "1";
  // Set before the form is opened, so that the editor starts on the prepared transfer.
  editor->KVRFormEdit.CurrentId = id;
  OpenNewForm(*editor);
}

// Opens the movements of the branch's account in a query form. Nothing is written on the way, so
// it is enough to find out on creation whether that form is available.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::BtnConsultarEdoCtaJQButtonOptionsClick() {
  if (dataset1.IsEmpty()) return;
  const std::string account = DailyBranchAccount(*KVRUserSession, FieldText(dataset1, "Id"));
  if (account.empty()) {
    IWCGJQShowMessage.ShowMessage(kDailyTreasuryNoAccounts);
    return;
  }
  TIWAppForm* f = CreateRegisteredForm(App(), "TfrmBankBalanceAccountQuery", this);
  auto* list = dynamic_cast<TfrmTemplateQuery3*>(f);
  if (!list) {
    if (f) f->Release();
    ShowNotifyInfo(JQNotificationNoty, "Módulo no disponible");
    return;
  }
  // The account becomes part of the filter text, not a bound value. SQLQuoteValue is therefore
  // needed so that a quote inside it does not end the literal.
  list->KVRFormQuery.QueryFilter.SetText("[Bank_account_id]='" + SQLQuoteValue(account) + "'");
  list->SecuritySelfName = "frmBankBalanceAccountQuery";
  OpenNewForm(*list);
}

// The base refresh comes first, because both loads that follow take the branch and company from
// dataset1.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::btnToolBarRefreshJQButtonOptionsClick() {
  TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick();
  Carga_Ids_ramos();
  // The day's datasets come back with their bound values.
  if (!vCargaCierre) Carga_cierre_caja();
}

}  // namespace kvr

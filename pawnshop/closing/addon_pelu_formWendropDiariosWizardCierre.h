// The daily closing wizard of one branch: the steps of the day in a fixed
// order of tabs, opened from "Integración Wendrop Diarios" for the branch
// with today as its process date. Step 1 takes the day's report archive and
// shows the day's and each ramo's statuses, the ramo buttons open each
// ramo's review; the day's cash-closing lines are made on the first load
// of the day and shown on their steps, with the receivables' partners, the
// sales between branches on steps 6 and 7 and the day's statement grids.
// Approval confirms the day (checked, posted to treasury and closed in one
// transaction); the cash drawer on "Utilerias" reopens a closed day.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/forms/formTemplateEdit3.h"
#include "pawnshop/closing/addon_pelu_formVentasSucursales.h"

namespace kvr {

struct TKVRClosingDay;

class TfrmAddon_pelu_formWendropDiariosWizardCierre : public TfrmTemplateEdit3 {
 public:
  explicit TfrmAddon_pelu_formWendropDiariosWizardCierre(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmAddon_pelu_formWendropDiariosWizardCierre"; }
  void IWAppFormRender() override;

  // Shows the day's statuses, finds or makes the records of the ramos the
  // branch works and keeps their ids.
  void Carga_Ids_ramos();
  // Makes the day's closing lines when missing and shows them.
  void Carga_cierre_caja();
  // The day's figures: pawn income, the typed service and money lines, the
  // cash line with the deposit or withdrawal, the differences, the count.
  void Calcula_Prendarios();
  void Calcula_Symio();
  void Calcula_Efectivo();
  void Calcula_Diferencias();
  void Calcula_Desglose_Efectivo();

  // The process date (yyyymmdd), fixed at the first render.
  std::string ProcessDay;
  std::string vId_Alhajas, vId_Plata, vId_Varios, vId_Relojes, vId_Autos;
  bool vPermiteCierre = false;
  bool vCargaCierre = false;
  std::string Last_date;
  std::string vId_Ventas_origen, vId_Ventas_destino;
  // The sales rows chosen in the two sales grids; the grids come back to them.
  std::string vId_venta_sucursal_origen, vId_venta_sucursal_destino, vId_ventas_del;

  // Positions of the day's datasets among the edit engine's extra datasets.
  static constexpr int kItemCierre = 5, kItemOrigen = 6, kItemDesglose = 7, kItemVentasSucursal = 8,
                       kItemVentasOtrasSucursales = 9;
  // The values bound to each item's statement when the wizard opens it.
  std::array<TKVRSQLParams, 11> ItemValues;
  TKVRQuery datasetTiposVenta{"datasetTiposVenta"}, datasetIRDinero{"datasetIRDinero"},
      datasetRamosDia{"datasetRamosDia"};
  TDataSource dsTiposVenta{"dsTiposVenta"}, dsIRDinero{"dsIRDinero"}, dsRamosDia{"dsRamosDia"};
  TKVRQuery datasetCierre{"datasetCierre"}, datasetOrigen{"datasetOrigen"}, datasetDesglose{"datasetDesglose"},
      datasetventassucursal{"datasetventassucursal"}, datasetventasotrassucursales{"datasetventasotrassucursales"};
  TDataSource dsCierre{"dsCierre"}, dsOrigen{"dsOrigen"}, dsDesglose{"dsDesglose"},
      dsventassucursal{"dsventassucursal"}, dsventasotrassucursales{"dsventasotrassucursales"};
  // The partners of the three receivable lines, one row.
  TKVRMemTable datasetContacto{"datasetContacto"};
  TKVRDatasetRowSource cierreRows{datasetCierre, "Id"}, origenRows{datasetOrigen, "Id"},
      desgloseRows{datasetDesglose, "Id"}, ventasRows{datasetventassucursal, "Id"};
  // The owner's grid: its typed amounts wait for Guarda_ventas.
  TKVRHeldRowSource ventasOtrasRows{datasetventasotrassucursales, "Id"};

  // The steps, in their order.
  web::TIWTabPage &tabArchivosOP, &tabXMLs, &tabPrendarios, &tabSymio, &tabMTC, &tabVentas,
      &tabVentasRecibidas, &tabMovtosDinero, &tabDesgloseEfectivo, &tabUtils;
  web::TIWGroupBox& grpGlobal;
  web::TIWGroupBox& grpRamos;
  web::TIWEdit &ediBUName, &ediFecha, &ediStatusGlobal, &ediStatusGlobalCaja, &ediStatusGlobalReportes,
      &ediStatusCFDIS;
  web::TIWFileUpload& btnUploadOpPrendaria;
  web::TIWFileUpload& btnUploadFile;
  web::TIWEdit& ediFechaXml;
  web::TIWButton& btnPassXmls;
  web::TIWButton& btnPassZIP;
  web::TIWMemo& MemoCarga;
  web::TIWCheckBox& chkConfirma;
  web::TIWEdit& ediDepositoRetiro;
  web::TIWEdit& ediTotalEfectivo;
  web::TIWEdit &ediIngresosPrendarios, &ediEgresosPrendarios, &ediDiferenciaPrendarios;
  // The process date again on steps 3 to 5 and three times on step 8.
  web::TIWEdit &ediFechaPrendario, &ediFechaSymio, &ediFechaMTC, &ediFechaDinero, &ediFechaDinero2, &ediFechaDinero3;
  // The partner of each receivable line ("Cuenta por Cobrar", 2 and 3).
  std::array<web::TIWEdit*, 3> ContactEdits{};
  // The day's lines by concept, by origin and the cash count; the sales
  // made for other branches and those they made for this one.
  web::TIWGrid &gridCierre, &gridOrigen, &gridDesglose, &gridItems, &gridItems2;
  // Per ramo: the step-1 button and its status edits (Reportes, XMLs,
  // Status, SI, Apr.Especial), the step-2 button and its three edits.
  std::array<web::TIWButton*, 5> RamoButtons{}, RamoButtonsXml{};
  std::array<std::array<web::TIWEdit*, 5>, 5> RamoEdits{};
  std::array<std::array<web::TIWEdit*, 3>, 5> RamoEditsXml{};
  // The shown closing lines: concept lines 2 to 14, origin lines 1 to 18
  // (ingreso, egreso, observaciones or null), denominations 1 to 13
  // (denominación, cantidad, importe).
  std::array<std::array<web::TIWEdit*, 3>, 14> ConceptEdits{};
  std::array<web::TIWEdit*, 14> ConceptInvoiceEdits{};
  std::array<std::array<web::TIWEdit*, 3>, 18> OriginEdits{};
  // The folding sections A, B and C of the payment means.
  std::vector<web::TIWGroupBox*> OriginSections;
  std::array<std::array<web::TIWEdit*, 3>, 13> DenominationEdits{};

  // The cash drawer on "Utilerias", the receivables' partner pickers on
  // "Movtos. Dinero" (bound to datasetContacto's Id, Id2, Id3) and the
  // treasury buttons on "Desglose Efectivo".
  web::TIWEdit* ediPassCajon = nullptr;
  web::TIWButton* btnCajonDinero = nullptr;
  std::array<TKVRIWButtonListSelect*, 3> ContactPickers{};
  TDataSource dsContacto{"dsContacto"};
  web::TIWButton *btnDepositoBancario = nullptr, *BtnConsultarEdoCta = nullptr;
  // Sales between branches: the seller's step (its grid and the line's
  // page) and the owner's (its grid; the detail page stays hidden).
  void Guarda_ventas();
  void BUAdd();
  void btnInsertItemsJQButtonOptionsClick();
  void btnEditJQButtonOptionsClick();
  void btnDeleteItemsJQButtonOptionsClick();
  void selectsucursalClick();
  void selectsucursalAfterSelect();
  void ediIngresoSucurAsyncExit();
  void btnSeleccOtrasJQButtonOptionsClick();
  void btnDeseleccOtrasJQButtonOptionsClick();
  void selectIdClick();
  web::TIWTabs *tabsItems = nullptr, *tabsItems2 = nullptr;
  web::TIWTabPage *tabgrid = nullptr, *tabForm = nullptr, *tabgrid2 = nullptr, *tabForm2 = nullptr;
  web::TIWButton *btnInsertItems = nullptr, *btnDeleteItems = nullptr, *btnEdit = nullptr,
                 *btnSeleccOtras = nullptr, *btnDeseleccOtras = nullptr;
  web::TIWEdit *ediItemProdDesc = nullptr, *ediIngresoSucur = nullptr, *ediEgresoSucur = nullptr;
  TKVRIWButtonListSelect *selectsucursal = nullptr, *selectId = nullptr;
  web::TIWMessageBox* msgQuitarVenta = nullptr;
  // The chosen owner of the line in hand; the hidden page's choice.
  TKVRMemTable datasetVenta{"datasetVenta"}, datasetaux{"datasetaux"};
  TDataSource dsVenta{"dsVenta"}, dsaux{"dsaux"};

 protected:
  void btnToolBarApproveJQButtonOptionsClick() override;
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;

 private:
  web::TIWButton& StepButton(web::TIWTabPage& tab, const std::string& name, const std::string& caption,
                             web::TIWTabPage& target);
  void btnUploadOpPrendariaJQFileUploadOptionsComplete();
  void btnUploadFileJQFileUploadOptionsComplete();
  void btnPassXmlsClick();
  void btnPassZIPClick();
  void OpenRamo(int ramo);
  std::string& RamoId(int ramo);
  // The receivable contacts' row, kept in edit between requests.
  void EditContactRow();
  void ReloadGrid(int item, web::TIWGrid& grid, TKVRDatasetRowSource& rows, const std::string& chosen);
  bool TabActive(const web::TIWTabPage& tab) const;
  // A typed amount left: stored, the cash worked out again and shown.
  void ediIngresoTelemedicAsyncExit();
  // A count left: the count stored and shown.
  void ediCant1000AsyncExit();
  TKVRClosingDay ClosingDay() const;
  // Runs a computation; an error of the data layer is told, nothing half-stored.
  void Compute(const std::function<void()>& step);
  // The drawer, the pickers and the treasury buttons, made with the form.
  void AddDrawerAndTreasury();
  void btnCajonDineroClick();
  void btnContactoClick(int picker);
  void btnContactoAfterSelect(int picker);
  void btnDepositoBancarioJQButtonOptionsClick();
  void BtnConsultarEdoCtaJQButtonOptionsClick();
  bool FStartedOnce = false;
  void SetupBranchSales();
  // The line in hand shown on the "Ventas" page.
  void ShowBranchSale();
  void ApplyReceived(bool apply);
  // The owner's typed cells, stored line by line; the last refusal or "".
  std::string StoreHeldReceived();
  std::string FQuitarId;
};

}  // namespace kvr

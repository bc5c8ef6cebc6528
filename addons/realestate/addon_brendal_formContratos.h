// The real-estate sale contracts (main menu "Contratos"): the list and the
// editor of one contract with its property and price, its schedule terms,
// buyers and signing employees, its collection schedule (and the
// restructuring tab that replaces it while the contract is reopened), the
// statement of account and the additional properties with their own
// schedule. Saving a contract "En Firma" numbers it; saving it "Firmado"
// with a matching schedule and a signing date signs it: the property is
// sold and the signing journal is booked.
#pragma once

#include <functional>
#include <string>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/foundation/KVR.Money.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWEdit;
class TIWGrid;
class TIWLabel;
class TIWMessageBox;
class TIWTabPage;
class TIWTabs;
}  // namespace web

class TfrmContratosEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmContratosEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmContratosEdit"; }

  // Extra datasets by position (the employees, the properties and the
  // contract's money movements sit at 0, 1 and 3).
  static constexpr int kEmpleados = 0, kInmuebles = 1, kClientes = 2, kMovimientos = 3, kProgramacion = 4,
                       kReestructura = 5, kAdicionales = 6, kProgramacionAdicionales = 7;
  TKVRQuery datasetEmpleadosFirma{"datasetEmpleadosFirma"};
  TKVRQuery datasetinmuebles{"datasetinmuebles"};
  TKVRQuery datasetClientesFirma{"datasetClientesFirma"};
  TKVRQuery datasetMovimientos{"datasetMovimientos"};
  TKVRQuery datasetProgramacionDetail{"datasetProgramacionDetail"};
  TKVRQuery datasetReestructura{"datasetReestructura"};
  TKVRQuery datasetAdicionales{"datasetAdicionales"};
  TKVRQuery datasetProgramacionDetailAdicionales{"datasetProgramacionDetailAdicionales"};
  TDataSource dsEmpleadosFirma{"dsEmpleadosFirma"}, dsinmuebles{"dsinmuebles"}, dsClientesFirma{"dsClientesFirma"},
      dsMovimientos{"dsMovimientos"}, dsProgramacionDetail{"dsProgramacionDetail"},
      dsReestructura{"dsReestructura"}, dsAdicionales{"dsAdicionales"},
      dsProgramacionDetailAdicionales{"dsProgramacionDetailAdicionales"};
  TKVRDatasetRowSource empleadosRows{datasetEmpleadosFirma, "Id"}, clientesRows{datasetClientesFirma, "Id"},
      movimientosRows{datasetMovimientos, "Id"}, cobrosRows{datasetProgramacionDetail, "Id"},
      reestructuraRows{datasetReestructura, "Id"}, adicionalesRows{datasetAdicionales, "Id"},
      cobrosAdicionalesRows{datasetProgramacionDetailAdicionales, "Id"};
  // The signatory pickers' choice, and the one-row buffer of the
  // additional property shown on the "Inmueble" page.
  TKVRMemTable datasetLinkId{"datasetLinkId"};
  TDataSource dsLinkId{"dsLinkId"};
  TKVRMemTable datasetLabels{"datasetLabels"};
  TDataSource dsLabelsAdicional{"dsLabelsAdicional"};

  // A property conflict found while choosing the property, shown at the
  // next render.
  bool vErrorContrato = false;
  std::string vErrorMensaje;
  // The page of "Adicionales" shown last.
  std::string vLastTabInmueble = "Cuadrícula";

  // The difference texts of the two schedules ("0.00" when they match).
  std::string DiferenciaText() const { return FDiferencia; }
  std::string DiferenciaAdicionalesText() const { return FDiferenciaAdicionales; }

  // ---- The contract.
  void ApplyPrice();
  void selectinmuebleAfterSelect();
  void ediImporteDesctoAsyncChange();
  void ediOtrosCargosAsyncChange();
  // The checks before the contract is stored; see the save.
  void dataset1BeforePost();
  void grabar();
  void linkClientesAfterSelect();
  void linkEmpleadosAfterSelect();
  void btnDeleteLinkClientesClick();
  void btnDeleteLinkEmpleadosClick();
  // A print of the report `reportId` over this contract, sent as a zip.
  void Print(const std::string& reportId);
  // The second schedule report (no control of the page): the report id is
  // the company setting "SecondScheduleReport" of section "RealEstate";
  // nothing without one.
  void BtnPrintCobrosClick();

  // ---- The schedules.
  void BtnCorridaClick();
  void btnCalculaProgAdicionalesClick();
  void calcula_suma_pagos();
  void FillDiferencias();
  void FillProgramacionAdicionales();
  void ediPagoAsyncExit();
  void btnInsertCobrosClick();
  void btnDeleteCobrosClick();
  void ediImporteTotalReestructuraAsyncExit();
  void btnInsertReestructuraClick();
  void btnDeleteReestructuraClick();
  void btnAddProgramacionJQButtonOptionsClick();
  void btnDelProgramacionJQButtonOptionsClick();

  // ---- The additional properties.
  void Inmueble_Adicional_Add();
  void FillLabelsAdicionales();
  void PostAdicionales();
  void btnSelectAdicionalInmuebleAfterSelect();
  void btnDeleteAdicionalesJQButtonOptionsClick();
  void TabGridAdicionalesJQTabOptionsSelect();
  void btnGeneraPolizaJQButtonOptionsClick();

 protected:
  void IWAppFormRender() override;
  void btnToolBarPostJQButtonOptionsClick() override;
  void IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() override;

 private:
  // What a render shows, again after each event of the form.
  void Shown();
  bool Signed() const;
  int StatusOf() const;
  std::string ContractId() const;
  // The journal of `key` over `recordId`: the engine's answer.
  std::string Journal(const std::string& key, const std::string& recordId);
  void Fail(const std::string& status);
  // Runs `body` as one event: its writes commit together, or, when one of
  // them failed (raised, or shown through Fail), none of them stays and the
  // form reads what is stored. True when the event was stored.
  bool InOneTransaction(const std::function<void()>& body);
  int FFailures = 0;
  // Sums one schedule list; renumbers it when both statuses allow.
  TKVRMoney4 SumAndRenumber(int index, bool renumber);
  void Renumber(TKVRQuery& list);
  void StoreRow(TKVRQuery& list);
  void AppendHandRow(const std::string& master);
  void DeleteScheduleRow(TKVRQuery& list, const std::string& id);
  void ShowDifference(web::TIWEdit& box, const TKVRMoney4& difference);
  void ShowAdditionalsPage(const std::string& caption);
  bool FPricing = false;
  std::string FDiferencia = "0.00", FDiferenciaAdicionales = "0.00";
  std::string FAdditionalScheduleSQL;

  web::TIWTabPage *tabDatosProgramacion = nullptr, *tabProgramacion = nullptr, *tabReestructura = nullptr,
                  *tabAdicionales = nullptr, *tabFirmas = nullptr, *pageEditar = nullptr;
  web::TIWTabs *tabsClientes = nullptr, *TabGridAdicionales = nullptr;
  web::TIWEdit *ediImporteDescto = nullptr, *txtPrecioLista = nullptr, *txtSaldo = nullptr,
               *txtSumaParcialidades = nullptr, *txtDiferencia = nullptr, *txtDiferenciaCobros = nullptr,
               *txtDiferenciaReestructura = nullptr, *txtSumaParcialidadesAd = nullptr,
               *txtDiferenciaAd = nullptr, *txtDiferenciaCobrosAd = nullptr;
  web::TIWLabel* lblDescuentoProg = nullptr;
  web::TIWMessageBox* msgDeleteRow = nullptr;
  web::TIWButton *btnInsertCobros = nullptr, *btnDeleteCobros = nullptr, *btnAddAdicionales = nullptr,
                 *btnDeleteAdicionales = nullptr, *btnGeneraPoliza = nullptr;
  web::TIWGrid *gridClientes = nullptr, *gridEmpleados = nullptr, *gridCobros = nullptr, *gridReestructura = nullptr,
               *gridAdicionales = nullptr, *gridCobrosAdicionales = nullptr;
};

class TfrmContratosQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmContratosQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmContratosQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
  void btnToolBarEditJQButtonOptionsClick() {}
};

}  // namespace kvr

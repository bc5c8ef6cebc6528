// The review of one daily operation record (a branch, a day, a ramo): its
// amounts by operation with the group totals, the sales by kind, the
// outflows and the portfolio, the day's totals and the logs. The amount
// boxes are closed while the record is open and not enabled for editing;
// an approved record (10 or more) is read-only. Approval runs the approval
// check and writes its outcome in one transaction.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmAddon_pelu_formWendropDiariosOPRamoEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmAddon_pelu_formWendropDiariosOPRamoEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmAddon_pelu_formWendropDiariosOPRamoEdit"; }
  void IWAppFormRender() override;
  // The special-approval flag, set only while a special approval runs.
  bool vAprobacion_OP = false;
  // The data entry boxes the read-only rule governs (marker 0).
  std::vector<web::TIWEdit*> EntryBoxes;
  // "Confirmaciones": the guarded actions, each with its masked password.
  web::TIWButton* btnOpen10 = nullptr;
  web::TIWButton* btnOpen70 = nullptr;
  web::TIWButton* BtnEdicion = nullptr;
  web::TIWButton* btnEspecial = nullptr;
  web::TIWButton* btnAplicarIngresos = nullptr;
  // Told to the approval: the overdue portfolio is above the vault's.
  web::TIWCheckBox* ChkCarteraVencidos = nullptr;
  // The day's wholesale sale, first or second of the month.
  web::TIWRadioGroup* rdgVentaLaboratorioNumero = nullptr;
  // The branch's estimate of its next wholesale sale.
  web::TIWEdit* ediEstimadoVtaMayoreo = nullptr;
  web::TIWButton* btnPassZIP = nullptr;
  web::TIWButton* btnPassXmls = nullptr;

 protected:
  void dataset1CalcFields(TDataSet& DataSet) override;
  virtual void dataset1BeforePost(TDataSet& DataSet);
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;
  void btnToolBarDeleteJQButtonOptionsClick() override;
  // The record's save, then the branch's estimate when it was typed over.
  void btnToolBarPostJQButtonOptionsClick() override;

 private:
  // A guarded action: the typed password checked (and cleared: a masked box
  // never shows it again), then the action; "Contraseña Incorrecta" else.
  void Guarded(web::TIWEdit& box, const std::string& setting, const std::function<void()>& action);
  void RunAction(int action);
  void AplicarIngresos();
  // The day's reports archive (`zip`) or XML archive, sent under its name.
  void Download(bool zip);
  std::vector<std::unique_ptr<web::FieldLink>> FShown;
  // The boxes of the actions: they act on read-only records too.
  std::vector<web::TIWEdit*> FActionBoxes;
  std::vector<web::TIWEdit*> FInterests;
  web::TIWEdit* FApartados = nullptr;
  web::TIWEdit* FVentas = nullptr;
  bool FRuleApplied = false;
  // The estimate as last read from the branch.
  std::string FEstimateShown, FEstimateRecord;
  void ShowEstimate();
};

}  // namespace kvr

// The pawn administration's processes ("Procesos" of the pawn menu): on the
// tab "Funciones", the batch runs over the active contracts of the
// session's company (interest in favour, automatic renewals, the showcase,
// the stock entry of imported contracts), each contract one transaction of
// the contract engine; the joined failures ("|" + each refusal), or "OK",
// land in Memo. Above the stock entry, the legacy imports (KVRPawnImport.h),
// each one transaction, its outcome shown and in Memo. The record is the process row "Reporte OP" whose parameter
// text the operations workbook reruns into the row "1111" (OPReport,
// pawnshop/report/KVROPReport.h).
#pragma once

#include <string>
#include <vector>

#include "core/forms/formTemplateEdit3.h"
#include "pawnshop/KVRPawnImport.h"

namespace kvr {

// The showcase takes contracts from this number on unless the company's
// setting "PELU" / "ShowcaseFromContractNumber" says otherwise.
inline constexpr const char* kPawnShowcaseFromDefault = "15000";

class TFunctRepOP : public TfrmTemplateEdit3 {
 public:
  explicit TFunctRepOP(web::TIWApplication& app);
  std::string ClassName() const override { return "TFunctRepOP"; }

  web::TIWTabPage& tabFunciones;
  web::TIWButton& BtnFunctionRepOP;
  web::TIWButton& IWButton2;  // "Aprobación OP"
  web::TIWButton& btnInteresFavor;
  web::TIWButton& btnRefrendoAutomatico;
  web::TIWButton& btnVitrina;
  // The legacy imports, in the order of PawnImportButtons(), above the
  // stock entry that completes them.
  std::vector<web::TIWButton*> ImportButtons;
  web::TIWButton& btnInventario;
  web::TIWMemo& Memo;
  std::string ArchivoIni;
  // "Facturas Globales": the global invoices of the company's closed days
  // still waiting, one line each in Memo.
  web::TIWButton* btnFacturasGlobales = nullptr;
  void btnFacturasGlobalesClick();
  std::string Genera_SI_OP(const std::string& id);
  std::string Genera_SI_Otros_Ingresos(const std::string& vbusiness_unit, const std::string& vCompany,
                                       const std::string& vFecha, const std::string& vop_id_master);

  void BtnFunctionRepOPClick();
  void IWButton2Click();
  // The daily operations workbook of the `[Datos]` text `IniFile`, stored
  // in the process row `vid`; "OK" or the run's message.
  std::string OPReport(const std::string& IniFile, const std::string& vid);
  void btnInteresFavorClick();
  void btnRefrendoAutomaticoClick();
  void btnVitrinaClick();
  void btnInventarioClick();
  void ImportClick(TPawnImport kind);

 private:
  double WorkingDateTime() const;
};

}  // namespace kvr

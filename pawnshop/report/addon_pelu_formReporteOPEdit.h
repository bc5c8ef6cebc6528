// "Reporte Diario de Operación": the report date, a sector or all, the
// parts of the workbook; "Generar Reporte" records the run as a `process`
// row "Reporte OP" (status 0), runs the workbook at once inside the request
// (70 with its archive, 9 with the error) and lists the user's runs of the
// company on "Reportes", where "Descargar" sends a finished one from memory.
#pragma once

#include <string>

#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWCheckBox;
class TIWEdit;
class TIWGrid;
class TIWGroupBox;
class TIWMemo;
class TIWTabPage;
}  // namespace web

class TfrmAddon_pelu_formReporteOPEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmAddon_pelu_formReporteOPEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmAddon_pelu_formReporteOPEdit"; }

  TKVRMemTable datasetParams{"datasetParams"};
  TDataSource dsParams{"dsParams"};
  TKVRQuery datasetSectores{"datasetSectores"};
  TDataSource dsSectores{"dsSectores"};
  TKVRQuery datasetProcess{"datasetProcess"};
  TDataSource dsProcess{"dsProcess"};
  TKVRDatasetRowSource processRows{datasetProcess, "Id"};

  web::TIWTabPage& TabParametros;
  web::TIWGroupBox& GBoxOpciones;
  web::TIWEdit& ediFecha;
  web::TIWEdit& ediDia;
  web::TIWEdit& ediDiasMes;
  TIWCGDropDownDataLink& IWDBLookupComboBox1;
  web::TIWGroupBox& GBoxReporte;
  web::TIWCheckBox& ediSectorSucursales;
  web::TIWCheckBox& ediDineroExpress;
  web::TIWCheckBox& ediMonederoCFE;
  web::TIWCheckBox& ediComercializadora;
  web::TIWCheckBox& ediHojaResultado;
  web::TIWCheckBox& ediCapturaCarteras;
  web::TIWButton& btnReport;
  web::TIWMemo& MemoIni;
  web::TIWTabPage& TabReportes;
  web::TIWGrid& gridDataQuery;
  web::TIWButton& btnDeleteItems;
  web::TIWButton& IWCGJQButton1;
  web::TIWButton& IWCGJQButton2;

  std::string vIdReporte;

  void IWAppFormRender() override;
  void ediFechaJQDatePickerOptionsSelect();
  void btnReportClick();
  void IWCGJQButton2JQButtonOptionsClick();
  // The `[Datos]` text of the choices now; empty with `error` set when the
  // report date is missing.
  std::string ParametersText(std::string& error);

 private:
  void FirstRender();
  void ReloadRuns();
  bool FPrepared = false;
};

// Where the workbook template is looked for: the server's report templates
// folder (beside the program unless [Path] ReportTemplatesDir says other).
std::string OPTemplatePath(TKVRUserSession& s);

}  // namespace kvr

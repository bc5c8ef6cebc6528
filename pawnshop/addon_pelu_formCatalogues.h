// The pawn catalogues: loan terms, ramos, contract and product types,
// valuers, weight grades, money concepts, sale types and sale sub-types.
// Each is a descriptor on the catalogue template pair; the term editor (its
// three groups and the ramo selector over the five ramo flags), the weight
// grade editor (prices shown with their decimals) and the sale sub-type
// editor (the sale type picked and labelled) add what the template lacks.
// A list opened as a picker keeps the filter its caller gives it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/forms/KVRCatalogue.h"

namespace kvr {

extern const TKVRCatalogueDescriptor kPlazosCatalogue;
extern const TKVRCatalogueDescriptor kRamosCatalogue;
extern const TKVRCatalogueDescriptor kTipoContratoCatalogue;
extern const TKVRCatalogueDescriptor kTipoProductoCatalogue;
extern const TKVRCatalogueDescriptor kValuadoresCatalogue;
extern const TKVRCatalogueDescriptor kKilatajeCatalogue;
extern const TKVRCatalogueDescriptor kIRDineroCatalogue;
extern const TKVRCatalogueDescriptor kTiposVentaCatalogue;
extern const TKVRCatalogueDescriptor kSubTiposVentaCatalogue;

// The five ramos in the order of the term's flags (the flag columns of
// xx_pelu_plazos and the Ids of xx_pelu_ramos).
extern const std::vector<std::string> kPawnRamos;

// The ramo the term's flags select: the last flag set to 1 in the order
// above; empty when none is.
std::string RamoOfFlags(const std::vector<int>& flags);
// The flags a chosen ramo gives: 1 for it, 0 for the others (all 0 for none).
std::vector<int> FlagsOfRamo(const std::string& ramo);

// A number edit that shows its field with fixed decimals ("." as the point,
// as it is typed back); what is typed reaches the field unchanged.
void ShowWithDecimals(web::TIWEdit& edit, int decimals,
                      std::vector<std::unique_ptr<web::FieldLink>>& owned);

// ---- loan terms
class TfrmPlazosEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmPlazosEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmPlazosEdit"; }
  web::TIWLabel& lblRamo;
  web::TIWComboBox& cboRamo;
  web::TIWGroupBox& grpIntereses;
  web::TIWGroupBox& grpPreciosBase;

 protected:
  // The ramo list from the flags, whenever the record enters editing.
  virtual void dataset1AfterEdit(TDataSet& DataSet);
  // The flags from the ramo list; whole numbers may not be negative.
  virtual void dataset1BeforePost(TDataSet& DataSet);

 private:
  std::vector<std::unique_ptr<web::FieldLink>> FShown;
};
class TfrmPlazosQuery : public TfrmCatalogueQueryOf<TfrmPlazosEdit> {
 public:
  explicit TfrmPlazosQuery(web::TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmPlazosQuery", kPlazosCatalogue) {}
  std::string ClassName() const override { return "TfrmPlazosQuery"; }
};

// ---- the simple ones: a descriptor and two classes that keep their names
class TfrmRamosEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmRamosEdit(web::TIWApplication& app)
      : TfrmCatalogueEdit(app, "frmRamosEdit", kRamosCatalogue) {}
  std::string ClassName() const override { return "TfrmRamosEdit"; }
};
class TfrmRamosQuery : public TfrmCatalogueQueryOf<TfrmRamosEdit> {
 public:
  explicit TfrmRamosQuery(web::TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmRamosQuery", kRamosCatalogue) {}
  std::string ClassName() const override { return "TfrmRamosQuery"; }
};
class TfrmTipoContratoEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmTipoContratoEdit(web::TIWApplication& app)
      : TfrmCatalogueEdit(app, "frmTipoContratoEdit", kTipoContratoCatalogue) {}
  std::string ClassName() const override { return "TfrmTipoContratoEdit"; }
};
class TfrmTipoContratoQuery : public TfrmCatalogueQueryOf<TfrmTipoContratoEdit> {
 public:
  explicit TfrmTipoContratoQuery(web::TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmTipoContratoQuery", kTipoContratoCatalogue) {}
  std::string ClassName() const override { return "TfrmTipoContratoQuery"; }
};
class TfrmTipoProductoEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmTipoProductoEdit(web::TIWApplication& app)
      : TfrmCatalogueEdit(app, "frmTipoProductoEdit", kTipoProductoCatalogue) {}
  std::string ClassName() const override { return "TfrmTipoProductoEdit"; }
};
class TfrmTipoProductoQuery : public TfrmCatalogueQueryOf<TfrmTipoProductoEdit> {
 public:
  explicit TfrmTipoProductoQuery(web::TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmTipoProductoQuery", kTipoProductoCatalogue) {}
  std::string ClassName() const override { return "TfrmTipoProductoQuery"; }
};
class TfrmValuadoresEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmValuadoresEdit(web::TIWApplication& app)
      : TfrmCatalogueEdit(app, "frmValuadoresEdit", kValuadoresCatalogue) {}
  std::string ClassName() const override { return "TfrmValuadoresEdit"; }
};
class TfrmValuadoresQuery : public TfrmCatalogueQueryOf<TfrmValuadoresEdit> {
 public:
  explicit TfrmValuadoresQuery(web::TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmValuadoresQuery", kValuadoresCatalogue) {}
  std::string ClassName() const override { return "TfrmValuadoresQuery"; }
};
class TfrmIRDineroEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmIRDineroEdit(web::TIWApplication& app)
      : TfrmCatalogueEdit(app, "frmIRDineroEdit", kIRDineroCatalogue) {}
  std::string ClassName() const override { return "TfrmIRDineroEdit"; }
};
// The company's rows whose Clave or Descripcion hold the search text.
class TfrmIRDineroQuery : public TfrmCatalogueQueryOf<TfrmIRDineroEdit> {
 public:
  explicit TfrmIRDineroQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmIRDineroQuery"; }
};
class TfrmTiposVentaEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmTiposVentaEdit(web::TIWApplication& app)
      : TfrmCatalogueEdit(app, "frmTiposVentaEdit", kTiposVentaCatalogue) {}
  std::string ClassName() const override { return "TfrmTiposVentaEdit"; }
};
// The company's rows whose Clave or Descripcion hold the search text.
class TfrmTiposVentaQuery : public TfrmCatalogueQueryOf<TfrmTiposVentaEdit> {
 public:
  explicit TfrmTiposVentaQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTiposVentaQuery"; }
};

// ---- weight grades
class TfrmKilatajeEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmKilatajeEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmKilatajeEdit"; }

 private:
  std::vector<std::unique_ptr<web::FieldLink>> FShown;
};
class TfrmKilatajeQuery : public TfrmCatalogueQueryOf<TfrmKilatajeEdit> {
 public:
  explicit TfrmKilatajeQuery(web::TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmKilatajeQuery", kKilatajeCatalogue) {}
  std::string ClassName() const override { return "TfrmKilatajeQuery"; }
};

// ---- sale sub-types
class TfrmSubTiposVentaEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmSubTiposVentaEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmSubTiposVentaEdit"; }
};
class TfrmSubTiposVentaQuery : public TfrmCatalogueQueryOf<TfrmSubTiposVentaEdit> {
 public:
  explicit TfrmSubTiposVentaQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmSubTiposVentaQuery"; }
};

}  // namespace kvr

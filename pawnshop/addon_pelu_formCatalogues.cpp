/*
 * Builds the pawn catalogue screens from constant descriptors, each naming a table, its list
 * columns, its order and its edit fields, which the catalogue template turns into a list form and
 * an edit form. The constructors here add what a descriptor does not give: extra groups, fixed
 * decimals, pickers, search filters and a joined query. In the loan term editor one ramo list
 * stands for five flag columns; dataset events load the list from the flags and write the flags
 * back before a post. Number edits shown with fixed decimals read and write through a wrapper
 * link, which the form itself must own.
 */
#include "pawnshop/addon_pelu_formCatalogues.h"

#include <cmath>
#include <stdexcept>

#include "core/forms/KVRDataControls.h"
#include "core/foundation/KVR.Money.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

using K = TKVRCatalogueFieldKind;

// "Clave" and "Descripción" as every pawn catalogue names them.
TKVRCatalogueField Clave() { return {"Clave", "Clave", K::Edit, 10}; }
TKVRCatalogueField Descripcion(size_t width) {
  return {"Descripcion", "Descripción", K::Edit, width};
}

// The search text of the list in Clave or Descripcion (the framework puts
// the quoted text between "%" signs; without one every row matches).
const char* const kSearchedByText =
    "[Company]='*company*' AND ([Clave] LIKE '*fastfilter*' OR [Descripcion] LIKE '*fastfilter*')";

// Sits between an edit and its real link and changes only the text shown. It keeps a reference to
// the inner link, so that link must outlive it.
class TFixedDecimalsLink : public FieldLink {
 public:
  TFixedDecimalsLink(FieldLink& inner, int decimals) : FInner(inner), FDecimals(decimals) {}
  std::string GetText() const override {
    // Text that does not parse as money is shown as it stands, so an entry that cannot be
    // formatted is not hidden from the user.
    const std::string text = FInner.GetText();
    TKVRMoney4 m;
    return TKVRMoney4::TryParse(text, m) ? m.ToString(FDecimals) : text;
  }
  // The comparison is with the formatted text, not with the stored one. With 4 decimals a stored
  // 1.5 is shown as 1.5000; when 1.5000 comes back the field is left alone. Without the test, each
  // page event would write the reformatted text over the stored value.
  void SetText(const std::string& value) override {
    // What the page shows comes back unchanged with every event: it is no change.
    if (value == GetText()) return;
    FInner.SetText(value);
  }
  bool ReadOnly() const override { return FInner.ReadOnly(); }

 private:
  FieldLink& FInner;
  int FDecimals;
};

}  // namespace

// These words serve at once as list entries, as flag column names looked up with FindField, and as
// positions in the flag vectors. Changing a word or the order therefore touches all three uses.
const std::vector<std::string> kPawnRamos = {"Alhajas", "Autos", "Plata", "Relojes", "Varios"};

// Only the exact value 1 counts as set. The loop runs on after a match, so {0,1,0,1,0} first gives
// Autos and ends with Relojes. Both sizes bound the loop, so a shorter or longer vector is
// accepted.
std::string RamoOfFlags(const std::vector<int>& flags) {
  std::string ramo;
  for (size_t i = 0; i < flags.size() && i < kPawnRamos.size(); ++i)
    if (flags[i] == 1) ramo = kPawnRamos[i];
  return ramo;
}

// Plata gives {0,0,1,0,0}. The match is exact, and a word outside the list gives five zeros. The
// result has at most one flag set, so a record read with two flags is written back with just the
// one RamoOfFlags chose.
std::vector<int> FlagsOfRamo(const std::string& ramo) {
  std::vector<int> flags(kPawnRamos.size(), 0);
  for (size_t i = 0; i < kPawnRamos.size(); ++i)
    if (kPawnRamos[i] == ramo) flags[i] = 1;
  return flags;
}

// The new link wraps the edit's present DataField and then takes its place, so the edit must be
// bound first; an unbound edit is left as it is. The caller's vector owns the link and must live
// as long as the edit uses it. Growth of the vector moves the unique_ptrs but not the links, so
// pointers handed out earlier stay valid.
void ShowWithDecimals(TIWEdit& edit, int decimals, std::vector<std::unique_ptr<FieldLink>>& owned) {
  if (!edit.DataField) return;
  owned.push_back(std::make_unique<TFixedDecimalsLink>(*edit.DataField, decimals));
  edit.DataField = owned.back().get();
}

// Fields holds only the plain columns. The interest and base price percentages and the ramo flags
// are added by TfrmPlazosEdit in its constructor.
const TKVRCatalogueDescriptor kPlazosCatalogue{
    .Table = "xx_pelu_plazos",
    .Scope = TKVRCatalogueScope::Company,
    .ListCaption = "Plazos",
    .Columns = {{"Clave", "Clave"}, {"Descripcion", "Descripción"}},
    .Order = "[Id]",
    .FormMode = TQueryFormMode::kvrEditANDSelectForm,
    .CurrentIdDataFieldDescription = "Descripcion",
    .TabCaption = "Plazos",
    .GroupCaption = "Plazos",
    .Fields = {Clave(),
               Descripcion(50),
               {"Numero_periodos", "No Periodos", K::Number},
               {"Periodicidad",
                "Periodicidad",
                K::Combo,
                0,
                "",
                {{"Un día", "Un día"}, {"Semana", "Semana"}}},
               {"Dias_espera", "Días de Espera", K::Number},
               {"Dias_gracia", "Días de Gracia", K::Number},
               {"Porcentaje_Prestamo", "% Préstamo", K::Number}}};

const TKVRCatalogueDescriptor kRamosCatalogue{
    .Table = "xx_pelu_ramos",
    // Listed for every company: the five ramos are fixed words.
    .Scope = TKVRCatalogueScope::AllCompanies,
    .ListCaption = "Ramos",
    .Columns = {{"Clave", "Clave"}, {"Descripcion", "Descripción"}},
    .Order = "[Descripcion]",
    .FormMode = TQueryFormMode::kvrEditANDSelectForm,
    .CurrentIdDataFieldDescription = "Descripcion",
    .TabCaption = "Ramo",
    .GroupCaption = "Ramo",
    .Fields = {Clave(), Descripcion(50)}};

// Scope is not set here, so the descriptor's own default applies, as in the other catalogues below
// that leave it out.
const TKVRCatalogueDescriptor kTipoContratoCatalogue{
    .Table = "xx_pelu_tipo_contrato",
    .ListCaption = "Tipos de Contrato",
    .Columns = {{"Clave", "Clave"}, {"Descripcion", "Descripción"}},
    .Order = "[Id]",
    .FormMode = TQueryFormMode::kvrEditANDSelectForm,
    .CurrentIdDataFieldDescription = "Descripcion",
    .TabCaption = "Tipo de Contrato",
    .GroupCaption = "Tipo de Contrato",
    .Fields = {Clave(), Descripcion(80)}};

const TKVRCatalogueDescriptor kTipoProductoCatalogue{
    .Table = "xx_pelu_tipo_producto",
    .ListCaption = "Tipos de Producto",
    .Columns = {{"Clave", "Clave"}, {"Descripcion", "Descripción"}},
    .Order = "[Descripcion]",
    .FormMode = TQueryFormMode::kvrEditANDSelectForm,
    .CurrentIdDataFieldDescription = "Descripcion",
    .TabCaption = "Tipo de Producto",
    .GroupCaption = "Tipo de Producto",
    .Fields = {Clave(), Descripcion(80)}};

// This table describes its rows by Nombre and not Descripcion, so the column, the order and the
// description of the current record all name that field.
const TKVRCatalogueDescriptor kValuadoresCatalogue{
    .Table = "xx_pelu_valuadores",
    .ListCaption = "Valuadores",
    .Columns = {{"Clave", "Clave"}, {"Nombre", "Nombre"}},
    .Order = "[Nombre]",
    .FormMode = TQueryFormMode::kvrEditANDSelectForm,
    .CurrentIdDataFieldDescription = "Nombre",
    .TabCaption = "Valuador",
    .GroupCaption = "Valuador",
    .Fields = {Clave(), {"Nombre", "Nombre", K::Edit, 80}}};

// TfrmKilatajeEdit looks up the four price fields by these names to turn them into money edits; a
// renamed field must be changed there too.
const TKVRCatalogueDescriptor kKilatajeCatalogue{
    .Table = "xx_pelu_peso",
    .ListCaption = "Valuación por peso",
    .Columns = {{"Clave", "Clave"}, {"Descripcion", "Descripción"}},
    .Order = "[Descripcion]",
    .FormMode = TQueryFormMode::kvrEditANDSelectForm,
    .CurrentIdDataFieldDescription = "Descripcion",
    .TabCaption = "Valuación por peso",
    .GroupCaption = "Valores",
    .Fields = {Clave(),
               Descripcion(80),
               {"Precio_PF", "Fundición", K::Number, 10},
               {"Precio_HN", "Hechura Normal", K::Number, 10},
               {"Precio_HE", "Hechura Especial", K::Number, 10},
               {"Precio_Compra", "Compra", K::Number, 10}}};

// Status is listed but is not among the edit fields. TfrmIRDineroQuery sets its own grid columns,
// so a column added here must be added there as well.
const TKVRCatalogueDescriptor kIRDineroCatalogue{
    .Table = "xx_pelu_ir_dinero",
    .ListCaption = "Ingresos / Retiros de Dinero",
    .Columns = {{"Clave", "Clave"},
                {"Descripcion", "Descripción"},
                {"Tipo", "Tipo"},
                {"Status", "Status"}},
    .Order = "[Tipo], [Descripcion]",
    .FormMode = TQueryFormMode::kvrEditANDSelectForm,
    .CurrentIdDataFieldDescription = "Descripcion",
    .TabCaption = "Ingreso / Retiro de Dinero",
    .GroupCaption = "Ingreso / Retiro de Dinero",
    .Fields = {Clave(), Descripcion(80), {"Tipo", "Tipo", K::Edit, 10}}};

const TKVRCatalogueDescriptor kTiposVentaCatalogue{
    .Table = "xx_pelu_tipos_venta",
    .ListCaption = "Tipos de Venta",
    .Columns = {{"Clave", "Clave"}, {"Descripcion", "Descripción"}, {"Status", "Status"}},
    .Order = "[Descripcion]",
    .FormMode = TQueryFormMode::kvrEditANDSelectForm,
    .CurrentIdDataFieldDescription = "Descripcion",
    .TabCaption = "Tipo de Venta",
    .GroupCaption = "Tipo de Venta",
    .Fields = {Clave(), Descripcion(80)}};

// The sale type is not among these fields, since TfrmSubTiposVentaEdit adds its picker and labels.
// The list form also sets its own SQL, with its own order and columns.
const TKVRCatalogueDescriptor kSubTiposVentaCatalogue{
    .Table = "xx_pelu_sub_tipos_venta",
    .Scope = TKVRCatalogueScope::AllCompanies,
    .ListCaption = "Sub Tipos de Venta",
    .Columns = {{"Clave", "Clave"}, {"Descripcion", "Descripción"}, {"Status", "Status"}},
    .Order = "[Descripcion]",
    .FormMode = TQueryFormMode::kvrEditANDSelectForm,
    .CurrentIdDataFieldDescription = "Descripcion",
    .TabCaption = "Sub Tipo de Venta",
    .GroupCaption = "Sub Tipo de Venta",
    .Fields = {Clave(), Descripcion(80)}};

// ---- loan terms

TfrmPlazosEdit::TfrmPlazosEdit(TIWApplication& app)
    : TfrmCatalogueEdit(app, "frmPlazosEdit", kPlazosCatalogue),
      lblRamo(Add<TIWLabel>("lblRamo", &grpCatalogue)),
      cboRamo(Add<TIWComboBox>("cboRamo", &grpCatalogue)),
      grpIntereses(AddGroup(tabCatalogue, "grpIntereses", "Intereses")),
      grpPreciosBase(AddGroup(tabCatalogue, "grpPreciosBase", "% Para Cálculo Precios Base")) {
  // The five flags are chosen through one list, bound to no column.
  lblRamo.Caption = "Ramo";
  lblRamo.FocusControl = &cboRamo;
  cboRamo.Items.push_back({"", "-Seleccionar-"});
  // Value and caption are the same word, so Selected can be passed straight to FlagsOfRamo.
  for (const auto& r : kPawnRamos) cboRamo.Items.push_back({r, r});
  // BindNumber comes first because ShowWithDecimals needs a bound edit to wrap. FShown keeps the
  // wrapping links for the life of the form.
  for (const auto& [field, caption] :
       std::vector<std::pair<std::string, std::string>>{{"Interes", "% Interés"},
                                                        {"Almacenaje", "% Almacenaje"},
                                                        {"Seguro", "% Seguro"},
                                                        {"Costo_anual_total", "% C.A.T."}})
    ShowWithDecimals(BindNumber(grpIntereses, "num" + field, field, caption), 4, FShown);
  for (const auto& [field, caption] :
       std::vector<std::pair<std::string, std::string>>{{"Porcentaje_Fundicion", "% Fundición"},
                                                        {"Porcentaje_HN", "% Hechura Normal"},
                                                        {"Porcentaje_HE", "% Hechura Especial"}})
    ShowWithDecimals(BindNumber(grpPreciosBase, "num" + field, field, caption), 4, FShown);
  // These handlers are what ties the ramo list to the record. The lambdas call virtual methods, so
  // an override in a derived form is reached.
  dataset1.AfterEdit = [this](TDataSet& ds) { dataset1AfterEdit(ds); };
  // A new record must not inherit the choice left by the record edited before. If nothing is
  // picked, the post writes 0 to the flags.
  dataset1.AfterInsert = [this](TDataSet&) { cboRamo.Selected.clear(); };
  dataset1.BeforePost = [this](TDataSet& ds) { dataset1BeforePost(ds); };
}

void TfrmPlazosEdit::dataset1AfterEdit(TDataSet& DataSet) {
  std::vector<int> flags;
  for (const auto& r : kPawnRamos) {
    TField* f = DataSet.FindField(r);
    // A missing or null column counts as 0 and still takes its place, which keeps the positions in
    // step with kPawnRamos.
    flags.push_back(f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0);
  }
  cboRamo.Selected = RamoOfFlags(flags);
}

// The numbers are checked before any flag is written, so a rejected value leaves the flags as they
// were.
void TfrmPlazosEdit::dataset1BeforePost(TDataSet& DataSet) {
  for (const auto& [field, caption] :
       std::vector<std::pair<std::string, std::string>>{{"Numero_periodos", "No Periodos"},
                                                        {"Dias_espera", "Días de Espera"},
                                                        {"Dias_gracia", "Días de Gracia"}}) {
    TField* f = DataSet.FindField(field);
    // Empty numbers are allowed and skip the check.
    if (!f || f->IsNull() || f->AsString().empty()) continue;
    const double v = f->AsFloat();
    // 0 and 3 pass; -1 fails the first test, and 2.5 fails the second because its floor is 2.
    if (v < 0 || v != std::floor(v))
      throw std::runtime_error("Error: " + caption + " debe ser un número entero no negativo");
  }
  const auto flags = FlagsOfRamo(cboRamo.Selected);
  // The zeros are written too, so that changing from Autos to Plata also clears the Autos flag. A
  // flag column absent from the dataset is skipped.
  for (size_t i = 0; i < kPawnRamos.size(); ++i)
    if (TField* f = DataSet.FindField(kPawnRamos[i])) f->SetAsInteger(flags[i]);
}

// ---- the searched lists

TfrmIRDineroQuery::TfrmIRDineroQuery(TIWApplication& app)
    : TfrmCatalogueQueryOf(app, "frmIRDineroQuery", kIRDineroCatalogue) {
  // Set while the form is being built, so a filter that a caller gives afterwards takes its place.
  KVRFormQuery.QueryFilter.SetText(kSearchedByText);
  gridDataQuery.Columns = {{"Clave", "Clave"},
                           {"Descripcion", "Descripción"},
                           {"Id", "Id", 80},
                           {"Tipo", "Tipo"},
                           {"Status", "Status"}};
}

TfrmTiposVentaQuery::TfrmTiposVentaQuery(TIWApplication& app)
    : TfrmCatalogueQueryOf(app, "frmTiposVentaQuery", kTiposVentaCatalogue) {
  KVRFormQuery.QueryFilter.SetText(kSearchedByText);
  gridDataQuery.Columns = {
      {"Clave", "Clave"}, {"Descripcion", "Descripción"}, {"Id", "Id", 80}, {"Status", "Status"}};
}

// ---- weight grades

TfrmKilatajeEdit::TfrmKilatajeEdit(TIWApplication& app)
    : TfrmCatalogueEdit(app, "frmKilatajeEdit", kKilatajeCatalogue) {
  // The grade's prices are money: typed as amounts are.
  for (const char* field : {"Precio_PF", "Precio_HN", "Precio_HE", "Precio_Compra"})
    if (auto* e = dynamic_cast<TIWDBEdit*>(FieldControl(field))) {
      // The descriptor declares these fields as plain numbers; the kind is changed here. A field
      // whose control is absent or of another type gives a null cast and is passed over.
      e->Kind = TKVRDBEditKind::Money;
      // A price of 10.5 is shown as 10.50, and the field changes only when the text differs from
      // that.
      ShowWithDecimals(*e, 2, FShown);
    }
}

// ---- sale sub-types

TfrmSubTiposVentaEdit::TfrmSubTiposVentaEdit(TIWApplication& app)
    : TfrmCatalogueEdit(app, "frmSubTiposVentaEdit", kSubTiposVentaCatalogue) {
  // The sale type is picked from its list and shown by its Clave and Descripcion.
  AddLabel({"Tipo_Venta_Clave", 10, "Id_tipo_venta", "xx_pelu_tipos_venta",
            TKVRCatalogueScope::Company, "Clave"});
  // Both labels follow the same key, Id_tipo_venta, so they describe one sale type. The type is
  // looked up within the company, although the sub-types themselves are listed for all companies.
  AddLabel({"Tipo_Venta_Descripcion", 80, "Id_tipo_venta", "xx_pelu_tipos_venta",
            TKVRCatalogueScope::Company, "Descripcion"});
  BindLabel(grpCatalogue, "txtTipoVentaClave", "Tipo_Venta_Clave", "Tipo de Venta");
  // The list is named by its class name as text, so renaming TfrmTiposVentaQuery requires the same
  // change here.
  AddPicker(grpCatalogue, "selectTipoVenta", "TfrmTiposVentaQuery", "Id_tipo_venta", "",
            "Descripcion");
  BindLabel(grpCatalogue, "txtTipoVentaDescripcion", "Tipo_Venta_Descripcion",
            "Descripción Tipo de Venta");
}

TfrmSubTiposVentaQuery::TfrmSubTiposVentaQuery(TIWApplication& app)
    : TfrmCatalogueQueryOf(app, "frmSubTiposVentaQuery", kSubTiposVentaCatalogue) {
  // The left join keeps sub-types whose sale type is not found; their Tipo columns are null. The
  // aliases are needed because both tables have Clave, Descripcion and Status.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT T.[Clave] AS [Tipo_Clave], T.[Descripcion] AS [Tipo_Descripcion], T.[Status] AS "
      "[Tipo_Status], "
      "S.[Clave], S.[Descripcion], S.[Status], S.[Id]\r\n"
      "FROM *database*.[xx_pelu_sub_tipos_venta] S LEFT JOIN *database*.[xx_pelu_tipos_venta] T "
      "ON T.[Id]=S.[Id_tipo_venta]\r\nWHERE *filter*\r\nORDER BY T.[Descripcion], S.[Descripcion]");
  // The outer parentheses hold the four alternatives together should another condition be joined
  // with AND, which binds tighter than OR. There is no company condition, in keeping with the
  // catalogue's scope.
  KVRFormQuery.QueryFilter.SetText(
      "(T.[Clave] LIKE '*fastfilter*' OR T.[Descripcion] LIKE '*fastfilter*' OR S.[Clave] LIKE "
      "'*fastfilter*' OR "
      "S.[Descripcion] LIKE '*fastfilter*')");
  // The names on the left must match the column names the SELECT above returns.
  gridDataQuery.Columns = {{"Tipo_Clave", "Clave Tipo"},
                           {"Tipo_Descripcion", "Tipo de Venta"},
                           {"Tipo_Status", "Status Tipo"},
                           {"Clave", "Clave"},
                           {"Descripcion", "Descripción"},
                           {"Status", "Status"},
                           {"Id", "Id", 80}};
  // A WHERE clause cannot use a SELECT alias, and a bare [Clave] would be ambiguous between T and
  // S, so each grid column is given its qualified expression. A new grid column needs an entry
  // here too.
  SQLColumns = {{"Tipo_Clave", "T.[Clave]"},
                {"Tipo_Descripcion", "T.[Descripcion]"},
                {"Tipo_Status", "T.[Status]"},
                {"Clave", "S.[Clave]"},
                {"Descripcion", "S.[Descripcion]"},
                {"Status", "S.[Status]"},
                {"Id", "S.[Id]"}};
}

}  // namespace kvr

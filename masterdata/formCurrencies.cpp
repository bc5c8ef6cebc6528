/*
 * Describes three company catalogues as data and lets each edit form's constructor add what its
 * descriptor does not hold: drop-downs fed by SQL, looked-up labels and pickers that open another
 * catalogue. The descriptor goes to the base constructor first, and the body then hangs its
 * controls on containers such as tabCatalogue and grpCatalogue. A drop-down always takes two
 * steps: a list is registered with its dataset and data source, then a control is bound to a
 * record field and to columns of that list. The datasets belong to the form, so they live as long
 * as the controls that read them.
 */
#include "masterdata/formCurrencies.h"

#include "core/web/Controls.h"
#include "masterdata/KVRLedgerMasterDataForms.h"

namespace kvr {

using namespace web;

namespace {
using K = TKVRCatalogueFieldKind;
using S = TKVRCatalogueScope;
}  // namespace

// The Code column is absent from the fields because the edit form's constructor adds it as a
// drop-down. The order is left as a placeholder here, while the taxes below fix theirs to the
// description.
const TKVRMasterDataPair kCurrenciesPair{
    .QueryClass = "TfrmCurrenciesQuery",
    .EditClass = "TfrmCurrenciesEdit",
    .Catalogue = {.Table = "currencies",
                  .Scope = S::Company,
                  .ListCaption = "Monedas",
                  .Columns = {{"Description", "Descripción"},
                              {"Local_Currency", "Moneda Local", 0, TKVRCatalogueColumnKind::CheckBox}},
                  .FastFilter = "Description",
                  .Order = "*orderby*",
                  .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Moneda",
                  .GroupCaption = "Moneda",
                  .Fields = {{"Description", "Descripción", K::Edit, 60},
                             {"Local_Currency", "Moneda Local", K::CheckBox}}}};

// The last field names "Contabilidad" as its place, and that is what brings grpCatalogue1 into
// being. The edit form's constructor fetches that group by name, so dropping the field or its
// place breaks the constructor. The first choice of Tax_Type stores a single blank, not an empty
// text, so code that tests for "no type" has to allow for it.
const TKVRMasterDataPair kTaxesPair{
    .QueryClass = "TfrmTaxesQuery",
    .EditClass = "TfrmTaxesEdit",
    .Catalogue = {.Table = "taxes",
                  .Scope = S::Company,
                  .ListCaption = "Impuestos",
                  .Columns = {{"Description", "Descripción"}, {"Percentage", "Porcentaje"}},
                  .FastFilter = "Description",
                  .Order = "[Description]",
                  .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Impuesto",
                  .GroupCaption = "Impuesto",
                  .Fields = {{"Description", "Descripción", K::Edit, 40},
                             {"Percentage", "Porcentaje", K::Number},
                             {"Tax_Type",
                              "Tipo",
                              K::Combo,
                              0,
                              {},
                              {{" ", "- No Selection -"},
                               {"IVA", "IVA"},
                               {"IEPS", "IEPS"},
                               {"IVARET", "IVA Retenido"},
                               {"ISRRET", "ISR Retenido"}}},
                             {"SAT_TasaOCuota_ValorMaximo", "Porcentaje", K::Number, 0,
                              "Contabilidad"}}},
    .Mirror = {.Type = "6", .AuxiliaryField = "", .DescriptionField = "Description"}};

// Only the description is edited through the descriptor; the SAT unit key comes from the edit
// form's constructor.
const TKVRMasterDataPair kMeasurementsPair{
    .QueryClass = "TfrmMeasurementsQuery",
    .EditClass = "TfrmMeasurementsEdit",
    .Catalogue = {.Table = "measurements",
                  .Scope = S::Company,
                  .ListCaption = "Unidades de Medida",
                  .Columns = {{"Description", "Descripción"}},
                  .FastFilter = "Description",
                  .Order = "*orderby*",
                  .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Unidad de Medida",
                  .GroupCaption = "Unidad de Medida",
                  .Fields = {{"Description", "Descripción", K::Edit, 80}}}};

// The list carries two filters: one matches typed keywords against code or description, the other
// finds the single row whose Id the record already holds in Code, so that a stored value can be
// shown without a search.
TfrmCurrenciesEdit::TfrmCurrenciesEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kCurrenciesPair) {
  // The code is chosen among the SAT's currencies: the row's Id is its code.
  AddDropDownList(
      *this, datasetSATMoneda, dsSATMoneda,
      "SELECT [c_Moneda], [Descripcion], [Id], CONCAT_WS('|', [c_Moneda], [Descripcion]) "
      "AS [MonedaDesc] FROM *globaldatabase*.[sat_moneda] WHERE *filter* ORDER BY "
      "[c_Moneda]",
      "[c_Moneda] LIKE '%*keywords*%' OR [Descripcion] LIKE '%*keywords*%'",
      "[Id]='*masterdataid*'", "Code");
  // "Id" is the column that is stored and "MonedaDesc" the one that is shown, so the latter must
  // match the alias in the SELECT above. CONCAT_WS skips nulls: "MXN" with a null description
  // reads "MXN", without a trailing bar.
  BindDropDown(grpCatalogue, "ddwCurrency", "Code", "Moneda", dsSATMoneda, "Id", "MonedaDesc");

  // The receivable and payable accounts in the currency.
  auto& ledger = AddGroup(tabCatalogue, "grpContabilidad", "Contabilidad");
  // Each row describes one account field. The label and the picker of a row share the same field,
  // which is what ties the description shown to the account picked; a further account needs only a
  // further row.
  const struct {
    const char* picker;
    const char* field;
    const char* label;
    const char* caption;
  } accounts[] = {
      {"selectGLAccountCustomer", "GL_Account_Receivable_Customer_Id",
       "GL_Account_Receivable_Customer", "Clientes"},
      {"selectGLAccountDebtor", "GL_Account_Receivable_Debtor_Id", "GL_Account_Receivable_Debtor",
       "Deudores"},
      {"selectGLAccountSupplier", "GL_Account_Payable_Supplier_Id", "GL_Account_Payable_Supplier",
       "Proveedor"},
      {"selectGLAccountCreditor", "GL_Account_Payable_Creditor_Id", "GL_Account_Payable_Creditor",
       "Acreedor"},
  };
  // The label is registered before a text is bound to it by name. The first row, for example,
  // gives the label "GL_Account_Receivable_Customer", the text "txtGL_Account_Receivable_Customer"
  // and a picker that writes GL_Account_Receivable_Customer_Id.
  for (const auto& a : accounts) {
    AddLabel({a.label, 100, a.field, "gl_accounts", S::Company, "Description"});
    BindLabel(ledger, std::string("txt") + a.label, a.label, a.caption);
    AddPicker(ledger, a.picker, "TfrmGLAccountsQuery", a.field);
  }

  // This is a tab of its own, although it shares its caption with the accounts group placed on the
  // first tab. The control names differ (tab... and grp...), and lookups by name depend on that.
  auto& tab = AddTab("tabContabilidad", "Contabilidad");
  auto& sat = AddGroup(tab, "grpSAT", "Catálogos SAT");
  // The scope is global because the SAT catalogues are shared by the companies, unlike gl_accounts
  // above. SAT_Moneda_Id is picked separately from Code, although both refer to rows of
  // sat_moneda.
  AddLabel({"SATCurrency", 20, "SAT_Moneda_Id", "sat_moneda", S::Global, "Descripcion"});
  BindLabel(sat, "txtSATCurrency", "SATCurrency", "Moneda");
  AddPicker(sat, "selectMoneda", "TfrmSATmonedaQuery", "SAT_Moneda_Id");
}

TfrmTaxesEdit::TfrmTaxesEdit(TIWApplication& app) : TfrmMasterDataEdit(app, kTaxesPair) {
  // The lists in their fixed order: the labels row (no statement), the
  // accounts of the four drop-downs, the SAT taxes, the SAT factor types.
  KVRFormEdit.ExtraDatasets.Add();
  // One list serves four fields, so its lookup filter takes a set of ids where the other lists
  // take one. The parentheses around the OR terms matter: AND binds tighter, and without them a
  // match on description or grouper would bring in accounts of other companies.
  auto& accounts = AddDropDownList(
      *this, datasetAccounts, dsAccounts,
      "SELECT [Account], [Description], [Grouper_Id], [Id], CONCAT_WS(' | ', [Account], "
      "[Description], [Grouper_Id]) AS [AccountDesc] FROM *database*.[gl_accounts] WHERE *filter* "
      "ORDER BY [Account]",
      "[Company]='*company*' AND ([Account] LIKE '%*keywords*%' OR [Description] LIKE "
      "'%*keywords*%' OR [Grouper_Id] LIKE '%*keywords*%')",
      "[Id] IN (*lookupids*) AND [Company]='*company*'", "");
  // No single record field determines the row of this list, so it is detached from a master and
  // takes its ids from the fields named next.
  accounts.MasterDatasource = nullptr;
  // One field name per line, and they must be the same fields as those bound to dsAccounts below.
  // A fifth drop-down on this list needs its field added here, or its stored account is not among
  // the ids looked up.
  accounts.LookupMasterFields.SetText(
      "Tax_Receivable_Id\nTax_Receivable_True_Id\nTax_Payable_Id\nTax_Payable_True_Id");
  AddDropDownList(*this, datasetSATImpuestos, dsSATImpuestos,
                  "SELECT [c_Impuesto], [Descripcion], [Id], CONCAT_WS(' | ', [c_Impuesto], "
                  "[Descripcion]) AS [SATImpuestoDesc] FROM *globaldatabase*.[sat_impuesto] WHERE "
                  "*filter* ORDER BY [c_Impuesto]",
                  "[c_Impuesto] LIKE '%*keywords*%' OR [Descripcion] LIKE '%*keywords*%'",
                  "[Id]='*masterdataid*'", "SAT_Impuesto_Id");
  // The factor type is shown by its bare code, so no joined description column is needed; the
  // value stored is still the row's Id.
  AddDropDownList(
      *this, datasetSATTipoFactor, dsSATTipoFactor,
      "SELECT [c_TipoFactor], [Id] FROM *globaldatabase*.[sat_tipofactor] WHERE *filter* "
      "ORDER BY [c_TipoFactor]",
      "[c_TipoFactor] LIKE '%*keywords*%'", "[Id]='*masterdataid*'", "SAT_TipoFactor");

  // The Receivable fields stand under liabilities and the Payable ones under assets. Tax charged
  // to customers is owed onwards, while tax paid to suppliers can be claimed back, so the field
  // names follow the invoice and the groups follow the balance sheet.
  auto& liability = AddGroup(tabCatalogue, "grpPasivo", "Cuentas de PASIVO");
  BindDropDown(liability, "ddwTax_Receivable_Id", "Tax_Receivable_Id", "Por Cobrar", dsAccounts,
               "Id", "AccountDesc");
  BindDropDown(liability, "ddwTax_Receivable_True_Id", "Tax_Receivable_True_Id", "Cobrado",
               dsAccounts, "Id", "AccountDesc");
  auto& asset = AddGroup(tabCatalogue, "grpActivo", "Cuentas de ACTIVO");
  BindDropDown(asset, "ddwTax_Payable_Id", "Tax_Payable_Id", "Por Pagar", dsAccounts, "Id",
               "AccountDesc");
  BindDropDown(asset, "ddwTax_Payable_True_Id", "Tax_Payable_True_Id", "Pagado", dsAccounts, "Id",
               "AccountDesc");
  // The SAT group of the further tab the descriptor made ("Contabilidad").
  auto& sat = Made<TIWGroupBox>("grpCatalogue1");
  // The group was made with the descriptor's own caption; it is renamed here because it now also
  // holds the two SAT drop-downs.
  sat.HeaderCaption = "Catálogos SAT";
  BindDropDown(sat, "ddwSAT_Impuesto_Id", "SAT_Impuesto_Id", "Impuesto", dsSATImpuestos, "Id",
               "SATImpuestoDesc");
  BindDropDown(sat, "ddwSAT_TipoFactor", "SAT_TipoFactor", "Factor", dsSATTipoFactor, "Id",
               "c_TipoFactor");
}

// The label reads the column Nombre of sat_claveunidad, where the currency's label reads
// Descripcion: the SAT tables do not share one name for their text column.
TfrmMeasurementsEdit::TfrmMeasurementsEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kMeasurementsPair) {
  auto& sat = AddGroup(tabCatalogue, "grpSAT", "Catálogos SAT");
  AddLabel({"SatClaveUnidad", 20, "SAT_ClaveUnidad_Id", "sat_claveunidad", S::Global, "Nombre"});
  BindLabel(sat, "txtSatClaveUnidad", "SatClaveUnidad", "ClaveUnidad");
  AddPicker(sat, "selectSatClaveUnidad", "TfrmSATclaveunidadQuery", "SAT_ClaveUnidad_Id");
}

}  // namespace kvr

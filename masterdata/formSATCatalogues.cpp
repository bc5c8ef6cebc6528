/*
 * Builds the constant descriptions from which the list and edit forms of the tax catalogues work.
 * Every pair comes from one helper, which sets the shared options and derives the quick filter and
 * the key's width from the columns and fields it is given. Three catalogues need settings the
 * helper has no parameter for, so a lambda run at initialization changes the result before it
 * becomes constant. Column and field names are plain text that has to match the database table.
 */
#include "masterdata/formSATCatalogues.h"

namespace kvr {

namespace {

using K = TKVRCatalogueFieldKind;

// A SAT catalogue of the global database: listed for everyone up to the row
// limit, first by its key (the first column).
TKVRMasterDataPair SAT(std::string list, std::string edit, std::string table, std::string caption,
                       std::vector<TKVRCatalogueColumn> columns,
                       std::vector<TKVRCatalogueField> fields, std::string key,
                       std::string tab = {}, std::string group = {}) {
  TKVRMasterDataPair p;
  p.QueryClass = std::move(list);
  p.EditClass = std::move(edit);
  p.Catalogue.Table = std::move(table);
  p.Catalogue.Scope = TKVRCatalogueScope::Global;
  p.Catalogue.ListCaption = std::move(caption);
  p.Catalogue.Columns = std::move(columns);
  // The second column is the quick filter if there is one, otherwise the first: Nombre for
  // sat_claveunidad, c_TipoFactor for the one-column sat_tipofactor. At least one column is
  // required. It reads p.Catalogue.Columns because the parameter has already been moved from.
  p.Catalogue.FastFilter =
      p.Catalogue.Columns.size() > 1 ? p.Catalogue.Columns[1].Field : p.Catalogue.Columns[0].Field;
  p.Catalogue.Order = "*orderby*";
  p.Catalogue.Limit = true;
  p.Catalogue.FormMode = TQueryFormMode::kvrEditForm;
  // A copy of the name chosen above, not a link to it: changing FastFilter later leaves this one
  // as it was.
  p.Catalogue.CurrentIdDataFieldDescription = p.Catalogue.FastFilter;
  p.Catalogue.TabCaption = std::move(tab);
  p.Catalogue.GroupCaption = std::move(group);
  p.Catalogue.Fields = std::move(fields);
  // The key is the row's Id: at most as long as an Id.
  for (auto& f : p.Catalogue.Fields)
    if (f.Field == key) f.MaxLength = 10;
  // Moved only now, because the loop above still compares every field with key.
  p.SATKeyField = std::move(key);
  return p;
}

}  // namespace

// Decimales is a number field, while Porcentaje_variacion is edited as text of at most 10
// characters.
const TKVRMasterDataPair kSATmonedaPair =
    SAT("TfrmSATmonedaQuery", "TfrmSATmonedaEdit", "sat_moneda", "Moneda",
        {{"c_Moneda", "Moneda"},
         {"Decimales", "Decimales"},
         {"Descripcion", "Descripción"},
         {"Porcentaje_variacion", "Porcentaje de variación"}},
        {{"c_Moneda", "Moneda"},
         {"Decimales", "Decimales", K::Number},
         {"Descripcion", "Descripción", K::Edit, 250},
         {"Porcentaje_variacion", "Porcentaje de variación", K::Edit, 10}},
        "c_Moneda");

const TKVRMasterDataPair kSATclaveunidadPair =
    SAT("TfrmSATclaveunidadQuery", "TfrmSATclaveunidadEdit", "sat_claveunidad", "Clave Unidad",
        {{"c_ClaveUnidad", "Clave Unidad"}, {"Nombre", "Nombre"}},
        {{"c_ClaveUnidad", "Clave Unidad"}, {"Nombre", "Nombre", K::Edit, 250}}, "c_ClaveUnidad");

// The key field is given no width here because SAT sets it to 10. It is found by exact name, so
// the last argument must be spelled like the field, or the width stays unset.
const TKVRMasterDataPair kSATimpuestosPair =
    SAT("TfrmSATimpuestosQuery", "TfrmSATimpuestosEdit", "sat_impuesto", "Impuestos",
        {{"c_Impuesto", "Impuesto"}, {"Descripcion", "Descripción"}},
        {{"c_Impuesto", "Impuesto"}, {"Descripcion", "Descripción", K::Edit, 250}}, "c_Impuesto");

// With a single column, the key itself serves as quick filter and as description of the current
// row.
const TKVRMasterDataPair kSATtipofactorPair =
    SAT("TfrmSATtipofactorQuery", "TfrmSATtipofactorEdit", "sat_tipofactor", "Tipo de factor",
        {{"c_TipoFactor", "Tipo de factor"}}, {{"c_TipoFactor", "Tipo de factor"}}, "c_TipoFactor");

// The 250 belongs to Descripcion alone; a width written on the key field would be overwritten by
// SAT.
const TKVRMasterDataPair kSATclaveprodservPair =
    SAT("TfrmSATclaveprodservQuery", "TfrmSATclaveprodservEdit", "sat_claveprodserv",
        "Clave de productos o servicios",
        {{"c_ClaveProdServ", "Clave"}, {"Descripcion", "Descripción"}},
        {{"c_ClaveProdServ", "Clave"}, {"Descripcion", "Descripción", K::Edit, 250}},
        "c_ClaveProdServ");

const TKVRMasterDataPair kSATformapagoPair =
    SAT("TfrmSATformapagoQuery", "TfrmSATformapagoEdit", "sat_formapago", "Forma de pago",
        {{"c_FormaPago", "Forma de pago"}, {"Descripcion", "Descripción"}},
        {{"c_FormaPago", "Forma de pago"}, {"Descripcion", "Descripción", K::Edit, 250}},
        "c_FormaPago");

const TKVRMasterDataPair kSATmetodopagoPair =
    SAT("TfrmSATmetodopagoQuery", "TfrmSATmetodopagoEdit", "sat_metodopago", "Método de pago",
        {{"c_MetodoPago", "Método de pago"}, {"Descripcion", "Descripción"}},
        {{"c_MetodoPago", "Método de pago"}, {"Descripcion", "Descripción", K::Edit, 250}},
        "c_MetodoPago");

const TKVRMasterDataPair kSATusoCFDIPair =
    SAT("TfrmSATusoCFDIQuery", "TfrmSATusoCFDIEdit", "sat_usocfdi", "Uso CFDI",
        {{"c_UsoCFDI", "Uso CFDI"}, {"Descripcion", "Descripción"}},
        {{"c_UsoCFDI", "Uso CFDI"}, {"Descripcion", "Descripción", K::Edit, 250}}, "c_UsoCFDI");

const TKVRMasterDataPair kSATpaisPair =
    SAT("TfrmSATpaisQuery", "TfrmSATpaisEdit", "sat_pais", "País",
        {{"c_Pais", "País"}, {"Descripcion", "Descripción"}},
        {{"c_Pais", "País"}, {"Descripcion", "Descripción", K::Edit, 250}}, "c_Pais");

// The first list holds the columns of the list form, the second the fields of the edit form. They
// are separate, so a new table column has to be added to each form that should show it.
const TKVRMasterDataPair kSATregimenfiscalPair =
    SAT("TfrmSATregimenfiscalQuery", "TfrmSATregimenfiscalEdit", "sat_regimenfiscal",
        "Régimen fiscal", {{"c_RegimenFiscal", "Régimen fiscal"}, {"Descripcion", "Descripción"}},
        {{"c_RegimenFiscal", "Régimen fiscal"}, {"Descripcion", "Descripción", K::Edit, 250}},
        "c_RegimenFiscal");

// The lambda is called on the spot, so the pair can be altered after SAT returns and still be
// declared const.
const TKVRMasterDataPair kSATextrasTipoActividadPair = [] {
  auto p =
      SAT("TfrmSATextrasTipoActividadQuery", "TfrmSATExtrasTipoActividadEdit",
          "satxx_extras_tipo_actividad", "Tipos de Actividad (Extras)",
          {{"Tipo_Actividad", "Tipo de Actividad"}, {"Descripcion", "Descripción"}},
          {{"Tipo_Actividad", "Tipo de Actividad"}, {"Descripcion", "Descripción", K::Edit, 80}},
          "Tipo_Actividad");
  // Replaces the *orderby* placeholder with fixed text, so this list stays sorted by description.
  p.Catalogue.Order = "[Descripcion]";
  return p;
}();

// The edit form puts the description before the key, the reverse of the list. SAT looks the key up
// by name, so its position among the fields doesn't matter.
const TKVRMasterDataPair kSATtiporelacionPair = [] {
  auto p = SAT(
      "TfrmSATtiporelacionQuery", "TfrmSATtiporelacionEdit", "sat_tiporelacion", "Tipo de relación",
      {{"c_TipoRelacion", "Tipo de relación"}, {"Descripcion", "Descripción"}},
      {{"Descripcion", "Descripción", K::Edit, 250}, {"c_TipoRelacion", "Tipo de relación"}},
      "c_TipoRelacion", "Tipo de relación", "Tipo de relación");
  // Sets only the initial order; Order keeps its *orderby* placeholder, unlike in the activity
  // types above.
  p.FirstOrder = "[Id]";
  return p;
}();

// The second column is c_Estado, so the quick filter works on the state code and not on the postal
// code.
const TKVRMasterDataPair kSATcodigopostalPair =
    SAT("TfrmSATcodigopostalQuery", "TfrmSATcodigopostalEdit", "sat_codigopostal", "Código Postal",
        {{"c_CodigoPostal", "Código Postal"},
         {"c_Estado", "Estado"},
         {"c_Municipio", "Municipio"},
         {"c_Localidad", "Localidad"}},
        {{"c_CodigoPostal", "Código Postal"},
         {"c_Estado", "Estado", K::Edit, 5},
         {"c_Municipio", "Municipio", K::Edit, 5},
         {"c_Localidad", "Localidad", K::Edit, 5}},
        "c_CodigoPostal");

// Patente, as second column, becomes the quick filter. The two text fields carry their own widths,
// 5 and 10, while the number fields have none.
const TKVRMasterDataPair kSATnumpedimentoaduanaPair =
    SAT("TfrmSATnumpedimentoaduanaQuery", "TfrmSATnumpedimentoaduanaEdit", "sat_numpedimentoaduana",
        "Número de pedimento",
        {{"c_Aduana", "Aduana"},
         {"Patente", "Patente"},
         {"Ejercicio", "Ejercicio"},
         {"Cantidad", "Cantidad"}},
        {{"c_Aduana", "Aduana", K::Edit, 5},
         {"Patente", "Patente", K::Edit, 10},
         {"Ejercicio", "Ejercicio", K::Number},
         {"Cantidad", "Cantidad", K::Number}},
        "", "Núm. pedimento", "Número de pedimento");

// Captions may differ between list and form, as they do for the key here; the field names must
// stay the same.
const TKVRMasterDataPair kSATpatenteaduanalPair = SAT(
    "TfrmSATpatenteaduanalQuery", "TfrmSATpatenteaduanalEdit", "sat_patenteaduanal",
    "Patente Aduanal",
    {{"c_PatenteAduanal", "Clave de patente"}, {"Inicio_De_Vigencia", "Inicio de vigencia"}},
    {{"c_PatenteAduanal", "Clave patente"}, {"Inicio_De_Vigencia", "Inicio de vigencia", K::Date}},
    "c_PatenteAduanal", "Patente aduanal");

const TKVRMasterDataPair kSATtipodecomprobantePair =
    SAT("TfrmSATtipodecomprobanteQuery", "TfrmSATtipodecomprobanteEdit", "sat_tipodecomprobante",
        "Tipo de comprobante", {{"c_TipoDeComprobante", "Clave"}, {"Descripcion", "Descripción"}},
        {{"c_TipoDeComprobante", "Clave"}, {"Descripcion", "Descripción", K::Edit, 250}},
        "c_TipoDeComprobante");

const TKVRMasterDataPair kSATEstimulosFiscalesCuotasPair = [] {
  // Tipo is a combo box with ESTIMULO as its one choice.
  auto p = SAT("TfrmSATEstimulosFiscalesCuotasQuery", "TfrmSATEstimulosFiscalesCuotasEdit",
               "sat_estimulos_fiscales_cuotas", "Estímulos fiscales cuotas",
               {{"Tipo", "Tipo"},
                {"Fecha", "Fecha"},
                {"Porcentaje_Estimulo", "Porcentaje estímulo"},
                {"Monto_Estimulo", "Monto estímulo"},
                {"Cuota_Disminuida", "Cuota disminuida"}},
               {{"Tipo", "Tipo", K::Combo, 0, {}, {{"ESTIMULO", "ESTIMULO"}}},
                {"Fecha", "Fecha", K::Date},
                {"Porcentaje_Estimulo", "Porcentaje", K::Number},
                {"Monto_Estimulo", "Monto", K::Number},
                {"Cuota_Disminuida", "Cuota", K::Number}},
               "", "Estímulos fiscales cuotas", "Estímulos fiscales");
  // A table of the company database, shown for all its companies.
  p.Catalogue.Scope = TKVRCatalogueScope::AllCompanies;
  // SAT took the second column, Fecha, for both settings. Each holds its own copy of the name, so
  // both have to be changed to Tipo.
  p.Catalogue.FastFilter = "Tipo";
  p.Catalogue.CurrentIdDataFieldDescription = "Tipo";
  // The list opens with the latest dates first.
  p.FirstOrder = "[Fecha] DESC";
  return p;
}();

}  // namespace kvr

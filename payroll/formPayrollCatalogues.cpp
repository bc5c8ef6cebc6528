/*
 * Builds seven constant descriptors, one for each small payroll catalogue, from two helpers:
 * Catalogue fills what they share and SATKey describes the optional drop-down of a global key.
 * Nothing is queried here; the forms of the header are given a descriptor by name. The descriptors
 * are built by calls at program start, so start-up code in another source file must not read them,
 * as the order between source files is not fixed. The header must stay included: without its
 * extern declarations a namespace constant would be private to this source file.
 */
#include "payroll/formPayrollCatalogues.h"

namespace kvr {

namespace {

using K = TKVRCatalogueFieldKind;

// The drop-down of a SAT key over its global table: the code, its
// description, the row's Id and "code | description" as the shown text,
// searched by code and description, ordered by the code.
TKVRCatalogueCodeList SATKey(const std::string& field, const std::string& table,
                             const std::string& code, const std::string& shown,
                             const std::string& group, size_t minimum) {
  TKVRCatalogueCodeList c;
  c.Field = field;
  c.Caption = "Clave SAT";
  // For the contract types this selects [c_TipoContrato], [Descripcion], [Id] and the joined text
  // as [TipoContratoDesc] from [sat_tipocontrato]. The names go into the SQL as they stand, so
  // they must be fixed identifiers, not typed text.
  c.SQL = "SELECT [" + code + "], [Descripcion], [Id], CONCAT_WS(' | ', [" + code + "], [Descripcion]) AS [" +
          shown + "] FROM *globaldatabase*.[" + table + "] WHERE *filter* ORDER BY [" + code + "]";
  c.Filter = "([" + code + "] LIKE '%*keywords*%' OR [Descripcion] LIKE '%*keywords*%')";
  // The key is the row's Id, not the code. ListField has to be the alias that the SELECT gives to
  // the joined text, which is why both take it from the same argument.
  c.KeyField = "Id";
  c.ListField = shown;
  c.Group = group;
  // With 1 the drop-down asks for a typed character before it searches; the payment periods pass
  // 0.
  c.MinimumInputLength = minimum;
  c.SearchDelayMs = 100;
  return c;
}

// A table passed here needs a Description column, because the fast filter and the record's
// description both name it. Job titles and departments leave out the last argument, so their Code
// stays empty.
TKVRCatalogueDescriptor Catalogue(std::string table, std::string listCaption,
                                  std::vector<TKVRCatalogueColumn> columns, std::string order,
                                  std::string tab, std::string group, std::vector<TKVRCatalogueField> fields,
                                  std::optional<TKVRCatalogueCodeList> code = std::nullopt) {
  TKVRCatalogueDescriptor d;
  d.Table = std::move(table);
  d.Scope = TKVRCatalogueScope::Company;
  d.ListCaption = std::move(listCaption);
  d.Columns = std::move(columns);
  d.FastFilter = "Description";
  d.Order = std::move(order);
  d.CurrentIdDataFieldDescription = "Description";
  d.TabCaption = std::move(tab);
  d.GroupCaption = std::move(group);
  d.Fields = std::move(fields);
  d.Code = std::move(code);
  return d;
}

}  // namespace

const TKVRCatalogueDescriptor kPayrollPeriodsCatalogue =
    Catalogue("payroll_periods", "Periodos", {{"Description", "Description"}}, "", "Periodo", "Periodo",
              {{"Description", "Description", K::Edit, 80}},
              SATKey("SAT_PeriodicidadPago_Id", "sat_periodicidadpago", "c_PeriodicidadPago",
                     "PeriodicidadPagoDesc", "Periodicidad Pago SAT", 0));

const TKVRCatalogueDescriptor kPayrollJobTitlesCatalogue =
    Catalogue("payroll_job_titles", "Titulo del Puesto", {{"Description", "Descripción"}}, "*orderby*",
              "Titulos del Puesto", "Titulos del Puesto", {{"Description", "Description", K::Edit, 80}});

const TKVRCatalogueDescriptor kPayrollContractTypesCatalogue =
    Catalogue("payroll_contract_types", "Tipos de Contrato", {{"Description", "Description"}}, "*orderby*",
              "Contrato", "Tipo de Contrato", {{"Description", "Description", K::Edit, 80}},
              SATKey("SAT_TipoContrato_Id", "sat_tipocontrato", "c_TipoContrato", "TipoContratoDesc",
                     "Tipo Contrato SAT", 1));

const TKVRCatalogueDescriptor kDepartmentsCatalogue =
    Catalogue("departments", "Departamentos", {{"Description", "Description"}}, "", "Departamento",
              "Departamento", {{"Description", "Description", K::Edit, 80}});

const TKVRCatalogueDescriptor kPayrollWorkingTimeCatalogue =
    Catalogue("payroll_working_time", "Tipos de Jornada", {{"Description", "Description"}}, "*orderby*",
              "Tipo de Jornada", "Tipo de Jornada", {{"Description", "Description", K::Edit, 80}},
              SATKey("SAT_TipoJornada_Id", "sat_tipojornada", "c_TipoJornada", "TipoJornadaDesc",
                     "Tipo Jornada SAT", 1));

// The one catalogue with a fixed order, [Regime]; the others pass *orderby* or an empty text.
const TKVRCatalogueDescriptor kPayrollTaxRegimesCatalogue =
    Catalogue("payroll_tax_regimes", "Régimenes de Contratación",
              {{"Regime", "Régimen"}, {"Description", "Descripción"}}, "[Regime]", "Régimen de Contratación",
              "Régimen de Impuestos",
              {{"Description", "Description", K::Edit, 80}, {"Regime", "Régimen", K::Edit, 10}},
              SATKey("SAT_TipoRegimen_Id", "sat_tiporegimen", "c_TipoRegimen", "TipoRegimenDesc",
                     "Tipo Régimen SAT", 1));

const TKVRCatalogueDescriptor kPayrollIncapacityTypesCatalogue =
    Catalogue("payroll_incapacity_types", "Tipos de Incapacidad",
              {{"Type", "Tipo"}, {"Description", "Descripción"}}, "*orderby*", "Tipo de Incapacidad",
              "Tipo de Incapacidad", {{"Type", "Type", K::Edit, 10}, {"Description", "Description", K::Edit, 80}},
              SATKey("SAT_TipoIncapacidad_Id", "sat_tipoincapacidad", "c_TipoIncapacidad",
                     "TipoIncapacidadDesc", "Tipo Incapacidad SAT", 1));

}  // namespace kvr

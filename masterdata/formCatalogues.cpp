/*
 * Holds the descriptions of ten small catalogues and the code of the one list that data alone
 * cannot express. Each pair names its two form classes, its table, the columns of its list and the
 * fields of its editor, and the form templates in the header are instantiated on it. A change to a
 * pair therefore reaches the list and the editor without touching a class. The grouping-code list
 * replaces its query after the base constructor has run and switches off editing at each render.
 */
#include "masterdata/formCatalogues.h"

namespace kvr {

namespace {
using K = TKVRCatalogueFieldKind;
using S = TKVRCatalogueScope;
}  // namespace

// Designated initialisers must follow the member order of the struct, so a setting added to a pair
// goes in its declared place, not at the end.
const TKVRMasterDataPair kSectorsPair{
    .QueryClass = "TfrmSectorsQuery",
    .EditClass = "TfrmSectorsEdit",
    .Catalogue = {.Table = "sectors",
                  .Scope = S::Company,
                  .ListCaption = "Sectores",
                  .Columns = {{"Description", "Descripción"}},
                  .FastFilter = "Description",
                  .Order = "[Description]",
                  .TabCaption = "Sector",
                  .Fields = {{"Description", "Descripción", K::Edit, 80}}}};

// The summary check box is offered only in the editor; the list shows the series and its next
// number. No Order is given here, so the kit's own default applies.
const TKVRMasterDataPair kSeriesPair{
    .QueryClass = "TfrmSeriesQuery",
    .EditClass = "TfrmSeriesEdit",
    .Catalogue = {.Table = "series",
                  .Scope = S::Company,
                  .ListCaption = "Series",
                  .Columns = {{"Serie", "Serie"}, {"Next_Number", "Folio"}},
                  .FastFilter = "Serie",
                  .TabCaption = "Serie",
                  .Fields = {{"Serie", "Serie", K::Edit, 10},
                             {"Next_Number", "Folio", K::Number},
                             {"Invoice_Summary_Details", "Factura Global sin Detalle de Partidas",
                              K::CheckBox}}}};

// Scoped to all companies: a type added by one company is offered to the others.
const TKVRMasterDataPair kActivitiesTypesPair{
    .QueryClass = "TfrmActivitiesTypesQuery",
    .EditClass = "TfrmActivitiesTypesEdit",
    .Catalogue = {.Table = "activities_types",
                  .Scope = S::AllCompanies,
                  .ListCaption = "Tipos de Actividad",
                  .Columns = {{"Description", "Descripción"}},
                  .FastFilter = "Description",
                  .Order = "[Description]",
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Tipo de Actividad",
                  .Fields = {{"Description", "Descripción", K::Edit, 80}}}};

// Shared between companies in the same way as the activity types, with a fixed order by
// description.
const TKVRMasterDataPair kTagsPair{
    .QueryClass = "TfrmTagsQuery",
    .EditClass = "TfrmTagsEdit",
    .Catalogue = {.Table = "tags",
                  .Scope = S::AllCompanies,
                  .ListCaption = "Etiquetas",
                  .Columns = {{"Description", "Descripción"}},
                  .FastFilter = "Description",
                  .Order = "[Description]",
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Etiqueta",
                  .Fields = {{"Description", "Descripción", K::Edit, 80}}}};

// Order holds the *orderby* token and not a fixed column, so the sort is put in when the query is
// built.
const TKVRMasterDataPair kWarehousesPair{
    .QueryClass = "TfrmWarehousesQuery",
    .EditClass = "TfrmWarehousesEdit",
    .Catalogue = {.Table = "warehouses",
                  .Scope = S::Company,
                  .ListCaption = "Almacenes",
                  .Columns = {{"Description", "Descripción"}},
                  .FastFilter = "Description",
                  .Order = "*orderby*",
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Almacén",
                  .Fields = {{"Description", "Descripción", K::Edit, 80}}}};

// The Mirror entry makes each bank a ledger auxiliary of type "3" that takes its text from
// Description. Config_File carries a caption of its own as fifth value, which sets it apart from
// the other fields of the editor; its 0 stands where the edits give their length.
const TKVRMasterDataPair kBanksPair{
    .QueryClass = "TfrmBanksQuery",
    .EditClass = "TfrmBanksEdit",
    .Catalogue = {.Table = "banks",
                  .Scope = S::Company,
                  .ListCaption = "Bancos",
                  .Columns = {{"Bank", "Clave"},
                              {"Description_Short", "Nombre Corto"},
                              {"Description", "Descripción"}},
                  .FastFilter = "Description",
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Banco",
                  .Fields = {{"Description", "Descripción", K::Edit, 80},
                             {"Bank", "Clave", K::Edit, 10},
                             {"Description_Short", "Nombre Corto", K::Edit, 30},
                             {"Config_File", "Configuración de la cuenta", K::Memo, 0,
                              "Configuración"}}},
    .Mirror = {.Type = "3", .AuxiliaryField = "", .DescriptionField = "Description"}};

// Ledger is the short code of at most 10 characters and Description the text by which a record is
// named and the list is sorted.
const TKVRMasterDataPair kGLLedgersPair{
    .QueryClass = "TfrmGLLedgersQuery",
    .EditClass = "TfrmGLLedgersEdit",
    .Catalogue = {
        .Table = "gl_ledgers",
        .Scope = S::Company,
        .ListCaption = "Libros Contables",
        .Columns = {{"Ledger", "Libro"}, {"Description", "Descripción"}},
        .FastFilter = "Description",
        .Order = "[Description]",
        .CurrentIdDataFieldDescription = "Description",
        .TabCaption = "Libro Contable",
        .Fields = {{"Ledger", "Libro", K::Edit, 10}, {"Description", "Descripción", K::Edit, 80}}}};

// Columns and Fields name different tables. The list columns Codigo_agrupador and Descripcion come
// from the SAT table read by the query constructor below, while the editor's Description and
// Grouper are columns of gl_accounts_grouper. Renaming one set to match the other breaks the form
// that uses it.
const TKVRMasterDataPair kGLAccountsGrouperPair{
    .QueryClass = "TfrmGLAccountsGrouperQuery",
    .EditClass = "TfrmGLAccountsGrouperEdit",
    .Catalogue = {
        .Table = "gl_accounts_grouper",
        .Scope = S::Company,
        .ListCaption = "Códigos Agrupador",
        .Columns = {{"Codigo_agrupador", "Código Agrupador"}, {"Descripcion", "Descripción"}},
        .FastFilter = "Descripcion",
        .TabCaption = "Código Agrupador",
        .Fields = {{"Description", "Descripción", K::Edit, 250},
                   {"Grouper", "Agrupador", K::Edit, 20}}}};

// Rows sort by Code first; Description decides only between rows with an equal code.
const TKVRMasterDataPair kDocumentsRelationsTypesPair{
    .QueryClass = "TfrmDocumentsRelationsTypesQuery",
    .EditClass = "TfrmDocumentsRelationsTypesEdit",
    .Catalogue = {
        .Table = "documents_relations_types",
        .Scope = S::AllCompanies,
        .ListCaption = "Tipos de Relación",
        .Columns = {{"Code", "Código"}, {"Description", "Descripción"}},
        .FastFilter = "Description",
        .Order = "[Code], [Description]",
        .Limit = true,
        .CurrentIdDataFieldDescription = "Description",
        .TabCaption = "Tipos de Relación",
        .GroupCaption = "Tipo de Relación",
        .Fields = {{"Description", "Descripción", K::Edit, 80}, {"Code", "Código", K::Edit, 10}}}};

// Belongs to one company, so each company keeps its own set of statuses.
const TKVRMasterDataPair kProjectsStatusPair{
    .QueryClass = "TfrmProjectsStatusQuery",
    .EditClass = "TfrmProjectsStatusEdit",
    .Catalogue = {.Table = "projects_status",
                  .Scope = S::Company,
                  .ListCaption = "Estatus Proyectos",
                  .Columns = {{"Description", "Descripción"}},
                  .FastFilter = "Description",
                  .Order = "[Description]",
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Estatus Proyecto",
                  .GroupCaption = "Estatus Proyecto",
                  .Fields = {{"Description", "Descripción", K::Edit, 80}}}};

// The base constructor sets the form up from the pair first; the assignments in the body then
// replace the query, so they cannot move ahead of it.
TfrmGLAccountsGrouperQuery::TfrmGLAccountsGrouperQuery(web::TIWApplication& app)
    : TfrmMasterDataQueryOf(app) {
  // The column names must match the pair's Columns. The *filter* and *orderby* tokens have to
  // stay, as they are the places where search conditions and the sort enter the statement.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT [Codigo_agrupador], [Descripcion], [Id]\r\nFROM "
      "*globaldatabase*.[sat_cuentas_codigos_agrupadores]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*");
  // A condition true for every row: the global table is listed without a company condition, and
  // WHERE still has an expression to hold.
  KVRFormQuery.QueryFilter.SetText("1=1");
  // The pair gives no Order, so the sort by code is supplied here.
  KVRFormQuery.QueryFastOrderByValue = "[Codigo_agrupador]";
}

void TfrmGLAccountsGrouperQuery::IWAppFormRender() {
  // The base render runs first so that clearing FEdit afterwards has the last word, at this and
  // each later render.
  TfrmMasterDataQueryOf::IWAppFormRender();
  // The rows are the SAT's: nothing of them opens for editing.
  FEdit = false;
  // The buttons are set again after FEdit has changed; called before it, they would still reflect
  // the old flag.
  SetGridButtons();
}

}  // namespace kvr

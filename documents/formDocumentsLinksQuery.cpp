/*
 * Lists the company's links through the shared query template: the constructor supplies the SQL,
 * filter, order and grid columns, and the hook creates the editor when a row is opened. Types and
 * numbers come from the link record itself, so the documents table is not joined.
 */
#include "documents/formDocumentsLinksQuery.h"

#include "core/web/Application.h"
#include "core/web/Grid.h"
#include "documents/formDocumentsLinksEdit.h"

namespace kvr {

using namespace web;

TfrmDocumentsLinksQuery::TfrmDocumentsLinksQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmDocumentsLinksQuery") {
  // A link whose kind of relation is gone (or never set) still shows.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* L.[Document1_Type], L.[Document1_Number], L.[Document2_Type], L.[Document2_Number], "
      "R.[Code] AS [code], R.[Description] AS [description], L.[Company], L.[Id]\r\n"
      "FROM *database*.[documents_links] L\r\n"
      "LEFT JOIN *database*.[documents_relations_types] R ON R.[Id]=L.[Document_Relation_Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("L.[Company]='*company*'");
  // The id comes last so that links with the same first document keep a fixed order.
  KVRFormQuery.QueryFastOrderByValue = "L.[Document1_Type], L.[Document1_Number], L.[Id]";
  KVRFormQuery.QueryFieldKey = "Id";
  tabDataGrid.Caption = "Documentos Relacionados";
  gridDataQuery.Columns = {{"Document1_Type", "Tipo 1", 60},
                           {"Document1_Number", "Número 1", 90},
                           {"Document2_Type", "Tipo 2", 60},
                           {"Document2_Number", "Número 2", 90},
                           {"description", "Tipo Relación", 200},
                           {"Id", "Id", 80}};
  // Grid column names are mapped to qualified ones because both joined tables have an Id, and the
  // description belongs to the relation table.
  for (const char* c : {"Document1_Type", "Document1_Number", "Document2_Type", "Document2_Number", "Id"})
    SQLColumns[c] = std::string("L.[") + c + "]";
  SQLColumns["description"] = "R.[Description]";
}

void TfrmDocumentsLinksQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmDocumentsLinksEdit>());
}

}  // namespace kvr

/*
 * Builds the query screen for accounting journals and decides which editor a journal opens in. The
 * constructor sets the SQL text with its starred placeholders, the company filter, the default
 * order and the grid columns. When a journal is about to be opened, KVRFormQueryBeforeShowEditForm
 * asks EditorClass for a class name and hands the matching form to AsignEditForm. The choice is
 * made anew at each opening, from the session's entity and the server's list.
 */
#include "ledger/formGLJournalsEntryQuery.h"

#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/functionsSarvik.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Grid.h"
#include "ledger/formGLJournalsEntryEdit.h"

namespace kvr {

using namespace web;

namespace {
constexpr const char* kStandardEditor = "TfrmGLJournalsEntryEdit";
constexpr const char* kVariantEditor = "TfrmGLJournalsEntryEditZRK";
}  // namespace

TfrmGLJournalsEntryQuery::TfrmGLJournalsEntryQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmGLJournalsEntryQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* jm.[Status], jm.[Type_Doc],jm.[Number],jm.[Date],jm.[Description],jm.[Reference],"
      "jm.[Company],jm.[Id]\r\nFROM *database*.[gl_journals_master] jm\r\nWHERE *filter*\r\n"
      "ORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("jm.[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "jm.[Number] DESC";
  KVRFormQuery.CurrentIdDataFieldDescription = "Number";
  tabDataGrid.Caption = "Pólizas Contables";
  GridColumn status{"Status", "Status", 40};
  status.Sortable = status.Searchable = false;
  status.ImageFor = GridStatusImage;  // an empty or odd status shows status 0's icon
  gridDataQuery.Columns = {status,
                           {"Type_Doc", "Tipo Docto."},
                           {"Number", "Número"},
                           {"Reference", "Referencia"},
                           {"Date", "Fecha"},
                           {"Description", "Descripción"},
                           {"Id", "Id", 80}};
  // Every column's search and order through the table's alias.
  for (const char* c : {"Status", "Type_Doc", "Number", "Reference", "Date", "Description", "Id"})
    SQLColumns[c] = std::string("jm.[") + c + "]";
}

// Without a session or a server controller the list cannot be read, and the standard editor is the
// answer.
std::string TfrmGLJournalsEntryQuery::EditorClass() const {
  const TKVRServerController* server = KVRUserSession ? KVRUserSession->KVRServerController : nullptr;
  return server && EntityListed(server->JournalEditorVariantEntities, KVRUserSession->EntityId()) ? kVariantEditor
                                                                                                 : kStandardEditor;
}

void TfrmGLJournalsEntryQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  const std::string editor = EditorClass();
  if (editor == kStandardEditor) {
    AsignEditForm(App().CreateForm<TfrmGLJournalsEntryEdit>());
    return;
  }
  // The variant is known here only by its registered name, so its class need not be visible; a
  // name that yields no form ends in a notice with no editor assigned.
  TIWAppForm* form = CreateRegisteredForm(App(), editor, this);
  if (!form) {
    ShowNotifyInfo(JQNotificationNoty, "Módulo no disponible");
    return;
  }
  AsignEditForm(*form);
}

}  // namespace kvr

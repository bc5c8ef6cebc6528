#include "cfdi/forms/formCertificatesQuery.h"

#include "cfdi/forms/formCertificatesEdit.h"
#include "core/UserSessionUnit.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

TfrmCertificatesQuery::TfrmCertificatesQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmCertificatesQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [Number], [Type], [ValidFrom], [ValidTo], [Company], [Id]\r\n"
      "FROM *database*.[certificates]\r\n"
      "WHERE *filter*\r\n"
      "ORDER BY *orderby*\r\n"
      "*limit*");
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  formquery::TFilterCollectionItem number;
  number.SQL.SetText("[Number] *operator1* '*value1*'");
  number.Caption = "Number";
  number.Field = "Number";
  number.Name = "Number";
  number.FilterType = formquery::TFilterType::kvrFilterString;
  number.FastFilter = true;
  KVRFormQuery.Filters = {number};
  KVRFormQuery.OrderBy = {{"Number", "Number"}};
  KVRFormQuery.QueryFastOrderByValue = "[Number]";
  tabDataGrid.Caption = "Certificados";
  gridDataQuery.Columns = {{"Number", "Number"},
                           {"Type", "Type", 100},
                           {"ValidFrom", "ValidFrom"},
                           {"ValidTo", "ValidTo"},
                           {"Id", "Id", 80}};
}

void TfrmCertificatesQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmCertificatesEdit>());
}

void RegisterCertificatesForms() {
  // The menu row sets no fixed field, filter or security name of its own.
  RegisterMenuForm(
      "TfrmCertificatesQuery",
      [](TIWApplication& app, TfrmMainMenu&, const TKVRMenuFormSettings&) -> TIWAppForm& {
        return app.CreateForm<TfrmCertificatesQuery>();
      });
}

}  // namespace kvr

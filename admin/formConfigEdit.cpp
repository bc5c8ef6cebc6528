#include "admin/formConfigEdit.h"

#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

TfrmConfigEdit::TfrmConfigEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmConfigEdit"),
      tabConfigEntity(AddTab("tabConfigEntity", "Configuración Entidad", true)),
      grpConfigEntity(AddGroup(tabConfigEntity, "grpConfigEntity", "Configuración  de la entidad")),
      memConfigEntity(Add<TIWMemo>("memConfigEntity", &grpConfigEntity)),
      tabConfigDatabase(AddTab("tabConfigDatabase", "Configuración Global BD")),
      grpConfigDatabase(AddGroup(tabConfigDatabase, "grpConfigDatabase", "Configuración  Global")),
      memConfigDatabase(Add<TIWMemo>("memConfigDatabase", &grpConfigDatabase)) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT [Config_File], [Id] FROM *database*.[legal_entities] WHERE [Company]='*company*'");
  // The row the session itself reads for the tenant, not the table's first.
  auto& global = KVRFormEdit.ExtraDatasets.Add();
  global.SQL.SetText(
      "SELECT [Config_File], [Id] FROM *database*.[database_config] WHERE [Id]='*entityid*'");
  dsGlobalConfig.SetDataSet(&datasetGlobalConfig);
  global.Datasource = &dsGlobalConfig;
  memConfigEntity.Rows = 20;
  memConfigEntity.DataField = &lnkEntity;
  memConfigDatabase.Rows = 20;
  memConfigDatabase.DataField = &lnkDatabase;
  // The tenant's text is written with the record's save, under its letter.
  NeedsLetters(memConfigDatabase, btnToolBarPost.Letters);
}

TfrmConfigEdit::~TfrmConfigEdit() = default;

void TfrmConfigEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // A tenant without its row yet: typed into a new one, written on save.
  const std::string& entity = KVRUserSession ? KVRUserSession->EntityId() : std::string();
  if (datasetGlobalConfig.Active() && datasetGlobalConfig.IsEmpty() && !entity.empty()) {
    datasetGlobalConfig.Insert();
    datasetGlobalConfig.FieldByName("Id").SetAsString(entity);
  }
  memConfigDatabase.ReadOnly = RecordReadOnly();
}

void TfrmConfigEdit::PostGlobalConfig() {
  const auto state = datasetGlobalConfig.State();
  if (state == TDataSetState::dsEdit || state == TDataSetState::dsInsert)
    datasetGlobalConfig.Post();
}

void TfrmConfigEdit::TakeEntityParameters() {
  if (!KVRUserSession || !dataset1.Active()) return;
  TField* f = dataset1.FindField("Config_File");
  KVRUserSession->ParametersEntitySet(f && !dataset1.IsEmpty() ? f->AsString() : std::string());
}

void TfrmConfigEdit::btnToolBarPostJQButtonOptionsClick() {
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
  PostGlobalConfig();
  TakeEntityParameters();
}

void TfrmConfigEdit::btnToolBarBackJQButtonOptionsClick() {
  // Like the company's text, what was typed for the database is kept, for
  // whom its box takes it.
  if (!RecordReadOnly() && HoldsAnyLetter(memConfigDatabase.Letters)) PostGlobalConfig();
  TfrmTemplateEdit3::btnToolBarBackJQButtonOptionsClick();
  TakeEntityParameters();
}

}  // namespace kvr

/*
 * Lists the rows of email_messages in folder Sent and shows one of them, with a picker that links
 * people to it. Both entry points of the list, the render and the grid search, rebuild the bound
 * subject filter before the base class runs, so the filter follows the fast-filter text. In the
 * viewer a pick lands in the one-row datasetSelection, and the after-select handler turns that row
 * into a record of email_messages_link_people. The message is only read here; the link row is what
 * this code stores.
 */
#include "masterdata/formMessages.h"

#include <stdexcept>

#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

namespace {

// A missing column and a null both read as an empty text, so callers need one test for "no value".
std::string Text(const TDataSet& ds, const std::string& field) {
  const TField* f = ds.FindField(field);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

}  // namespace

// The same table serves both forms. Scope is AllCompanies, so the viewer may hold a message
// without a company or of another one; selectSelectPeopleAfterSelect allows for that.
const TKVRMasterDataPair kMessagesPair{
    .QueryClass = "TfrmMessagesQuery",
    .EditClass = "TfrmMessagesEdit",
    .Catalogue = {.Table = "email_messages",
                  .Scope = TKVRCatalogueScope::AllCompanies,
                  .ListCaption = "Mensajes",
                  .Columns = {{"DateTime", "Fecha/Hora"},
                              {"Subject", "Asunto"},
                              {"To_email", "Enviar a email"}},
                  .Order = "*orderby*",
                  .CurrentIdDataFieldDescription = "Subject",
                  .TabCaption = "Correo",
                  .GroupCaption = "eMail",
                  .Fields = {{"To_email", "Para", TKVRCatalogueFieldKind::Text},
                             {"To_cc", "CC", TKVRCatalogueFieldKind::Text},
                             {"To_Bcc", "CCO", TKVRCatalogueFieldKind::Text},
                             {"From_Name_And_Email", "Enviado por", TKVRCatalogueFieldKind::Text},
                             {"Subject", "Asunto", TKVRCatalogueFieldKind::Text},
                             {"DateTime", "Fecha", TKVRCatalogueFieldKind::Text}}},
    .FirstOrder = "[DateTime] DESC"};

TfrmMessagesEdit::TfrmMessagesEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kMessagesPair),
      selectSelectPeople(Add<TKVRIWButtonListSelect>("selectSelectPeople", &grpCatalogue)) {
  // The column does not exist in the table: dataset1CalcFields fills it, and the catalogue field
  // "Enviado por" shows it by this name.
  dataset1.AddField("From_Name_And_Email", TFieldType::ftString, 80, TFieldKind::fkCalculated);
  auto& body = AddGroup(tabCatalogue, "grpBody", "Texto del eMail");
  BindMemo(body, "memBody", "Body", "Texto").ReadOnly = true;

  dsSelection.SetDataSet(&datasetSelection);
  for (const char* f : {"Person_Id", "Legal_Entity_Id"})
    datasetSelection.AddField(f, TFieldType::ftString, 10);
  for (const char* f : {"Person_Description", "Legal_Entity_Description"})
    datasetSelection.AddField(f, TFieldType::ftString, 150);
  auto& b = selectSelectPeople;
  b.SetDataSource(&dsSelection);
  b.DataField = "Person_Id";
  b.DataFieldDescription = "Person_Description";
  b.FormQueryFieldDescription = "Full_Name";
  b.KVRUserSession = KVRUserSession;
  // The picker writes its choice into the current row of datasetSelection, so one blank row is
  // made on the first click. Later clicks find that row and reuse it.
  b.OnClick = [this] {
    if (!datasetSelection.Active()) datasetSelection.Open();
    if (datasetSelection.IsEmpty()) {
      datasetSelection.Append();
      datasetSelection.Post();
    }
    AssignShowQueryAndSelectForm(selectSelectPeople, "TfrmContactsPeopleQuery");
  };
  b.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectSelectPeopleAfterSelect(); };
  BindTextOf(dsSelection, grpCatalogue, "txtPerson", "Person_Description", "Persona");
}

// Joins the two sender columns into one text, name first and the address in angle brackets. A null
// part is left blank, so two nulls give " <>".
void TfrmMessagesEdit::dataset1CalcFields(TDataSet& DataSet) {
  TfrmMasterDataEdit::dataset1CalcFields(DataSet);
  if (TField* f = DataSet.FindField("From_Name_And_Email"))
    f->SetAsString(Text(DataSet, "From_Name") + " <" + Text(DataSet, "From_email") + ">");
}

void TfrmMessagesEdit::selectSelectPeopleAfterSelect() {
  if (!KVRUserSession || !dataset1.Active()) return;
  // A row still being edited is posted before its Person_Id is read.
  if (datasetSelection.State() == TDataSetState::dsEdit ||
      datasetSelection.State() == TDataSetState::dsInsert)
    datasetSelection.Post();
  const std::string person = Text(datasetSelection, "Person_Id");
  const std::string message = Text(dataset1, "Id");
  std::string company = Text(dataset1, "Company");
  // A message without a company gets its link in the session's company.
  if (company.empty()) company = KVRUserSession->CompanyId();
  if (person.empty() || message.empty()) return;
  // The duplicate is looked for in the company the link goes to.
  TKVRQuery q("MessagePeople");
  // The three values are bound in the order of the question marks: person, message, company. The
  // query stays open, because the new link is appended through it below.
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT * FROM *database*.[email_messages_link_people] WHERE [People_Id]=? AND [eMail_Id]=? "
      "AND [Company]=?",
      "", "", Name() + " People", {person, message, company});
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  // Picking the same person again ends here, with the existing link left alone.
  if (!q.IsEmpty()) return;
  q.Append();
  q.FieldByName("Id").SetAsString(KVRUserSession->NewId10());
  q.FieldByName("People_Id").SetAsString(person);
  q.FieldByName("eMail_Id").SetAsString(message);
  q.FieldByName("Company").SetAsString(company);
  q.Post();
}

TfrmMessagesQuery::TfrmMessagesQuery(TIWApplication& app) : TfrmMasterDataQueryOf(app) {
  // *filter* and *orderby* are filled in at run time: the filter comes from BindSubject, and the
  // first order from the pair's FirstOrder.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT [From_Name], [From_email], [To_email], [To_cc], [To_Bcc], [Subject], [Body], "
      "[Status], [DateTime], [Id], [Company]\r\nFROM *database*.[email_messages]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*");
  KVRFormQuery.Filters.clear();
}

void TfrmMessagesQuery::BindSubject() {
  // Wildcards typed by the user are escaped so that they match as plain characters: "50%_a"
  // becomes "50!%!_a" and is bound as "%50!%!_a%". The escape character itself is doubled. An
  // empty text gives "%%", which any subject that is not null matches.
  std::string like;
  for (char ch : KVRFormQuery.QueryFastFilterValue) {
    if (ch == '%' || ch == '_' || ch == '!') like += '!';
    like += ch;
  }
  // The ESCAPE character has to stay the one the loop puts in front. The text has one question
  // mark, so QueryFilterValues holds exactly one value.
  KVRFormQuery.QueryFilter.SetText("[Folder]='Sent' AND [Subject] LIKE ? ESCAPE '!'");
  KVRFormQuery.QueryFilterValues = {"%" + like + "%"};
}

// The filter is set before the base class renders, so that a query run during the render already
// uses it.
void TfrmMessagesQuery::IWAppFormRender() {
  BindSubject();
  TfrmMasterDataQueryOf::IWAppFormRender();
}

// A grid search can come without a render before it, so the filter is built again here.
void TfrmMessagesQuery::gridDataQueryProviderSearchSQL(const web::GridQuery& q) {
  BindSubject();
  TfrmMasterDataQueryOf::gridDataQueryProviderSearchSQL(q);
}

}  // namespace kvr

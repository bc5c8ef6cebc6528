/*
 * Describes the agreement types and agreements catalogues and gives agreements their own edit and
 * list forms. The types need no class here, since their description alone drives the templates. In
 * the edit form three pickers share one handler, FillAgreementLabels, which lets FillLabels write
 * the looked-up names and then adds the contact person's name with a query of its own; the first
 * render takes the same path. The list form joins the partner and type tables to show names in
 * place of ids.
 */
#include "masterdata/formAgreements.h"

#include "core/session/KVR.UserSession.h"
#include "core/web/Grid.h"

namespace kvr {

const TKVRMasterDataPair kAgreementsTypesPair{
    .QueryClass = "TfrmAgreementsTypesQuery",
    .EditClass = "TfrmAgreementsTypesEdit",
    .Catalogue = {.Table = "agreements_types",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Tipos de Contrato",
                  .Columns = {{"Description", "Descripción"}},
                  .FastFilter = "Description",
                  .Order = "*orderby*",
                  .Limit = true,
                  .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Tipo de contrato",
                  .GroupCaption = "Tipo de contrato",
                  .Fields = {{"Description", "Descripción", TKVRCatalogueFieldKind::Edit, 80}}}};

// Name and Agreement_Type_Desc come from the list's SELECT, and FirstOrder relies on its alias AG,
// so the two have to change together.
const TKVRMasterDataPair kAgreementsPair{
    .QueryClass = "TfrmAgreementsQuery",
    .EditClass = "TfrmAgreementsEdit",
    .Catalogue = {.Table = "agreements",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Contratos",
                  .Columns = {{"Description", "Descripción"},
                              {"Name", "Contacto"},
                              {"Start", "Inicio"},
                              {"End", "Fin"},
                              {"InActive", "InActivo"},
                              {"Agreement_Type_Desc", "Tipo de Contrato"}},
                  .Order = "*orderby*",
                  .Limit = true,
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Contrato",
                  .GroupCaption = "Tipo de contrato",
                  .Fields = {{"Description", "Descripción", TKVRCatalogueFieldKind::Edit, 160},
                             {"Start", "Inicio", TKVRCatalogueFieldKind::Date},
                             {"End", "Fin", TKVRCatalogueFieldKind::Date},
                             {"InActive", "InActivo", TKVRCatalogueFieldKind::CheckBox}}},
    .FirstOrder = "AG.[Description]"};

TfrmAgreementsEdit::TfrmAgreementsEdit(web::TIWApplication& app)
    : TfrmMasterDataEdit(app, kAgreementsPair) {
  using S = TKVRCatalogueScope;
  DeclareGroupCodes("Agre");
  AddLabel(
      {"Agreement_Type_Description", 100, "Agreement_Type_Id", "agreements_types", S::Company});
  AddLabel({"Contact", 150, "Customer_Supplier_Contact_Legal_Entity_Id", "contacts_legal_entities",
            S::Company, "Name"});
  // A person's name is joined from three columns, so this field is filled by FillAgreementLabels
  // and not declared with AddLabel.
  dataset1Labels.AddField("Person_Name", TFieldType::ftString, 150);
  // Copied into each of the three pickers, so any choice rewrites the whole labels row and no name
  // is left from an earlier pick.
  auto relabel = [this](formquery::TKVRIWFormQuery&) { FillAgreementLabels(); };
  BindLabel(grpCatalogue, "txtAgreement_Type", "Agreement_Type_Description", "Tipo Contrato");
  AddPicker(grpCatalogue, "selectActivityTypes", "TfrmAgreementsTypesQuery", "Agreement_Type_Id")
      .OnAfterSelect = relabel;
  BindLabel(grpCatalogue, "txtContact", "Contact", "Contacto");
  AddPicker(grpCatalogue, "btnCustomerSupplier", "TfrmContactsLegalEntityQuery",
            "Customer_Supplier_Contact_Legal_Entity_Id", "", "Full_Name")
      .OnAfterSelect = relabel;
  // The contact person, kept through the people list.
  BindLabel(grpCatalogue, "txtPerson", "Person_Name", "Persona");
  AddPicker(grpCatalogue, "selectPerson", "TfrmContactsPeopleQuery", "Contacts_People_Id", "",
            "Full_Name")
      .OnAfterSelect = relabel;

  auto& tab = AddTab("tabUserFields", "Campos de Usuario");
  auto& fields = AddGroup(tab, "grpUserFields", "Campos de Usuario");
  // For n = 10 this gives ediUser_Field10 on User_Field10, captioned Campo 10 and limited to 40
  // characters.
  for (int n = 1; n <= 10; ++n)
    BindEdit(fields, "ediUser_Field" + std::to_string(n), "User_Field" + std::to_string(n),
             "Campo " + std::to_string(n))
        .MaxLength = 40;
  auto& codes = AddGroup(tab, "grpGroupCodes", "Códigos de Grupo");
  for (int n = 1; n <= 10; ++n) AddGroupCodeButton(codes, n);
  auto& dates = AddGroup(tab, "grpUserDates", "Fechas de Usuario");
  for (int n = 1; n <= 6; ++n)
    BindDate(dates, "datUser_Date" + std::to_string(n), "User_Date" + std::to_string(n),
             "Fecha " + std::to_string(n));
}

void TfrmAgreementsEdit::FirstRender() {
  TfrmMasterDataEdit::FirstRender();
  FillAgreementLabels();
}

void TfrmAgreementsEdit::FillAgreementLabels() {
  FillLabels();
  if (!KVRUserSession || !dataset1.Active()) return;
  std::string person;
  const TField* f = dataset1.FindField("Contacts_People_Id");
  // A missing field, a null and an empty id all skip the query and leave person empty; the empty
  // name is still written below, which clears the one shown before.
  if (const std::string id = f && !f->IsNull() ? f->AsString() : ""; !id.empty()) {
    TKVRQuery q("Person");
    // CONCAT_WS leaves out null parts with their separator, so Ana, Ruiz and a null third name
    // give "Ana Ruiz" with no trailing space. The company condition keeps another company's person
    // from being named.
    const std::string status = KVRUserSession->OpenDataset(
        &q,
        "SELECT CONCAT_WS(' ', [First_Names], [Last_Name], [Maternal_Last_Name]) AS [Full_Name] "
        "FROM *database*.[contacts_people] WHERE [Id]=? AND [Company]=?",
        "", "", Name() + " Labels", {id, KVRUserSession->CompanyId()});
    if (status.rfind("OK", 0) == 0 && !q.IsEmpty()) person = q.FieldByName("Full_Name").AsString();
  }
  // Counts on FillLabels having left a row in dataset1Labels, as nothing here opens the set or
  // inserts one; hence that call's place at the top.
  if (dataset1Labels.State() != TDataSetState::dsEdit) dataset1Labels.Edit();
  dataset1Labels.FieldByName("Person_Name").SetAsString(person);
  dataset1Labels.Post();
}

TfrmAgreementsQuery::TfrmAgreementsQuery(web::TIWApplication& app) : TfrmMasterDataQueryOf(app) {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* AG.[Description], LE.[Name], AG.[Start], AG.[End], AG.[InActive], "
      "AT.[Description] AS [Agreement_Type_Desc], AG.[Id]\r\n"
      "FROM *database*.[agreements] AG\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] LE ON "
      "AG.[Customer_Supplier_Contact_Legal_Entity_Id]=LE.[Id]\r\n"
      "LEFT JOIN *database*.[agreements_types] AT ON AG.[Agreement_Type_Id]=AT.[Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // Qualified with AG because the joined partner table has a Company column as well, and a bare
  // name would be ambiguous.
  KVRFormQuery.QueryFilter.SetText("AG.[Company]='*company*'");
  // Each column searched in its own table.
  SQLColumns = {{"Description", "AG.[Description]"},
                {"Name", "LE.[Name]"},
                {"Start", "AG.[Start]"},
                {"End", "AG.[End]"},
                {"InActive", "AG.[InActive]"},
                {"Agreement_Type_Desc", "AT.[Description]"}};
  for (auto& c : gridDataQuery.Columns)
    if (c.Field == "InActive")
      c.ImageFor = [](const std::string& v) {
        // Just the text "1" gets the tick; "0", an empty value and everything else leave the cell
        // without an image.
        return v == "1" ? std::string("ok_green.png") : std::string();
      };
}

}  // namespace kvr

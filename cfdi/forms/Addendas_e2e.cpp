// The buyer addenda capture's forms for the browser test. The capture is
// opened from the electronic-invoice register, which its own subsystem
// brings. Until the program registers that register, the flow puts in its
// place the least of it that the road goes through: the list of issued CFDI
// and the record form whose "XML Addenda" tab shows the stored addenda and
// opens the capture with "Generar".
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/ServerController.h"
#include "core/forms/formMainMenu.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "tests/e2e/FlowServer.h"

namespace kvr {
namespace {

using namespace web;

class TInvoiceRecordStandIn : public TfrmTemplateEdit3 {
 public:
  explicit TInvoiceRecordStandIn(TIWApplication& app) : TfrmTemplateEdit3(app, "frmEInvoiceEdit") {
    KVRFormEdit.MasterSQL.SetText(
        "SELECT *limitmssql* [Serie],[Number],[UUID],[Status],[XML_Addenda],[XML_Addenda_Type],[Company],[Id] "
        "FROM *database*.[electronic_invoice] WHERE *filter* *limit*");
    KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
    auto& invoice = AddTab("tabFactura", "Factura", true);
    BindText(invoice, "ediSerie", "Serie", "Serie");
    BindText(invoice, "ediNumber", "Number", "Número");
    BindText(invoice, "ediUUID", "UUID", "UUID");
    auto& addenda = AddTab("tabXMLAddenda", "XML Addenda");
    BindMemo(addenda, "memoXMLAddenda", "XML_Addenda", "XML Addenda").ReadOnly = true;
    BindText(addenda, "ediXML_Addenda_Type", "XML_Addenda_Type", "Addenda");
    auto& generate = Add<TIWButton>("btnAddenda", &addenda);
    generate.Caption = "Generar";
    generate.OnClick = [this] {
      PleaseRefresh = true;
      OpenRegisteredForm("TfrmTemplateAddendas");
    };
  }
  std::string ClassName() const override { return "TfrmEInvoiceEdit"; }
  void IWAppFormRender() override {
    TfrmTemplateEdit3::IWAppFormRender();
    if (!PleaseRefresh) return;
    PleaseRefresh = false;
    KVRFormEdit.Refresh();
  }

 private:
  bool PleaseRefresh = false;
};

class TInvoiceListStandIn : public TfrmTemplateQuery3 {
 public:
  explicit TInvoiceListStandIn(TIWApplication& app) : TfrmTemplateQuery3(app, "frmEInvoiceQuery") {
    KVRFormQuery.QuerySQL.SetText(
        "SELECT *limitmssql* [Type_Code],[DateTime],[Serie],[Number],[UUID],[Sender_TaxId],[Receptor_Name],"
        "[Total_Amount],[Id]\r\nFROM *database*.[electronic_invoice]\r\nWHERE *filter*\r\nORDER BY *orderby*\r\n"
        "*limit*");
    KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
    KVRFormQuery.QueryFastOrderByValue = "[DateTime] DESC";
    tabDataGrid.Caption = "CFDIs";
    gridDataQuery.Columns = {{"Type_Code", "Type_Code"}, {"DateTime", "FechaHora"}, {"Serie", "Serie"},
                             {"Number", "Number"},       {"UUID", "UUID"},          {"Sender_TaxId", "RFC"},
                             {"Receptor_Name", "Receptor"}, {"Total_Amount", "Total"}, {"Id", "Id", 80}};
  }
  std::string ClassName() const override { return "TfrmEInvoiceQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override {
    TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
    AsignEditForm(App().CreateForm<TInvoiceRecordStandIn>());
  }
};

const bool kRegistered = flowserver::AddFlowHook("addendas", {.Register = [](flowserver::TFlowContext&) {
  if (!FormClassRegistered("TfrmEInvoiceQuery")) RegisterMenuList<TInvoiceListStandIn>("TfrmEInvoiceQuery");
}});

}  // namespace
}  // namespace kvr

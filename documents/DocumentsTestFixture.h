// The documents' tests on the forms test kit: a company with its currencies,
// taxes, items, partners and accounts, the rights on the nine lists and
// editors, and a session opened on a list the way the main menu opens it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/forms/formMainMenu.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "documents/KVRDocumentTypes.h"
#include "documents/formPurchasesSalesEdit.h"
#include "documents/formPurchasesSalesQuery.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr::documents_testing {

using namespace web;
using Rows = std::vector<std::string>;

// The company "c1": pesos (local) and dollars with a rate of the documents'
// day, IVA 16 %, IEPS 8 %, ISR and IVA withheld, two items, a customer, a
// supplier, the default accounts by role and a bank account.
inline void SeedCompany(testkit::TFormsTestKit& kit) {
  kit.Exec(
      "INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Currency_Id],[Zip_Code],"
      "[Treasury_Source_Bank_Account_Id],[Default_Business_Unit_Id],[GL_Account_Receivable_Customer_National_Id],"
      "[GL_Account_Receivable_Customer_Foreigner_Id],[GL_Account_Payable_Supplier_National_Id]) VALUES "
      "('c1','c1','Empresa','cmx','06600','toa1','bu1','glcn','glcf','glsn')");
  kit.Exec(
      "INSERT INTO *database*.[currencies] ([Id],[Company],[Code],[Description],[Local_Currency]) VALUES "
      "('cmx','c1','MXN','Peso',1),('cus','c1','USD','Dolar',0)");
  kit.Exec(
      "INSERT INTO *globaldatabase*.[sat_moneda] ([Id],[c_Moneda],[Decimales]) VALUES ('MXN','MXN',2),('USD','USD',2)");
  kit.Exec(
      "INSERT INTO *database*.[taxes] ([Id],[Company],[Description],[Tax_Type],[Percentage],"
      "[SAT_TasaOCuota_ValorMaximo],[SAT_Impuesto_Id],[SAT_TipoFactor]) VALUES "
      "('iva','c1','IVA 16%','IVA',16,0.16,'002','Tasa'),('ieps','c1','IEPS 8%','IEPS',8,0.08,'003','Tasa'),"
      "('risr','c1','ISR Ret','ISRRET',10,0.1,'001','Tasa'),"
      "('riva','c1','IVA Ret','IVARET',10.6667,0.106667,'002','Tasa')");
  kit.Exec(
      "INSERT INTO *database*.[measurements] ([Id],[Company],[Description],[SAT_ClaveUnidad_Id]) VALUES "
      "('m1','c1','Pieza','H87')");
  kit.Exec(
      "INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Description],[Currency_Id],[Price_Level_A],"
      "[Price_Level_B],[Tax_Sales1_Id],[Tax_Sales2_Id],[Tax_Retention1_Id],[GL_Account_Sales],"
      "[GL_Account_Sales_Credit],[GL_Account_Purchases],[GL_Account_Purchases_Credit],[SAT_ClaveProdServ_Id],"
      "[Measurement_Id]) VALUES "
      "('it1','c1','COMP-1','Computadora','cmx',100,90,'iva',NULL,NULL,'gls','glsc','glp','glpc','43211500','m1'),"
      "('it2','c1','REF-1','Refresco',NULL,50,45,'ieps','iva',NULL,'gls','glsc','glp','glpc','50202300','m1'),"
      "('it3','c1','SRV-1','Servicio','cmx',200,200,NULL,NULL,NULL,'gls','glsc','glp','glpc','81112100','m1')");
  kit.Exec(
      "INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Name],[Tax_Id],[Currency],"
      "[Payment_Conditions],[Payment_Form],[SAT_FormaPago_Id],[SAT_MetodoPago_Id],[SAT_UsoCFDI_Id],"
      "[Sales_Price_Level],[Role_Customer_Debtor],[Role_Supplier_Creditor],[Local_Foreigner],"
      "[Treasury_Beneficiary],[Treasury_Beneficiary_Bank_Id],[Treasury_Beneficiary_Bank_Account]) VALUES "
      "('cust1','c1','CLI-1','Comercial del Centro','CCE010101AB1','cmx','30 días','Transferencia','03','PUE',"
      "'G01','B',5,0,0,'Comercial del Centro','bk1','0121'),"
      "('supp1','c1','PRO-1','Equipos del Norte','DEN020202CD2','cmx','15 días','','','','','A',0,1,0,'','',''),"
      "('xcust','c2','X','Ajeno','XAXX010101000','cmx','','','','','','A',1,0,0,'','','')");
  kit.Exec(
      "INSERT INTO *database*.[treasury_our_account] ([Id],[Company],[Description],[Bank_Id],[Account_Number]) "
      "VALUES ('toa1','c1','Cheques','bk1','0123456789')");
  kit.Exec("INSERT INTO *database*.[banks] ([Id],[Company],[Bank],[Description]) VALUES ('bk1','c1','012','Banco')");
  kit.Exec("INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES ('bu1','c1','MTZ','Matriz')");
}

// Every letter on the lists and editors of the nine types.
inline void GrantDocuments(testkit::TFormsTestKit& kit, const std::string& letters = "AEIDFVCRX") {
  for (const auto& t : DocumentTypes()) {
    kit.Letters(std::string("frmPurchasesSalesQuery") + t.Code, letters);
    kit.Letters(std::string("frmPurchasesSalesEdit") + t.Code, letters);
  }
}

// New sessions of the kit start on the list of a menu key, with the key's
// settings (set before sessions of several threads start).
inline void StartOnMenuList(testkit::TFormsTestKit& kit, const std::string& key) {
  kit.MainForm = [key](TIWApplication& app) -> TIWAppForm& {
    auto& list = app.CreateForm<TfrmPurchasesSalesQuery>();
    if (const TKVRMenuDispatchRow* row = FindMenuDispatchRow(key)) ApplyMenuFormSettings(list, row->Settings);
    return list;
  };
}

// A session of `d` on the list a new session starts on.
inline TfrmPurchasesSalesQuery& OpenSessionList(HeadlessDriver& d) {
  d.NewSession();
  d.Page();
  return dynamic_cast<TfrmPurchasesSalesQuery&>(*d.ActiveForm());
}

// A session of `d` on the list of a menu key, with the key's settings.
inline TfrmPurchasesSalesQuery& OpenMenuList(testkit::TFormsTestKit& kit, HeadlessDriver& d, const std::string& key) {
  StartOnMenuList(kit, key);
  d.NewSession();
  d.Page();
  return dynamic_cast<TfrmPurchasesSalesQuery&>(*d.ActiveForm());
}

inline std::string Index(const TIWTabs& tabs, const Component& page) {
  const auto pages = tabs.Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == &page) return std::to_string(i);
  return "none";
}

}  // namespace kvr::documents_testing

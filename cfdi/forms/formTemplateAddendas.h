// The buyer addenda capture of one electronic invoice: a read-only summary
// of its CFDI and one tab per buyer. A save writes the active buyer tab's
// values as an addenda text, runs the addenda engine over the invoice's
// CFDI, stores the result, the buyer's label and the text in the invoice
// row, remembers every tab's values for the company (AddendaInfo.dat) and
// closes. Opened from the electronic-invoice form by its class name
// ("TfrmTemplateAddendas"), on the opener's invoice.
//
// Each buyer's tab, writer and remembered controls live in a file of their
// own (formTemplateAddendas<Buyer>.cpp); a buyer not built is in no table.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWRadioGroup;
struct GridColumn;
}  // namespace web

class TKVRDatePicker;
class TKVRMemIni;

class TfrmTemplateAddendas : public TfrmTemplateEdit3 {
 public:
  explicit TfrmTemplateAddendas(web::TIWApplication& app);
  ~TfrmTemplateAddendas() override;
  std::string ClassName() const override { return "TfrmTemplateAddendas"; }

  void IWAppFormRender() override;

  // A writer: empties the line list and adds its buyer's sections.
  using TWriter = void (TfrmTemplateAddendas::*)(std::vector<std::string>& lines);
  // A tab of the pager: where it stands, and for a buyer with an addenda,
  // its writer and the label its invoices get.
  struct TAddendaTab {
    int Position = 0;
    web::TIWTabPage* Page = nullptr;
    TWriter Writer = nullptr;
    std::string TypeLabel;
  };
  const std::vector<TAddendaTab>& Tabs() const { return FTabs; }
  // The controls remembered in AddendaInfo.dat, in the form's component
  // order, each with the caption that names it in messages.
  std::vector<std::pair<web::Component*, std::string>> RememberedControls() const;

  // AddendaInfo.dat: the company's files directory + "AddendaInfo.dat";
  // empty while the session has no absolute files directory.
  const std::string& AddendaInfoPath() const { return FAddendaInfoPath; }
  void LoadAddendaInfo(const std::string& path);
  // Failures are not shown: the save goes on and the form closes.
  void SaveAddendaInfo(const std::string& path);

  web::TIWTabPage& tabCFDI;

  // The GSK tab's lines, filled from the invoice's source text.
  TKVRMemTable datasetGSK{"datasetGSK"};
  TDataSource dsGSK{"dsGSK"};
  TKVRDatasetRowSource gskRows{datasetGSK, "Id"};
  // The Home Depot tab's lines, filled from the invoice's source text and
  // completed in the grid.
  TKVRMemTable datasetHomeDepot{"datasetHomeDepot"};
  TDataSource dsHomeDepot{"dsHomeDepot"};
  TKVRDatasetRowSource homeDepotRows{datasetHomeDepot, "Linea"};
  // The Colgate tab's items: a concept's quantity and description, and
  // the EAN the user types.
  TKVRMemTable datasetColgate{"datasetColgate"};
  TDataSource dsColgate{"dsColgate"};
  TKVRDatasetRowSource colgateRows{datasetColgate, "Linea"};
  // The Lowes tab's articles, filled from the invoice's source text and
  // completed in the grid.
  TKVRMemTable datasetLowes{"datasetLowes"};
  TDataSource dsLowes{"dsLowes"};
  TKVRDatasetRowSource lowesRows{datasetLowes, "Linea"};
  // The Nadro tab's lines, filled from the invoice's source text and
  // completed in the grid.
  TKVRMemTable datasetNadro{"datasetNadro"};
  TDataSource dsNadro{"dsNadro"};
  TKVRDatasetRowSource nadroRows{datasetNadro, "Linea"};
  // The COMFU tab's concepts, a view of the invoice's source text.
  TKVRMemTable datasetComfu{"datasetComfu"};
  TDataSource dsComfu{"dsComfu"};
  TKVRDatasetRowSource comfuRows{datasetComfu, "Linea"};
  // The Nestle tab's lines, filled from the invoice's source text and its
  // sales document, completed in the grid.
  TKVRMemTable datasetNestle{"datasetNestle"};
  TDataSource dsNestle{"dsNestle"};
  TKVRDatasetRowSource nestleRows{datasetNestle, "Linea"};
  // The Mabe tab's review of the invoice's lines, from its source text and
  // its sales document.
  TKVRMemTable datasetMabe{"datasetMabe"};
  TDataSource dsMabe{"dsMabe"};
  TKVRDatasetRowSource mabeRows{datasetMabe, "Linea"};
  // The American Standard tab's lines: a row per concept of the source
  // text, its material code and shipment date typed in the grid.
  TKVRMemTable datasetAmStd{"datasetAmStd"};
  TDataSource dsAmStd{"dsAmStd"};
  TKVRDatasetRowSource amStdRows{datasetAmStd, "Linea"};

 protected:
  // A column of a buyer's lines grid: neither sorted nor searched (the
  // lines keep the invoice's order), editable where the user types.
  static web::GridColumn LineColumn(const char* field, const char* caption, bool editable);
  static web::GridColumn LineAmountColumn(const char* field, const char* caption, bool editable);
  // A number column drawn right-aligned with at most `digits` significant
  // digits, not editable.
  static web::GridColumn LineDigitsColumn(const char* field, const char* caption, int digits);
  // The save replaces the base form's: see the header of this file.
  void btnToolBarPostJQButtonOptionsClick() override;
  // Back closes the form: nothing is built, stored or remembered.
  void btnToolBarBackJQButtonOptionsClick() override;
  // Choosing a tab only makes it the active one; the active tab decides
  // what a save builds.
  virtual void tabsPagerJQTabOptionsSelect() {}
  // Refills the GSK grid: one row per section "Concepto" + n of the
  // invoice's source text, n = 1, 2, ... up to the first missing one.
  void PrefillGSK();
  // Refills the Home Depot grid: one row per section "Concepto" + n of the
  // invoice's source text ("VAT", 16 and 16 % of the amount as the line's
  // tax), none without "Concepto1".
  void PrefillHomeDepot();
  // Refills the Colgate grid: one row per section "Concepto" + n of the
  // invoice's source text, its EAN left to the user.
  void PrefillColgate();
  // Refills the Lowes grid: one row per section "Concepto" + n of the
  // invoice's source text, its UPC, unit and rates left to the user.
  void PrefillLowes();
  // Refills the Nadro grid: one row per section "Concepto" + n of the
  // invoice's source text, its amount also as the order total.
  void PrefillNadro();
  // Refills the COMFU grid from the invoice's source text, and the total
  // and purchase order from its "Comprobante" and "Extras".
  void PrefillCOMFU();
  // Refills the Nestle grid: one row per section "Concepto" + n of the
  // invoice's source text, the order typed as its line, and as its code the
  // concept's own or else the item number of the sales document's line n.
  // A lookup that fails stops the fill with the database's words.
  void PrefillNestle();
  // Refills the Mabe grid: one row per section "Concepto" + n of the
  // invoice's source text, with the amounts, tax and item number of the
  // sales document's line n (bound values) when there is one. A lookup
  // that fails stops the fill with the database's words.
  void PrefillMabe();
  // Refills the American Standard grid: one empty row per section
  // "Concepto" + n of the invoice's source text.
  void PrefillAmericanStandard();
  // The three addenda columns of the invoice row (its id and the session's
  // company bound); a row not found is left alone.
  void StoreAddenda(const std::string& SourceText, const std::string& AddendaXml,
                    const std::string& TypeLabel);

 private:
  // ---- The tabs, one file each.
  void MakeTabCFDI();
  void MakeTabADO();
  void MakeTabAmericanStandard();
  void MakeTabCinepolis();
  void MakeTabColgate();
  void MakeTabCOMFU();
  void MakeTabDeloitte();
  void MakeTabDisney();
  void MakeTabFemsa();
  void MakeTabFord();
  void MakeTabGSK();
  void MakeTabHomeDepot();
  void MakeTabLowes();
  void MakeTabMabe();
  void MakeTabNadro();
  void MakeTabNestle();
  void MakeTabPepsico();
  void MakeTabProcterGamble();
  void MakeTabSorianaRemision();
  void MakeTabSorianaServicios();
  void MakeTabVW();
  void MakeTabYanfeng();
  void WriteAddendaADO(std::vector<std::string>& lines);
  void WriteAddendaAmericanStandard(std::vector<std::string>& lines);
  void WriteAddendaCinepolis(std::vector<std::string>& lines);
  void WriteAddendaColgate(std::vector<std::string>& lines);
  void WriteAddendaCOMFU(std::vector<std::string>& lines);
  void WriteAddendaDeloitte(std::vector<std::string>& lines);
  void WriteAddendaDisney(std::vector<std::string>& lines);
  void WriteAddendaFemsa(std::vector<std::string>& lines);
  void WriteAddendaFord(std::vector<std::string>& lines);
  void WriteAddendaHomeDepot(std::vector<std::string>& lines);
  void WriteAddendaLowes(std::vector<std::string>& lines);
  void WriteAddendaMabe(std::vector<std::string>& lines);
  void WriteAddendaNadro(std::vector<std::string>& lines);
  void WriteAddendaNestle(std::vector<std::string>& lines);
  // A statement's failure as the user reads it: up to " SQL:".
  static std::string SalesLineStatus(const std::string& status);
  void WriteAddendaPepsico(std::vector<std::string>& lines);
  void WriteAddendaProcterGamble(std::vector<std::string>& lines);
  void WriteAddendaSorianaRemision(std::vector<std::string>& lines);
  void WriteAddendaYanfeng(std::vector<std::string>& lines);

  // ---- What the tabs are made of.
  web::TIWTabPage& BuyerTab(int position, const std::string& name, const std::string& caption,
                            TWriter writer = nullptr, const std::string& typeLabel = {});
  web::TIWGroupBox& Group(web::Component& parent, const std::string& name,
                          const std::string& caption);
  // A buyer's lines: the fields of the dataset behind the grid, its data
  // source, and the grid over it without a search box (the tab gives the
  // columns). The "Llenar Datos" button that fills the lines from the
  // source text stands where the tab puts it.
  struct LineField {
    const char* Name;
    TFieldType Type;
    int Size;
  };
  web::TIWGrid& LinesGrid(web::Component& parent, const std::string& name, TKVRMemTable& dataset,
                          TDataSource& ds, TKVRDatasetRowSource& rows, int pageSize,
                          std::initializer_list<LineField> fields);
  // A fill that stops with an addenda error shows its words; the lines
  // stay as the fill left them.
  void FillButton(web::Component& parent, const std::string& name, std::function<void()> fill);
  // The opening of every fill: the tab's lines emptied (open, no rows) and
  // the invoice's source text read into `ini`; an invoice without one stops
  // the fill with "La factura no tiene texto fuente".
  void StartFill(TKVRMemTable& lines, TKVRDatasetRowSource& rows, TKVRMemIni& ini);
  // A captioned text box, remembered unless said otherwise; 0: no limit.
  web::TIWEdit& Edit(web::Component& parent, const std::string& name, const std::string& caption,
                     std::size_t maxLength = 0, bool remembered = true);
  // A captioned box that takes whole numbers only (a spin box in the
  // browser), remembered unless said otherwise.
  web::TIWEdit& WholeNumberEdit(web::Component& parent, const std::string& name, const std::string& caption,
                                bool remembered = true);
  // A captioned drop-down of fixed items that starts with none chosen,
  // remembered unless said otherwise.
  web::TIWComboBox& DropDown(web::Component& parent, const std::string& name,
                             const std::string& caption, const std::vector<std::string>& items,
                             bool remembered = true);
  // A remembered date picker that starts on today's date, and one that
  // starts without a date.
  TKVRDatePicker& DatePicker(web::Component& parent, const std::string& name,
                             const std::string& caption);
  TKVRDatePicker& EmptyDatePicker(web::Component& parent, const std::string& name,
                                  const std::string& caption, bool remembered = true);
  web::TIWLabel& Note(web::Component& parent, const std::string& name, const std::string& caption);
  void Remember(web::Component& control, const std::string& caption);

  // ---- What the writers read.
  std::string Text(const std::string& name) const;
  // The chosen item's text, empty when none is chosen; and its position, -1.
  std::string Chosen(const std::string& name) const;
  int ChosenIndex(const std::string& name) const;
  // "Key=Value", unless the value cannot stand on a key line: then the save
  // is refused naming the field (`caption`), before anything is built.
  static void Line(std::vector<std::string>& lines, const std::string& key,
                   const std::string& caption, const std::string& value);

  const TAddendaTab* ActiveTab() const;
  // The tabs in their positions, comments after them (hidden, like the
  // attachments and the access-denied tab).
  void OrderTabs();
  // Before anything is built or stored: no remembered value may hold what
  // AddendaInfo.dat cannot carry.
  void CheckRememberedValues() const;

  std::vector<TAddendaTab> FTabs;
  std::vector<std::pair<web::Component*, std::string>> FRemembered;
  std::string FAddendaInfoPath;
};

// Offers the form by class name: the invoice is the opener's record.
void RegisterAddendasForm();

}  // namespace kvr

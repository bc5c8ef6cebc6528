// What every request form of an outside batch process shares: a `process`
// row of the session's company, its type chosen from a fixed list and five
// free parameters whose captions follow the type. The list shows the rows
// of the form's own types; the editor stamps `Request_DateTime` on every
// save while the request is open (status below 10), checks the type's
// required parameters before it asks for the approval, and approves to 10,
// from where the process server takes the row.
//
// The approval is checked again when it is confirmed: a request that left
// the open statuses, or lost a required parameter, is refused there too.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/KVR.DateTime.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

namespace web {
class TIWComboBox;
class TIWLabel;
}  // namespace web

// One type of request: its stored `Process_Type`, its caption in the list
// "Type" (empty: rows of it are listed and open, but it is not offered).
struct TKVRRequestType {
  std::string Type;
  std::string Caption;
};

class TKVRProcessRequestEdit : public TfrmTemplateEdit3 {
 public:
  // `tab` and its caption hold the group "Parámetros".
  TKVRProcessRequestEdit(web::TIWApplication& app, std::string name, const std::string& tabCaption,
                         const std::vector<TKVRRequestType>& types);

  web::TIWComboBox& cboType;
  std::array<web::TIWEdit*, 5> ediParam{};
  std::array<web::TIWLabel*, 5> lblParam{};
  // The time the saves take (tests set it).
  std::function<TKVRDateTime()> Clock = [] { return TKVRDateTime::Now(); };

  std::string ProcessType() const;
  int Status() const;  // null read as 0
  std::string Param(int i) const;

  // The approval: the type's check, the request saved, then the question.
  void btnToolBarApproveJQButtonOptionsClick() override;
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;

 protected:
  void IWAppFormRender() override;
  // The first missing required parameter's alert, or empty.
  virtual std::string MissingParameter() const = 0;
  // The captions of the type just rendered or chosen.
  virtual void SetLabels(const std::string& type) = 0;
  // What the type shows: its captions (and what else a form adds), at
  // every render and after a type change.
  virtual void ShowType() { SetLabels(ProcessType()); }
  // The type list changed (the record is open).
  virtual void cboTypeChange();
  void SetLabelTexts(const std::array<std::string, 5>& texts);
  // Before every post: an open request takes the current time.
  void dataset1BeforePost(TDataSet& ds);
  // The record put into edit and posted; its error shown. False on failure.
  bool SaveNow();
};

class TKVRProcessRequestQuery : public TfrmTemplateQuery3 {
 public:
  // The company's rows of `types`, newest request first unless `oldestFirst`.
  TKVRProcessRequestQuery(web::TIWApplication& app, std::string name, const std::vector<std::string>& types,
                          bool oldestFirst = false);

 protected:
  // The "St" column: the status as its icon (empty reads as 0).
  static web::GridColumn StatusColumn();
  // "St", "Type", the five parameters, the request time, the server's last
  // message and the key.
  static std::vector<web::GridColumn> StatusListColumns();
};

}  // namespace kvr

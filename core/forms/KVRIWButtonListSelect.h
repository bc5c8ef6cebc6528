#pragma once
// The search button beside an id field of an edit form: a click shows the
// catalogue's list as a picker; choosing a row there writes the row's key
// and description into the edit form's record (the query engine copies).
#include <functional>
#include <string>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVR.IWFormsManager.h"
#include "core/web/Controls.h"

namespace kvr {
class TKVRUserSession;

// What a list form offers.
enum class TQueryFormMode {
  kvrEditForm = 0,
  kvrEditANDSelectForm = 1,
  kvrSelectForm = 2,
  krvBrowse = 3
};
enum class TLinkDataType { ldtString = 0, ldtNumber = 1 };
}  // namespace kvr

namespace kvr::formquery {
class TKVRIWFormQuery;
}

namespace kvr::buttonlistselect {

class TKVRIWButtonListSelect;

// Holds the button's DataSource; its notifications do nothing.
class TKVRQueryDataLink : public TDataLink {
 public:
  explicit TKVRQueryDataLink(TKVRIWButtonListSelect& button) : FKVRFormQuery(button) {}

 private:
  TKVRIWButtonListSelect& FKVRFormQuery;
};

class TKVRIWButtonListSelect : public web::TIWImageButton {
 public:
  using TEventBeforeClick = std::function<void(TKVRIWButtonListSelect& Sender)>;
  // Sender is the query engine that made the choice.
  using TEventAfterSelect = std::function<void(formquery::TKVRIWFormQuery& Sender)>;

  TKVRIWButtonListSelect(web::TIWAppForm& owner, std::string name, web::Component* parent);
  ~TKVRIWButtonListSelect() override;
  std::string ClassName() const override { return "TKVRIWButtonListSelect"; }

  int Width = 24;
  int Height = 24;
  std::string DataField;
  std::string DataFieldDescription;
  TDataSource* DataSource() const { return FDataLink.DataSource(); }
  void SetDataSource(TDataSource* s) { FDataLink.SetDataSource(s); }
  // Read as none once that form was freed.
  web::TIWAppForm* FormQuery() const { return FFormQuery.Get(); }
  void SetFormQuery(web::TIWAppForm* f) { FFormQuery.Set(f); }
  TQueryFormMode FormQueryMode = TQueryFormMode::kvrEditANDSelectForm;
  std::string FormQueryFieldKey = "Id";
  std::string FormQueryFieldDescription = "Description";
  std::string FormQueryFilterField;
  std::string FormQueryFilterValue;
  TLinkDataType FormQueryFilterValueType = TLinkDataType::ldtString;
  TEventBeforeClick OnBeforeClick;
  TEventAfterSelect OnAfterSelect;
  TKVRUserSession* KVRUserSession = nullptr;

  // The condition the picker's list adds: field = value, the value quoted
  // for ldtString and checked as a number for ldtNumber (std::invalid_argument
  // for a value that is no number). Empty when field or value is empty.
  std::string FilterCondition() const;

  bool HasHandler(const std::string& e) const override;
  void FireEvent(const std::string& e, const std::string& p) override;
  // The click: OnBeforeClick, OnClick, then FormQuery is shown.
  void Click();

 private:
  TKVRQueryDataLink FDataLink{*this};
  TKVRFormRef FFormQuery;
};

}  // namespace kvr::buttonlistselect

namespace kvr {
using buttonlistselect::TKVRIWButtonListSelect;
}

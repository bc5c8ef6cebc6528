/*
 * Gathers small steps shared by payroll code: reading a record's status, running SQL with bound
 * values, showing amounts with separators, and numbering a new record. The SQL helpers return the
 * session's status text for the caller to test, while StoredStatus throws on a failed query.
 */
#include "payroll/KVRPayrollFormSteps.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"

namespace kvr {

// Gives 0 for a closed or empty dataset, a missing or null field, and a value that is no integer,
// so callers cannot tell these from a stored 0.
int RecordStatus(const TDataSet& ds) {
  const TField* f = ds.Active() && !ds.IsEmpty() ? ds.FindField("Status") : nullptr;
  if (!f || f->IsNull()) return 0;
  try {
    return static_cast<int>(f->AsInteger());
  } catch (const std::exception&) {
    return 0;
  }
}

void ShowPage(web::TIWTabs& tabs, const web::Component& page) {
  tabs.ShowPage(page);
}

std::string ShownCaption(const web::TIWTabs& tabs) {
  return tabs.ActiveCaption();
}

std::string OpenBound(TKVRUserSession& s, TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values,
                      const std::string& tag) {
  return s.OpenDataset(&q, sql, "", "", tag, values);
}

std::string ExecBound(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values,
                      const std::string& tag) {
  TKVRQuery q(tag);
  return s.ExecuteQuery(&q, "/*" + tag + "*/" + sql, values);
}

int StoredStatus(TKVRUserSession& s, const std::string& table, const std::string& id, const std::string& tag) {
  // A table name cannot be bound as a parameter and is joined into the SQL text, so it has to pass
  // this test first.
  if (!IsSafeSQLIdentifier(table)) throw std::invalid_argument("Error: tabla no válida: " + table);
  TKVRQuery q(tag);
  const std::string status =
      s.OpenDataset(&q, "SELECT [Status] FROM *database*.[" + table + "] WHERE [Id]=?", "", "", tag, {id});
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  // Tells a missing row, -1, from a row whose status is 0 or null.
  if (q.IsEmpty()) return -1;
  return RecordStatus(q);
}

// Groups the whole part in threes with the sign set aside: "-1234567.80" has seven digits, gets
// commas before the second and fifth, and returns as "-1,234,567.80". It relies on ToString(2)
// writing a decimal point; without one the last substr would throw.
std::string AmountText(TKVRMoney4 amount) {
  const std::string plain = amount.ToString(2);
  const bool negative = !plain.empty() && plain[0] == '-';
  const std::string digits = plain.substr(negative ? 1 : 0);
  const size_t point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  return (negative ? "-" : "") + grouped + digits.substr(point);
}

namespace {

// Wraps another link for display only. Writes are dropped, so the text with commas never reaches
// the inner field, and text that is empty or no amount is shown unchanged.
class TAmountShown : public web::FieldLink {
 public:
  explicit TAmountShown(web::FieldLink& inner) : FInner(inner) {}
  std::string GetText() const override {
    const std::string text = FInner.GetText();
    TKVRMoney4 amount;
    return !text.empty() && TKVRMoney4::TryParse(text, amount) ? AmountText(amount) : text;
  }
  void SetText(const std::string&) override {}
  bool ReadOnly() const override { return true; }

 private:
  web::FieldLink& FInner;
};

}  // namespace

// The edit keeps a plain pointer to the wrapper, so `links` must live as long as the edit uses it;
// growing the vector does not move the wrappers. The edit must already have a DataField, since it
// is dereferenced and becomes the inner link.
void ShowAsAmount(std::vector<std::unique_ptr<web::FieldLink>>& links, web::TIWEdit& edit) {
  links.push_back(std::make_unique<TAmountShown>(*edit.DataField));
  edit.DataField = links.back().get();
  edit.Css += edit.Css.empty() ? "text-end" : " text-end";
}

// Fills the record once the number is known, then lets `post` store it. Number and Status are
// always overwritten, while DateTime, Company and Id keep what they hold; a DateTime of "0" counts
// as empty. Only the exact answer "OK" is success, and anything else is thrown out to
// NumberAndStore.
std::string NumberAndStoreNewRecord(TKVRUserSession& s, const std::string& column, TDataSet& record,
                                    const std::string& id, const std::function<std::string()>& post) {
  const std::string company = s.CompanyId();
  return NumberAndStore(s, column, company, [&](std::int64_t number) {
    record.FieldByName("Number").SetAsInteger(number);
    if (FieldText(record, "DateTime").empty() || FieldText(record, "DateTime") == "0")
      record.FieldByName("DateTime").SetAsString(TKVRDateTime::Now().SQLText());
    record.FieldByName("Status").SetAsInteger(0);
    if (FieldText(record, "Company").empty()) record.FieldByName("Company").SetAsString(company);
    if (FieldText(record, "Id").empty()) record.FieldByName("Id").SetAsString(id);
    const std::string posted = post();
    if (posted != "OK") throw std::runtime_error(posted);
  });
}

}  // namespace kvr

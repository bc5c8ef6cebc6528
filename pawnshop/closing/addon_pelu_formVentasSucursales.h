// The sales between branches as forms see them: the list of sales lines a
// caller filters (a picker's list), and the grid rows of the owner's step,
// whose typed cells wait for the step to store them line by line.
#pragma once

#include <map>
#include <string>

#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

// Rows of a dataset whose typed cells are held here, not posted: the form
// stores them through its own checked step (and drops them on a reload).
class TKVRHeldRowSource : public TKVRDatasetRowSource {
 public:
  using TKVRDatasetRowSource::TKVRDatasetRowSource;
  bool SetValue(size_t row, const std::string& field, const std::string& value) override;
  std::string Value(size_t row, const std::string& field) const override;
  // Typed text by row key, then field.
  std::map<std::string, std::map<std::string, std::string>> Held;
};

// The sales lines between branches, by the seller's date; its caller sets
// the filter.
class TfrmVentasSucursalesQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmVentasSucursalesQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmVentasSucursalesQuery"; }
};

}  // namespace kvr

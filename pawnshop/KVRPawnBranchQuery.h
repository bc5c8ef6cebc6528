// A pawn list of one branch (contracts, money movements, cash cuts): the
// operations menu opens it for the branch it shows and hands it the branch
// in vBU, with a filter line on the branch column and the branch as the
// fixed field of new records. A list opened otherwise (a picker) has none.
//
// The branch pickers of the pawnshop list the business units that the
// security groups of the signed-in user hold in the session's company.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmPawnBranchQuery : public TfrmTemplateQuery3 {
 public:
  using TfrmTemplateQuery3::TfrmTemplateQuery3;
  // The branch the list was opened for; empty as a picker.
  std::string vBU;
};

// Limits a list, before its first render, to `branch`: a filter line on
// `branchColumn` (the value bound, not spliced), the fixed fields of new
// records ("A,B") with their values, and vBU when the list is a pawn list.
void OpenListForBranch(TfrmTemplateQuery3& list, const std::string& branch,
                       const std::string& branchColumn, const std::string& fixFields,
                       const std::string& fixValues);
// A further condition of the list's filter with its one bound value.
void AddBoundFilter(TfrmTemplateQuery3& list, const std::string& condition,
                    const std::string& value);

// The list of the user's branches: the statement, its filter and its columns
// on `list` ("Name", "Id"), ordered by name.
void DeclarePawnBranchList(TfrmTemplateQuery3& list);

}  // namespace kvr

// The group codes of the company: the allowed values of a record's
// User_Group_Code1 .. 10, each of a kind (Code: a catalogue's four-letter
// prefix and the group's two digits, "Item03"). The list is opened by the
// group-code types list, by catalogue buttons and by group-code pickers,
// each restricting it to one kind, which new codes then get.
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kGroupCodesPair;

// The edit form: the code's Item (its kind comes from the list's fixed field).
using TfrmGroupCodesEdit = TfrmMasterDataEditOf<kGroupCodesPair>;

class TfrmGroupCodesQuery : public TfrmMasterDataQueryOf<kGroupCodesPair> {
 public:
  // The company's condition stands in the statement, so that the openers may
  // replace QueryFilter by a kind.
  explicit TfrmGroupCodesQuery(web::TIWApplication& app);
};

}  // namespace kvr

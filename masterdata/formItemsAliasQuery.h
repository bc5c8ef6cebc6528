// The item aliases: the codes and descriptions under which the company's
// partners know its items, listed with the item's number and description
// and the partner's name.
#pragma once

#include "masterdata/formItemsAliasEdit.h"

namespace kvr {

class TfrmItemsAliasQuery : public TfrmMasterDataQueryOf<kItemsAliasPair, TfrmItemsAliasEdit> {
 public:
  explicit TfrmItemsAliasQuery(web::TIWApplication& app);
};

}  // namespace kvr

// The number a sale contract takes when it is put to signature: the largest
// number of the whole table (every company) plus one, read and written in
// one transaction under a lock both providers honour (SQLite's write lock,
// taken when the transaction begins; on the server a locking read of the
// numbers), so that two sessions never sign under one number.
#pragma once

#include <cstdint>
#include <string>

namespace kvr {
class TKVRUserSession;
}

namespace kvr::realestate {

// Numbers the stored contract `contractId` when it has no number yet: "OK"
// with `number` the number it holds now (0 when the contract is not
// stored), or the error text. Joins the caller's transaction, or runs in
// one of its own.
std::string TakeContractNumber(TKVRUserSession& s, const std::string& contractId, std::int64_t& number);

}  // namespace kvr::realestate

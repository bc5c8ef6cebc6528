// The steps both journal editors take the same way: a change of a journal
// inside one transaction that holds its row, the next line number, and the
// numbering of a new journal from the company's counter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kvr {

class TKVRUserSession;

// Runs `step` in one transaction that has locked the journal's row (of the
// session's company) and found it below Status 10, or, with `approved`, at
// 10 or more; "OK", or the refusal or the error, and then nothing is
// written.
std::string InJournalTransaction(TKVRUserSession& s, const std::string& journalId, const std::string& tag,
                                 const std::function<std::string()>& step, bool approved = false);

// The highest stored line number of the journal + 1 (inside the caller's
// transaction): a number once deleted is never given again while higher
// lines remain.
std::string NextJournalLine(TKVRUserSession& s, const std::string& journalId, const std::string& tag,
                            std::int64_t& line);

// A new journal's number from gr_next_numbers.GL_Journal and `store`
// (which writes the journal with it) in one transaction, taken again when
// the database broke it; "OK" or the last error, and then neither the
// number nor the journal is kept.
std::string NumberNewJournal(TKVRUserSession& s, const std::function<void(std::int64_t number)>& store);

}  // namespace kvr

// The server.ini setting of the journal-template engine, set once at server
// start: the pause after each row the engine writes ("JournalTemplateWaitMs"
// in [SarvikFrontEnd], milliseconds, default 128; 0 none). Tests set 0.
#pragma once

namespace kvr {

int& JournalTemplateWaitMs();

}  // namespace kvr

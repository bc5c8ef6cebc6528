// Secrets a session keeps in memory only (the sign-in password that the
// company choice sends again): sealed under a key drawn at random when the
// server starts, so that neither a memory dump of the session table nor a
// log line shows them in the clear.
#pragma once

#include <string>

namespace kvr {

std::string SealSessionSecret(const std::string& APlain);
// Throws std::runtime_error for a text that was not sealed by this process.
std::string OpenSessionSecret(const std::string& ASealed);
// Overwrites the text before it is emptied.
void WipeSessionSecret(std::string& ASecret);

}  // namespace kvr

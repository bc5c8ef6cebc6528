// The server.ini settings of the customers' process-request forms, set once
// at server start ([SarvikFrontEnd]).
#pragma once

#include <string>

namespace kvr {

// The entity code the tavoline batch processes expect in their first
// parameter ("TavolineEntityCode"; empty by default).
std::string& TavolineEntityCode();

}  // namespace kvr

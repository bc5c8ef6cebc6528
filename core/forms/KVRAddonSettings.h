// The server.ini settings of the customer add-ons' forms, set once at
// server start ([SarvikFrontEnd]).
#pragma once

#include <string>
#include <vector>

namespace kvr {

// The entity code the tavoline batch processes expect in their first
// parameter ("TavolineEntityCode"; empty by default).
std::string& TavolineEntityCode();

// The real-estate contact synchronisation: the company name whose sessions
// synchronise ("ContactSyncCompanyName") and the databases they write
// ("ContactSyncDatabases", comma-separated; empty: none).
std::string& ContactSyncCompanyName();
std::vector<std::string>& ContactSyncDatabases();

}  // namespace kvr

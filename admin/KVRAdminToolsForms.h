// Registration of the administration's languages, configuration and tools
// forms: the language list and editor, the template edit form, the
// configuration and tools forms, the developer console and the inbound files.
#pragma once

namespace kvr {

// Offers them to the main menu and to the forms that open them by class
// name. Call once at program start (RegisterAccountsForms does).
void RegisterAdminToolsForms();

}  // namespace kvr

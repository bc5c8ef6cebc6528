// The customer add-ons' one entry point for the program's list of forms.
#pragma once

namespace kvr {

void RegisterAddonsForms();

}  // namespace kvr

// The entry point of the CFDI forms subsystem (cfdi/forms): the certificate
// store's list and form, and the buyer addenda capture.
#pragma once

namespace kvr {

// Offers the subsystem's forms to the main menu and to every form that opens
// a form by class name. Call once at program start.
void RegisterCfdiForms();

}  // namespace kvr

// The program's list of forms: every subsystem's Register call, made once at
// start by the program and by the tests that take the program's forms as a
// whole. A subsystem that lands adds its call here, and nowhere else.
#pragma once

namespace kvr {

class TIWServerController;

// Registers the main form, the sign-in road and every subsystem's forms with
// the form registry and the main menu. Without a server (tests that sign in
// through the forms test kit) the sign-in road and the main form are left
// out; the menu forms of the accounts are not.
void RegisterProgramForms(TIWServerController* server);

}  // namespace kvr

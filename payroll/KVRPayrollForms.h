// The payroll's one entry point: its forms offered to the main menu and to
// every form that opens a list by class name.
#pragma once

namespace kvr {

void RegisterPayrollForms();

}  // namespace kvr

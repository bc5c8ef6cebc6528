// The pawnshop subsystem's one entry point: offers its lists to the main
// menu (the pawn catalogues, the classification tree, the branches and the
// branch picker of "Contratos Prendarios") and to every form that opens a
// list by class name (the cash cuts among them).
#pragma once

namespace kvr {

void RegisterPawnshopForms();

}  // namespace kvr

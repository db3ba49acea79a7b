// Tests here put windows on the desktop; make that work on a bare X server before the
// framework first connects to it.
#include "support/WindowManagerAtoms.h"

namespace
{
[[maybe_unused]] const bool windowAtomsReady = testing_support::createWindowManagerAtoms();
}

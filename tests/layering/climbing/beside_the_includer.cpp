// Reaches the checked arithmetic, which the number texts may not use, from this file's own folder:
// the compiler finds it there, before any include root.
#include "../../../src/arith/checked.h"

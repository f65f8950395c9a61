// Reaches the checked arithmetic through the number texts' own root, whose link leads back into
// src/.
#include "numtext/../arith/checked.h"

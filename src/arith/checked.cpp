// Placeholder until the checked arithmetic lands.
#include "arith/checked.h"

// Includes a dialogue's header: it builds in a library that may use the design dialogues and fails
// to compile in one below or beside them.
#include "design/design.h"

// Includes the dialogue words: they build in a dialogue that uses them and fail to compile in a
// library below them or beside them.
#include "dialog/dialog.h"

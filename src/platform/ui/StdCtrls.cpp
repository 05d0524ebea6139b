// The standard controls are defined in their header; this unit gives them
// their meta-object code.
#include "platform/ui/StdCtrls.h"

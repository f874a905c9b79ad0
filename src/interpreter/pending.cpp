// Commands not built yet: control statements, name rewriting, duplicate and help.
// Each answers "not handled" so the line gets the bad-command report.
#include "interpreter/commands.h"

bool cmdIf(Vexa&, LoopCtx&) { return false; }
bool cmdLoop(Vexa&, LoopCtx&) { return false; }
bool cmdForStatement(Vexa&, LoopCtx&) { return false; }

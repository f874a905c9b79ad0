// TA and Grax commands not built yet.
#include "interpreter/commands.h"

bool cmdGetta(Vexa&, LoopCtx&) { return false; }
bool cmdAddta(Vexa&, LoopCtx&) { return false; }
bool cmdPutta(Vexa&, LoopCtx&) { return false; }
bool cmdPutgraxfacts(Vexa&, LoopCtx&) { return false; }
bool cmdPutgraxschema(Vexa&, LoopCtx&) { return false; }

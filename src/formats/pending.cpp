// File commands not built yet (RSF, set files, relation files, the binary dump).
#include "interpreter/commands.h"

bool cmdRelToFile(Vexa&, LoopCtx&) { return false; }
bool cmdAppendRelToFile(Vexa&, LoopCtx&) { return false; }
bool cmdSetToFile(Vexa&, LoopCtx&) { return false; }
bool cmdPutset(Vexa&, LoopCtx&) { return false; }
bool cmdGetset(Vexa&, LoopCtx&) { return false; }
bool cmdGetdb(Vexa&, LoopCtx&) { return false; }
bool cmdAdddb(Vexa&, LoopCtx&) { return false; }
bool cmdPutdb(Vexa&, LoopCtx&) { return false; }
bool cmdWritedb(Vexa&, LoopCtx&) { return false; }
bool cmdReaddb(Vexa&, LoopCtx&) { return false; }

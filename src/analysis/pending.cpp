// Analysis commands not built yet.
#include "interpreter/commands.h"

// Each handler returns false at once; the parameters stay unnamed because neither the interpreter
// state nor the loop context is read.
bool cmdCover(Vexa&, LoopCtx&) { return false; }
bool cmdCluster(Vexa&, LoopCtx&) { return false; }
bool cmdAdopt(Vexa&, LoopCtx&) { return false; }
bool cmdEmitta(Vexa&, LoopCtx&) { return false; }
bool cmdFixfix(Vexa&, LoopCtx&) { return false; }
bool cmdTree(Vexa&, LoopCtx&) { return false; }
bool cmdCreateDomination(Vexa&, LoopCtx&) { return false; }
bool cmdSlice(Vexa&, LoopCtx&) { return false; }

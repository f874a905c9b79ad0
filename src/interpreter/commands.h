// Every action of the dispatch table. Each returns whether it handled the line; a line
// that is not handled ends in the "***Sorry, bad command: " report.
#pragma once
#include "interpreter/commandloop.h"

using Action = bool (*)(Vexa&, LoopCtx&);

// Control statements (entries 1-3).
bool cmdIf(Vexa&, LoopCtx&);
bool cmdLoop(Vexa&, LoopCtx&);
bool cmdForStatement(Vexa&, LoopCtx&);

// Options (entry 4).
bool cmdOption(Vexa&, LoopCtx&);

// Built-in commands (entry 5).
bool cmdSetnames(Vexa&, LoopCtx&);
bool cmdStringnames(Vexa&, LoopCtx&);
bool cmdVarnames(Vexa&, LoopCtx&);
bool cmdDeldups(Vexa&, LoopCtx&);
bool cmdDbsize(Vexa&, LoopCtx&);
bool cmdRanddb(Vexa&, LoopCtx&);
bool cmdDelrel(Vexa&, LoopCtx&);
bool cmdRelToFile(Vexa&, LoopCtx&);
bool cmdAppendRelToFile(Vexa&, LoopCtx&);
bool cmdSetToFile(Vexa&, LoopCtx&);
bool cmdPutset(Vexa&, LoopCtx&);
bool cmdGetset(Vexa&, LoopCtx&);
bool cmdGetdb(Vexa&, LoopCtx&);
bool cmdAdddb(Vexa&, LoopCtx&);
bool cmdGetta(Vexa&, LoopCtx&);
bool cmdAddta(Vexa&, LoopCtx&);
bool cmdCleardb(Vexa&, LoopCtx&);
bool cmdClearsets(Vexa&, LoopCtx&);
bool cmdClearstrings(Vexa&, LoopCtx&);
bool cmdReset(Vexa&, LoopCtx&);
bool cmdPutdb(Vexa&, LoopCtx&);
bool cmdPutta(Vexa&, LoopCtx&);
bool cmdPutgraxfacts(Vexa&, LoopCtx&);
bool cmdPutgraxschema(Vexa&, LoopCtx&);
bool cmdWritedb(Vexa&, LoopCtx&);
bool cmdReaddb(Vexa&, LoopCtx&);
bool cmdListdb(Vexa&, LoopCtx&);

// Scripts (entries 6, 7).
bool cmdExec(Vexa&, LoopCtx&);
bool cmdForScript(Vexa&, LoopCtx&);

// Name rewriting (entry 8): the sixteen prefix/suffix commands. isRewriteCommand tells
// whether the line is one of them (n = 3, a set variable as set operand).
bool isRewriteCommand(Vexa&, const Words&);
bool cmdRewrite(Vexa&, LoopCtx&);

// put and help (entries 9, 10).
bool cmdPut(Vexa&, LoopCtx&);
bool cmdHelp(Vexa&, LoopCtx&);

// Second stage (entries 11-30).
bool cmdPrintRelation(Vexa&, LoopCtx&);    // 11
bool cmdPrintSet(Vexa&, LoopCtx&);         // 12
bool cmdPrintString(Vexa&, LoopCtx&);      // 13
bool cmdRelname(Vexa&, LoopCtx&);          // 14
bool cmdDuplicate(Vexa&, LoopCtx&);        // 15
bool cmdCover(Vexa&, LoopCtx&);            // 16
bool cmdReplaceEquals(Vexa&, LoopCtx&);    // 17: prints the hint, then the operation evaluator
bool cmdSample(Vexa&, LoopCtx&);           // 18
bool cmdExpression(Vexa&, LoopCtx&);       // 19, 30: expression statement, value printed
bool cmdPrintLiteral(Vexa&, LoopCtx&);     // 20
bool cmdCluster(Vexa&, LoopCtx&);          // 21
bool cmdAdopt(Vexa&, LoopCtx&);            // 22
bool cmdEmitta(Vexa&, LoopCtx&);           // 23
bool cmdFixfix(Vexa&, LoopCtx&);           // 24
bool cmdTree(Vexa&, LoopCtx&);             // 25
bool cmdCreateDomination(Vexa&, LoopCtx&); // 26
bool cmdAssignment(Vexa&, LoopCtx&);       // 27
bool cmdDollarAssignment(Vexa&, LoopCtx&); // 28
bool cmdSlice(Vexa&, LoopCtx&);            // 29: delset, delsetset, delsetsetkeep, slice, wslice, addset

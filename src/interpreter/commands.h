// Every action of the dispatch table. Each returns whether it handled the line; a line
// that is not handled ends in the "***Sorry, bad command: " report.
#pragma once
#include "interpreter/commandloop.h"

using Action = bool (*)(Session&, LoopCtx&);

// For commands that take the first element of a set: when the set is empty, prints
// "***Error: <command> needs <role>: the set '<word>' is empty" and tells so.
bool setIsEmpty(Session& vx, const Set& s, const std::string& word, const char* command, const char* role);

// Control statements (entries 1-3).
bool cmdIf(Session&, LoopCtx&);
bool cmdLoop(Session&, LoopCtx&);
bool cmdForStatement(Session&, LoopCtx&);

// Options (entry 4).
bool cmdOption(Session&, LoopCtx&);

// Built-in commands (entry 5).
bool cmdSetnames(Session&, LoopCtx&);
bool cmdStringnames(Session&, LoopCtx&);
bool cmdVarnames(Session&, LoopCtx&);
bool cmdDeldups(Session&, LoopCtx&);
bool cmdDbsize(Session&, LoopCtx&);
bool cmdRanddb(Session&, LoopCtx&);
bool cmdDelrel(Session&, LoopCtx&);
bool cmdRelToFile(Session&, LoopCtx&);
bool cmdAppendRelToFile(Session&, LoopCtx&);
bool cmdSetToFile(Session&, LoopCtx&);
bool cmdPutset(Session&, LoopCtx&);
bool cmdGetset(Session&, LoopCtx&);
bool cmdGetdb(Session&, LoopCtx&);
bool cmdAdddb(Session&, LoopCtx&);
bool cmdGetta(Session&, LoopCtx&);
bool cmdAddta(Session&, LoopCtx&);
bool cmdCleardb(Session&, LoopCtx&);
bool cmdClearsets(Session&, LoopCtx&);
bool cmdClearstrings(Session&, LoopCtx&);
bool cmdReset(Session&, LoopCtx&);
bool cmdPutdb(Session&, LoopCtx&);
bool cmdPutta(Session&, LoopCtx&);
bool cmdPutgraxfacts(Session&, LoopCtx&);
bool cmdPutgraxschema(Session&, LoopCtx&);
bool cmdWritedb(Session&, LoopCtx&);
bool cmdReaddb(Session&, LoopCtx&);
bool cmdListdb(Session&, LoopCtx&);
// Exchange with other tools (entry 5 as well): only where the word after the command word does
// not carry an expression on, so such lines keep their old meaning.
bool cmdPutdbRelations(Session&, LoopCtx&);
bool cmdPutcsv(Session&, LoopCtx&);
bool cmdGetcsv(Session&, LoopCtx&);
bool cmdPutgraphml(Session&, LoopCtx&);

// Scripts (entries 6, 7).
bool cmdExec(Session&, LoopCtx&);
bool cmdForScript(Session&, LoopCtx&);

// Name rewriting (entry 8): the sixteen prefix/suffix commands. isRewriteCommand tells
// whether the line is one of them (n = 3, a set variable as set operand).
bool isRewriteCommand(Session&, const Words&);
bool cmdRewrite(Session&, LoopCtx&);

// put, say and help (entries 9, 32, 10). Help is `?` with any words, `help WORD`, and a lone
// `help` that names no relation or variable: `?` alone opens the menu, a lone `help` prints
// the index of the reference entries, and words after either print their entries.
bool cmdPut(Session&, LoopCtx&);
bool cmdSay(Session&, LoopCtx&);
bool isHelpCommand(Session&, const Words&);
bool cmdHelp(Session&, LoopCtx&);

// Second stage (entries 11-30).
bool cmdPrintRelation(Session&, LoopCtx&);    // 11
bool cmdPrintSet(Session&, LoopCtx&);         // 12
bool cmdPrintString(Session&, LoopCtx&);      // 13
bool cmdRelname(Session&, LoopCtx&);          // 14
bool cmdDuplicate(Session&, LoopCtx&);        // 15
bool cmdCover(Session&, LoopCtx&);            // 16
bool cmdReplaceEquals(Session&, LoopCtx&);    // 17: prints the hint, then the operation evaluator
bool cmdSample(Session&, LoopCtx&);           // 18
bool cmdExpression(Session&, LoopCtx&);       // 19, 30: expression statement, value printed
bool cmdPrintLiteral(Session&, LoopCtx&);     // 20
bool cmdCluster(Session&, LoopCtx&);          // 21
bool cmdAdopt(Session&, LoopCtx&);            // 22
bool cmdEmitta(Session&, LoopCtx&);           // 23
bool cmdFixfix(Session&, LoopCtx&);           // 24
bool cmdTree(Session&, LoopCtx&);             // 25
bool cmdCreateDomination(Session&, LoopCtx&); // 26
bool cmdAssignment(Session&, LoopCtx&);       // 27
bool cmdDollarAssignment(Session&, LoopCtx&); // 28
bool cmdSlice(Session&, LoopCtx&);            // 29: delset, delsetset, delsetsetkeep, slice, wslice, addset

// Pictures: putdot and puthtml F R1 [R2 ...] [in C] [force], tried before the expression
// statement (30), which would refuse their lines.
bool isPictureCommand(Session&, const Words&);
bool cmdPicture(Session&, LoopCtx&);

// Expression statements not built yet.
#include "language/statements.h"

// Each of these four answers false without touching its arguments, so no line counts as handled.
bool parseAssignment(Vexa&, const Words&) { return false; }
bool parseDollarAssignment(Vexa&, const Words&) { return false; }
bool parseExpression(Vexa&, const Words&) { return false; }
bool assignOpCommands(Vexa&, const Words&) { return false; }

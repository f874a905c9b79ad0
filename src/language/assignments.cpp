// Assignment, indirect assignment and expression statements.
#include "language/assignments.h"

#include "engine/engine.h"
#include "factbase/tuplestore.h"
#include "language/evaluator.h"
#include "language/parser.h"
#include "language/values.h"

namespace {

// The value of a statement printed as the command dispatcher prints a lone name.
void printValue(Core& vx, const std::string& v) {
    if (isRel(vx, v))
        putRel(vx, v);
    else if (isSetVar(vx, v))
        putSetVar(vx, v);
    else if (isSTRINGVar(vx, v))
        putSTRINGVar(vx, v);
    else
        putLiteral(vx, v);
}

}  // namespace

bool runAssignment(Core& vx, const Words& words) {
    const std::string x = words[0];
    if (isTempId(x) || strrealok(x) || isSTRINGLiteral(x)) {
        vx.fail("***Error: Assignment to: ", x);
        return true;
    }
    Parser p(vx, words);
    vx.valueRefused = false;
    for (int k = 0; k < 4; ++k) p.getToken();
    const std::string v = p.expn();
    if (vx.valueRefused) {
        // The target keeps its old value: the refused operation has said why.
        vx.valueRefused = false;
        p.handled = true;
    } else {
        // The old relation goes only now: the expression may have read it.
        deleteRelation(vx, x);
        p.handled = evalCommand(vx, Words{x, "=", v});
    }
    freeIfTemp(vx, v);
    if (p.token() != eofMark) vx.fail("***Syntax error in Vexa command: ", eachWordAndBlank(words));
    deleteNamedTemps(vx);
    return p.handled;
}

bool runDollarAssignment(Core& vx, const Words& words) {
    const std::string& y = words[1];
    if (!isSTRINGVar(vx, y)) {
        vx.fail("***Syntax error: in $ ", y, " := ...");
        return true;
    }
    Words line{evalSTRING(vx, y), ":="};
    line.insert(line.end(), words.begin() + 3, words.end());
    return runAssignment(vx, line);
}

bool runExpression(Core& vx, const Words& words) {
    Parser p(vx, words);
    vx.valueRefused = false;
    p.getToken();
    p.getToken();
    const std::string v = p.expn();
    if (vx.valueRefused)
        p.handled = true;  // said why already; there is nothing to print
    else
        printValue(vx, v);
    vx.valueRefused = false;
    freeIfTemp(vx, v);
    if (p.token() != eofMark) vx.fail("***Syntax Error in Vexa command: ", eachWordAndBlank(words));
    deleteNamedTemps(vx);
    return p.handled;
}

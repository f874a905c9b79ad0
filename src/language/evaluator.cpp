// The operation evaluator's dispatch: the command forms, tried in order; the first whose
// word count and condition hold is carried out.
#include "language/evaluator.h"

#include "language/assignments.h"
#include "language/forms.h"

namespace {

// A negative value can never equal a real word count, so it cannot be mistaken for one.
constexpr int oddFrom5 = -1;  // word count of the set constructor: odd, at least 5

// One row of the dispatch table: `when` only decides whether the row applies, `act` carries the
// operation out, and both work on the same Op.
struct Form {
    int no;
    // The count includes the target and the = sign: 3 is a lone operand, 4 usually an operator
    // with one operand, 5 usually two operands around an operator.
    int words;  // required word count, or oddFrom5
    bool (*when)(Op&);
    bool (*act)(Op&);
};

// Words are numbered from 1 here, so in `x = a . R` word 4 is the dot. Forms 9 and 10 share this
// test: a relation on the right is taken first by form 9, one on the left alone by form 10. Two
// relations joined by * never get that far, as form 4 composes them.
bool dotOrStar(const Op& o) { return o.is(4, ".") || o.is(4, "*"); }

// Conditions run left to right and stop early, so the relation tests intern exactly the
// words they reach (name numbers depend on it).
const Form forms[] = {
    // n   condition                                                              action
    {1, 5, [](Op& o) { return o.is(4, "+") && o.rel(3) && o.rel(5); }, relUnion},
    {2, 5, [](Op& o) { return o.is(4, "-") && o.rel(3) && o.rel(5); }, relDifferenceForm},
    {3, 5, [](Op& o) { return o.is(4, "^") && o.rel(3) && o.rel(5); }, relIntersectionForm},
    {4, 5, [](Op& o) { return (o.is(4, "*") || o.is(4, "o")) && o.rel(3) && o.rel(5); }, relCompositionForm},
    {5, 4, [](Op& o) { return o.is(3, "head") && o.rel(4); }, relHead},
    {6, 4, [](Op& o) { return o.is(3, "tail") && o.rel(4); }, relTail},
    {7, 4, [](Op& o) { return o.is(3, "rel2tripleset") && o.rel(4); }, relToTripleSet},
    {8, 4, [](Op& o) { return o.is(3, "inv") && o.rel(4); }, relInverse},
    {9, 5, [](Op& o) { return dotOrStar(o) && o.rel(5); }, forwardProjection},
    {10, 5, [](Op& o) { return dotOrStar(o) && o.rel(3); }, backwardProjection},
    {11, 4, [](Op& o) { return o.is(4, "+") && o.rel(3); }, relClosure},
    {12, 4, [](Op& o) { return o.is(4, "*") && o.rel(3); }, relReflexiveClosure},
    {13, 3, [](Op& o) { return o.is(3, "EMPTYREL"); }, emptyRel},
    {14, 4, [](Op& o) { return o.is(3, "dom") && o.rel(4); }, domainOf},
    {15, 4, [](Op& o) { return o.is(3, "rng") && o.rel(4); }, rangeOf},
    {16, 4, [](Op& o) { return o.is(3, "ent") && o.rel(4); }, entitiesOf},
    {17, 4, [](Op& o) { return o.is(3, "id"); }, identityOnSet},
    {18, 3, [](Op& o) { return o.is(3, "EMPTYSET"); }, emptySet},
    {19, 3, [](Op& o) { return o.is(3, "DOM"); }, storeDomain},
    {20, 3, [](Op& o) { return o.is(3, "RNG"); }, storeRange},
    {21, 3, [](Op& o) { return o.is(3, "ENT"); }, storeEntities},
    {22, 3, [](Op& o) { return o.is(3, "relnames"); }, relnamesSet},
    {23, 3, [](Op& o) { return o.is(3, "ID"); }, identityOnAll},
    {24, 4, [](Op& o) { return o.is(3, "-") && o.number(4); }, negation},
    {25, 4, [](Op& o) { return (o.is(3, "not") || o.is(3, "~")) && o.boolean(4); }, boolNegation},
    {26, 4, [](Op& o) { return o.is(3, "#") && o.setVar(4); }, setSize},
    {27, 4, [](Op& o) { return o.is(3, "$") && !o.setVar(4) && !o.rel(4); }, indirection},
    {28, 4, [](Op& o) { return o.is(3, "pick") && o.setVar(4); }, pickElement},
    {29, 4, [](Op& o) { return o.is(3, "#") && o.rel(4); }, relSize},
    {30, 5, [](Op& o) { return isNUMBEROp(o.word(4)) && o.number(3) && o.number(5); }, arithmetic},
    {31, 5, [](Op& o) { return isCOMPAREOp(o.word(4)) && o.rel(3) && o.rel(5); }, relCompare},
    {32, 5, [](Op& o) { return isCOMPAREOp(o.word(4)) && o.number(3) && o.number(5); }, numberCompare},
    {33, 5, [](Op& o) { return isCOMPAREOp(o.word(4)) && (o.setVar(3) || o.setVar(5)); }, setCompare},
    {34, 5, [](Op& o) { return isCOMPAREOp(o.word(4)); }, textCompare},
    {35, 5, [](Op& o) { return (o.is(4, "and") || o.is(4, "&") || o.is(4, "or")) && o.boolean(3) && o.boolean(5); },
     andOr},
    {36, 5, [](Op& o) { return o.is(4, "cat"); }, concatenation},
    {37, 4, [](Op& o) { return o.is(3, "triple2relname"); }, tripleToRelname},
    {38, 5, [](Op& o) { return o.is(4, "+"); }, setUnion},
    {39, oddFrom5, [](Op& o) { return o.is(3, "{") && o.is(o.n(), "}"); }, setConstructor},
    {40, 5, [](Op& o) { return o.is(4, "-") && o.is(5, "ID"); }, relMinusID},
    {41, 5, [](Op& o) { return o.is(4, "-"); }, setDifference},
    {42, 5, [](Op& o) { return o.is(4, "^"); }, setIntersection},
    {43, 5, [](Op& o) { return o.is(4, "X"); }, crossProduct},
    {44, 5, [](Op& o) { return o.is(3, "prefix"); }, prefixSubset},
    {45, 5, [](Op& o) { return o.is(3, "suffix"); }, suffixSubset},
    {46, 3, [](Op& o) { return o.rel(3); }, copyRelation},
    {47, 3, [](Op& o) { return isSTRINGLiteral(o.word(3)); }, literalString},
    {48, 3, [](Op& o) { return o.strVar(3); }, copyString},
    {49, 3, [](Op& o) { return o.number(3) || o.boolean(3); }, wordAsString},
    {50, 3, [](Op& o) { return o.setVar(3); }, copySet},
    {51, 3, [](Op&) { return true; }, singletonSet},
    // The question forms come last: a command that an earlier form takes keeps its meaning.
    {52, 4, [](Op& o) { return o.is(3, "count") && o.rel(4); }, countForm},
    {53, 4, [](Op& o) { return o.is(3, "scc") && o.rel(4); }, sccForm},
    {54, 5, [](Op& o) { return o.is(3, "top") && o.rel(5); }, topForm},
    {55, 6, [](Op& o) { return o.is(3, "path") && o.rel(4); }, pathForm},
    {56, 5, [](Op& o) { return o.is(3, "match") && !o.rel(5); }, matchForm},
};

// For the set constructor, 7 words pass, which leaves three between the braces, while 4 or 6 do
// not. Every other form needs its exact count.
bool countFits(int words, int n) {
    if (words == oddFrom5) return n >= 5 && n % 2 == 1;
    return n == words;
}

}  // namespace

// The order of the table settles what an operator means. For two sets, `x = A - B` fails form 2,
// since A is no relation, and reaches form 41, the set difference. `x = A - ID` is caught by form
// 40 just before that, unless form 2 finds relations on both sides. A new form must therefore
// stand after the narrower ones and before the broader ones that would take its lines.
bool assignOpCommands(Core& vx, const Words& words) {
    // The size is tested before words[1] is read. Only a plain = passes, so runAssignment rebuilds
    // its := line as target, = and value before it comes here.
    if (words.size() < 3 || words[1] != "=") return false;
    Op op{vx, words};
    for (const Form& f : forms) {
        // The count is tested before the condition, so a condition may read any word up to its
        // form's count, and a line of another length interns no names. The first match is final:
        // when its action returns false, that is the result and no later form is tried.
        if (countFits(f.words, op.n()) && f.when(op)) return f.act(op);
    }
    // A three-word line does not get here, because form 51 accepts whatever the earlier ones
    // leave. Lines of other lengths can.
    return false;
}

// The message follows any false result, whether no form matched or the chosen action itself
// returned false.
bool evalCommand(Core& vx, const Words& words) {
    const bool handled = assignOpCommands(vx, words);
    if (!handled)
        vx.fail("***Bad command: ", [&](std::ostream& o) {
            // Each word brings its own leading blank, so two blanks follow the colon.
            for (const auto& w : words) o << ' ' << w;
        });
    return handled;
}

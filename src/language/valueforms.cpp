// Evaluator forms with a set, string, number or boolean result.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "factbase/limits.h"
#include "factbase/progress.h"
#include "language/forms.h"
#include "language/numberformat.h"

namespace {

// Computes the value of an assignment and stores it in the variable named by word 1. A form picks
// its operands from the Op by word position, has them converted by the eval functions or numberOf,
// and hands the outcome to setResult, textResult or boolResult. Numbers and booleans are kept as
// text, so both end up in string variables. A set operand may be borrowed from the very variable
// being assigned, so a result is built as a separate set and moved into place last.
void setResult(Op& o, SetPtr s) { assignSetVar(o.vx, o.word(1), std::move(s)); }
void textResult(Op& o, std::string_view s) { assignSTRINGVar(o.vx, o.word(1), s); }
void boolResult(Op& o, bool b) { assignSTRINGVar(o.vx, o.word(1), bool2BOOL(b)); }

// Names gathered by marking (exactly those marked), in ascending name-number order, up to
// the set capacity.
SetPtr sortedSet(Core& vx, std::vector<int>& names, const NameMarks& marked) {
    sortAndCapNames(vx, names, marked, "Set too big.  Increase shortListMax");
    return std::make_unique<Set>(std::move(names));
}

enum class Ends { sources, targets, both };

// dom, rng, ent over the given tuple positions (one relation, or the whole store).
template <class Positions>
SetPtr endsOf(Core& vx, const Positions& each, Ends which) {
    std::vector<int> found;
    NameMarks seen(vx.marks);
    each([&](int p) {
        // The wanted end is tested before testAndSet, so an end that is not asked for is neither
        // marked nor gathered, and the marks match found exactly. For tuples 3-5 and 5-7, sources
        // gathers 3 and 5, targets 5 and 7, and both gathers 3, 5 and 7, because the second 5 is
        // already marked.
        if (which != Ends::targets && !seen.testAndSet(vx.db.DBSrc[p])) found.push_back(vx.db.DBSrc[p]);
        if (which != Ends::sources && !seen.testAndSet(vx.db.DBTrg[p])) found.push_back(vx.db.DBTrg[p]);
    });
    return sortedSet(vx, found, seen);
}

const char* endsLabel(Ends which) {
    switch (which) {
    case Ends::sources: return "Domain contains ";
    case Ends::targets: return "Range contains ";
    default: return "Entity set contains ";
    }
}

bool relEnds(Op& o, Ends which) {
    Core& vx = o.vx;
    const Column& pos = relPositions(vx, o.num(4));
    SetPtr s = endsOf(vx, [&](auto visit) { for (int p : pos) visit(p); }, which);
    if (vx.opt.verbal) vx.out << endsLabel(which) << s->size() << " items\n";
    setResult(o, std::move(s));
    return true;
}

bool storeEnds(Op& o, Ends which) {
    Core& vx = o.vx;
    const int size = vx.db.DBSize;
    // Tuple positions count from 1, so DBSize itself is visited and slot 0 is not.
    SetPtr s = endsOf(vx, [&](auto visit) { for (int p = 1; p <= size; ++p) visit(p); }, which);
    if (vx.opt.verbal) vx.out << endsLabel(which) << s->size() << " items\n";
    setResult(o, std::move(s));
    return true;
}

// Set algebra: a copy of the left operand changed by the right one.
bool setAlgebra(Op& o, Set& (*combine)(Core&, Set&, const Set&), const char* label) {
    Core& vx = o.vx;
    // The left operand is a set of its own, so combine may change it without touching a set
    // variable. The right one may be borrowed and is read only by combine, before setResult can
    // replace it.
    SetPtr left = evalSetAsTemp(vx, o.word(3));
    const SetRef right = evalSet(vx, o.word(5));
    combine(vx, *left, *right);
    if (vx.opt.verbal) vx.out << label << left->size() << " items\n";
    setResult(o, std::move(left));
    return true;
}

// Reads word k as a number; a text of digits and points that is no number is reported.
bool numberOf(Op& o, int k, double& value) {
    if (evalNUMBER(o.vx, o.word(k), value)) return true;
    // Quotes the text that was refused: the word itself when it is all digits and points, else the
    // value of the string variable it names. With x holding 1.2.3 the message shows 1.2.3, not x.
    const std::string& text = strrealok(o.word(k)) ? o.word(k) : findSTRINGValue(o.vx, o.word(k));
    o.vx.fail("***Error: Bad number: '", text, "'");
    return false;
}

template <class T>
bool compareBy(std::string_view op, const T& a, const T& b) {
    if (op == "==" || op == "=") return a == b;
    if (op == "~=") return a != b;
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "<=") return a <= b;
    // Any other operator counts as >=, so callers must pass only words that isCOMPAREOp accepts.
    // The type decides the order: as numbers 10 > 9 holds, as texts it does not, since '1' sorts
    // before '9'.
    return a >= b;
}

}  // namespace

// ---- Relations to sets ----

bool relToTripleSet(Op& o) {
    Core& vx = o.vx;
    const int R = o.num(4);
    if (isTempName(o.word(4)))
    {
        vx.fail("***Error: 'rel2tripleset' of temporary relation: ", o.word(4));
    }
    SetPtr s = newEmptySet();
    const size_t cap = listCapacity(vx);
    for (int p : relPositionsCopy(vx, R)) {
        // Tested before the append, so the set never grows past cap. With cap 3, three tuples give
        // no error; a fourth does, and the three elements already made remain the result if
        // failLimit returns.
        if (static_cast<size_t>(s->size()) >= cap) {
            vx.failLimit("***Error: Set too big. Increase shortListMax beyond ", shortListMax);
            break;
        }
        const int src = vx.db.DBSrc[p], trg = vx.db.DBTrg[p];
        // One element per tuple, as the tuples come; no membership test.
        s->pushBack(edgeAsString(vx.names, src, R, trg));
        pairProgress(vx, s->size(), src, trg);
    }
    if (vx.opt.verbal) vx.out << "   Created " << s->size() << " elements.\n";
    setResult(o, std::move(s));
    return true;
}

bool forwardProjection(Op& o) {
    Core& vx = o.vx;
    if (o.is(4, "*"))
        vx.out << "***Warning: Use '.' instead of '*' in " << o.word(3) << " * " << o.word(5) << '\n';
    SetPtr from = evalSetAsTemp(vx, o.word(3));
    SetPtr s = srcDotRel(vx, *from, o.word(5));
    from.reset();
    if (vx.opt.verbal) vx.out << "Projection contains " << s->size() << " items\n";
    setResult(o, std::move(s));
    return true;
}

bool backwardProjection(Op& o) {
    Core& vx = o.vx;
    if (o.is(4, "*")) vx.out << "***Warning: Use '.' instead of '*'\n";
    // The inner block ends the life of the SetRef before the assignment, so no borrowed pointer
    // outlives the set it points to when words 1 and 5 name the same variable.
    SetPtr s;
    {
        const SetRef to = evalSet(vx, o.word(5));
        s = relDotTrg(vx, o.word(3), *to);
    }
    if (vx.opt.verbal) vx.out << "Projection contains " << s->size() << " items\n";
    setResult(o, std::move(s));
    return true;
}

bool domainOf(Op& o) { return relEnds(o, Ends::sources); }
bool rangeOf(Op& o) { return relEnds(o, Ends::targets); }
bool entitiesOf(Op& o) { return relEnds(o, Ends::both); }
bool storeDomain(Op& o) { return storeEnds(o, Ends::sources); }
bool storeRange(Op& o) { return storeEnds(o, Ends::targets); }
bool storeEntities(Op& o) { return storeEnds(o, Ends::both); }

bool emptySet(Op& o) {
    setResult(o, newEmptySet());
    return true;
}

bool relnamesSet(Op& o) {
    SetPtr s = sameSet(o.vx.db.relNames);
    if (o.vx.opt.verbal) o.vx.out << "relnames contains " << s->size() << " items\n";
    setResult(o, std::move(s));
    return true;
}

// ---- Set algebra ----

bool setUnion(Op& o) { return setAlgebra(o, setAdd, "Union contains "); }
bool setDifference(Op& o) { return setAlgebra(o, setSubtract, "Difference contains "); }
bool setIntersection(Op& o) { return setAlgebra(o, setIntersect, "Intersection contains "); }

bool prefixSubset(Op& o) {
    const std::string prefix = evalSTRING(o.vx, o.word(4));
    SetPtr s;
    {
        const SetRef from = evalSet(o.vx, o.word(5));
        s = subsetWithPrefix(o.vx, prefix, *from);
    }
    setResult(o, std::move(s));
    return true;
}

// Operand order is the reverse of prefixSubset: the set is word 4 and the suffix word 5. Both
// forms evaluate in word order, so conversion warnings follow the order of the command.
bool suffixSubset(Op& o) {
    SetPtr s;
    {
        const SetRef from = evalSet(o.vx, o.word(4));
        const std::string suffix = evalSTRING(o.vx, o.word(5));
        s = subsetWithSuffix(o.vx, suffix, *from);
    }
    setResult(o, std::move(s));
    return true;
}

bool setConstructor(Op& o) {
    Core& vx = o.vx;
    const int n = o.n();
    // Operands stand at the even positions 4 .. n-1, separators between them.
    bool bad = false;
    for (int k = 5; k <= n - 2; k += 2)
        if (!o.is(k, ",")) bad = true;
    if (bad) {
        // A line for each separator that is no comma, then the constructor's, then the one stop.
        vx.fail(
            [&](std::ostream& out) {
                for (int k = 5; k <= n - 2; k += 2)
                    if (!o.is(k, ",")) out << "***Bad token: '" << o.word(k) << '\n';
            },
            "***Bad set constructor: ", eachWordAndBlank(o.w));
        return true;
    }
    // With n = 7 the operands are words 4 and 6 and the one separator is word 5. The first operand
    // is taken as an owned set because the others are added into it.
    SetPtr s = evalStringAsSingletonTemp(vx, o.word(4));
    for (int k = 6; k <= n - 1; k += 2) {
        const SetRef more = evalStringAsSingleton(vx, o.word(k));
        if (more) setAdd(vx, *s, *more);
    }
    if (vx.opt.verbal) vx.out << "Union contains " << s->size() << " items\n";
    setResult(o, std::move(s));
    return true;
}

// ---- Numbers ----

bool negation(Op& o) {
    double v;
    if (!numberOf(o, 4, v)) return false;
    textResult(o, formatNumber(-v));
    return true;
}

bool setSize(Op& o) {
    textResult(o, std::to_string(findSetValue(o.vx, o.word(4)).size()));
    return true;
}

bool relSize(Op& o) {
    textResult(o, std::to_string(relCount(o.vx, o.num(4))));
    return true;
}

bool arithmetic(Op& o) {
    double a, b;
    if (!numberOf(o, 3, a) || !numberOf(o, 5, b)) return false;
    const std::string& op = o.word(4);
    double r;
    if (op == "+") {
        r = a + b;
    } else if (op == "-") {
        r = a - b;
    } else if (op == "*") {
        r = a * b;
    } else if (op == "/") {
        r = a / b;
    } else {
        // Of the operators isNUMBEROp knows, div and mod are left here. Both need the truncated
        // quotient, so a zero divisor is refused before it is computed. For 7.5 and 2, a / b is
        // 3.75 and q is 3, so div gives 3 and mod gives 7.5 - 3 * 2 = 1.5.
        if (b == 0) {
            o.vx.valueRefused = true;
            o.vx.fail("***Error: Division by zero in '", op, "'");
            return false;
        }
        const double q = std::trunc(a / b);
        // False as well when a / b overflows to infinity, as it can with a tiny divisor. div is
        // then refused, while mod still gets its result through fmod.
        const bool fits = std::fabs(q) <= maxQuotient;
        if (op == "div") {
            if (!fits) {
                o.vx.valueRefused = true;
                o.vx.fail("***Error: Quotient of 'div' beyond ", static_cast<long>(maxQuotient));
                return false;
            }
            r = q;
        } else {
            // The remainder takes the sign of the left operand; fmod keeps it exact when
            // the quotient is too big to write down.
            r = fits ? a - q * b : std::fmod(a, b);
        }
    }
    textResult(o, formatNumber(r));
    return true;
}

// ---- Strings ----

bool pickElement(Op& o) {
    const Set& s = findSetValue(o.vx, o.word(4));
    // Takes the first element in the set's visible order. An empty set gives the text NULL here,
    // whereas evalSTRING gives the empty text.
    textResult(o, s.empty() ? std::string("NULL") : o.vx.names.numNameStr(s[0]));
    return true;
}

bool concatenation(Op& o) {
    std::string s = evalSTRING(o.vx, o.word(3));
    s += evalSTRING(o.vx, o.word(5));
    if (s.size() > static_cast<size_t>(maxNameLength)) {
        o.vx.valueRefused = true;
        o.vx.fail("***Error: Result of 'cat' longer than ", maxNameLength, " characters");
        return true;
    }
    textResult(o, s);
    return true;
}

// Cuts the middle name out of a triple by trimming t in place: [_a,_r,_b_] becomes a,_r,_b_] then
// a,_r,_b then r,_b and last r. The steps depend on this order. bad holds t by reference, so its
// message shows the text as trimmed so far.
bool tripleToRelname(Op& o) {
    std::string t = evalSTRING(o.vx, o.word(4));
    auto bad = [&] {
        o.vx.fail("***Error: Bad triple in 'triple2relname': ", t);
    };
    if (t.find("[_") == 0)
        t.erase(0, 2);
    else
        bad();
    const size_t close = t.find("_]");
    // The npos test matters for a one-character t: there t.size() - 2 wraps round to npos and
    // would equal a failed find. The text [_] leads to this, as the first step leaves just ].
    if (close != std::string::npos && close == t.size() - 2)
        t.erase(close);
    else
        bad();
    size_t comma = t.find(",_");
    if (comma != std::string::npos)
        t.erase(0, comma + 2);
    else
        bad();
    comma = t.find(",_");
    if (comma != std::string::npos)
        t.erase(comma);
    else
        bad();
    textResult(o, t);
    return true;
}

// ---- Booleans ----

bool boolNegation(Op& o) {
    boolResult(o, !evalBOOL(o.vx, o.word(4)));
    return true;
}

bool andOr(Op& o) {
    // Both operands are evaluated, whatever the first one gives.
    const bool a = evalBOOL(o.vx, o.word(3)), b = evalBOOL(o.vx, o.word(5));
    boolResult(o, o.is(4, "or") ? (a || b) : (a && b));
    return true;
}

bool relCompare(Op& o) {
    boolResult(o, relComparison(o.vx, o.word(4), o.num(3), o.num(5)));
    return true;
}

bool numberCompare(Op& o) {
    double a, b;
    if (!numberOf(o, 3, a) || !numberOf(o, 5, b)) return false;
    boolResult(o, compareBy(o.word(4), a, b));
    return true;
}

bool setCompare(Op& o) {
    bool r;
    {
        const SetRef left = evalSet(o.vx, o.word(3));
        const SetRef right = evalSet(o.vx, o.word(5));
        r = setComparison(o.vx, o.word(4), *left, *right);
    }
    boolResult(o, r);
    return true;
}

bool textCompare(Op& o) {
    const std::string a = evalSTRING(o.vx, o.word(3));
    const std::string b = evalSTRING(o.vx, o.word(5));
    boolResult(o, compareBy(o.word(4), a, b));
    return true;
}

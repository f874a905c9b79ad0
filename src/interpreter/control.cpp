// Control statements: the cascaded if, loop and for over a set, exit and exit when, the
// evaluation of their tests, and the skipping of branches and bodies not executed.
#include "interpreter/control.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <new>

#include "factbase/limits.h"
#include "interpreter/commands.h"
#include "interpreter/reader.h"
#include "language/assignments.h"
#include "language/parser.h"
#include "language/values.h"

namespace {

bool isScript(int commandFileNo) { return commandFileNo != interactiveStream; }

// The value a test that is neither true nor false shows in its message.
constexpr const char* badTestText = "### gargage ###";

void badTestMessage(Session& vx) {
    vx.fail("***Error: Bad 'if' test: '", badTestText, "' assumed false");
}

bool oneOf(Ending e, std::initializer_list<Ending> of) {
    for (const Ending x : of)
        if (e == x) return true;
    return false;
}

// Runs the lines of one if branch. An `exit when` directly in the branch is decided here,
// on its own condition, so that it leaves the loop around the if only when it holds.
LoopEnd runBranch(Session& vx, int commandFileNo, Params& params, Words& buf) {
    for (;;) {
        const LoopEnd ending = commandLoop(vx, commandFileNo, params, buf);
        if (ending.kind != Ending::ExitWhen) return ending;
        const TestResult r = evalTest(vx, buf, 3);
        if (r == TestResult::True) return Ending::Exit;
        if (r == TestResult::Bad) badTestMessage(vx);
    }
}

void ifStatement(Session& vx, int fileNo, LoopEnd& ending, Params& params, Words& buf) {
    for (;;) {
        // buf holds the if or an elsif line.
        size_t condEnd = buf.size();
        if (buf.back() == "then")
            --condEnd;
        else
            vx.out << "***Warning: Missing 'then' in 'if' statement\n";
        const TestResult result = evalTest(vx, Words(buf.begin(), buf.begin() + condEnd), 2);
        if (result == TestResult::True) {
            const LoopEnd branch = runBranch(vx, fileNo, params, buf);
            if (oneOf(branch.kind, {Ending::EndIf, Ending::Else, Ending::Elsif})) {
                if (branch.kind != Ending::EndIf) skipTo(vx, fileNo, Ending::EndIf, params, buf);
                ending = Ending::EndIf;
            } else if (oneOf(branch.kind, {Ending::Quit, Ending::Return, Ending::Exit})) {
                skipTo(vx, fileNo, Ending::EndIf, params, buf);
                ending = branch;
            } else {
                ending = branch;
                vx.fail("***Error: 'if' statement ends with: '", branch, "'");
            }
            return;
        }
        if (result == TestResult::Bad) badTestMessage(vx);
        const Ending skipped = skipTo(vx, fileNo, Ending::EndBranch, params, buf);
        if (skipped == Ending::Elsif) continue;
        if (skipped == Ending::EndIf) {
            ending = skipped;
        } else if (skipped == Ending::Else) {
            const LoopEnd branch = runBranch(vx, fileNo, params, buf);
            if (oneOf(branch.kind, {Ending::EndIf, Ending::Quit, Ending::Return})) {
                ending = branch;
            } else if (branch.kind == Ending::Exit) {
                skipTo(vx, fileNo, Ending::EndIf, params, buf);
                ending = branch;
            } else {
                ending = Ending::EndIf;
                vx.fail("***Error: 'if' statement ends with  '", branch, "'");
            }
        } else {
            // The input ended while skipping: the statement ends here, and the loop
            // around it meets the end of its input next.
            ending = skipped;
            vx.fail("Error: Bad end of 'if' statement: '", LoopEnd(skipped), "'");
        }
        return;
    }
}

// ---- for: taking one element per pass ----

Words wordsOf(std::initializer_list<std::string> w) { return Words(w); }

// Words the expression language reads as something other than a plain name; a `for`
// variable among them takes the general road.
bool plainVariable(const std::string& v) {
    static const char* const special[] = {
        "ID",     "EMPTYREL", "DOM",  "RNG",  "ENT",  "EMPTYSET",      "relnames",       "prefix",
        "suffix", "cover",    "not",  "inv",  "id",   "dom",           "rng",            "ent",
        "duplicate", "pick",  "head", "tail", "rel2tripleset", "triple2relname", "and", "or",
        "cat",    "o",        "X",    "mod",  "div",  "true",          "false",
    };
    if (v.empty() || !(std::isalpha(static_cast<unsigned char>(v[0])) || v[0] == '_')) return false;
    for (char ch : v)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.')) return false;
    for (const char* s : special)
        if (v == s) return false;
    return true;
}

// The direct road leaves the same traces as the statements
//   ### TEST-VAR ### := S == EMPTYSET;  v := pick S;  S := S - { v }
// (temporaries counted and interned, targets tested as relations) without copying the set
// three times per pass. It needs room for the temporaries in the variable tables.
bool directPossible(Session& vx, const std::string& var) {
    if (vx.opt.verbal || !plainVariable(var)) return false;
    if (vx.opt.noLimits) return true;
    return vx.vars.setVars.size() + 3 <= static_cast<size_t>(maxSets) &&
           vx.vars.STRINGVars.size() + 3 <= static_cast<size_t>(maxSTRINGs);
}

void directTestTraces(Session& vx, const std::string& setName) {
    const std::string copy = newTempId(vx), empty = newTempId(vx), result = newTempId(vx);
    vx.names.nameNum(setName);
    vx.names.nameNum(copy);
    vx.names.nameNum(empty);
    deleteRelation(vx, testVarName);
    vx.names.nameNum(result);
}

bool directNextElement(Session& vx, const std::string& setName, const std::string& var) {
    directTestTraces(vx, setName);
    Set& s = findSetValue(vx, setName);
    if (s.empty()) return false;
    const int e = s[0];
    // var := pick S
    const std::string copy = newTempId(vx), picked = newTempId(vx);
    vx.names.nameNum(copy);
    deleteRelation(vx, var);
    vx.names.nameNum(picked);
    assignSTRINGVar(vx, var, vx.names.numName(e));
    // S := S - { var }
    const std::string left = newTempId(vx), elem = newTempId(vx), single = newTempId(vx), diff = newTempId(vx);
    vx.names.nameNum(elem);
    vx.names.nameNum(left);
    vx.names.nameNum(single);
    deleteRelation(vx, setName);
    vx.names.nameNum(diff);
    Set& now = findSetValue(vx, setName);
    if (now.knownSorted()) {
        // In name-number order since an earlier pass, which is what S - { e } gives: drop e.
        now.dropFront();
        return true;
    }
    // Counting the descents (rather than searching for one) lets the compiler vectorise.
    unsigned descents = 0;
    const int* v = now.data();
    for (int i = 1; i < now.size(); ++i) descents |= static_cast<unsigned>(v[i - 1] >= v[i]);
    if (descents == 0) {
        now.markSorted();
        now.dropFront();
    } else {
        std::vector<int> rest;
        rest.reserve(static_cast<size_t>(now.size()));
        for (int n : now)
            if (n != e) rest.push_back(n);
        std::sort(rest.begin(), rest.end());
        rest.erase(std::unique(rest.begin(), rest.end()), rest.end());
        now.assign(std::move(rest));
        now.markSorted();
    }
    return true;
}

bool generalNextElement(Session& vx, const std::string& setName, const std::string& var) {
    if (evalTest(vx, wordsOf({setName, "==", "EMPTYSET"}), 1) == TestResult::True) return false;
    runAssignment(vx, wordsOf({var, ":=", "pick", setName}));
    runAssignment(vx, wordsOf({setName, ":=", setName, "-", "{", var, "}"}));
    return true;
}

void loopStatement(Session& vx, LoopCtx& c) {
    const int fileNo = c.commandFileNo;
    const bool isFor = c.words[0] == "for";
    const Ending closing = isFor ? Ending::EndFor : Ending::EndLoop;
    LoopEnd& ending = c.ending;
    Words buf = c.words;
    std::string setName, var;
    if (isFor) {
        setName = forSetPrefix + std::to_string(++vx.forStmtDepth);
        var = c.words[1];
        Words assign{setName, ":="};
        assign.insert(assign.end(), c.words.begin() + 3, c.words.end());
        runAssignment(vx, assign);
        if (!isSetVar(vx, setName)) {
            // Without a set the passes could never end.
            vx.fail("***Error: 'for' needs a set after 'in'; skipping to 'end for'");
            deleteRelation(vx, setName);
            if (isSTRINGVar(vx, setName)) deleteSTRINGVar(vx, setName);
            skipTo(vx, fileNo, closing, c.params, buf);
            ending = closing;
            --vx.forStmtDepth;
            return;
        }
    }
    std::string line;
    for (;;) {
        if (isFor && !forNextElement(vx, setName, var, true)) {
            skipTo(vx, fileNo, closing, c.params, buf);
            ending = closing;
            break;
        }
        ending = commandLoop(vx, fileNo, c.params, buf);
        if (ending.kind == closing) {
            // Back to the header's first line; the body then runs again from its top.
            fileMgrSeek(vx, fileNo, c.firstLineNo);
            collectCommandLine(vx, fileNo, line);
            scanCommandLine(vx, line, buf, c.params);
            raiseOwedStop(vx);  // refused now (`option limits` in the body): the loop stops here
            continue;
        }
        if (ending.kind == Ending::ExitWhen) {
            const TestResult r = evalTest(vx, buf, 3);
            if (r == TestResult::True) {
                skipTo(vx, fileNo, closing, c.params, buf);
                ending = closing;
                break;
            }
            if (r == TestResult::Bad) badTestMessage(vx);
            continue;
        }
        if (!oneOf(ending.kind, {Ending::Exit, Ending::Return, Ending::Quit})) {
            vx.fail("***Error.  Loop ends with: '", ending, "'");
        }
        skipTo(vx, fileNo, closing, c.params, buf);
        break;
    }
    if (isFor) --vx.forStmtDepth;
}

}  // namespace

TestResult evalTest(Session& vx, const Words& words, size_t startWordNo) {
    if (words.size() < startWordNo) {
        vx.fail("***Error: Missing test");
        return TestResult::False;
    }
    Words assign{testVarName, ":="};
    assign.insert(assign.end(), words.begin() + (startWordNo - 1), words.end());
    runAssignment(vx, assign);
    TestResult result = TestResult::Bad;
    if (isBOOL(vx, testVarName)) result = evalBOOL(vx, testVarName) ? TestResult::True : TestResult::False;
    if (isSTRINGVar(vx, testVarName)) {
        deleteSTRINGVar(vx, testVarName);
    } else {
        vx.fail("***Error: Bad test value: ", (words.size() > 1 ? words[1] : std::string()),
                "  Warning: temporary not deleted");
    }
    return result;
}

Ending skipTo(Session& vx, int fileNo, Ending terminator, Params& params, Words& words) {
    // The terminators of the statements being skipped, innermost last. Kept on a stack of
    // their own rather than by recursion, so that deep nesting cannot exhaust the stack.
    std::vector<Ending> open{terminator};
    std::string line;
    // A stop owed as the skip begins is that of the refused line the skip is for, raised once it
    // is done; a skipped line refused on its own stops at once, as the scanner's other failures do.
    const bool owedBefore = vx.stopOwed;
    for (;;) {
        const bool ended = isScript(fileNo) ? fileMgrEOF(vx, fileNo) : vx.inputEnded;
        if (ended || !collectCommandLine(vx, fileNo, line)) {
            // One line for each statement left open, then the one stop.
            vx.fail([&](std::ostream& o) {
                for (auto t = open.rbegin(); t != open.rend(); ++t)
                    o << (t == open.rbegin() ? "" : "\n") << "***Error: Skipping to " << LoopEnd(*t)
                      << " but found EOF";
            });
            return terminator;
        }
        scanCommandLine(vx, line, words, params);
        if (!owedBefore) raiseOwedStop(vx);
        const std::string w1 = !words.empty() ? words[0] : std::string();
        const std::string w2 = words.size() > 1 ? words[1] : std::string();
        const Ending inner = open.back();
        if (w1 == "end") {
            const Ending found = closingOf(w2);
            const bool matches = found == inner || (found == Ending::EndIf && inner == Ending::EndBranch);
            if (!matches) {
                vx.fail("***Error: Bad ending: '", w1, ' ', w2, "'");
            }
            if (open.size() > 1) {
                open.pop_back();
                continue;
            }
            if (matches) return found;
            return terminator == Ending::EndFor || terminator == Ending::EndBranch ? Ending::EndIf : terminator;
        }
        if (inner == Ending::EndBranch && w1 == "else") return Ending::Else;
        if (inner == Ending::EndBranch && w1 == "elsif") return Ending::Elsif;
        if (w1 == "if")
            open.push_back(Ending::EndIf);
        else if (w1 == "loop")
            open.push_back(Ending::EndLoop);
        else if (w1 == "for")
            open.push_back(Ending::EndFor);
    }
}

bool forNextElement(Session& vx, const std::string& setName, const std::string& var, bool direct) {
    if (!isSetVar(vx, setName)) {
        vx.fail("***Error: The set of 'for ", var, "' no longer exists; the loop ends");
        return false;
    }
    const int before = findSetValue(vx, setName).size();
    const bool more = direct && directPossible(vx, var) ? directNextElement(vx, setName, var)
                                                        : generalNextElement(vx, setName, var);
    if (!more) return false;
    // Guard against a pass that takes nothing out of the set, which would never end.
    if (!isSetVar(vx, setName) || findSetValue(vx, setName).size() >= before) {
        vx.fail("***Error: 'for ", var, "' cannot take elements out of its set; the loop ends");
        return false;
    }
    return true;
}

namespace {

// Runs the statement unless too many are running already; then skips to its end.
template <class Run>
void nested(Session& vx, LoopCtx& c, Ending closing, Run run) {
    if (vx.statementDepth >= maxStatementNesting) {
        vx.fail("***Sorry, statements nested deeper than ", maxStatementNesting, "; skipping to '", LoopEnd(closing),
                "'");
        Words buf = c.words;
        c.ending = skipTo(vx, c.commandFileNo, closing, c.params, buf);
        return;
    }
    ++vx.statementDepth;
    run();
    --vx.statementDepth;
}
}  // namespace

bool cmdIf(Session& vx, LoopCtx& c) {
    try {
        nested(vx, c, Ending::EndIf, [&] {
            Words buf = c.words;
            ifStatement(vx, c.commandFileNo, c.ending, c.params, buf);
        });
    } catch (const StrictStop&) {
        // Stopped before its `end if`: an if typed at the prompt leaves lines to be skipped.
        if (!isScript(c.commandFileNo)) ++vx.stoppedIfs;
        throw;
    } catch (const std::bad_alloc&) {
        if (!isScript(c.commandFileNo)) ++vx.stoppedIfs;
        throw;
    }
    return true;
}

bool cmdLoop(Session& vx, LoopCtx& c) {
    if (!isScript(c.commandFileNo)) {
        c.ending = Ending::None;
        vx.fail("***Error: Ignoring 'loop' in interactive stream");
        return true;
    }
    nested(vx, c, Ending::EndLoop, [&] { loopStatement(vx, c); });
    return true;
}

bool cmdForStatement(Session& vx, LoopCtx& c) {
    if (!isScript(c.commandFileNo)) {
        c.ending = Ending::None;
        vx.fail("***Error: Ignoring 'for loop' in interactive stream");
        return true;
    }
    nested(vx, c, Ending::EndFor, [&] { loopStatement(vx, c); });
    return true;
}

// The command loop, its terminating lines, the dispatch table and the main program.
#include "interpreter/commandloop.h"

#include <array>
#include <cstring>
#include <stdexcept>

#include "factbase/limits.h"
#include "factbase/outofmemory.h"
#include "factbase/tuplestore.h"
#include "interpreter/commands.h"
#include "interpreter/control.h"
#include "interpreter/journal.h"
#include "interpreter/lineedit.h"
#include "interpreter/reader.h"
#include "interpreter/startup.h"
#include "language/assignments.h"
#include "language/parser.h"
#include "language/values.h"

namespace {

using Match = bool (*)(Session&, const Words&);

bool is(const Words& w, size_t k, const char* s) { return w.size() >= k && w[k - 1] == s; }
size_t n(const Words& w) { return w.size(); }
bool assignWord(const std::string& s) { return s == ":=" || s == "="; }

// Entry 5: the built-in commands with their word counts, in the order they are tried.
struct Builtin {
    const char* name;
    int minWords, maxWords;  // maxWords 0: any number
    Action action;
    bool (*fits)(const Words&) = nullptr;  // a further condition on the words, when set
};
// The exchange commands take lines that would otherwise be a syntax error: their second word
// must not carry an expression on (`putdb := R` stays an assignment, `putdb + x` a union).
bool exchangeForm(const Words& w) { return w[1] != ":=" && !continuesExpression(w[1]); }
constexpr int anyN = 0;
const Builtin builtins[] = {
    {"setnames", 1, 1, cmdSetnames},
    {"stringnames", 1, 1, cmdStringnames},
    {"varnames", 1, 1, cmdVarnames},
    {"deldups", 1, anyN, cmdDeldups},
    {"dbsize", 1, anyN, cmdDbsize},
    {"randdb", 4, 4, cmdRanddb},
    {"delrel", 2, 2, cmdDelrel},
    {"relToFile", 3, 3, cmdRelToFile},
    {"appendRelToFile", 3, 3, cmdAppendRelToFile},
    {"setToFile", 3, 4, cmdSetToFile},
    {"putset", 2, 4, cmdPutset},
    {"getset", 2, 4, cmdGetset},
    {"getdb", 2, 2, cmdGetdb},
    {"adddb", 2, 2, cmdAdddb},
    {"getta", 2, 2, cmdGetta},
    {"addta", 2, 2, cmdAddta},
    {"cleardb", 1, 1, cmdCleardb},
    {"clearsets", 1, 1, cmdClearsets},
    {"clearstrings", 1, 1, cmdClearstrings},
    {"reset", 1, 1, cmdReset},
    {"putdb", 2, 2, cmdPutdb},
    {"putta", 2, 2, cmdPutta},
    {"putgraxfacts", 2, 2, cmdPutgraxfacts},
    {"putgraxschema", 2, 2, cmdPutgraxschema},
    {"writedb", 2, 2, cmdWritedb},
    {"readdb", 2, 2, cmdReaddb},
    {"listdb", 1, 1, cmdListdb},
    // Exchange with other tools.
    {"putdb", 3, anyN, cmdPutdbRelations, exchangeForm},
    {"putcsv", 3, 3, cmdPutcsv, exchangeForm},
    {"putcsv", 4, 4, cmdPutcsv, [](const Words& w) { return exchangeForm(w) && w[3] == "spreadsheet"; }},
    {"getcsv", 3, 3, cmdGetcsv, exchangeForm},
    {"putgraphml", 2, anyN, cmdPutgraphml, exchangeForm},
};

const Builtin* findBuiltin(const Words& w) {
    for (const Builtin& b : builtins) {
        if (w[0] != b.name) continue;
        const int k = static_cast<int>(w.size());
        if (k >= b.minWords && (b.maxWords == anyN || k <= b.maxWords) && (!b.fits || b.fits(w))) return &b;
    }
    return nullptr;
}

bool builtinMatch(Session&, const Words& w) { return findBuiltin(w) != nullptr; }
bool builtinRun(Session& vx, LoopCtx& c) { return findBuiltin(c.words)->action(vx, c); }

bool sliceMatch(Session& vx, const Words& w) {
    const std::string& c = w[0];
    const size_t k = n(w);
    return (c == "delset" && k == 2) || (c == "delsetset" && k == 3) ||
           (c == "delsetsetkeep" && k == 4 && isRel(vx, w[3])) || (c == "slice" && k == 2) ||
           (c == "wslice" && k == 2) || (c == "addset" && k == 4);
}

bool exprWordMatch(Session&, const Words& w) {
    if (n(w) == 1 && w[0] == "ID") return true;
    for (const char* s : {"EMPTYREL", "EMPTYSET", "DOM", "RNG", "ENT", "relnames"})
        if (w[0] == s) return true;
    return false;
}

// One row per dispatch entry: its form, its action, and the endings after which the
// loop ends (Ending::None fills the rest).
struct Entry {
    int no;
    Match match;
    Action action;
    std::array<Ending, 4> leaveOn;
};

const Entry dispatchTable[] = {
    {1, [](Session&, const Words& w) { return is(w, 1, "if"); }, cmdIf,
     {Ending::Exit, Ending::ExitWhen, Ending::Return, Ending::Quit}},
    {2, [](Session&, const Words& w) { return is(w, 1, "loop") && n(w) == 1; }, cmdLoop,
     {Ending::Return, Ending::Quit}},
    {3, [](Session&, const Words& w) { return is(w, 1, "for") && n(w) > 3 && w[2] == "in"; }, cmdForStatement,
     {Ending::Return, Ending::Quit}},
    {4, [](Session&, const Words& w) { return is(w, 1, "option") && n(w) == 2; }, cmdOption, {}},
    {5, builtinMatch, builtinRun, {}},
    {6, [](Session&, const Words& w) { return is(w, 1, "exec") && n(w) >= 2; }, cmdExec, {Ending::Quit}},
    {7, [](Session& vx, const Words& w) { return is(w, 1, "for") && n(w) >= 3 && isSetVar(vx, w[1]); },
     cmdForScript, {Ending::Quit}},
    {8, isRewriteCommand, cmdRewrite, {}},
    {9, [](Session&, const Words& w) { return is(w, 1, "put"); }, cmdPut, {}},
    // say takes only lines the expression statement refuses: `say` alone still prints what it
    // names, `say := x` assigns and `say + x`, `say o R` stay expressions over a relation say.
    {32,
     [](Session&, const Words& w) {
         return is(w, 1, "say") && n(w) >= 2 && w[1] != ":=" && !continuesExpression(w[1]);
     },
     cmdSay, {}},
    {10, isHelpCommand, cmdHelp, {}},
    {11, [](Session& vx, const Words& w) { return n(w) == 1 && isRel(vx, w[0]); }, cmdPrintRelation, {}},
    {12, [](Session& vx, const Words& w) { return n(w) == 1 && isSetVar(vx, w[0]); }, cmdPrintSet, {}},
    {13, [](Session& vx, const Words& w) { return n(w) == 1 && isSTRINGVar(vx, w[0]); }, cmdPrintString, {}},
    {14, [](Session&, const Words& w) { return is(w, 1, "relname") && n(w) == 2; }, cmdRelname, {}},
    {15, [](Session&, const Words& w) { return n(w) == 4 && assignWord(w[1]) && w[2] == "duplicate"; },
     cmdDuplicate, {}},
    {16,
     [](Session& vx, const Words& w) {
         return n(w) == 5 && assignWord(w[1]) && w[2] == "cover" && isRel(vx, w[4]);
     },
     cmdCover, {}},
    {17, [](Session&, const Words& w) { return n(w) >= 3 && w[1] == "="; }, cmdReplaceEquals, {}},
    {18, [](Session&, const Words& w) { return is(w, 1, "sample") && n(w) >= 2 && n(w) <= 4; }, cmdSample, {}},
    {19, exprWordMatch, cmdExpression, {}},
    {20, [](Session&, const Words& w) { return n(w) == 1; }, cmdPrintLiteral, {}},
    {21, [](Session& vx, const Words& w) { return is(w, 1, "cluster") && n(w) == 5 && isRel(vx, w[2]); },
     cmdCluster, {}},
    {22,
     [](Session& vx, const Words& w) {
         return n(w) == 7 && w[1] == ":=" && w[2] == "adopt" && isRel(vx, w[4]);
     },
     cmdAdopt, {}},
    {23, [](Session&, const Words& w) { return is(w, 1, "emitta") && n(w) == 4; }, cmdEmitta, {}},
    {24, [](Session&, const Words& w) { return is(w, 1, "fixfix"); }, cmdFixfix, {}},
    {25, [](Session&, const Words& w) { return is(w, 1, "tree") && n(w) == 2; }, cmdTree, {}},
    {26, [](Session&, const Words& w) { return is(w, 1, "createDomination") && n(w) == 2; }, cmdCreateDomination,
     {}},
    {27, [](Session&, const Words& w) { return n(w) >= 3 && w[1] == ":="; }, cmdAssignment, {}},
    {28, [](Session&, const Words& w) { return n(w) >= 4 && w[0] == "$" && w[2] == ":="; }, cmdDollarAssignment,
     {}},
    {29, sliceMatch, cmdSlice, {}},
    // Pictures: lines the expression statement would refuse.
    {31, isPictureCommand, cmdPicture, {}},
    {30, [](Session&, const Words&) { return true; }, cmdExpression, {}},
};

// `quit N`: a word of digits is the exit status of the run. Any other word leaves the line to
// the dispatch table, as ever (`quit now`). A status past 255 is an error; the run still ends,
// with status 1, so that a script meant to fail does not pass.
bool quitStatus(Session& vx, const std::string& word) {
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
    const size_t digits = word.size() - std::min(word.find_first_not_of('0'), word.size());
    if (digits > 3 || std::stoi(word) > 255) {
        vx.exitStatus = 1;
        vx.fail("***Error: quit takes an exit status from 0 to 255, not ", word);
        return true;
    }
    vx.exitStatus = std::stoi(word);
    return true;
}

// A line over the command-line limits (its message printed and counted) runs not at all. An
// if, loop or for that it would have opened is skipped to its end, so that the statement's
// body does not run as lines of their own; only then does `option strict` stop, at this line.
void refuseLine(Session& vx, LoopCtx& c) {
    const Session::LineRecord at = vx.lastLine;
    const Words& w = c.words;
    const bool script = c.commandFileNo != interactiveStream;
    Ending closing = Ending::None;
    if (is(w, 1, "if"))
        closing = Ending::EndIf;
    else if (script && is(w, 1, "loop") && n(w) == 1)
        closing = Ending::EndLoop;
    else if (script && is(w, 1, "for") && n(w) > 3 && w[2] == "in")
        closing = Ending::EndFor;
    if (closing != Ending::None) {
        Words buf = w;
        skipTo(vx, c.commandFileNo, closing, c.params, buf);
    }
    c.words.clear();
    vx.lastLine = at;
    raiseOwedStop(vx);
}

// The first words of a line that is refused for its length, without the scanner's messages:
// enough to tell whether it opens a statement.
Words leadingWords(const std::string& line) {
    Words w;
    size_t i = 0;
    while (w.size() < 4) {
        i = line.find_first_not_of(" \t", i);
        if (i == std::string::npos) break;
        const size_t end = std::min(line.find_first_of(" \t", i), line.size());
        std::string word = line.substr(i, end - i);
        if (word[0] == '%' || word.rfind("//", 0) == 0) break;
        w.push_back(std::move(word));
        i = end;
    }
    return w;
}

// Terminating lines: sets the ending and returns true when the line ends the loop.
bool terminatingLine(Session& vx, const Words& w, LoopEnd& ending) {
    const std::string& w1 = w[0];
    if (n(w) == 1 && (w1 == "quit" || w1 == "q")) {
        if (w1 == "q") vx.out << "***Please use 'quit' to stop Vexa\n";
        ending = Ending::Quit;
        return true;
    }
    if (n(w) == 2 && w1 == "quit" && quitStatus(vx, w[1])) {
        ending = Ending::Quit;
        return true;
    }
    if (w1 == "end") {
        if (n(w) != 2)
            ending = Ending::End;
        else if (const Ending e = closingOf(w[1]); e == Ending::EndWord)
            ending = LoopEnd(e, w[1]);
        else
            ending = e;
        return true;
    }
    if (w1 == "exit") {
        if (n(w) == 1) {
            ending = Ending::Exit;
        } else if (w[1] == "when") {
            ending = Ending::ExitWhen;
        } else {
            ending = Ending::Exit;
            vx.fail("***Syntax error in: exit ", w[1], " ...");
        }
        return true;
    }
    if (w1 == "else" || w1 == "elsif" || w1 == "return") {
        ending = w1 == "else" ? Ending::Else : w1 == "elsif" ? Ending::Elsif : Ending::Return;
        return true;
    }
    return false;
}

}  // namespace

void dispatchLine(Session& vx, LoopCtx& ctx) {
    for (const Entry& e : dispatchTable) {
        if (!e.match(vx, ctx.words)) continue;
        const bool handled = e.action(vx, ctx);
        if (!handled) vx.fail("***Sorry, bad command: ", eachWordAndBlank(ctx.words));
        for (const Ending r : e.leaveOn)
            if (r != Ending::None && ctx.ending.kind == r) ctx.leave = true;
        return;
    }
}

LoopEnd commandLoop(Session& vx, int commandFileNo, Params& params, Words& words) {
    LoopEnd ending;
    std::string line;
    for (;;) {
        checkInterrupt();  // a long script or loop body stops between its lines
        if (commandFileNo != interactiveStream) {
            ending = Ending::EndOfInput;
            if (fileMgrEOF(vx, commandFileNo)) return ending;
        } else if (vx.inputEnded) {
            return Ending::EndOfInput;
        }
        const int firstLineNo = commandFileNo != interactiveStream ? fileMgrTell(vx, commandFileNo) : 0;
        bool refused = false;
        vx.stopOwed = false;  // a stop owed by a line that another stop unwound is past
        if (!collectCommandLine(vx, commandFileNo, line, &refused)) {
            words.clear();
            return Ending::EndOfInput;
        }
        if (refused)
            words = leadingWords(line);
        else
            refused = !scanCommandLine(vx, line, words, params);
        LoopCtx ctx{commandFileNo, ending, params, words};
        ctx.firstLineNo = firstLineNo;
        if (refused) refuseLine(vx, ctx);
        if (vx.opt.echoCommands && !words.empty()) {
            vx.out << "COMMAND: ";
            for (const auto& w : words) vx.out << w << ' ';
            vx.out << '\n';
        }
        long long t0 = vx.clockMs();
        if (!words.empty() && words[0] == "debug") {
            if (vx.opt.debugging)
                words.erase(words.begin());
            else
                words.clear();
        }
        if (!words.empty()) {
            if (terminatingLine(vx, words, ending)) return ending;
            vx.commandStart = &t0;
            if (commandFileNo == interactiveStream && !vx.undo.armed) {
                // A command typed at the prompt: Ctrl-C (at a terminal) undoes it and returns to
                // the prompt, and so does running out of memory. Under `option strict` an error
                // undoes it as well.
                if (!runInterruptible(vx, [&] { dispatchLine(vx, ctx); })) continue;
            } else {
                dispatchLine(vx, ctx);
            }
            vx.commandStart = nullptr;
        }
        if (vx.opt.timing) vx.out << "Time for command: " << vx.secondsSince(t0) << " sec\n";
        if (ctx.leave) return ending;
    }
}

// ---- Thin dispatch actions that belong to the loop itself ----

bool cmdOption(Session& vx, LoopCtx& c) {
    const std::string& w = c.words[1];
    struct Row {
        const char* word;
        void (*effect)(Session&);
    };
    static const Row rows[] = {
        {"echo", [](Session& v) { v.opt.echoCommands = true; }},
        {"noecho", [](Session& v) { v.opt.echoCommands = false; }},
        {"unixsort", [](Session& v) { v.opt.useUnixSort = true, v.opt.useHeapSort = false, v.opt.usePigeonSort = false; }},
        {"heapsort", [](Session& v) { v.opt.useHeapSort = true, v.opt.useUnixSort = false, v.opt.usePigeonSort = false; }},
        {"pigeonsort", [](Session& v) { v.opt.usePigeonSort = true, v.opt.useUnixSort = false, v.opt.useHeapSort = false; }},
        {"nosort", [](Session& v) { v.opt.useUnixSort = v.opt.useHeapSort = v.opt.usePigeonSort = false; }},
        {"verbal", [](Session& v) { v.opt.verbal = true; }},
        {"noverbal", [](Session& v) { v.opt.verbal = false; }},
        {"timing",
         [](Session& v) {
             v.opt.timing = true;
             if (v.commandStart) *v.commandStart = v.clockMs();
         }},
        {"notiming", [](Session& v) { v.opt.timing = false; }},
        {"optimize", [](Session& v) { v.opt.optimize = true; }},
        {"nooptimize", [](Session& v) { v.opt.optimize = false; }},
        {"debug", [](Session& v) { v.opt.debugging = true; }},
        {"nodebug", [](Session& v) { v.opt.debugging = false; }},
        {"progress", [](Session& v) { v.opt.progress = true; }},
        {"noprogress", [](Session& v) { v.opt.progress = false; }},
        {"nolimits", [](Session& v) { v.opt.noLimits = true; }},
        {"limits", [](Session& v) { v.opt.noLimits = false; }},
        {"strict", [](Session& v) { v.opt.strict = true; }},
        {"nostrict", [](Session& v) { v.opt.strict = false; }},
        {"quiet", [](Session& v) { v.opt.quiet = true; }},
        {"noquiet", [](Session& v) { v.opt.quiet = false; }},
    };
    for (const Row& r : rows) {
        if (w == r.word) {
            r.effect(vx);
            return true;
        }
    }
    vx.fail("***Undefined option: ", w);
    return true;
}

bool cmdReplaceEquals(Session& vx, LoopCtx& c) {
    vx.out << "***Please replace = by := (or by ==)\n";
    return assignOpCommands(vx, c.words);
}
bool cmdExpression(Session& vx, LoopCtx& c) { return runExpression(vx, c.words); }
bool cmdAssignment(Session& vx, LoopCtx& c) { return runAssignment(vx, c.words); }
bool cmdDollarAssignment(Session& vx, LoopCtx& c) { return runDollarAssignment(vx, c.words); }

namespace {
#ifndef VEXA_VERSION
#define VEXA_VERSION "unknown"
#endif

void putUsage(Session& vx) {
    vx.out << "Usage: vexa [FLAGS]                  interactive session: commands from standard input\n"
              "       vexa [FLAGS] SCRIPT [P1..P9]  run a script; $1..$9 (or D_1..D_9) in it are P1..P9\n"
              "       vexa --help                   this text\n"
              "       vexa --version                the version\n"
              "\n"
              "Flags (each is the option of its name, set before anything runs):\n"
              "       --strict     every error stops the script with exit status 1; at the prompt\n"
              "                    the erring statement is undone\n"
              "       --quiet      no growth announcements, sort-time or progress lines\n"
              "       --nolimits   no limits on sets, variables and command lines\n"
              "\n"
              "At the prompt '>> ', type '?' for the help menu, '? WORD' for one command or\n"
              "operator, and 'quit' (or Ctrl-D) to leave. An interactive session first runs the\n"
              "start-up file: $VEXARC, or ~/.vexarc (for example 'option nolimits').\n"
              "On a terminal: line editing, history in ~/.vexa_history, Tab completes commands,\n"
              "keywords, relation and variable names and quoted file names; Ctrl-C stops the\n"
              "running command and undoes it.\n"
              "Exit status: 0; N after 'quit N'; 1 when the script cannot be opened, when\n"
              "'option strict' stopped a statement, or when a fatal limit or lack of memory\n"
              "stops a script (at the prompt the command is undone and the session goes on);\n"
              "2 for more than 9 parameters; 130, 143 or 129 when SIGINT,\n"
              "SIGTERM or SIGHUP stops a script run.\n"
              "The manual page is vexa(1); the reference of the command language is README.md\n"
              "and docs/reference-*.md, in the sources or installed in share/doc/vexa.\n";
}

int runSession(Session& vx, int argc, char** argv) {
    const int noArgs = argc - 1;
    if (noArgs > maxScriptParams + 1) {
        // The session never starts, so strict has nothing to stop: status 2 in every mode.
        vx.opt.strict = false;
        vx.fail("***Error: Vexa takes a script and at most ", maxScriptParams, " parameters; ", noArgs - 1,
                " parameters given");
        vx.out.flush();
        return 2;
    }
    const std::string time1 = timeOfDay();
    Words words;
    if (noArgs == 0) {
        vx.out << "Welcome to Vexa\nFor help, type '?'\n";
        // On a terminal: editing, history, completion and Ctrl-C; piped input stays as it was.
        const std::unique_ptr<LineEditor> editor = LineEditor::open(vx);
        vx.lineEditor = editor.get();
        if (editor) installInterruptHandler();
        Params none;
        runUntilStopped(vx, editor != nullptr, [&] {
            const bool quit = !runStartupFile(vx);
            while (!quit) {
                LoopEnd ending;
                try {
                    ending = commandLoop(vx, interactiveStream, none, words);
                } catch (const StrictStop&) {
                    // `option strict`: the statement has been undone; the session goes on.
                    reportStrictStop(vx);
                    skipStoppedStatements(vx);
                    continue;
                }
                if (ending.kind == Ending::EndOfInput || ending.kind == Ending::Quit) break;
                vx.out << "***Interactive Vexa: Ignoring extra '" << ending << "'\n";
            }
        });
        vx.lineEditor = nullptr;
    } else {
        const std::string fileName = argv[1];
        Params params;
        for (int i = 2; i < argc; ++i) {
            std::string p = argv[i];
            if (p.size() > static_cast<size_t>(maxNameLength)) p.resize(maxNameLength);
            params.push_back(p);
        }
        vx.out << "Exec " << fileName;
        for (const auto& p : params) vx.out << " '" << p << "'";
        vx.out << '\n';
        // A nightly job must be able to tell that its script never ran.
        runUntilStopped(vx, false, [&] {
            try {
                if (execVexaFile(vx, fileName, params) == Ending::NotOpened) vx.exitStatus = 1;
            } catch (const StrictStop&) {
                reportStrictStop(vx);
            } catch (const std::bad_alloc& e) {
                // The statement's memory is back by now; the run stops at its line.
                reportOutOfMemory(vx, e, false);
                reportStrictStop(vx);
            } catch (const std::length_error& e) {
                reportOutOfMemory(vx, e, false);
                reportStrictStop(vx);
            }
        });
    }
    vx.out << "Vexa done.  Start time " << time1 << ", finish time " << timeOfDay() << '\n';
    vx.out.flush();
    return vx.exitStatus;
}
}  // namespace

int runMain(Session& vx, int argc, char** argv) {
    // The flags come first; after them only these two exact arguments are options, and any
    // other first argument names a script.
    const int flags = takeStartFlags(vx, argc, argv);
    argc -= flags;
    argv += flags;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        putUsage(vx);
        vx.out.flush();
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        vx.out << "Vexa " << VEXA_VERSION << " (line editing: " << LineEditor::kind() << ")\n";
        vx.out.flush();
        return 0;
    }
    // A fatal limit (its message printed where it was hit) and memory exhaustion end the
    // program here, without the closing line; by the time an allocation failure is caught
    // the partial work has been released, so its message can be printed.
    int status = 1;
    try {
        return runSession(vx, argc, argv);
    } catch (const FatalStop& stop) {
        status = stop.status;
    } catch (const std::bad_alloc& e) {
        reportOutOfMemory(vx, e, false);
    } catch (const std::length_error& e) {
        reportOutOfMemory(vx, e, false);
    }
    vx.out.flush();
    return status;
}

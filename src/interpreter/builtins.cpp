// Built-in commands: listings, clearing, random data, scripts, put, say, relname, sample and the
// printing of lone variables and literals.
#include <cstdio>
#include <random>

#include "engine/engine.h"
#include "factbase/sorting.h"
#include "interpreter/commands.h"
#include "interpreter/startup.h"
#include "language/values.h"

namespace {
// A decimal integer word in 0..INT32_MAX, or -1.
long long decimalWord(const std::string& w) {
    // Ten characters is the length of INT32_MAX (2147483647), so the cap keeps stoll from
    // overflowing. It counts leading zeros too: "00000000001" gives -1. A sign is not a digit, so
    // -1 can't be a parsed value and callers can test for < 0.
    if (w.empty() || w.size() > 10 || w.find_first_not_of("0123456789") != std::string::npos) return -1;
    const long long v = std::stoll(w);
    // Ten digits can still be too many: "2147483648" passes the length test and becomes -1 here.
    return v > INT32_MAX ? -1 : v;
}

// A text already at or over the width comes back whole, not cut, so a long name pushes the later
// columns right.
std::string padRight(std::string_view s, size_t width) {
    std::string r(s);
    if (r.size() < width) r.append(width - r.size(), ' ');
    return r;
}
}  // namespace

bool cmdSetnames(Session& vx, LoopCtx&) {
    vx.out << "There are " << vx.vars.setVars.size() << " set variables:\n";
    for (const auto& v : vx.vars.setVars) vx.out << INDENT << v.setName << '\n';
    return true;
}

bool cmdStringnames(Session& vx, LoopCtx&) {
    vx.out << "There are " << vx.vars.STRINGVars.size() << " string variables:\n";
    for (const auto& v : vx.vars.STRINGVars) vx.out << INDENT << v.STRINGName << '\n';
    return true;
}

bool cmdVarnames(Session& vx, LoopCtx& c) {
    putLabelledList(vx, vx.out, vx.db.relNames, "Relations are", false);
    cmdSetnames(vx, c);
    return cmdStringnames(vx, c);
}

bool cmdDeldups(Session& vx, LoopCtx&) {
    deleteDuplicateTuples(vx, 1);
    return true;
}

bool cmdDbsize(Session& vx, LoopCtx&) {
    vx.out << "Size of data base (may contain duplicates) is: " << vx.db.DBSize << '\n';
    return true;
}

// Reads words[1] to words[3] without checking the count, so the caller must supply at least four
// words. A bad number is reported before any tuple is inserted.
bool cmdRanddb(Session& vx, LoopCtx& c) {
    const auto& w = c.words;
    long long v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = decimalWord(w[i + 1]);
        if (v[i] < 0) {
            vx.fail("***Error: randdb needs three decimal numbers up to ", INT32_MAX, ", not '", w[i + 1], "'");
            return true;
        }
    }
    const long long t = v[0], r = v[1], o = v[2];
    // Zero relations or operands are accepted when no tuples are asked for, because nothing is
    // drawn then.
    if (t > 0 && (r == 0 || o == 0)) {
        vx.fail("***Error: randdb needs at least one relation and one operand");
        return true;
    }
    vx.out << "Generate " << w[1] << " tuples, " << w[2] << " relations, " << w[3]
           << " operands (possible duplicates!!)\n";
    // A uniform distribution needs its lower bound not above its upper one. The fallback to 1
    // keeps the range valid when o or r is 0, which gets this far only with t == 0.
    std::uniform_int_distribution<long long> pickO(1, o > 0 ? o : 1), pickR(1, r > 0 ? r : 1);
    std::string sn, rn, tn;
    for (long long i = 0; i < t; ++i) {
        // Separate initializers fix the order of the draws: source, relation, target. Reordering
        // them would change the tuples a given generator state yields. Draws 3, 1, 5 make the
        // tuple n3 r1 n5.
        const long long a = pickO(vx.rng), b = pickR(vx.rng), d = pickO(vx.rng);
        tn = "n" + std::to_string(d);
        rn = "r" + std::to_string(b);
        sn = "n" + std::to_string(a);
        const int trg = vx.names.nameNum(tn), rel = vx.names.nameNum(rn), src = vx.names.nameNum(sn);
        insertDB(vx, src, rel, trg);
    }
    // Registers all r names, including those never drawn: "randdb 2 5 9" uses at most two
    // relations but registers r1 to r5.
    for (long long j = 1; j <= r; ++j) registerRelation(vx, vx.names.nameNum("r" + std::to_string(j)));
    return true;
}

bool cmdDelrel(Session& vx, LoopCtx& c) {
    const std::string& word = c.words[1];
    if (!isRel(vx, word)) {
        vx.fail("***Sorry, ", word, " is not a relation in 'delrel'");
        return true;
    }
    deleteRelation(vx, word);
    return true;
}

bool cmdCleardb(Session& vx, LoopCtx&) {
    cleardb(vx);
    return true;
}

bool cmdClearsets(Session& vx, LoopCtx&) {
    clearSetVars(vx);
    return true;
}

bool cmdClearstrings(Session& vx, LoopCtx&) {
    clearSTRINGVars(vx);
    return true;
}

// The name table is reset last, because stored tuples and set elements are numbers that refer to
// its names.
bool cmdReset(Session& vx, LoopCtx&) {
    cleardb(vx);
    clearSetVars(vx);
    clearSTRINGVars(vx);
    resetNameTable(vx);
    return true;
}

bool cmdListdb(Session& vx, LoopCtx&) {
    const TupleStore& db = vx.db;
    char num[32];
    // Tuples are numbered from 1, so DBSize itself is a valid index.
    for (int i = 1; i <= db.DBSize; ++i) {
        std::snprintf(num, sizeof num, "%3d", i);
        vx.out << num << ' ' << padRight(vx.names.numName(db.DBSrc[i]), 25) << ' '
               << padRight(vx.names.numName(db.DBRel[i]), 25) << ' ' << vx.names.numName(db.DBTrg[i]) << '\n';
    }
    vx.out << db.DBSize << " tuples\n";
    return true;
}

// The script name is evaluated as a string expression, while words[2] onwards are passed on as
// they stand.
bool cmdExec(Session& vx, LoopCtx& c) {
    const std::string file = evalSTRING(vx, c.words[1]);
    Params params(c.words.begin() + 2, c.words.end());
    const Ending e = execVexaFile(vx, file, params);
    // Only Quit reaches the calling loop; after another ending the caller carries on with its next
    // command.
    if (e == Ending::Quit) c.ending = Ending::Quit;
    return true;
}

bool cmdForScript(Session& vx, LoopCtx& c) {
    const auto& w = c.words;
    if (w.size() == 3) {
        vx.fail("***Error: 'for' over a set needs a script: for ", w[1], ' ', w[2], " file [parameters]");
        return true;
    }
    // The set is looked up once, before the first run, and not again between runs.
    const SetPtr copy = sameSet(findSetValue(vx, w[1]));
    const std::string file = w[3];
    // The element's name becomes the first parameter, ahead of the words after the file name. With
    // elements n1 and n2 and extra words a b, the script runs with n1 a b, then n2 a b.
    for (int e : *copy) {
        Params params;
        params.push_back(vx.names.numNameStr(e));
        params.insert(params.end(), w.begin() + 4, w.end());
        const Ending ended = execVexaFile(vx, file, params);
        // Quit skips the remaining elements and is handed on to the caller; another ending just
        // moves on to the next element.
        if (ended == Ending::Quit) {
            c.ending = Ending::Quit;
            break;
        }
    }
    return true;
}

bool cmdPut(Session& vx, LoopCtx& c) {
    for (size_t i = 1; i < c.words.size(); ++i) vx.out << c.words[i] << ' ';
    vx.out << '\n';
    return true;
}

// say: a message for people. `put` shows the words as scanned; here a quoted word loses its
// quotes and a string variable gives its value, so a script can report what it computed.
bool cmdSay(Session& vx, LoopCtx& c) {
    for (size_t i = 1; i < c.words.size(); ++i) {
        const std::string& w = c.words[i];
        if (i > 1) vx.out << ' ';
        if (isSTRINGLiteral(w))
            vx.out << unquote(w);
        else if (isSTRINGVar(vx, w))
            vx.out << findSTRINGValue(vx, w);
        else
            vx.out << w;
    }
    vx.out << '\n';
    return true;
}

// The command word is itself the name to print, hence words[0] where other commands take their
// operand from words[1].
bool cmdPrintRelation(Session& vx, LoopCtx& c) {
    putRel(vx, c.words[0]);
    return true;
}

bool cmdPrintSet(Session& vx, LoopCtx& c) {
    putSetVar(vx, c.words[0]);
    return true;
}

bool cmdPrintString(Session& vx, LoopCtx& c) {
    putSTRINGVar(vx, c.words[0]);
    return true;
}

bool cmdPrintLiteral(Session& vx, LoopCtx& c) {
    // A lone word is most often a name mistyped; strict says so rather than echo it.
    const std::string& w = c.words[0];
    if (vx.opt.strict && !isSTRINGLiteral(w) && !isNUMBER(vx, w) && !isBOOL(vx, w)) unknownName(vx, w);
    putLiteral(vx, c.words[0]);
    return true;
}

// Interning the name and registering it needs no tuple, so a relation can be made known while
// still empty.
bool cmdRelname(Session& vx, LoopCtx& c) {
    const std::string x = evalSTRING(vx, c.words[1]);
    registerRelation(vx, vx.names.nameNum(x));
    return true;
}

bool cmdSample(Session& vx, LoopCtx& c) {
    const auto& w = c.words;
    long long b = 1, k = 10;
    // The assignment runs only if the word is present, so otherwise the default stands: "sample R
    // 5" gives b = 5 and k = 10.
    if (w.size() >= 3 && (b = decimalWord(w[2])) < 0) {
        vx.fail("***Error: sample needs a decimal start position, not '", w[2], "'");
        return true;
    }
    if (w.size() >= 4 && (k = decimalWord(w[3])) < 0) {
        vx.fail("***Error: sample needs a decimal sample size, not '", w[3], "'");
        return true;
    }
    // Relations are tested first, so a name that is both is sampled as a relation. The casts to
    // int lose nothing, as decimalWord caps its result at INT32_MAX.
    if (isRel(vx, w[1]))
        putRelSample(vx, w[1], static_cast<int>(b), static_cast<int>(k));
    else if (isSetVar(vx, w[1]))
        putSetVarSample(vx, w[1], b, k);
    else
        vx.fail("***Syntax error");
    return true;
}

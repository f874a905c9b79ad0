// Command adapters of the file formats: each turns its command's words into the plain
// arguments of a reader or writer (file names as string values, set names).
#include <algorithm>

#include "formats/csv.h"
#include "formats/dot.h"
#include "formats/dump.h"
#include "formats/emitta.h"
#include "formats/graphml.h"
#include "formats/html.h"
#include "formats/rsf.h"
#include "formats/setfiles.h"
#include "formats/ta/grax.h"
#include "formats/ta/reader.h"
#include "formats/ta/writer.h"
#include "factbase/tuplestore.h"
#include "interpreter/commands.h"
#include "language/parser.h"
#include "language/values.h"

namespace {
// getset/putset S [F [D]]: F and D are string values; the file is F (default S) in D.
SetFilePath setFilePath(Session& vx, const Words& w) {
    SetFilePath r;
    r.fileName = w.size() >= 3 ? evalSTRING(vx, w[2]) : w[1];
    r.path = w.size() >= 4 ? evalSTRING(vx, w[3]) + "/" + r.fileName : r.fileName;
    return r;
}

// A word that is no relation writes an empty file, silently; under `option strict` it is
// the mistyped name it most likely is.
void relationUnderStrict(Session& vx, const std::string& word) {
    if (vx.opt.strict && !isRel(vx, word)) unknownName(vx, word);
}
}  // namespace

bool cmdGetdb(Session& vx, LoopCtx& c) {
    getdb(vx, evalSTRING(vx, c.words[1]), true);
    return true;
}

bool cmdAdddb(Session& vx, LoopCtx& c) {
    getdb(vx, evalSTRING(vx, c.words[1]), false);
    return true;
}

bool cmdPutdb(Session& vx, LoopCtx& c) {
    putdb(vx, evalSTRING(vx, c.words[1]));
    return true;
}

bool cmdRelToFile(Session& vx, LoopCtx& c) {
    relationUnderStrict(vx, c.words[1]);
    relToFile(vx, c.words[1], evalSTRING(vx, c.words[2]), false);
    return true;
}

bool cmdAppendRelToFile(Session& vx, LoopCtx& c) {
    relationUnderStrict(vx, c.words[1]);
    relToFile(vx, c.words[1], evalSTRING(vx, c.words[2]), true);
    return true;
}

bool cmdGetset(Session& vx, LoopCtx& c) {
    getset(vx, c.words[1], setFilePath(vx, c.words));
    return true;
}

bool cmdPutset(Session& vx, LoopCtx& c) {
    putset(vx, c.words[1], setFilePath(vx, c.words));
    return true;
}

bool cmdSetToFile(Session& vx, LoopCtx&) {
    vx.fail("***Error: Please replace 'setToFile' by 'putset'");
    return true;
}

bool cmdWritedb(Session& vx, LoopCtx& c) {
    writedb(vx, evalSTRING(vx, c.words[1]));
    return true;
}

bool cmdReaddb(Session& vx, LoopCtx& c) {
    readdb(vx, evalSTRING(vx, c.words[1]));
    return true;
}

bool cmdGetta(Session& vx, LoopCtx& c) {
    getta(vx, evalSTRING(vx, c.words[1]), true);
    return true;
}

bool cmdAddta(Session& vx, LoopCtx& c) {
    getta(vx, evalSTRING(vx, c.words[1]), false);
    return true;
}

bool cmdPutta(Session& vx, LoopCtx& c) {
    putta(vx, evalSTRING(vx, c.words[1]));
    return true;
}

bool cmdPutgraxfacts(Session& vx, LoopCtx& c) {
    putgrax(vx, evalSTRING(vx, c.words[1]), true);
    return true;
}

bool cmdPutgraxschema(Session& vx, LoopCtx& c) {
    putgrax(vx, evalSTRING(vx, c.words[1]), false);
    return true;
}

// emitta A B D: D's first element names the directory.
bool cmdEmitta(Session& vx, LoopCtx& c) {
    const Words& w = c.words;
    SetRef a = evalSet(vx, w[1]);
    SetRef b = evalSet(vx, w[2]);
    SetRef d = evalSet(vx, w[3]);
    if (setIsEmpty(vx, *d, w[3], "emitta", "a directory")) return true;
    emitta(vx, *a, *b, vx.names.numNameStr(d->at(0)));
    return true;
}

// ---- Exchange with other tools: CSV and GraphML files, putdb of chosen relations ----

namespace {
// The relations named by words[from] on (taken as typed), as name numbers; false, after
// "***Sorry, W is not a relation in 'command'", when a word names none.
bool relationsOf(Session& vx, const Words& w, size_t from, const char* command, std::vector<int>& rels) {
    for (size_t k = from; k < w.size(); ++k) {
        const int r = vx.names.find(w[k]);
        if (r == 0 || !isRelNum(vx, r)) {
            vx.fail("***Sorry, ", w[k], " is not a relation in '", command, "'");
            return false;
        }
        rels.push_back(r);
    }
    return true;
}
}  // namespace

// putdb F R1 [R2 ...]
bool cmdPutdbRelations(Session& vx, LoopCtx& c) {
    const std::string file = evalSTRING(vx, c.words[1]);
    std::vector<int> rels;
    if (relationsOf(vx, c.words, 2, "putdb", rels)) putdbRelations(vx, file, rels);
    return true;
}

// putcsv F R
// putcsv F R [spreadsheet]
bool cmdPutcsv(Session& vx, LoopCtx& c) {
    const std::string file = evalSTRING(vx, c.words[1]);
    const bool spreadsheet = c.words.size() == 4;
    Words words = c.words;
    if (spreadsheet) words.pop_back();
    std::vector<int> rels;
    if (relationsOf(vx, words, 2, "putcsv", rels)) putcsv(vx, file, rels[0], spreadsheet);
    return true;
}

// getcsv F R: R need not be a relation yet.
bool cmdGetcsv(Session& vx, LoopCtx& c) {
    getcsv(vx, evalSTRING(vx, c.words[1]), c.words[2]);
    return true;
}

// putgraphml F [R1 ...]: every relation when none is named.
bool cmdPutgraphml(Session& vx, LoopCtx& c) {
    const std::string file = evalSTRING(vx, c.words[1]);
    std::vector<int> rels;
    if (relationsOf(vx, c.words, 2, "putgraphml", rels)) putgraphml(vx, file, rels);
    return true;
}

// ---- Pictures: putdot and puthtml ----
namespace {
// The words F R1 [R2 ...] [in C] [force] as a picture's request; false after the message when
// they are not that, or name something that is no relation.
bool pictureRequest(Session& vx, const Words& w, PictureRequest& request) {
    const std::string& command = w[0];
    size_t end = w.size();
    if (end > 3 && w[end - 1] == "force") {
        request.force = true;
        --end;
    }
    size_t relEnd = end;
    std::string containWord;
    if (end >= 4 && w[end - 2] == "in") {
        containWord = w[end - 1];
        relEnd = end - 2;
    }
    if (relEnd < 3) {
        vx.fail("***Error: Usage: ", command, " F R1 [R2 ...] [in C] [force]");
        return false;
    }
    request.fileName = evalSTRING(vx, w[1]);
    const auto relation = [&](const std::string& word, int& rel) {
        if (!isRel(vx, word)) {
            vx.fail("***Sorry, ", word, " is not a relation in '", command, "'");
            return false;
        }
        rel = vx.names.nameNum(word);
        return true;
    };
    for (size_t k = 2; k < relEnd; ++k) {
        int rel = 0;
        if (!relation(w[k], rel)) return false;
        if (std::find(request.relations.begin(), request.relations.end(), rel) == request.relations.end())
            request.relations.push_back(rel);
    }
    return containWord.empty() || relation(containWord, request.contain);
}
}  // namespace

bool isPictureCommand(Session&, const Words& w) {
    if (w.size() < 2 || (w[0] != "putdot" && w[0] != "puthtml")) return false;
    // After an operator the line is an expression over a relation of that name.
    return w[1] != ":=" && !continuesExpression(w[1]);
}

bool cmdPicture(Session& vx, LoopCtx& c) {
    PictureRequest request;
    if (!pictureRequest(vx, c.words, request)) return true;
    if (c.words[0] == "putdot")
        putdot(vx, request);
    else
        puthtml(vx, request);
    return true;
}

// Command adapters of the file formats: each turns its command's words into the plain
// arguments of a reader or writer (file names as string values, set names).
#include "formats/dump.h"
#include "formats/emitta.h"
#include "formats/rsf.h"
#include "formats/setfiles.h"
#include "formats/ta/grax.h"
#include "formats/ta/reader.h"
#include "formats/ta/writer.h"
#include "factbase/tuplestore.h"
#include "interpreter/commands.h"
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
    vx.out << "***Error: Please replace 'setToFile' by 'putset'\n";
    vx.error();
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

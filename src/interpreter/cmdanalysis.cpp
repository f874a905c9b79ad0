// Command adapters of the architecture analyses: each evaluates its command's operands and
// hands the sets, relation numbers and names to the analysis.
#include "analysis/analysis.h"
#include "interpreter/commands.h"
#include "language/values.h"

namespace {
// addset A B K: B := B + A when K is not empty.
void addset(Session& vx, const Words& w) {
    SetRef a = evalSet(vx, w[1]);
    SetRef k = evalSet(vx, w[3]);
    SetPtr b = evalSetAsTemp(vx, w[2]);
    if (!k->empty())
        for (int x : *a) setInsert(vx, x, *b);
    assignSetVar(vx, w[2], std::move(b));
}
}  // namespace

bool setIsEmpty(Session& vx, const Set& s, const std::string& word, const char* command, const char* role) {
    if (!s.empty()) return false;
    vx.fail("***Error: ", command, " needs ", role, ": the set '", word, "' is empty");
    return true;
}

// X := cover S R
bool cmdCover(Session& vx, LoopCtx& c) {
    const Words& w = c.words;
    if (w[1] == "=") vx.out << "***Please replace = by :=\n";
    SetRef x = evalSet(vx, w[3]);
    SetPtr res = coveredSet(vx, *x, w[4]);
    assignSetVar(vx, w[0], std::move(res));
    return true;
}

// cluster X R Y Z: the root is Z's first element.
bool cmdCluster(Session& vx, LoopCtx& c) {
    const Words& w = c.words;
    const int R = vx.names.nameNum(w[2]);
    const int Y = vx.names.nameNum(w[3]);
    const int Ytmp = vx.names.nameNum(w[3] + "tmp");
    SetRef z = evalSet(vx, w[4]);
    if (setIsEmpty(vx, *z, w[4], "cluster", "a root")) return true;
    const std::string rootName = vx.names.numNameStr(z->at(0));
    registerRelation(vx, Y);
    registerRelation(vx, Ytmp);
    SetRef x = evalSet(vx, w[1]);
    cluster(vx, *x, R, Y, Ytmp, rootName);
    return true;
}

// X := adopt O R S P: the orphan is O's first element.
bool cmdAdopt(Session& vx, LoopCtx& c) {
    const Words& w = c.words;
    SetRef O = evalSet(vx, w[3]);
    SetRef S = evalSet(vx, w[5]);
    SetRef P = evalSet(vx, w[6]);
    if (setIsEmpty(vx, *O, w[3], "adopt", "an orphan")) return true;
    const int parent = adoptParent(vx, O->at(0), *S, *P, w[4]);
    assignSetVar(vx, w[0], newSingletonSet(parent));
    return true;
}

bool cmdCreateDomination(Session& vx, LoopCtx& c) {
    domination(vx, c.words[1]);
    return true;
}

bool cmdFixfix(Session& vx, LoopCtx&) {
    fixfix(vx);
    return true;
}

bool cmdTree(Session& vx, LoopCtx& c) {
    relTree(vx, c.words[1]);
    return true;
}

// delset S, delsetset S T, delsetsetkeep S T R, slice S, wslice S, addset A B K.
bool cmdSlice(Session& vx, LoopCtx& c) {
    const Words& w = c.words;
    const std::string& cmd = w[0];
    if (cmd == "addset") {
        addset(vx, w);
        return true;
    }
    SetRef s = evalSet(vx, w[1]);
    if (cmd == "delset") {
        removeSetFromDB(vx, *s);
    } else if (cmd == "slice") {
        sliceSetFromDB(vx, *s);
    } else if (cmd == "wslice") {
        wsliceSetFromDB(vx, *s);
    } else {
        SetRef t = evalSet(vx, w[2]);
        // delsetset keeps no relation: the empty name is no relation's name.
        removeSetsFromDB(vx, *s, *t, cmd == "delsetsetkeep" ? std::string_view(w[3]) : std::string_view());
    }
    return true;
}

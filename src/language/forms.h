// The command forms of the operation evaluator: the command being carried out and one
// action per form. The order in which forms are tried lives in evaluator.cpp.
#pragma once
#include "language/words.h"
#include <string>
#include <string_view>

#include "factbase/tuplestore.h"
#include "factbase/core.h"
#include "language/values.h"

// One command: w1 "=" operation... ; words are numbered from 1 as users write them.
struct Op {
    Core& vx;
    const Words& w;

    int n() const { return static_cast<int>(w.size()); }
    const std::string& word(int k) const { return w[k - 1]; }
    bool is(int k, std::string_view s) const { return w[k - 1] == s; }
    // Kind tests of word k. The relation test interns the word, as every relation test does.
    bool rel(int k) const { return isRel(vx, w[k - 1]); }
    bool setVar(int k) const { return isSetVar(vx, w[k - 1]); }
    bool strVar(int k) const { return isSTRINGVar(vx, w[k - 1]); }
    bool number(int k) const { return isNUMBER(vx, w[k - 1]); }
    bool boolean(int k) const { return isBOOL(vx, w[k - 1]); }
    // Name number of word k (interned).
    int num(int k) const { return vx.names.nameNum(w[k - 1]); }
};

// Every action returns whether it carried the command out; false makes the command
// "not handled" (only the number forms refuse, on a number they cannot read).

// Relation results (scans of the store, the engine, copies, indirection).
bool relUnion(Op&);
bool relDifferenceForm(Op&);
bool relIntersectionForm(Op&);
bool relCompositionForm(Op&);
bool relHead(Op&);
bool relTail(Op&);
bool relInverse(Op&);
bool relClosure(Op&);
bool relReflexiveClosure(Op&);
bool emptyRel(Op&);
bool identityOnSet(Op&);
bool identityOnAll(Op&);
bool relMinusID(Op&);
bool crossProduct(Op&);
bool copyRelation(Op&);
bool literalString(Op&);
bool copyString(Op&);
bool wordAsString(Op&);
bool copySet(Op&);
bool singletonSet(Op&);
bool indirection(Op&);

// Set results.
bool relToTripleSet(Op&);
bool forwardProjection(Op&);
bool backwardProjection(Op&);
bool domainOf(Op&);
bool rangeOf(Op&);
bool entitiesOf(Op&);
bool emptySet(Op&);
bool storeDomain(Op&);
bool storeRange(Op&);
bool storeEntities(Op&);
bool relnamesSet(Op&);
bool setUnion(Op&);
bool setConstructor(Op&);
bool setDifference(Op&);
bool setIntersection(Op&);
bool prefixSubset(Op&);
bool suffixSubset(Op&);

// Number, string and boolean results.
bool negation(Op&);
bool boolNegation(Op&);
bool setSize(Op&);
bool pickElement(Op&);
bool relSize(Op&);
bool arithmetic(Op&);
bool relCompare(Op&);
bool numberCompare(Op&);
bool setCompare(Op&);
bool textCompare(Op&);
bool andOr(Op&);
bool concatenation(Op&);
bool tripleToRelname(Op&);

// Questions about a relation (queryforms.cpp).
bool countForm(Op&);
bool topForm(Op&);
bool sccForm(Op&);
bool pathForm(Op&);
bool matchForm(Op&);

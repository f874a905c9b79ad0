// Name rewriting on sets and the store: adding or removing a prefix or suffix on set elements,
// relation names, or the sources or targets of chosen relations; and copying entities with
// their tuples under new names (duplicate).
#pragma once
#include <string>

#include "factbase/variables.h"

struct Core;

enum class RewritePart { Elements, Relations, Sources, Targets };

// What one of the sixteen rewriting commands does.
struct Affix {
    RewritePart part;
    bool add;     // add the affix, or delete it where present
    bool prefix;  // a prefix, or a suffix
};

// Rewrites with affix q: the elements of s themselves, the relations named in s, or the
// sources or targets of the tuples of the relations named in s.
void rewriteNames(Core& vx, const Affix& how, const std::string& q, Set& s);

// Every element e of x gets a copy "e.dup" that takes part in the same tuples; copies made for
// earlier elements are seen by later ones. Returns the copies.
SetPtr duplicateEntities(Core& vx, const Set& x);

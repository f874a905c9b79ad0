// Adapters of name rewriting: the sixteen prefix/suffix commands and `duplicate`.
#include "engine/rewrite.h"
#include "interpreter/commands.h"
#include "language/values.h"

namespace {

// The sixteen commands are one routine; a row says what is rewritten and how.
struct Variant {
    // The command word itself, compared whole with the first word of the line.
    const char* name;
    // In each row the second value is true for the add forms and the third for the prefix forms,
    // so delsuffixrel is Relations, false, false.
    Affix how;  // prefix forms take Q before the set, suffix forms after it
};

const Variant variants[] = {
    {"addprefix", {RewritePart::Elements, true, true}},      {"addsuffix", {RewritePart::Elements, true, false}},
    {"delprefix", {RewritePart::Elements, false, true}},     {"delsuffix", {RewritePart::Elements, false, false}},
    {"addprefixrel", {RewritePart::Relations, true, true}},  {"addsuffixrel", {RewritePart::Relations, true, false}},
    {"delprefixrel", {RewritePart::Relations, false, true}}, {"delsuffixrel", {RewritePart::Relations, false, false}},
    {"addprefixsrc", {RewritePart::Sources, true, true}},    {"addsuffixsrc", {RewritePart::Sources, true, false}},
    {"delprefixsrc", {RewritePart::Sources, false, true}},   {"delsuffixsrc", {RewritePart::Sources, false, false}},
    {"addprefixtrg", {RewritePart::Targets, true, true}},    {"addsuffixtrg", {RewritePart::Targets, true, false}},
    {"delprefixtrg", {RewritePart::Targets, false, true}},   {"delsuffixtrg", {RewritePart::Targets, false, false}},
};

// Returns null for a word that is none of the sixteen. The pointer otherwise leads into the
// constant table, so it stays valid.
const Variant* findVariant(const std::string& word) {
    for (const Variant& v : variants)
        if (word == v.name) return &v;
    return nullptr;
}

// With `addprefix Q S` the set is w[2] and the affix w[1]; with `addsuffix S Q` they change
// places. Both helpers index up to w[2], so the line must have three words.
const std::string& setWord(const Variant& v, const Words& w) { return v.how.prefix ? w[2] : w[1]; }
const std::string& affixWord(const Variant& v, const Words& w) { return v.how.prefix ? w[1] : w[2]; }

}  // namespace

// The word count is tested first because setWord reads w[2], and the variant before it is
// dereferenced.
bool isRewriteCommand(Session& vx, const Words& w) {
    if (w.size() != 3) return false;
    const Variant* v = findVariant(w[0]);
    return v && isSetVar(vx, setWord(*v, w));
}

// Runs only on a line that isRewriteCommand accepts: the result of findVariant is dereferenced
// without a test for null.
bool cmdRewrite(Session& vx, LoopCtx& c) {
    const Variant& v = *findVariant(c.words[0]);
    const std::string q = evalSTRING(vx, affixWord(v, c.words));
    rewriteNames(vx, v.how, q, findSetValue(vx, setWord(v, c.words)));
    return true;
}

// S := duplicate X
bool cmdDuplicate(Session& vx, LoopCtx& c) {
    // The words are S, the assignment sign, `duplicate` and X, so the operand is w[3]. A plain =
    // only draws the message, and the command still runs.
    const Words& w = c.words;
    if (w[1] == "=") vx.out << "***Please replace = by :=\n";
    SetRef x = evalSet(vx, w[3]);
    assignSetVar(vx, w[0], duplicateEntities(vx, *x));
    return true;
}

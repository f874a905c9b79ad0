// Repair of names that an extractor marked with carets (fixfix).
#include "factbase/core.h"
#include "analysis/analysis.h"
#include "analysis/relgraph.h"

namespace {

// Strips caret markers from the names in tuples of five relations. The callback in fixfix changes
// source and target through its reference parameters, and its result tells the compacting scan
// whether the cleaned target still holds a caret.
std::string_view cleaned(std::string_view name) {
    if (name.starts_with("*^")) name.remove_prefix(2);
    if (name.starts_with("^")) name.remove_prefix(1);
    return name;
}

}  // namespace

void fixfix(Core& vx) {
    NameTable& names = vx.names;
    const int call = names.nameNum("call"), fetch = names.nameNum("fetch"), store = names.nameNum("store");
    const int filedcl = names.nameNum("filedcl"), filedef = names.nameNum("filedef");
    compactStoreRewriting(vx, 1, [&](int rel, int& srcName, int& trgName) {
        const bool useRel = rel == call || rel == fetch || rel == store;
        if (!useRel && rel != filedcl && rel != filedef) return false;
        if (useRel) {
            // The source keeps what precedes a later caret: "*^main^3" becomes "main".
            std::string_view src = cleaned(names.numName(srcName));
            // Searching from index 1 means the cut can never leave an empty name.
            const size_t caret = src.find('^', 1);
            if (caret != std::string_view::npos) src = src.substr(0, caret);
            srcName = names.nameNum(std::string(src));
        }
        const std::string trg(cleaned(names.numName(trgName)));
        trgName = names.nameNum(trg);
        // Unlike a source, a target is not cut at a later caret: "*^a^2" becomes "a^2" and gives
        // true.
        return trg.find('^') != std::string::npos;
    });
}

// TA name conventions: building prefixed names and taking edge, entity and list names apart.
#include "factbase/core.h"
#include "formats/ta/prefixes.h"

#include <string>

#include "factbase/nametable.h"

namespace ta {

// The prefix goes on even when the name already carries it, so a second call with "$_" turns "$_R"
// into "$_$_R".
int addPrefix(NameTable& names, std::string_view prefix, int n) {
    std::string s;
    const std::string_view text = names.numName(n);
    s.reserve(prefix.size() + text.size());
    s += prefix;
    s += text;
    return names.nameNum(s);
}

int addSchemePrefix(NameTable& names, int n) { return addPrefix(names, schemePrefix, n); }

// The three parts are views into `name` and last only as long as its text; on false they are left
// untouched.
bool splitEdgeName(std::string_view name, std::string_view& r, std::string_view& s,
                   std::string_view& t) {
    // The length test comes first because "[_]" both starts with "[_" and ends with "_]", and its
    // inner length would wrap below zero.
    if (name.size() < edgeOpen.size() + edgeClose.size() || !hasPrefix(name, edgeOpen) ||
        name.substr(name.size() - edgeClose.size()) != edgeClose)
        return false;
    const std::string_view inner =
        name.substr(edgeOpen.size(), name.size() - edgeOpen.size() - edgeClose.size());
    const size_t a = inner.find(separator);
    if (a == std::string_view::npos) return false;
    const size_t b = inner.find(separator, a + separator.size());
    if (b == std::string_view::npos) return false;
    r = inner.substr(0, a);
    // For "a,_b,_c,_d", a is 1 and b is 4, so s is "b" and t keeps the later separator as "c,_d".
    s = inner.substr(a + separator.size(), b - a - separator.size());
    t = inner.substr(b + separator.size());
    return true;
}

bool splitEntityName(std::string_view name, std::string_view& x) {
    if (name.size() < entityOpen.size() + entityClose.size() || !hasPrefix(name, entityOpen) ||
        name.substr(name.size() - entityClose.size()) != entityClose)
        return false;
    x = name.substr(entityOpen.size(), name.size() - entityOpen.size() - entityClose.size());
    return true;
}

int listTextNumber(const NameTable& names, std::string_view value) {
    if (!hasPrefix(value, listPrefix)) return 0;
    const std::string_view digits = value.substr(listPrefix.size());
    // Plain decimal only: the reader never writes a sign or a leading zero.
    if (digits.empty() || digits.size() > 10 || digits[0] == '0') return 0;
    // Ten digits can exceed a 32-bit int, so the value stays wide until the name count has bounded
    // it.
    long long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    if (n > names.nameCount()) return 0;
    const std::string_view text = names.numName(static_cast<int>(n));
    // Only the brackets are checked, so an empty list "[__]" counts too.
    if (text.size() < edgeOpen.size() + edgeClose.size() || !hasPrefix(text, edgeOpen) ||
        text.substr(text.size() - edgeClose.size()) != edgeClose)
        return 0;
    return static_cast<int>(n);
}

}  // namespace ta

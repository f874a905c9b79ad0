// Values: classification, conversions with their warnings, and printing of variables.
#include "language/values.h"

#include <cstdlib>

#include "factbase/tuplestore.h"
#include "factbase/core.h"

// Tells what kind of value a word can stand for, converts it to the kind an operation needs, and
// prints variables. A number is text of digits and points, held in the word itself or in a string
// variable. The check here looks at characters only, so the empty text and 1.2.3 pass it and are
// refused later by readNumber. evalNUMBER and evalBOOL look up a string variable without testing
// that it exists, so isNUMBER or isBOOL has to come first; evalSTRING and evalSet test for
// themselves and fall back with a warning.
bool strrealok(std::string_view w) {
    for (char c : w)
        if (!((c >= '0' && c <= '9') || c == '.')) return false;
    return true;
}

bool isNUMBER(const Core& vx, std::string_view w) {
    if (strrealok(w)) return true;
    return isSTRINGVar(vx, w) && strrealok(findSTRINGValue(vx, w));
}

bool isBOOL(const Core& vx, std::string_view w) {
    if (w == "true" || w == "false") return true;
    if (!isSTRINGVar(vx, w)) return false;
    const std::string& v = findSTRINGValue(vx, w);
    return v == "true" || v == "false";
}

bool isNUMBEROp(std::string_view w) {
    return w == "+" || w == "-" || w == "*" || w == "/" || w == "div" || w == "mod";
}

bool isCOMPAREOp(std::string_view w) {
    return w == "==" || w == "~=" || w == "=" || w == "<" || w == ">" || w == "<=" || w == ">=";
}

bool isSTRINGLiteral(std::string_view w) {
    // The length test keeps a lone quote out, whose first and last character are the same one.
    return w.size() >= 2 && ((w.front() == '"' && w.back() == '"') || (w.front() == '\'' && w.back() == '\''));
}

static void replaceAll(std::string& s, std::string_view from, char to) {
    // Each pass turns a two-character escape into one character, so the text shrinks and the loop
    // ends.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from)) s.replace(p, from.size(), 1, to);
}

// The caller must have checked isSTRINGLiteral, since the first and last characters are dropped
// unseen. Both escapes are resolved whichever quote encloses the text: 'it\'s' gives it's.
std::string unquote(std::string_view lit) {
    std::string s(lit.substr(1, lit.size() - 2));
    replaceAll(s, "\\\"", '"');
    replaceAll(s, "\\'", '\'');
    return s;
}

std::string evalSTRING(Core& vx, std::string_view w) {
    if (isSTRINGVar(vx, w)) return findSTRINGValue(vx, w);
    if (isSTRINGLiteral(w)) return unquote(w);
    if (isSetVar(vx, w)) {
        const Set& s = findSetValue(vx, w);
        // An empty set has no member to use: its value is the empty text.
        const std::string name = s.empty() ? std::string() : vx.names.numNameStr(s[0]);
        vx.out << "***Warning: Using member '" << name << "' of set '" << w << "' as string\n";
        return name;
    }
    vx.out << "***Warning: Treating '" << w << "' as a string literal\n";
    return std::string(w);
}

static bool readNumber(std::string_view text, double& value) {
    // Only digits and points reach here; demand a digit and at most one point.
    if (text.empty()) return false;
    int points = 0, digits = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return false;
    }
    // Accepts 7. and .5 but not a lone point; value is left untouched on refusal.
    if (points > 1 || digits == 0) return false;
    // The copy supplies the terminating null that strtod needs and a string_view does not promise.
    value = std::strtod(std::string(text).c_str(), nullptr);
    return true;
}

bool evalNUMBER(const Core& vx, std::string_view w, double& value) {
    if (strrealok(w)) return readNumber(w, value);
    return readNumber(findSTRINGValue(vx, w), value);
}

// Unlike evalNUMBER, this does not look up variables: the text is the number or there is none.
bool textAsNumber(std::string_view text, double& value) { return strrealok(text) && readNumber(text, value); }

bool evalBOOL(const Core& vx, std::string_view w) {
    if (w == "true" || w == "false") return w == "true";
    return findSTRINGValue(vx, w) == "true";
}

// For a set variable the result points at the variable's own set, so it must not be changed
// through or kept past an assignment to that variable. In the other cases the SetRef owns a new
// one-element set.
SetRef evalSet(Core& vx, std::string_view w) {
    if (isSetVar(vx, w)) return SetRef(&findSetValue(vx, w));
    if (isSTRINGVar(vx, w)) {
        const std::string v = findSTRINGValue(vx, w);
        vx.out << "***Warning: '" << v << "' is assumed to be singleton set.\n";
        return SetRef(newSingletonSet(vx.names.nameNum(v)));
    }
    if (vx.opt.strict) unknownName(vx, w);
    vx.out << "***Warning: '" << w << "' is assumed to be singleton set.\n";
    return SetRef(newSingletonSet(vx.names.nameNum(w)));
}

// Follows the same cases as evalSet but copies a variable's set, so the caller may change or move
// the result.
SetPtr evalSetAsTemp(Core& vx, std::string_view w) {
    if (isSetVar(vx, w)) return sameSet(findSetValue(vx, w));
    if (isSTRINGVar(vx, w)) {
        const std::string v = findSTRINGValue(vx, w);
        vx.out << "***Warning: '" << v << "' is assumed to be singleton set\n";
        return newSingletonSet(vx.names.nameNum(v));
    }
    if (vx.opt.strict) unknownName(vx, w);
    vx.out << "***Warning: '" << w << "' is assumed to be singleton set\n";
    return newSingletonSet(vx.names.nameNum(w));
}

void unknownName(Core& vx, std::string_view w) {
    vx.fail("***Error: '", w, "' names no relation, set or string");
}

SetRef evalStringAsSingleton(Core& vx, std::string_view w) {
    if (isSetVar(vx, w)) {
        vx.fail("***Error: '", w, " should be a string value");
        return SetRef(&findSetValue(vx, w));
    }
    if (isRel(vx, w)) {
        // A relation has no element to contribute: the caller skips it.
        vx.fail("***Error: '", w, " should be a string value");
        return SetRef();
    }
    // A plain word or string value becomes an element with no warning and no strict check, unlike
    // in evalSet.
    if (isSTRINGVar(vx, w)) return SetRef(newSingletonSet(vx.names.nameNum(findSTRINGValue(vx, w))));
    return SetRef(newSingletonSet(vx.names.nameNum(w)));
}

SetPtr evalStringAsSingletonTemp(Core& vx, std::string_view w) {
    SetRef r = evalStringAsSingleton(vx, w);
    if (!r) return newEmptySet();
    // Hands over an owned set and copies a borrowed one, so the caller can add to the result
    // without altering a variable.
    return r.take();
}

void putLiteral(Core& vx, std::string_view w) { vx.out << "Literal value: " << w << '\n'; }

void putSetVar(Core& vx, std::string_view name) {
    if (!isSetVar(vx, name)) {
        vx.out << "** " << name << " is not a set\n";
        return;
    }
    const Set& s = findSetValue(vx, name);
    if (s.empty()) {
        vx.out << "Set is empty\n";
        return;
    }
    putLabelledListNoCommas(vx, vx.out, s, "Set contains " + std::to_string(s.size()) + " items:", false);
}

void putSTRINGVar(Core& vx, std::string_view name) {
    if (!isSTRINGVar(vx, name)) {
        vx.out << "** " << name << " is not a STRING\n";
        return;
    }
    vx.out << INDENT << findSTRINGValue(vx, name) << '\n';
}

void putSetVarSample(Core& vx, std::string_view name, long long startPos, long long sampleSize) {
    if (!isSetVar(vx, name)) {
        vx.out << "** " << name << " is not a set\n";
        return;
    }
    const Set& s = findSetValue(vx, name);
    if (s.empty()) {
        vx.out << "Set " << name << " is empty\n";
        return;
    }
    long long printed = 0;
    for (int n = 1; n <= s.size(); ++n) {
        // startPos counts from 1. With five elements, startPos 4 and sampleSize 3, the fourth and
        // fifth are printed and the last line says 2 of 5.
        if (n >= startPos && printed < sampleSize) {
            vx.out << INDENT << vx.names.numName(s[n - 1]) << '\n';
            ++printed;
        }
    }
    vx.out << INDENT << INDENT << "Sampled " << printed << " of " << s.size() << " elements\n";
}

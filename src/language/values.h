// Values: classifying words (numbers, booleans, literals), converting them to the kind an
// operation needs with the conversion warnings, and printing variables.
#pragma once
#include <string>
#include <string_view>

#include "factbase/variables.h"

struct Core;

bool strrealok(std::string_view word);
bool isNUMBER(const Core& vx, std::string_view word);
bool isBOOL(const Core& vx, std::string_view word);
bool isNUMBEROp(std::string_view word);
bool isCOMPAREOp(std::string_view word);
bool isSTRINGLiteral(std::string_view word);

std::string unquote(std::string_view literal);
std::string evalSTRING(Core& vx, std::string_view word);
// Reads the word (or the string variable it names) as a number. Returns false when the
// text passes strrealok but is no decimal number (empty, a lone point, two points).
bool evalNUMBER(const Core& vx, std::string_view word, double& value);
// Reads a text (a name, say) as a number: digits with at most one point, as numbers are.
bool textAsNumber(std::string_view text, double& value);
bool evalBOOL(const Core& vx, std::string_view word);
inline const char* bool2BOOL(bool b) { return b ? "true" : "false"; }

// A set for a word: either borrowed from a set variable or owned (a temporary).
class SetRef {
public:
    SetRef() = default;
    explicit SetRef(Set* borrowed) : set_(borrowed) {}
    explicit SetRef(SetPtr owned) : owned_(std::move(owned)), set_(owned_.get()) {}
    Set* get() const { return set_; }
    Set& operator*() const { return *set_; }
    Set* operator->() const { return set_; }
    bool isTemp() const { return owned_ != nullptr; }
    explicit operator bool() const { return set_ != nullptr; }
    // Ownership of a temporary; a copy when the set was borrowed.
    SetPtr take() {
        if (owned_) {
            set_ = nullptr;
            return std::move(owned_);
        }
        return set_ ? sameSet(*set_) : newEmptySet();
    }

private:
    SetPtr owned_;
    Set* set_ = nullptr;
};

// A set variable's value; a string's value, or a word that names nothing, as a one-element
// set with a warning. Under `option strict` a word that names nothing is an error instead.
SetRef evalSet(Core& vx, std::string_view word);
SetPtr evalSetAsTemp(Core& vx, std::string_view word);
// Under `option strict`: "***Error: 'w' names no relation, set or string", and the statement
// ends (Core::fail).
void unknownName(Core& vx, std::string_view word);
// A relation name gives the error line and no set (an empty SetRef).
SetRef evalStringAsSingleton(Core& vx, std::string_view word);
SetPtr evalStringAsSingletonTemp(Core& vx, std::string_view word);

void putLiteral(Core& vx, std::string_view word);
void putSetVar(Core& vx, std::string_view setName);
void putSTRINGVar(Core& vx, std::string_view name);
void putSetVarSample(Core& vx, std::string_view setName, long long startPos, long long sampleSize);

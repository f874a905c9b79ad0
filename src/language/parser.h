// Expression parser: reads a statement's words once, left to right, and carries out
// each operator as soon as it is recognised, on temporaries named "tmp#" + counter.
#pragma once
#include "language/words.h"
#include <string>
#include <vector>

#include "factbase/core.h"

inline constexpr const char* nothingMark = "# nothing #";
inline constexpr const char* eofMark = "### EOF ###";

// The token buffer of one statement, with one word of look-ahead.
struct TokenLine {
    Words wordsToParse;
    size_t nextWordToParse = 0;  // 0-based index of the word getToken fetches next
    std::string token = nothingMark;
    std::string nextToken = nothingMark;
};

class Parser {
public:
    Parser(Core& vx, const Words& words) : vx_(vx) { line_.wordsToParse = words; }

    void getToken();
    // Parses one expression from the current token; returns the name of its value.
    std::string expn();
    const std::string& token() const { return line_.token; }
    const Words& words() const { return line_.wordsToParse; }
    // Whether the last command the evaluator was given was carried out.
    bool handled = true;

private:
    std::string ands();
    std::string ors();
    std::string comparisons();
    std::string additions();
    std::string multiplications();
    std::string primary();
    std::string setConstructor();
    std::string questionForm(const std::string& op);
    bool nextTokenIsIdent();

    std::string genTempId();
    std::string run(Words command);
    std::string evalInfix(const std::string& left, const std::string& right, const std::string& op);
    std::string evalPrefix(const std::string& src, const std::string& op);
    std::string evalPostfix(const std::string& src, const std::string& op);
    std::string evalDoublePrefix(const std::string& op, const std::string& a, const std::string& b);
    std::string evalPredefSymbol(const std::string& word);
    std::string evalOperation(const std::string& op, const Words& operands);
    std::string evalSetConstructor(const std::vector<std::string>& operands);

    Core& vx_;
    TokenLine line_;
};

bool isTempId(std::string_view id);
// Whether the word, standing after an operand, carries the expression on: an infix operator
// (of any level) or a postfix one.
bool continuesExpression(const std::string& word);
// The name of a fresh temporary (the counter of the core goes up by one).
std::string newTempId(Core& vx);
// Deletes the temporary relation `id` names, if any; sets and strings stay until the
// statement ends.
void freeIfTemp(Core& vx, const std::string& id);

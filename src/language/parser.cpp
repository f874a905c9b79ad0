// Expression parser: recursive descent over the precedence ladder, one evaluator command
// per recognised operator, temporaries and their early release.
#include "language/parser.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "factbase/limits.h"
#include "factbase/tuplestore.h"
#include "language/evaluator.h"

namespace {

template <size_t N>
bool oneOf(const std::string& word, const std::string_view (&ops)[N]) {
    return std::find(std::begin(ops), std::end(ops), word) != std::end(ops);
}

// Loosest to tightest binding below the whole expression.
constexpr std::string_view andOps[] = {"and", "&"};
constexpr std::string_view orOps[] = {"or"};
constexpr std::string_view compareOps[] = {"==", "~=", "=", "<", ">", "<=", ">="};
constexpr std::string_view addOps[] = {"+", "-", "cat"};
constexpr std::string_view mulOps[] = {"*", ".", "o", "X", "^", "/", "mod", "div"};

constexpr std::string_view prefixOps[] = {"-",   "not", "~",   "#",    "inv",  "id",   "dom",           "rng",
                           "ent", "duplicate", "pick", "$", "head", "tail", "rel2tripleset", "triple2relname"};
// Words that are binary operators and nothing else: none of them starts an operand.
constexpr std::string_view binaryOnlyOps[] = {".", "o",  "X",  "^",  "/",  "div", "mod", "cat", "==", "~=",
                                              "=", "<",  ">",  "<=", ">=", "and", "or",  "&"};
// Prefix operators that take the next word itself, not an expression.
constexpr std::string_view wordPrefixOps[] = {"head", "tail", "rel2tripleset", "triple2relname"};
constexpr std::string_view doublePrefixOps[] = {"prefix", "suffix", "cover"};
// Words that start a form of their own only where the operators above would read them as
// nonsense: when an operand follows them (see startsOperand). Elsewhere they stay names, so
// a relation or a variable called `count` or `path` means what it always meant.
constexpr std::string_view questionOps[] = {"count", "top", "scc", "path", "match"};
// Words that close the expression before them: a group, a set constructor operand, the set.
constexpr std::string_view closers[] = {")", ",", "}"};

// Whether the word can start an operand: it is no binary operator, nothing that closes an
// expression, and not the end of the statement.
bool startsOperand(const std::string& word) {
    return word != eofMark && !oneOf(word, closers) && !oneOf(word, andOps) && !oneOf(word, orOps) &&
           !oneOf(word, compareOps) && !oneOf(word, addOps) && !oneOf(word, mulOps);
}

}  // namespace

bool isTempId(std::string_view id) { return isTempName(id); }

bool continuesExpression(const std::string& word) {
    return oneOf(word, andOps) || oneOf(word, orOps) || oneOf(word, compareOps) || oneOf(word, addOps) ||
           oneOf(word, mulOps);
}

void freeIfTemp(Core& vx, const std::string& id) {
    if (isTempId(id) && isRel(vx, id)) deleteRelation(vx, id);
}

void Parser::getToken() {
    line_.token = line_.nextToken;
    if (line_.nextWordToParse < line_.wordsToParse.size())
        line_.nextToken = line_.wordsToParse[line_.nextWordToParse++];
    else
        line_.nextToken = eofMark;
}

// Decides whether a "+" or "*" in front of nextToken is binary (true) or postfix. A word that
// can only be a binary operator cannot start an operand, so before it the "+" or "*" is a
// closure: `R+ . s`, `R* o S` and `R+ == S` read as written.
bool Parser::nextTokenIsIdent() {
    const std::string& next = line_.nextToken;
    if (next == eofMark) return false;
    if (next.empty()) {
        vx_.out << "Warning: Token of length zero\n";
        return false;
    }
    if (std::string_view("+-*^)").find(next[0]) != std::string_view::npos) return false;
    return !oneOf(next, binaryOnlyOps);
}

std::string newTempId(Core& vx) { return std::string(tempPrefix) + std::to_string(++vx.tempCount); }

std::string Parser::genTempId() { return newTempId(vx_); }

std::string Parser::run(Words command) {
    handled = evalCommand(vx_, command);
    return command[0];
}

std::string Parser::evalInfix(const std::string& left, const std::string& right, const std::string& op) {
    const std::string trg = run({genTempId(), "=", left, op, right});
    freeIfTemp(vx_, left);
    freeIfTemp(vx_, right);
    return trg;
}

std::string Parser::evalPrefix(const std::string& src, const std::string& op) {
    const std::string trg = run({genTempId(), "=", op, src});
    freeIfTemp(vx_, src);
    return trg;
}

std::string Parser::evalPostfix(const std::string& src, const std::string& op) {
    const std::string trg = run({genTempId(), "=", src, op});
    freeIfTemp(vx_, src);
    return trg;
}

std::string Parser::evalDoublePrefix(const std::string& op, const std::string& a, const std::string& b) {
    const std::string trg = run({genTempId(), "=", op, a, b});
    freeIfTemp(vx_, a);
    freeIfTemp(vx_, b);
    return trg;
}

std::string Parser::evalPredefSymbol(const std::string& word) { return run({genTempId(), "=", word}); }

std::string Parser::evalOperation(const std::string& op, const Words& operands) {
    Words command{genTempId(), "=", op};
    command.insert(command.end(), operands.begin(), operands.end());
    const std::string trg = run(std::move(command));
    for (const auto& e : operands) freeIfTemp(vx_, e);
    return trg;
}

std::string Parser::evalSetConstructor(const std::vector<std::string>& operands) {
    // As many words as the operands need: the command is not bound by the line's limit.
    Words command{genTempId(), "=", "{"};
    for (size_t k = 0; k < operands.size(); ++k) {
        if (k) command.push_back(",");
        command.push_back(operands[k]);
    }
    command.push_back("}");
    const std::string trg = run(std::move(command));
    for (const auto& e : operands) freeIfTemp(vx_, e);
    return trg;
}

std::string Parser::expn() { return ands(); }

std::string Parser::ands() {
    std::string value = ors();
    while (oneOf(token(), andOps)) {
        const std::string op = token();
        getToken();
        value = evalInfix(value, ors(), op);
    }
    return value;
}

std::string Parser::ors() {
    std::string value = comparisons();
    while (oneOf(token(), orOps)) {
        const std::string op = token();
        getToken();
        value = evalInfix(value, comparisons(), op);
    }
    return value;
}

std::string Parser::comparisons() {
    std::string value = additions();
    while (oneOf(token(), compareOps)) {
        const std::string op = token();
        getToken();
        value = evalInfix(value, additions(), op);
    }
    return value;
}

std::string Parser::additions() {
    std::string value = multiplications();
    while (oneOf(token(), addOps)) {
        const std::string op = token();
        getToken();
        value = evalInfix(value, multiplications(), op);
    }
    return value;
}

std::string Parser::multiplications() {
    std::string value = primary();
    while (oneOf(token(), mulOps)) {
        const std::string op = token();
        getToken();
        value = evalInfix(value, primary(), op);
    }
    return value;
}

std::string Parser::primary() {
    const std::string op = token();
    std::string value;
    if (oneOf(op, questionOps) && startsOperand(line_.nextToken)) {
        value = questionForm(op);
    } else if (oneOf(op, prefixOps)) {
        getToken();
        std::string src;
        if (oneOf(op, wordPrefixOps)) {
            src = token();
            getToken();
        } else {
            src = primary();
        }
        value = evalPrefix(src, op);
    } else if (op == "(") {
        getToken();
        value = expn();
        if (token() != ")") {
            vx_.fail("***Syntax error: Missing ')' in: ", eachWordAndBlank(words()));
        }
        getToken();
    } else if (op == "{") {
        value = setConstructor();
    } else {
        if (oneOf(op, doublePrefixOps)) {
            getToken();
            const std::string a = token();
            getToken();
            const std::string b = token();
            value = evalDoublePrefix(op, a, b);
        } else {
            // Predefined symbols and every other word alike: a three-word command copies
            // the named value, or makes a value of the word, into a fresh temporary.
            value = evalPredefSymbol(op);
        }
        getToken();
    }
    while ((token() == "+" || token() == "*") && !nextTokenIsIdent()) {
        value = evalPostfix(value, token());
        getToken();
    }
    return value;
}

// count R, scc R, top N R, path R a b, match Q s: N, a, b and Q are taken as written, like
// the operands of prefix; R and s are operands like that of dom.
std::string Parser::questionForm(const std::string& op) {
    getToken();
    Words operands;
    const auto takeWord = [&] {
        operands.push_back(token());
        getToken();
    };
    if (op == "top" || op == "match") takeWord();
    operands.push_back(primary());
    if (op == "path") {
        takeWord();
        takeWord();
    }
    return evalOperation(op, operands);
}

std::string Parser::setConstructor() {
    getToken();
    if (token() == "}") {
        const std::string value = evalPredefSymbol("EMPTYSET");
        getToken();
        return value;
    }
    std::vector<std::string> operands;
    // On a syntax error the last operand carries on as the value; the others are dropped
    // at once, so no temporary relation outlives the statement. A temporary whose name was
    // never interned holds no tuples, and looking it up must not intern it (names are numbered).
    auto abandon = [&] {
        for (size_t k = 0; k + 1 < operands.size(); ++k) {
            const std::string& id = operands[k];
            if (!isTempId(id)) continue;
            const int num = vx_.names.find(id);
            if (num > 0 && isRelNum(vx_, num)) deleteRelation(vx_, id);
        }
        return operands.back();
    };
    for (;;) {
        if (operands.size() == maxConstructorOperands && !vx_.opt.noLimits) {
            vx_.fail("***Error: Too many operands in set constructor");
            return abandon();
        }
        operands.push_back(expn());
        if (token() == "}") {
            const std::string value = evalSetConstructor(operands);
            getToken();
            return value;
        }
        if (token() != ",") {
            vx_.fail("Syntax error in set constructor at: '", token(), "'");
            return abandon();
        }
        getToken();
    }
}

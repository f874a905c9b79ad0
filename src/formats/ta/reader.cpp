// TA reader: the parser's states, sections at both levels, entities, lists and the
// getta/addta commands.
#include "formats/ta/reader.h"

#include <string>
#include <vector>

#include "factbase/limits.h"
#include "factbase/loadcheckpoint.h"
#include "formats/blockio.h"
#include "factbase/tuplestore.h"
#include "formats/ta/prefixes.h"
#include "formats/ta/scanner.h"
#include "factbase/core.h"

namespace {

// The syntax key of a quoted token: no name number is negative.
constexpr int quotedName = -1;

struct Keywords {
    int scheme, fact, tuple, attribute, tupleColon, attributeColon, instance, inherit;
};

enum class State { FreshStart, Header, Tuples, Attributes, End };

class TAParser {
public:
    explicit TAParser(Core& vx) : vx_(vx), names_(vx.names), scan_(vx) {}

    TAParseResult parse(const std::string& fileName, const std::function<void()>& opened) {
        kw_.scheme = names_.nameNum("SCHEME");
        kw_.fact = names_.nameNum("FACT");
        kw_.tuple = names_.nameNum("TUPLE");
        kw_.attribute = names_.nameNum("ATTRIBUTE");
        kw_.tupleColon = names_.nameNum("TUPLE:");
        kw_.attributeColon = names_.nameNum("ATTRIBUTE:");
        kw_.instance = names_.nameNum(ta::instanceRelation);
        kw_.inherit = names_.nameNum(ta::inheritRelation);
        try {
            if (!scan_.open(fileName)) return {};
            tn_ = scan_.names();
            if (opened) opened();
            if (!isSection(tk())) syntaxError("Missing SCHEME or FACT: ");
            State state = State::FreshStart;
            while (state != State::End) {
                switch (state) {
                case State::FreshStart: state = freshStart(); break;
                case State::Header: state = header(); break;
                case State::Tuples: state = tuples(); break;
                case State::Attributes: state = attributes(); break;
                case State::End: break;
                }
            }
        } catch (const TAReadStopped&) {
            // The whole read is abandoned: what follows the failure would only be noise.
        }
        scan_.close();
        return {true, scan_.failure(), scan_.failedPath()};
    }

private:
    // The names of the current and the next token.
    int t() const { return scan_.token().no; }
    int n() const { return scan_.nextToken().no; }
    // What the current and the next token are for the syntax: their name number when written
    // bare, never a keyword or special character when quoted (a quoted "{" is a name).
    static int keyOf(const TAToken& k) { return k.quoted ? quotedName : k.no; }
    int tk() const { return keyOf(scan_.token()); }
    int nk() const { return keyOf(scan_.nextToken()); }
    void advance() { scan_.scan(); }
    void skip(int k) {
        while (k-- > 0) advance();
    }
    bool isSection(int tok) const { return tok == kw_.scheme || tok == kw_.fact; }
    std::string_view text(int tok) const { return names_.numName(tok); }
    void install(int src, int rel, int trg) { insertDB(vx_, src, rel, trg); }

    void syntaxError(const char* msg) {
        const TAToken& tok = scan_.token();
        vx_.fail("***TA Syntax error[", text(tok.fileNum), ":", tok.lineNo, "]: ", msg, "'", text(tok.no), " ",
                 text(n()), " ... '");
    }

    State freshStart() {
        if (isSection(tk())) return State::Header;
        scheme_ = false;
        if (nk() == tn_.leftBrace) {
            vx_.out << "***Warning: Assuming '" << text(t()) << " { ... ' is a fact attribute\n";
            return State::Attributes;
        }
        vx_.out << "***Warning: Assuming '" << text(t()) << " " << text(n())
                << " ... ' is a fact tuple\n";
        return State::Tuples;
    }

    State header() {
        scheme_ = tk() == kw_.scheme;
        advance();
        if (tk() == kw_.tuple || tk() == kw_.attribute) {
            const bool tuples = tk() == kw_.tuple;
            advance();
            if (tk() == tn_.colon)
                advance();
            else
                syntaxError("Missing colon ':' in ");
            return tuples ? State::Tuples : State::Attributes;
        }
        if (tk() == kw_.tupleColon || tk() == kw_.attributeColon) {
            const bool tuples = tk() == kw_.tupleColon;
            syntaxError("Missing space before ':' in ");
            advance();
            return tuples ? State::Tuples : State::Attributes;
        }
        syntaxError("Bad token follows SCHEME in: ");
        skip(3);
        return State::End;
    }

    // Checks the source or target of a tuple; End or FreshStart when it cannot be one.
    bool tupleElementOk(State& next) {
        if (tk() == tn_.eof) {
            syntaxError("Unexpected EOF in: ");
            next = State::End;
            return false;
        }
        if (isSection(tk())) {
            syntaxError("Order error in: ");
            next = State::FreshStart;
            return false;
        }
        return true;
    }

    State tuples() {
        for (;;) {
            if (tk() == tn_.eof) return State::End;
            if (nk() == tn_.leftBrace || tk() == tn_.leftParen) {
                syntaxError("Order error in: ");
                return State::Attributes;
            }
            if (isSection(tk())) return State::FreshStart;
            State next;
            int rel = t();
            advance();
            if (!tupleElementOk(next)) return next;
            int src = t();
            advance();
            if (!tupleElementOk(next)) return next;
            int trg = t();
            advance();
            if (scheme_) {
                src = ta::addSchemePrefix(names_, src);
                trg = ta::addSchemePrefix(names_, trg);
                if (rel != kw_.inherit) rel = ta::addSchemePrefix(names_, rel);
            } else if (rel == kw_.instance) {
                trg = ta::addSchemePrefix(names_, trg);
            }
            install(src, rel, trg);
        }
    }

    State attributes() {
        for (;;) {  // one entity block per pass
            if (tk() == tn_.eof) return State::End;
            if (isSection(tk())) return State::FreshStart;
            int entity;
            if (tk() == tn_.leftParen) {
                entity = parenthesisedEntity();
            } else {
                if (nk() != tn_.leftBrace) return State::FreshStart;
                entity = t();
                advance();
            }
            if (scheme_) entity = ta::addSchemePrefix(names_, entity);
            if (tk() != tn_.leftBrace) return State::FreshStart;
            if (nk() == tn_.rightBrace) {
                skip(2);
                continue;
            }
            advance();
            for (;;) {  // one attribute per pass
                if (tk() == tn_.eof) {
                    syntaxError("Unexpected EOF in: ");
                    return State::End;
                }
                if (isSection(tk())) {
                    syntaxError("Order error in: ");
                    return State::FreshStart;
                }
                const int rel = ta::addPrefix(
                    names_, scheme_ ? ta::schemeAttributePrefix : ta::attributePrefix, t());
                advance();
                int value = tn_.noAttribute, valueKey = value;
                if (tk() == tn_.equal) {
                    advance();
                    if (tk() == tn_.leftParen) {
                        value = valueKey = list();
                    } else {
                        value = t();
                        valueKey = tk();
                        advance();
                    }
                }
                if (valueKey == tn_.eof) {
                    syntaxError("Unexpected EOF in: ");
                    return State::End;
                }
                if (isSection(valueKey)) {
                    syntaxError("Order error in: ");
                    return State::FreshStart;
                }
                if (scheme_) value = ta::addSchemePrefix(names_, value);
                install(entity, rel, value);
                if (tk() == tn_.leftBrace) {
                    syntaxError("Nested attributes not supported: ");
                    skip(3);
                    break;
                }
                if (tk() == tn_.rightBrace) {
                    advance();
                    break;
                }
            }
        }
    }

    // "(" X ")" or "(" R S T ")"; t is "(".
    int parenthesisedEntity() {
        advance();
        const int r = t();
        if (nk() == tn_.rightParen) {
            std::string s;
            s += ta::entityOpen;
            s += text(r);
            s += ta::entityClose;
            // Interned before the skip: skipping moves the look-ahead on, which interns its token.
            const int entity = names_.nameNum(s);
            skip(2);
            return entity;
        }
        advance();
        const int s = t();
        const int trg = n();
        skip(2);
        if (tk() != tn_.rightParen) {
            syntaxError("Expected ')' in: ");
            advance();
            return tn_.leftParen;
        }
        advance();
        const size_t len = text(r).size() + text(s).size() + text(trg).size();
        if (len + 8 > ta::maxEdgeName) {
            syntaxError("Edge takes > 255 char's: ");
            return names_.nameNum("###DummyEDGE###");
        }
        std::string e;
        e += ta::edgeOpen;
        e += text(r);
        e += ta::separator;
        e += text(s);
        e += ta::separator;
        e += text(trg);
        e += ta::edgeClose;
        const int edge = names_.nameNum(e);
        install(s, r, trg);
        return edge;
    }

    // Appends a piece to a list text of at most maxNameLength characters; past that the
    // piece overwrites the end, so the text keeps its length and still closes with "_]".
    void appendToList(std::string& listText, std::string_view piece) {
        if (listText.size() + piece.size() <= static_cast<size_t>(maxNameLength)) {
            listText += piece;
            return;
        }
        vx_.fail("***Error: Can't handle long list: ", listText.substr(0, 20), " ...");
        const size_t len = listText.size();
        if (piece.size() >= len) {
            listText.assign(piece.substr(piece.size() - len));
        } else {
            listText.resize(len - piece.size());
            listText += piece;
        }
    }

    // A list value; t is "(". Nested lists are kept on a stack of their own so that deep
    // nesting in a file cannot exhaust the call stack.
    int list() {
        struct Open {
            std::string text;
            bool first = true;
        };
        std::vector<Open> open;
        open.push_back({std::string(ta::edgeOpen), true});
        advance();
        for (;;) {
            Open& cur = open.back();
            bool closes = false;
            if (tk() == tn_.rightParen) {
                advance();
                closes = true;
            } else if (tk() == tn_.eof) {
                appendToList(cur.text, text(t()));
                closes = true;
            } else {
                if (!cur.first) appendToList(cur.text, ta::separator);
                cur.first = false;
                if (tk() == tn_.leftParen) {
                    advance();
                    open.push_back({std::string(ta::edgeOpen), true});
                } else {
                    appendToList(cur.text, text(t()));
                    advance();
                }
            }
            if (!closes) continue;
            appendToList(cur.text, ta::edgeClose);
            const int listNo = names_.nameNum(cur.text);
            const int value = names_.nameNum(std::string(ta::listPrefix) + std::to_string(listNo));
            open.pop_back();
            if (open.empty()) return value;
            appendToList(open.back().text, text(value));
        }
    }

    Core& vx_;
    NameTable& names_;
    TAScan scan_;
    Keywords kw_{};
    TATokenNames tn_;
    bool scheme_ = false;  // level of the current section
};

}  // namespace

TAParseResult parseTA(Core& vx, const std::string& fileName, const std::function<void()>& opened) {
    TAParser parser(vx);
    return parser.parse(fileName, opened);
}

void getta(Core& vx, const std::string& fileName, bool gettingTA) {
    vx.out << "Inputting TA: " << fileName << '\n';
    int whereStart = vx.db.DBSize;
    // Built to the side: a file (or INCLUDE) that is binary or cannot be read to its end
    // leaves everything as it was. The store is emptied only once the file is known to
    // open, so a replacing read of a missing file keeps the fact base.
    LoadCheckpoint checkpoint(vx);
    const TAParseResult got = parseTA(vx, fileName, [&] {
        if (gettingTA) {
            checkpoint.emptyTuples();
            whereStart = 0;
        }
    });
    if (got.failure != TAReadFailure::None) {
        checkpoint.restore();
        // A binary file was refused by the scanner with its own line, counted there.
        if (got.failure == TAReadFailure::Read) reportReadFailure(vx, got.failedPath);
        return;
    }
    vx.out << "Read " << vx.db.DBSize - whereStart << " tuples into DB from TA file " << fileName
           << '\n';
    vx.out << "   DB size is " << vx.db.DBSize << '\n';
    findRelationNames(vx, whereStart);
    checkpoint.keep();
}

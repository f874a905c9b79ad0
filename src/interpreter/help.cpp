// Help: the `?` menu, its sixteen sections of text, writing them all to a file, the
// reference entries of single words (`? WORD`, `help WORD`) and their index (a lone `help`).
#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "formats/fileaccess.h"
#include "formats/listfiles.h"
#include "factbase/limits.h"
#include "factbase/tuplestore.h"
#include "interpreter/commands.h"
#include "interpreter/lineedit.h"
#include "language/values.h"

// The text of docs/reference-words.md, which the build puts into the program: the reference
// entries are written once, for the docs and for `? WORD` alike.
extern const char referenceWordsText[];

namespace {

const char* const menu[] = {
    "Please type the number for kind of help wanted:",
    "  0. Types and literals",
    "  1. File input/output",
    "  2. Basic relation operations",
    "  3. Other relation operations",
    "  4. Set operations",
    "  5. Other set operations",
    "  6. Number operations",
    "  7. String operations",
    "  8. Boolean operations",
    "  9. Precedence",
    " 10. Statements",
    " 11. Other operations",
    " 12. Options",
    " 13. Limits on sizes",
    " 14. Version",
    " 15. Output file containing all help info",
    " 16. None (quit help)",
};

// The section texts, one line per entry, printed exactly as they stand.
// 0. putHelpTypesAndLiterals
const char* const section0[] = {
    "Vexa has three major types: relations, sets and strings",
    "",
    "Within strings, there are two sub-types: numbers and booleans",
    "",
    "String literals must be quoted",
    "Number literals are written as integers or in",
    "   floating point notation",
    "Boolean literals are 'true' and 'false'",
    "Strings with number (or boolean) values can be",
    "   treated as numbers (or as booleans)",
};
// 1. putHelpIO
const char* const section1[] = {
    "Vexa input/output commands",
    "",
    "Vexa input commands:",
    "   getdb F              Read RSF data base from file F",
    "   adddb F              Add new tuples to data base from file F",
    "   readdb F             Read (compressed) RSF data base from file F",
    "   getta F              Read TA data base from file F",
    "   addta F              Add more TA to date base from file F",
    "   getset s [F [D]]     Read  set s [from file F [in dir D]]",
    "",
    "Vexa output commands:",
    "   putdb F              Write RSF data base to file F",
    "   writedb F            Write data base (compressed) to file F",
    "   putset s [F [D]]     Write set s [to file F [in dir D]]",
    "   relToFile R F        Write rel R to file F",
    "   appendRelToFile R F  Append rel R to file F",
    "   putta F              Write TA data base to file F",
    "   put msg              Print message msg",
    "",
    "The file format for relations for get/put is ASCII triples, eg,",
    "      R a b   where R relates a to b (this format is called 'RSF').",
    "The file format for sets is blank-separated strings.",
    "Beware that the read/write (compressed) format isn't portable.",
    "",
    "When TA is read in, attributes are treated as relations (with @_",
    "added as a prefix).  The relations and attributes at the scheme level",
    "have $_ prepended to their names.",
};
// 2. putHelpRelOperations
const char* const section2[] = {
    "Vexa relation operators:",
    "   R1 + R2              Union of relations",
    "   R1 - R2              Difference of relations",
    "   R1 ^ R2              Intersection of relations",
    "   R1 o R2              Relational composition [was previously '*']",
    "   inv R                Inverse of R",
    "   s . R                Project set s through rel R [was *]",
    "   R . s                Project set s through rel R backwards [was *]",
    "   R+                   Transitive closure of R",
    "   R*                   Reflective transitive closure of R",
    "   R1 cmp R2            Compare: cmp is == [or =], ~=, <, <=, >, >=",
    "   EMPTYREL             The empty relation",
    "   # R                  Cardinality (number of tuples) of R",
    "   dom R                Domain of R (a set)",
    "   rng R                Range of R (a set)",
    "   ent R                Range + domain of R (all entities in R)",
    "   id s                 Identity relation on set s",
    "   DOM                  Domain of all relations in data base (a set)",
    "   RNG                  Range of all relations in data base (a set)",
    "   ENT                  Range + domain of all relations (a set)",
    "   ID                   The identity relation (based on ENT)",
    "   head R               Head of R, eg (x y) in R produces ((x R y) head y)",
    "   tail R               Tail of R, eg (x y) in R produces (x tail (x R y))",
    "   rel2tripleset R      Make R in to a set, eg (x y) produces (x R y)",
    "   tripl2relname        Given '(x R y)' produce 'R'",
    "",
};
// 3. putHelpOtherRels
const char* const section3[] = {
    "Other relation commands:",
    "   relnames             Print the names of relations",
    "   delrel R             Remove R's tuples data base",
    "   listdb               Print entire set of relational tuples",
    "   sample R [b [n] ]    Print sample from R.  Begin with",
    "                          number b (default 1) & print n (10)",
    "   slice s              Remove tuples that reference other than s",
    "   wslice s             Remove tuples that do not reference s",
    "   delset s             Remove tuples from data base that reference s",
    "   delsetset s t        Remove tuples with source from s and target from t",
    "   deldups              Delete any duplicate tuples in data base",
    "   dbsize               Number of tuples in data base",
    "   cleardb              Delete all relations",
};
// 4. putHelpSetOperations
const char* const section4[] = {
    "Vexa set operators:",
    "   s1 + s2              Union of sets",
    "   s1 - s2              Difference of sets",
    "   s1 ^ s2              Intersection of sets",
    "   s1 cmp s2            Compare: cmp is == [or =], ~=, <, <=, >, >=",
    "   # s                  Cardinality (number of elements) of s",
    "   s1 X s2              Cross product s1 X s2 (a relation)",
    "   { e1, e2, ... }      Construct set containing e1, e2, ...",
    "   EMPTYSET             The empty set.  You can use { } instead",
    "   pick s               Pick a value (a string) from s",
    "   prefix Q s           Set of items in s with prefix Q",
    "   suffix s Q           Set of items in s with suffix Q",
};
// 5. putHelpOtherSets
const char* const section5[] = {
    "Other set commands:",
    "   setnames             Print the names of set variables",
    "   sample s [b [n] ]    Print sample from s.  Begin with",
    "                          number b (default 1) & print n (10)",
    "   clearsets            Delete all sets",
    "   addprefix Q s        Add prefix Q to items in set s",
    "   addsuffix s Q        Add suffix Q to items in set s",
    "   addprefixrel Q s     Add prefix Q to rel names in set s",
    "   addsuffixrel s Q     Add suffix Q to rel names in set s",
    "   addprefixsrc Q s     Add prefix Q to src of rel names in set s",
    "   addsuffixsrc s Q     Add suffix Q to src of rel names in set s",
    "   addprefixtrg Q s     Add prefix Q to trg of rel names in set s",
    "   addsuffixtrg s Q     Add suffix Q to trg of rel names in set s",
    "   delprefix Q s        Delete prefix Q to items in set s",
    "   delsuffix s Q        Delete suffix Q to items in set s",
    "   delprefixrel Q s     Delete prefix Q to rel names in set s",
    "   delsuffixrel s Q     Delete suffix Q to rel names in set s",
    "   delprefixsrc Q s     Delete prefix Q to src of rel names in set s",
    "   delsuffixsrc s Q     Delete suffix Q to src of rel names in set s",
    "   delprefixtrg Q s     Delete prefix Q to trg of rel names in set s",
    "   delsuffixtrg s Q     Delete suffix Q to trg of rel names in set s",
    "   duplicate s          Creates new set with elements e.dup for",
    "                           each element e of s, with same",
    "                           connecting relations as in s",
};
// 6. putHelpNUMBEROperations
const char* const section6[] = {
    "Vexa number operators:",
    "   n1 + n2              Addition",
    "   n1 - n2              Subtraction",
    "   n1 * n2              Multiplication",
    "   n1 / n2              Real division",
    "   n1 div n2            Truncating division",
    "   n1 mod n2            Modulo",
    "   n1 cmp n2            Compare: cmp is == [or =], ~=, <, <=, >, >=",
};
// 7. putHelpSTRINGOperations
const char* const section7[] = {
    "Vexa string operators",
    "   S1 cat S2            Catenate strings S1 and S2",
    "   S1 cmp S2            Compare: cmp is == [or =], ~=, <, <=, >, >=",
};
// 8. putHelpBOOLOperations
const char* const section8[] = {
    "Vexa boolean operators:",
    "   b1 and b2            Conjunction",
    "   b1 or b2             Disjunction",
    "   not b                Boolean negation",
};
// 9. putHelpPrecedence
const char* const section9[] = {
    "Levels of precedence are, from low to high (most binding):",
    "   and",
    "   or",
    "   cmp                     (==, ~=, <, <=, >, >=)",
    "   + - cat                 (additions)",
    "   * X ",
    "   prefixOperators         (inv dom rng ent - not ~ # pick $)",
    "   suffixOperators         (*, +, ie, transitive closure)",
    "",
    "Parentheses (...) can be used to specify order of operations",
};
// 10. putHelpStatements
const char* const section10[] = {
    "Statements:",
    "   x := expn            Assign expn to variable x (an identifier)",
    " $ x := expn            Assign expn to variable whose name is in x",
    "       (The 'x = expn' form is considered to be obsolete.)",
    "",
    "   if expn then        Cascaded 'if' statement, with optional",
    "       statements      'elsif' and 'else' clauses",
    "   {elsif expn then",
    "       statements}",
    "   [else",
    "       statements]",
    "   end if",
    "",
    "   loop                Loop statement, stopped by 'exit'",
    "       statements",
    "   end loop",
    "",
    "   for e in s          Repeat with each element e from set s",
    "       statements           (exits are supported)",
    "   end for",
    "",
    "   exit                Exit from loop/for",
    "   exit when expn      Exit from loop/for when expn is true",
    "   return              Return from current Vexa script",
    "   quit                Quit (halt Vexa)",
};
// 11. putHelpOther
const char* const section11[] = {
    "Other Vexa commands:",
    "varnames                List of all relation, set and string variables",
    "   $ str                String 'str' is taken as a variable's name",
    "   expn                 The value of expn (expression) is printed",
    "   exec F p1 ...        Exec file F (Vexa script) with parameters p1 ...",
    "                             where t is each member of s",
    "   randdb t r n         Generate t tuples with r relations and",
    "                             n nodes.",
    "   ?                    Print the help menu",
    "   reset                Restart (clear relations and variables)",
    "",
    "Use '\\' in last column to extend commands across line boundaries",
};
// 12. putHelpOptions
const char* const section12[] = {
    "Setting Vexa options:",
    "     option Q    Set option Q",
    "The options that can be set include:",
    "     timing      Print time to complete each operation",
    "     echo        Echo each command (useful for tracing scripts)",
    "     debug       Interpret 'debug comand' as 'command' (default off)",
    "     verbal      Print out extra info during commands",
    "     progress    Show progress on large operations (verbose)",
    "     optimize    Run fast (default)",
    "     heapsort    Use older sort (new pigeon hole sort is faster)",
    "The first six of these are",
    "turned off using 'no', as in 'option notiming'.",
    "The heapsort option can be turned off by 'option pigeonsort'",
    "The original slow operations can be turned on by 'option nosort'",
};
// 13. putHelpLimits
const char* const section13[] = {
    "Limits on Sizes in Vexa",
    "",
    "As of January 1998, many data sizes are dynamically increased to",
    "up to the maximum available memory.",
    "The dynamically adjusted sizes are for:",
    "       Number of tuples",
    "       Number of names",
    "          (Along with internal tables using for sorting, etc.)",
    "Sizes which are statically fixed are:",
};
// 14. putHelpVersion; the build sets the version and its date (CMakeLists.txt).
#ifndef VEXA_VERSION
#define VEXA_VERSION "unknown"
#endif
#ifndef VEXA_RELEASE_DAY
#define VEXA_RELEASE_DAY "unknown"
#endif
const char* const section14[] = {
    "Vexa Version",
    "",
    "This documents version " VEXA_VERSION " of Vexa",
    "Last modified " VEXA_RELEASE_DAY,
    "",
    "Written and maintained by the Vexa developers",
    "Thanks to everyone who sent in reports, fact bases and ideas",
};

template <size_t N>
std::vector<std::string> linesOf(const char* const (&t)[N]) {
    return std::vector<std::string>(t, t + N);
}

constexpr int sectionCount = 15;  // sections 0 to 14; choice 15 writes them to a file
constexpr int fileChoice = 15;

std::vector<std::string> sectionLines(int no) {
    switch (no) {
        case 0: return linesOf(section0);
        case 1: return linesOf(section1);
        case 2: return linesOf(section2);
        case 3: return linesOf(section3);
        case 4: return linesOf(section4);
        case 5: return linesOf(section5);
        case 6: return linesOf(section6);
        case 7: return linesOf(section7);
        case 8: return linesOf(section8);
        case 9: return linesOf(section9);
        case 10: return linesOf(section10);
        case 11: return linesOf(section11);
        case 12: return linesOf(section12);
        case 13: {
            // The fixed limits are quoted from the constants that enforce them.
            auto v = linesOf(section13);
            v.push_back("       Maximum length of name; strSize=" + std::to_string(maxNameLength) +
                        " bytes, can increase to 256 at most");
            v.push_back("       Maximum elements in a set; shortListMax=" + std::to_string(shortListMax));
            v.push_back("       Maximum number of sets; maxSets=" + std::to_string(maxSets));
            v.push_back("       Maximum tokens on a source Vexa line; maxTokens=" + std::to_string(maxTokens));
            return v;
        }
        default: return linesOf(section14);
    }
}

void putSection(std::ostream& os, int no) {
    for (const auto& line : sectionLines(no)) os << line << '\n';
}

// Asks the question and reads one answer line from standard input; false at its end. Output
// is flushed first so the question is on the screen, also when the `?` came from a script.
// On a terminal the answer is read like a command line (the editor shows the question as its
// prompt), so Ctrl-C cancels the question as it cancels any running command.
bool readAnswer(Session& vx, const char* question, std::string& answer) {
    if (vx.lineEditor) {
        vx.out.flush();
        switch (vx.lineEditor->readLine(question, answer, false)) {
            case LineEditor::Read::Line: ++vx.inputLines; return true;
            case LineEditor::Read::End: return false;
            case LineEditor::Read::Interrupted: throwInterrupted();
        }
    }
    vx.out << question;
    vx.out.flush();
    if (!std::getline(vx.in, answer)) return false;
    ++vx.inputLines;  // a line of the input all the same: later lines keep their numbers
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    return true;
}

// The answer as a decimal integer (blanks around it allowed); false for anything else.
bool readChoice(const std::string& answer, long long& choice) {
    size_t i = answer.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    const size_t end = answer.find_last_not_of(" \t") + 1;
    bool negative = false;
    if (answer[i] == '-' || answer[i] == '+') negative = answer[i++] == '-';
    if (i == end || end - i > 12) return false;
    long long v = 0;
    for (; i < end; ++i) {
        if (answer[i] < '0' || answer[i] > '9') return false;
        v = v * 10 + (answer[i] - '0');
    }
    choice = negative ? -v : v;
    return true;
}

void putAllOfHelpToFile(Session& vx) {
    std::string name;
    if (!readAnswer(vx, "Give name of file to receive help info: ", name)) {
        vx.out << "\nExiting from Help\n";
        return;
    }
    auto f = openForPut(vx, name);
    if (!f) {
        vx.fail("***Error: Can't open file '", name, "'");
        return;
    }
    *f << "VEXA: SUMMARY OF FEATURES\n\n";
    for (int no = 1; no < sectionCount; ++no) {
        *f << '\n' << no << ". ";
        putSection(*f, no);
    }
    // The file is closed at once, so nothing later can write to it by mistake.
    const bool ok = closeFile(vx, *f, name);
    if (!ok) {
        reportWriteFailure(vx, name);
        return;
    }
    vx.out << "   Wrote 'help' info to file '" << name << "'\n";
}

// One entry of the reference page: "## `getdb`, `adddb`: Read RSF facts ..." names its words
// in backquotes and, after them, the line the index shows. A "# " heading above it names
// its group in the index.
struct PageEntry {
    std::string_view group;
    std::vector<std::string_view> words;
    std::string_view summary;
    std::vector<std::string_view> lines;  // up to the next heading, without blank lines around
};

std::string_view trimmed(std::string_view s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The backquoted words at the front of a heading, then the rest after an optional colon.
void readHeading(std::string_view heading, PageEntry& e) {
    while (heading.size() >= 2 && heading.front() == '`') {
        const size_t close = heading.find('`', 1);
        if (close == std::string_view::npos) break;
        if (close > 1) e.words.push_back(heading.substr(1, close - 1));
        heading.remove_prefix(close + 1);
        if (heading.rfind(", ", 0) != 0) break;
        heading.remove_prefix(2);
    }
    if (!heading.empty() && heading.front() == ':') heading.remove_prefix(1);
    e.summary = trimmed(heading);
}

// An entry whose heading has no summary shows the text of its first example line instead:
// "    getdb F              Read RSF data base from file F" gives "Read RSF data base ...".
std::string_view exampleSummary(const PageEntry& e) {
    for (std::string_view line : e.lines) {
        if (line.rfind("    ", 0) != 0) continue;
        line = trimmed(line);
        const size_t gap = line.find("  ");
        return gap == std::string_view::npos ? line : trimmed(line.substr(gap));
    }
    return {};
}

// The page's entries in page order, read once from the text the build embeds.
const std::vector<PageEntry>& pageEntries() {
    static const std::vector<PageEntry> entries = [] {
        std::vector<PageEntry> all;
        std::string_view text = referenceWordsText, group;
        bool inEntry = false;
        while (!text.empty()) {
            const size_t end = std::min(text.find('\n'), text.size());
            const std::string_view line = text.substr(0, end);
            text.remove_prefix(std::min(end + 1, text.size()));
            if (line.rfind("#", 0) == 0) {
                inEntry = line.rfind("## ", 0) == 0;
                if (inEntry) {
                    all.push_back({group, {}, {}, {}});
                    readHeading(line.substr(3), all.back());
                } else if (line.rfind("# ", 0) == 0) {
                    group = trimmed(line.substr(2));
                }
                continue;
            }
            if (inEntry && !(all.back().lines.empty() && line.empty())) all.back().lines.push_back(line);
        }
        for (PageEntry& e : all) {
            while (!e.lines.empty() && e.lines.back().empty()) e.lines.pop_back();
            if (e.summary.empty()) e.summary = exampleSummary(e);
        }
        return all;
    }();
    return entries;
}

const PageEntry* referenceEntry(std::string_view word) {
    for (const PageEntry& e : pageEntries())
        if (std::find(e.words.begin(), e.words.end(), word) != e.words.end()) return &e;
    return nullptr;
}

// The index of a lone `help`: every entry under its group, its words and its summary. The
// summary stands in the column of the menu's sections; a list of words too long for that
// column takes a line of its own (wrapped at commas), with the summary on the next.
void putIndex(std::ostream& os) {
    constexpr size_t indent = 3, column = 24, width = 79;
    os << "Vexa's commands and operators, by group:\n";
    std::string_view group;
    bool first = true;
    for (const PageEntry& e : pageEntries()) {
        if (first || e.group != group) {
            os << '\n' << e.group << '\n';
            group = e.group;
            first = false;
        }
        std::string line(indent, ' ');
        for (size_t k = 0; k < e.words.size(); ++k) {
            const std::string piece = std::string(e.words[k]) + (k + 1 < e.words.size() ? "," : "");
            if (k > 0 && line.size() + 1 + piece.size() > width) {
                os << line << '\n';
                line.assign(indent + 2, ' ');
            } else if (k > 0) {
                line += ' ';
            }
            line += piece;
        }
        if (line.size() + 2 > column) {
            os << line << '\n';
            line.clear();
        }
        line.resize(column, ' ');
        os << line << e.summary << '\n';
    }
    os << "\nType '? WORD' (or 'help WORD') for the entry of one word, '?' for the help menu\n";
}

// Edit distance, letters compared without case: "createdomination" is createDomination.
size_t distance(std::string_view a, std::string_view b) {
    auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (low(a[i - 1]) == low(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && distance(text.substr(0, start.size()), start) == 0;
}

// At most three words with an entry that `word` may have meant: those within a few typing
// slips of it (none for a single character, which is a slip away from every operator), and
// those it begins (from three characters on). Nearest first, then in page order.
std::vector<std::string_view> closestWords(std::string_view word) {
    const size_t n = word.size();
    const size_t slips = n <= 1 ? 0 : n <= 4 ? 1 : n <= 7 ? 2 : 3;
    struct Near {
        size_t rank, d, order;
        std::string_view word;
    };
    std::vector<Near> near;
    for (const PageEntry& e : pageEntries()) {
        for (std::string_view w : e.words) {
            const size_t d = distance(word, w);
            const bool begins = n >= 3 && startsWithIgnoringCase(w, word);
            if (d <= slips || begins) near.push_back({begins ? std::min<size_t>(d, 1) : d, d, near.size(), w});
        }
    }
    std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) {
        return std::tie(a.rank, a.d, a.order) < std::tie(b.rank, b.d, b.order);
    });
    std::vector<std::string_view> words;
    for (size_t k = 0; k < near.size() && k < 3; ++k) words.push_back(near[k].word);
    return words;
}

// A word without an entry is answered on one line, with the entries it may have meant. It is
// no error: nothing was computed wrongly, and a strict run goes on.
void putNoEntry(std::ostream& os, std::string_view word) {
    os << "***No help entry for '" << word << "'; ";
    const std::vector<std::string_view> near = closestWords(word);
    if (near.empty()) {
        os << "'help' lists every entry\n";
        return;
    }
    os << "try ";
    for (size_t k = 0; k < near.size(); ++k) {
        if (k > 0) os << (k + 1 == near.size() ? " or " : ", ");
        os << "'? " << near[k] << "'";
    }
    os << '\n';
}

// In prose lines the backquotes of the markup become single quotes, as the help sections
// quote words; indented lines are examples, kept as written.
void putEntryLine(std::ostream& os, std::string_view line) {
    if (line.rfind("    ", 0) == 0) {
        os << line << '\n';
        return;
    }
    for (char c : line) os << (c == '`' ? '\'' : c);
    os << '\n';
}

}  // namespace

bool isHelpCommand(Session& vx, const Words& w) {
    if (w[0] == "?") return true;
    if (w[0] != "help") return false;
    if (w.size() == 2) return true;
    // A lone `help` that names a relation or a variable still prints it.
    return w.size() == 1 && !isRel(vx, w[0]) && !isSetVar(vx, w[0]) && !isSTRINGVar(vx, w[0]);
}

bool cmdHelp(Session& vx, LoopCtx& c) {
    const Words& w = c.words;
    if (w.size() == 1 && w[0] == "help") {
        putIndex(vx.out);
        return true;
    }
    if (w.size() > 1) {
        // `? WORD ...`: the entry of each word in turn, each entry once; never the menu, which
        // would take the next line of input for its answer.
        std::vector<const PageEntry*> shown;
        for (size_t k = 1; k < w.size(); ++k) {
            const std::string word = isSTRINGLiteral(w[k]) ? unquote(w[k]) : w[k];
            const PageEntry* e = referenceEntry(word);
            if (!e) {
                putNoEntry(vx.out, word);
                continue;
            }
            if (std::find(shown.begin(), shown.end(), e) != shown.end()) continue;
            if (!shown.empty()) vx.out << '\n';
            for (std::string_view line : e->lines) putEntryLine(vx.out, line);
            shown.push_back(e);
        }
        return true;
    }
    vx.out << "Welcome to 'help' for VEXA.\n";
    for (const char* line : menu) vx.out << line << '\n';
    std::string answer;
    long long choice = -1;
    const bool answered = readAnswer(vx, "Type number: ", answer);
    // No answer, or one that is not a number, leaves the help like 16 does.
    if (!answered || !readChoice(answer, choice)) choice = -1;
    vx.out << '\n';
    if (choice >= 0 && choice < sectionCount)
        putSection(vx.out, static_cast<int>(choice));
    else if (choice == fileChoice)
        putAllOfHelpToFile(vx);
    else
        vx.out << "Exiting from Help\n";
    return true;
}

// Terminal input: the editing-library reader with history and completion, the plain reader
// used without it, and the completion of words (commands, keywords, relations, variables, files).
#include "interpreter/lineedit.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "interpreter/journal.h"
#include "interpreter/session.h"

#ifdef VEXA_HAVE_LIBEDIT
#include <histedit.h>
#endif

// An empty HOME counts as no HOME. The empty result makes EditlineEditor skip both loading and
// saving, so history then lasts only for the session.
std::string historyPath() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    std::string p = home;
    if (p.back() != '/') p += '/';
    return p + ".vexa_history";
}

// ---- Completion ----

const std::vector<std::string>& completionKeywords() {
    // The order is free: finish sorts the matches and drops duplicates before anything is shown.
    static const std::vector<std::string> words = {
        // commands
        "setnames", "stringnames", "varnames", "deldups", "dbsize", "randdb", "delrel", "relToFile",
        "appendRelToFile", "setToFile", "putset", "getset", "getdb", "adddb", "getta", "addta",
        "cleardb", "clearsets", "clearstrings", "reset", "putdb", "putta", "putgraxfacts",
        "putgraxschema", "writedb", "readdb", "listdb", "exec", "put", "say", "relname", "sample",
        "option", "quit", "help", "debug", "addprefix", "addsuffix", "delprefix", "delsuffix", "addprefixrel",
        "addsuffixrel", "delprefixrel", "delsuffixrel", "addprefixsrc", "addsuffixsrc",
        "delprefixsrc", "delsuffixsrc", "addprefixtrg", "addsuffixtrg", "delprefixtrg",
        "delsuffixtrg", "duplicate", "cover", "cluster", "adopt", "emitta", "fixfix", "tree",
        "createDomination", "delset", "delsetset", "delsetsetkeep", "slice", "wslice", "addset",
        // exchange with other tools
        "putcsv", "getcsv", "putgraphml",
        // pictures
        "putdot", "puthtml", "force",
        // statements
        "if", "then", "elsif", "else", "end", "loop", "for", "in", "exit", "when", "return",
        // expression words
        "EMPTYREL", "EMPTYSET", "DOM", "RNG", "ENT", "ID", "relnames", "inv", "dom", "rng", "ent",
        "id", "and", "or", "not", "div", "mod", "cat", "head", "tail", "pick", "expn", "true",
        "false", "rel2tripleset", "triple2relname",
        // questions about a relation
        "count", "top", "scc", "path", "match",
    };
    return words;
}

namespace {

const std::vector<std::string>& optionWords() {
    static const std::vector<std::string> words = {
        "echo", "noecho", "verbal", "noverbal", "timing", "notiming", "optimize", "nooptimize",
        "debug", "nodebug", "progress", "noprogress", "unixsort", "heapsort", "pigeonsort", "nosort",
        "nolimits", "limits", "strict", "nostrict", "quiet", "noquiet",
    };
    return words;
}

bool isSeparator(char c) { return c == ' ' || c == '\t'; }
// The same characters end an unquoted word in scanCommandLine. The two sets must stay in step, or
// Tab would complete a different piece of text than the scanner later reads as a word.
bool endsWord(char c) {
    return isSeparator(c) || (c != 0 && std::string_view(":=+-*/^~()<>#&,{}").find(c) != std::string_view::npos);
}

// The longest text that every choice begins with.
std::string commonPrefix(const std::vector<std::string>& v) {
    if (v.empty()) return "";
    std::string p = v.front();
    for (const auto& s : v) {
        size_t k = 0;
        while (k < p.size() && k < s.size() && p[k] == s[k]) ++k;
        // The prefix can only shrink: "putdb" and then "putdot" leave "putd".
        p.resize(k);
    }
    return p;
}

// Turns the matching words into what Tab does. Every match must begin with `partial`, because only
// what follows that many characters is inserted. With "pu" typed and only the put... commands
// matching, the common prefix is "put", so "t" is inserted. The next Tab has nothing in common
// left to add and returns the sorted choices.
Completion finish(const std::string& partial, std::vector<std::string> matches, const std::string& onUnique) {
    std::sort(matches.begin(), matches.end());
    // A relation may bear the name of a keyword. Left in twice, it would count as two matches and
    // never get the ending of a unique one.
    matches.erase(std::unique(matches.begin(), matches.end()), matches.end());
    Completion c;
    if (matches.empty()) return c;
    if (matches.size() == 1) {
        c.insert = matches[0].substr(partial.size()) + onUnique;
        return c;
    }
    const std::string common = commonPrefix(matches);
    if (common.size() > partial.size())
        c.insert = common.substr(partial.size());
    else
        c.choices = std::move(matches);
    return c;
}

// File names for a quoted word: `partial` is the text after the opening quote.
Completion completeFileName(const std::string& partial, char quote) {
    namespace fs = std::filesystem;
    // "data/fa" splits into the directory "data/" and the base "fa". The directory is put back in
    // front of each match, since finish expects matches that begin with the whole of `partial`.
    const size_t slash = partial.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : partial.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? partial : partial.substr(slash + 1);
    std::vector<std::string> matches;
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec);
    // A directory that can't be opened offers nothing; the error code keeps the failure from being
    // thrown into the line editor.
    if (ec) return {};
    bool uniqueIsDir = false;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (name.compare(0, base.size(), base) != 0) continue;
        if (base.empty() && name[0] == '.') continue;  // hidden files only when asked for
        const bool isDir = it->is_directory(ec);
        matches.push_back(dir + name + (isDir ? "/" : ""));
        // Holds the kind of the latest match, so it means something only when there is exactly
        // one.
        uniqueIsDir = isDir;
    }
    // A lone file is finished with its closing quote and a blank. A lone directory ends in a slash
    // with the quote left open, so that the next Tab goes on inside it.
    if (matches.size() == 1 && !uniqueIsDir) return finish(partial, matches, std::string(1, quote) + " ");
    if (matches.size() == 1) return finish(partial, matches, "");
    Completion c = finish(partial, matches, "");
    // List the names without their directory, as shells do.
    for (auto& s : c.choices) s = s.substr(dir.size());
    return c;
}

}  // namespace

// Works in two steps: a pass from the left finds out whether the cursor is inside quotes, where
// file names are offered. Otherwise a walk back from the cursor cuts out the word typed so far,
// and commands, relations and variables that begin with it are offered.
Completion completeLine(Session& vx, std::string_view before) {
    // Follow the scanner's quoting to see whether the cursor stands in a quoted word.
    char quote = 0;
    size_t quoteStart = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        const char c = before[i];
        if (quote) {
            // As in scanCommandLine, a backslash escapes only a quote; before any other character
            // it stands for itself.
            if (c == '\\' && i + 1 < before.size() && (before[i + 1] == '"' || before[i + 1] == '\''))
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
            quoteStart = i;
        } else if (c == '%' && (i == 0 || endsWord(before[i - 1]))) {
            // A % opens a comment only at the start of the line or after a blank or operator; in
            // a%b it belongs to the word.
            return {};  // a comment
        }
    }
    if (quote) return completeFileName(std::string(before.substr(quoteStart + 1)), quote);

    // For "option ec" the start is 7 and the partial word "ec"; the steps below then find e = 6
    // and b = 0, so the previous word is "option". Right after a blank or operator the partial
    // word is empty and fits everything.
    size_t start = before.size();
    while (start > 0 && !endsWord(before[start - 1])) --start;
    const std::string partial(before.substr(start));
    // The word before this one, to offer option names after `option`.
    size_t e = start;
    while (e > 0 && isSeparator(before[e - 1])) --e;
    size_t b = e;
    while (b > 0 && !endsWord(before[b - 1])) --b;
    const std::string_view previous = before.substr(b, e - b);

    std::vector<std::string> matches;
    // Keeps the rule finish relies on, that each match begins with the partial word. A word
    // already typed in full matches too, and then gets just its blank. Temporary names are held
    // back.
    auto offer = [&](std::string_view w) {
        if (w.size() >= partial.size() && w.compare(0, partial.size(), partial) == 0 && !isTempName(w))
            matches.emplace_back(w);
    };
    // Option names are offered only when `option` is the first word of the line; anywhere else it
    // is treated like other words.
    if (previous == "option" && b == before.find_first_not_of(" \t")) {
        for (const auto& w : optionWords()) offer(w);
    } else {
        for (const auto& w : completionKeywords()) offer(w);
        for (int r : vx.db.relNames) offer(vx.names.numName(r));
        for (const auto& v : vx.vars.setVars) offer(v.setName);
        for (const auto& v : vx.vars.STRINGVars) offer(v.STRINGName);
    }
    return finish(partial, std::move(matches), " ");
}

// ---- Readers ----

namespace {

// Reads from the terminal itself, so that Ctrl-C interrupts a read in progress (the stream
// library would simply retry it). A terminal hands over at most one line per read.
class PlainTerminal : public LineEditor {
public:
    explicit PlainTerminal(Session& vx) : vx_(vx) {}
    bool editing() const override { return false; }
    Read readLine(const char* prompt, std::string& line, bool) override {
        vx_.out << prompt;
        vx_.out.flush();
        line.clear();
        for (;;) {
            // The kept bytes are searched before reading: if one read brought "a\nb\n", the second
            // call must return "b" without waiting for the terminal.
            const size_t nl = pending_.find('\n');
            if (nl != std::string::npos) {
                line = pending_.substr(0, nl);
                pending_.erase(0, nl + 1);
                return Read::Line;
            }
            char buf[4096];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n < 0 && errno == EINTR) {
                // Some other signal woke the read. Reading goes on, with the part of the line
                // received so far still in pending_.
                if (!(interruptState & interruptPressed)) continue;
                pending_.clear();
                // The terminal has echoed ^C; a running statement's message adds the line end.
                if (!(interruptState & interruptArmed)) vx_.out << '\n';
                return Read::Interrupted;
            }
            // Errors other than EINTR are treated like the end of input, so a lost terminal can't
            // make this loop spin.
            if (n <= 0) {
                if (pending_.empty()) return Read::End;
                line.swap(pending_);  // a last line without its line end
                pending_.clear();
                return Read::Line;
            }
            pending_.append(buf, static_cast<size_t>(n));
        }
    }

private:
    Session& vx_;
    // Bytes received but not yet returned: the start of an unfinished line, or whole lines beyond
    // the one handed out.
    std::string pending_;
};

#ifdef VEXA_HAVE_LIBEDIT

// Connects the editing library to the session. The library calls back plain functions that get
// only its own handle, so the object is stored as client data and fetched again by self().
class EditlineEditor : public LineEditor {
public:
    explicit EditlineEditor(Session& vx) : vx_(vx), path_(historyPath()) {
        el_ = el_init("vexa", stdin, stdout, stderr);
        hist_ = history_init();
        HistEvent ev;
        // Size and uniqueness are set before the load so that they hold for the loaded lines too:
        // at most 1000 entries, and no line entered twice in a row.
        history(hist_, &ev, H_SETSIZE, 1000);
        history(hist_, &ev, H_SETUNIQUE, 1);
        if (!path_.empty()) history(hist_, &ev, H_LOAD, path_.c_str());
        el_set(el_, EL_CLIENTDATA, this);
        el_set(el_, EL_EDITOR, "emacs");
        el_set(el_, EL_HIST, history, hist_);
        el_set(el_, EL_PROMPT, &EditlineEditor::promptOf);
        // The function has to be registered under its name before the Tab key can be bound to that
        // name.
        el_set(el_, EL_ADDFN, "vexa-complete", "Complete the word left of the cursor",
               &EditlineEditor::complete);
        el_set(el_, EL_BIND, "^I", "vexa-complete", nullptr);
        // Read last, so that the user's own settings win over those made above.
        el_source(el_, nullptr);  // the user's ~/.editrc, if any
    }
    ~EditlineEditor() override {
        // No save is needed here, because readLine writes the file after each remembered line.
        history_end(hist_);
        el_end(el_);
    }
    bool editing() const override { return true; }

    Read readLine(const char* prompt, std::string& line, bool remember) override {
        // Only the pointer is kept: promptOf hands it to the library while el_gets runs, so the
        // text must live until then.
        prompt_ = prompt;
        int count = 0;
        errno = 0;
        const char* s = el_gets(el_, &count);
        if (!s) {
            // A null line means either Ctrl-C or the end of input, and the pressed bit tells them
            // apart. It stays set here; collectCommandLine either throws on it or consumes it.
            if (interruptState & interruptPressed) {
                // A running statement's message adds the line end.
                std::fputs(interruptState & interruptArmed ? "^C" : "^C\n", stdout);
                std::fflush(stdout);
                return Read::Interrupted;
            }
            return Read::End;
        }
        // The returned buffer belongs to the library and is reused by later reads, so the text is
        // copied.
        line = s;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (remember && line.find_first_not_of(" \t") != std::string::npos) {
            HistEvent ev;
            history(hist_, &ev, H_ENTER, line.c_str());
            // Saved at once: a run may end by a fatal stop that skips every destructor.
            if (!path_.empty()) history(hist_, &ev, H_SAVE, path_.c_str());
        }
        return Read::Line;
    }

private:
    static EditlineEditor* self(EditLine* el) {
        void* p = nullptr;
        el_get(el, EL_CLIENTDATA, &p);
        return static_cast<EditlineEditor*>(p);
    }
    static char* promptOf(EditLine* el) { return const_cast<char*>(self(el)->prompt_); }

    static unsigned char complete(EditLine* el, int) {
        EditlineEditor* me = self(el);
        const LineInfo* li = el_line(el);
        // The text is taken by length, up to the cursor: whatever stands to its right plays no
        // part in completion.
        const std::string before(li->buffer, static_cast<size_t>(li->cursor - li->buffer));
        const Completion c = completeLine(me->vx_, before);
        if (!c.insert.empty()) {
            el_insertstr(el, c.insert.c_str());
            return CC_REFRESH;
        }
        if (c.choices.empty()) return CC_REFRESH_BEEP;
        // Choices in columns below the line, then the prompt and line again.
        size_t width = 0;
        for (const auto& s : c.choices) width = std::max(width, s.size());
        width += 2;
        // With a longest choice of 11 characters the width is 13 and six fit in 80 columns. The
        // lower bound of 1 matters for names of 79 characters or more, where the division gives 0
        // and the modulo below would divide by zero.
        const size_t perLine = std::max<size_t>(1, 80 / width);
        std::fputc('\n', stdout);
        for (size_t i = 0; i < c.choices.size(); ++i) {
            std::fprintf(stdout, "%-*s", static_cast<int>(width), c.choices[i].c_str());
            if ((i + 1) % perLine == 0 || i + 1 == c.choices.size()) std::fputc('\n', stdout);
        }
        std::fflush(stdout);
        // The list has moved the cursor off the edited line, so the prompt and line must be drawn
        // afresh, not just updated.
        return CC_REDISPLAY;
    }

    Session& vx_;
    std::string path_;
    EditLine* el_ = nullptr;
    History* hist_ = nullptr;
    const char* prompt_ = "";
};

#endif

}  // namespace

const char* LineEditor::kind() {
#ifdef VEXA_HAVE_LIBEDIT
    return "libedit";
#else
    return "none";
#endif
}

// A null result sends the reader to std::getline on the session's stream. The stream is checked as
// well as the terminal, since both editors read standard input directly and would bypass any other
// stream.
std::unique_ptr<LineEditor> LineEditor::open(Session& vx) {
    if (&vx.in != &std::cin || !::isatty(STDIN_FILENO)) return nullptr;
#ifdef VEXA_HAVE_LIBEDIT
    // Editing redraws the line on standard output, which must then be the terminal too.
    if (::isatty(STDOUT_FILENO)) return std::make_unique<EditlineEditor>(vx);
#endif
    // Also reached in a build with the library when standard output is redirected.
    return std::make_unique<PlainTerminal>(vx);
}

// Command-line reader and scanner.
#include "interpreter/reader.h"

#include <cstring>

#include "factbase/limits.h"
#include "interpreter/journal.h"
#include "interpreter/lineedit.h"

namespace {
// strchr would also match the terminating NUL.
inline bool inSet(const char* set, char c) { return c != 0 && std::strchr(set, c) != nullptr; }

// Interrupted comes only from a line editor; reading through std::getline gives Line or End.
enum class Got { Line, Interrupted, End };

// One physical line of standard input.
Got readInteractiveLine(Session& vx, std::string& phys) {
    if (vx.lineEditor) {
        vx.out.flush();
        // A stale Ctrl-C would make the fresh prompt look interrupted, so it is dropped. While a
        // statement is running the flag is armed, and the press must stay for that statement.
        if (!(interruptState & interruptArmed)) takeInterruptAtPrompt();  // pressed between commands
        const LineEditor::Read r = vx.lineEditor->readLine(">> ", phys);
        if (r == LineEditor::Read::End) return Got::End;
        if (r == LineEditor::Read::Interrupted) return Got::Interrupted;
    } else {
        vx.out << ">> ";
        vx.out.flush();
        if (!std::getline(vx.in, phys)) {
            if (phys.empty()) return Got::End;  // a last line without newline still counts
        }
    }
    // Lines with CR LF ends lose the CR first; otherwise a trailing backslash would not be the
    // last character and the continuation would be missed.
    if (!phys.empty() && phys.back() == '\r') phys.pop_back();
    const size_t nul = phys.find('\0');
    if (nul != std::string::npos) {
        phys.resize(nul);
        vx.out << "***Warning: Line holds a NUL character; truncated at it\n";
    }
    // Measured after the CR and NUL cuts, so only characters that are really kept count towards
    // the limit.
    if (phys.size() > maxPhysicalLine && !vx.opt.noLimits) {
        phys.resize(maxPhysicalLine);
        vx.out << "***Warning: Line longer than " << maxPhysicalLine << " characters; truncated\n";
    }
    return Got::Line;
}
}  // namespace

// Joins physical lines into one statement for as long as each ends in a backslash: "a \" followed
// by "b" gives "a b". Returns false only at the end of interactive input. A statement over the
// limit still returns true, with *refused set, so a caller that passes `refused` must check it
// before running the line.
bool collectCommandLine(Session& vx, int commandFileNo, std::string& line, bool* refused) {
    line.clear();
    bool tooLong = false;
    Session::LineRecord& at = vx.lastLine;
    at.fileNo = commandFileNo;
    if (commandFileNo == interactiveStream) {
        at.lineNo = vx.inputLines + 1;
    } else {
        const ScriptRecord& rec = vx.scripts.fileRecord[commandFileNo];
        at.lineNo = rec.nextLineNo - rec.firstLineNo + 1;
    }
    for (;;) {
        std::string phys;
        if (commandFileNo == interactiveStream) {
            // The end is remembered in inputEnded: later calls report it again without touching
            // the stream.
            const Got got = vx.inputEnded ? Got::End : readInteractiveLine(vx, phys);
            if (got == Got::End) {
                vx.inputEnded = true;
                vx.out << "***End-of-file on interactive input stream\n";
                return false;
            }
            ++vx.inputLines;
            if (got == Got::Interrupted) {
                // Inside a running statement Ctrl-C stops the statement; at the prompt it
                // only drops the line typed so far.
                if ((interruptState & interruptArmed) || stopSignal) throwInterrupted();
                takeInterruptAtPrompt();
                line.clear();
                tooLong = false;
                // The dropped line was counted too, so the statement now begins on the line after
                // it.
                at.lineNo = vx.inputLines + 1;
                continue;
            }
        } else {
            phys = fileMgrGet(vx, commandFileNo);
        }
        // Only the very last character counts: a blank after the backslash ends the statement.
        const bool continues = !phys.empty() && phys.back() == '\\';
        // The length still includes the continuation backslash. Once tooLong is set the test is
        // skipped, so a statement is reported once however many lines follow.
        if (!tooLong && !vx.opt.noLimits && line.size() + phys.size() >= maxLogicalLine + 1) {
            oweStop(vx, [&] { vx.fail("***ERROR: Vexa can't handle long statement: ", line, " ... "); });
            // The rest of the statement is read all the same: none of it may run as a line
            // of its own, and its words still show which statement it would have opened.
            tooLong = true;
        }
        if (continues) phys.pop_back();
        line += phys;
        if (!continues) break;
    }
    at.text = line;
    if (refused) *refused = tooLong;
    return true;
}

// The flag is cleared before the throw, so that one owed stop is raised just once.
void raiseOwedStop(Session& vx) {
    if (!vx.stopOwed) return;
    vx.stopOwed = false;
    throw StrictStop{};
}

// Replaces a word such as $2 or D_2 by the second parameter; other words come back unchanged. The
// value is not looked at again, so a parameter whose text is "$1" stays "$1".
std::string resolveParam(Session& vx, const std::string& token, const Params& params) {
    std::string rest;
    if (!token.empty() && token[0] == '$')
        rest = token.substr(1);
    else if (token.size() >= 2 && token[0] == 'D' && token[1] == '_')
        rest = token.substr(2);
    else
        return token;
    // This compares text: an empty rest or one starting with 0 sorts before "1" and is turned
    // away. With the digit check below, n is therefore at least 1 and params[n - 1] can't go below
    // the first entry.
    if (rest < "1" || rest > "9") return token;
    // A rest that is not a whole decimal number (such as "1st") leaves the word as it is.
    if (rest.size() > 9 || rest.find_first_not_of("0123456789") != std::string::npos) return token;
    // At most nine digits get here, which fits even a 32-bit long, so stol can't throw.
    const long n = std::stol(rest);
    if (n <= static_cast<long>(params.size())) return params[n - 1];
    vx.fail("***Missing parameter for ", token);
    return token;
}

// Splits a line into words, with operators as words of their own: "R:=inv(S)" gives R, :=, inv, (,
// S and ). Returns false only when there are too many words.
bool scanCommandLine(Session& vx, const std::string& line, Words& words, const Params& params) {
    words.clear();
    const size_t n = line.size();
    size_t i = 0;
    auto isSep = [](char c) { return c == ' ' || c == '\t'; };
    while (true) {
        while (i < n && isSep(line[i])) ++i;
        if (i >= n) return true;
        const char c = line[i];
        // Tested only where a word would begin: "a//b" yields just "a", while "a%b" is a single
        // word.
        if (c == '%' || (c == '/' && i + 1 < n && line[i + 1] == '/')) return true;
        // Checked when a further word is about to start, so exactly maxTokens words are still
        // accepted.
        if (static_cast<int>(words.size()) == maxTokens && !vx.opt.noLimits) {
            oweStop(vx, [&] { vx.fail("***Command is too long"); });
            return false;
        }
        std::string w(1, c);
        ++i;
        // Must come before the single-character test, or "<=" would be split in two. A ":" or "~"
        // without "=" is not in the set below and begins an ordinary word, so "~x" stays together.
        if (inSet("=~<>:", c) && i < n && line[i] == '=') {
            w += '=';
            ++i;
            words.push_back(std::move(w));
            continue;
        }
        if (inSet("=+-*/^()<>#&,{}", c)) {
            words.push_back(std::move(w));
            continue;
        }
        if (c == '"' || c == '\'') {
            bool closed = false;
            while (true) {
                if (i >= n) {
                    vx.fail("***Error: Missing final quote on string: '", w, "'");
                    // The missing quote is added, so that the word still has a quote at both ends;
                    // it holds the whole rest of the line.
                    w += c;
                    words.push_back(std::move(w));
                    return true;
                }
                const char d = line[i];
                if (d == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\'')) {
                    w += d;
                    w += line[i + 1];
                    i += 2;
                    continue;
                }
                w += d;
                ++i;
                if (d == c) {
                    closed = true;
                    break;
                }
            }
            (void)closed;
            // Quoted words skip resolveParam, so "$1" inside quotes is kept literally.
            words.push_back(std::move(w));
            continue;
        }
        while (i < n && !isSep(line[i]) && !inSet(":=+-*/^~()<>#&,{}", line[i])) w += line[i++];
        // A parameter's value becomes one word even if it contains blanks or operators, because it
        // is not scanned again.
        words.push_back(resolveParam(vx, w, params));
    }
}

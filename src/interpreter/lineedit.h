// Reading command lines from a terminal: line editing, history and Tab completion when the
// editing library was found at build time, plain reading that still notices Ctrl-C otherwise.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Session;

class LineEditor {
public:
    enum class Read { Line, Interrupted, End };

    // An editor for the session's standard input, or null when it is not a terminal (piped
    // input is read exactly as before, byte for byte).
    static std::unique_ptr<LineEditor> open(Session& vx);
    virtual ~LineEditor() = default;
    // Shows the prompt and reads one physical line (without its line end). Interrupted: Ctrl-C
    // was pressed; the partial line is dropped. End: Ctrl-D on an empty line or end of input.
    // Answers to a command's questions (`remember` false) stay out of the history.
    virtual Read readLine(const char* prompt, std::string& line, bool remember = true) = 0;
    // Whether lines are edited (and the prompt written) by the editing library.
    virtual bool editing() const = 0;
    // "libedit" when built with the editing library, else "none".
    static const char* kind();
};

// The file that keeps the history between sessions: $HOME/.vexa_history ("" without HOME).
std::string historyPath();

// What Tab does with the text left of the cursor: `insert` is appended at the cursor; when
// it is empty and several words fit, `choices` lists them (sorted).
struct Completion {
    std::string insert;
    std::vector<std::string> choices;
};
Completion completeLine(Session& vx, std::string_view beforeCursor);
// Command words and keywords offered by completion (relation and variable names come from
// the session).
const std::vector<std::string>& completionKeywords();

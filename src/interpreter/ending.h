// Why a command loop ended: the line or event that ends a statement body, a script or the session.
#pragma once
#include <ostream>
#include <string>
#include <utility>

enum class Ending {
    None,        // nothing ended yet
    EndOfInput,  // the script or the interactive input ran out
    NotOpened,   // the script could not be opened (shown as the end of input)
    Quit,        // quit (or q)
    Return,
    Exit,
    ExitWhen,    // exit when TEST: the loop or branch around it decides on the test
    Else,
    Elsif,
    EndIf,
    EndLoop,
    EndFor,
    EndBranch,   // what skipping an if branch looks for: else, elsif or end if
    End,         // a lone `end`, or one with more than one word after it
    EndWord,     // `end` and a word that closes no statement
};

// The ending of a loop, with the word after `end` for Ending::EndWord.
struct LoopEnd {
    Ending kind = Ending::None;
    std::string word;

    LoopEnd() = default;
    LoopEnd(Ending k) : kind(k) {}  // implicit: every ending but EndWord needs no word
    LoopEnd(Ending k, std::string w) : kind(k), word(std::move(w)) {}
};

// The ending a line `end WORD` gives: EndIf, EndLoop, EndFor or EndWord.
Ending closingOf(const std::string& word);
// The ending as messages show it: the words of the line that ended the loop ("end if",
// "exit when"), "EOF" for the end of input, "### end if ###" for EndBranch.
std::string endingText(const LoopEnd& e);
std::ostream& operator<<(std::ostream& os, const LoopEnd& e);

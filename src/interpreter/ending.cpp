// The texts of the loop endings, the one place that spells them.
#include "interpreter/ending.h"

// Any word but the three, the empty one included, gives EndWord. Only the kind comes back, so a
// caller that wants the word in a message must keep it, as skipTo does with its own copy.
Ending closingOf(const std::string& word) {
    if (word == "if") return Ending::EndIf;
    if (word == "loop") return Ending::EndLoop;
    if (word == "for") return Ending::EndFor;
    return Ending::EndWord;
}

std::string endingText(const LoopEnd& e) {
    switch (e.kind) {
    case Ending::None: return "";
    // Both kinds read "EOF", so code that must tell them apart has to test the kind, not this
    // text.
    case Ending::EndOfInput:
    case Ending::NotOpened: return "EOF";
    case Ending::Quit: return "quit";
    case Ending::Return: return "return";
    case Ending::Exit: return "exit";
    case Ending::ExitWhen: return "exit when";
    case Ending::Else: return "else";
    case Ending::Elsif: return "elsif";
    case Ending::EndIf: return "end if";
    case Ending::EndLoop: return "end loop";
    case Ending::EndFor: return "end for";
    case Ending::EndBranch: return "### end if ###";
    case Ending::End: return "end";
    // The word is set only by LoopEnd's two-argument constructor; an EndWord made from the kind
    // alone prints "end " with nothing after it.
    case Ending::EndWord: return "end " + e.word;
    }
    // Every enumerator returns above, so only a value outside the enum gets here.
    return "";
}

std::ostream& operator<<(std::ostream& os, const LoopEnd& e) { return os << endingText(e); }

// The words of one command line as the language reads them: words[0] is word 1.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "factbase/limits.h"

using Words = std::vector<std::string>;

// A part for Core::fail: the words, each followed by a blank, as failure lines quote a command.
inline auto eachWordAndBlank(const Words& words) {
    return [&words](std::ostream& o) {
        for (const auto& w : words) o << w << ' ';
    };
}

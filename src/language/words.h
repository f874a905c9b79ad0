// The words of one command line as the language reads them: words[0] is word 1.
#pragma once
#include <string>
#include <vector>

using Words = std::vector<std::string>;
// The most words a command line holds.
constexpr int maxTokens = 20;

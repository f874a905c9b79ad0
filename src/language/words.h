// The words of one command line as the language reads them: words[0] is word 1.
#pragma once
#include <string>
#include <vector>

#include "factbase/limits.h"

using Words = std::vector<std::string>;

// Shared pieces of the fuzz targets: a scratch directory, a discarding output stream, the
// guard that ends one input at a fatal limit, and running one command line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "factbase/core.h"
#include "interpreter/session.h"

namespace fuzz {

// Creates a private scratch directory (two levels deep, so that a file name of ".." as a
// directory word still lands inside it) and makes it the working directory.
void enterSandbox();
// Removes every file of the scratch directory that is not among the kept ones, and
// restores kept files that an input has changed.
void resetSandbox();
// Files to restore after every input (name in the scratch directory, contents).
void keepFile(const std::string& name, const std::string& contents);
void writeFile(const std::string& name, std::string_view contents);
std::string readFile(const std::string& name);

// An output stream that formats everything and keeps nothing.
std::ostream& nullOut();

// Runs fn; a fatal limit (FatalStop) ends it and gives its exit status, else -1.
template <class Fn>
int guarded(Fn fn);

// Dispatches one command line, as the command loop would.
void runLine(Session& vx, std::vector<std::string> words);

// Every stored tuple as text, in store order; for comparing two fact bases.
std::vector<std::string> storeText(Session& vx);

// Aborts with a message when a round trip lost or changed data.
void check(bool ok, const char* what);

template <class Fn>
int guarded(Fn fn) {
    try {
        fn();
    } catch (const FatalStop& e) {
        return e.status;
    }
    return -1;
}

}  // namespace fuzz

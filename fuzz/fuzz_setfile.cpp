// Fuzz target: the set-file reader (getset), with putset and a second read as the oracle.
#include <sstream>

#include "formats/setfiles.h"
#include "harness.h"
#include "factbase/variables.h"

// Reads the input into S, writes S out and reads that file into T within one session, then
// compares the members of both as text in their stored order.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterSandbox();
    return 0;
}

namespace {
std::vector<std::string> texts(Session& vx, const char* set) {
    std::vector<std::string> r;
    // A name that is no set variable gives an empty list, so S and T also compare equal when
    // neither was set.
    if (!isSetVar(vx, set)) return r;
    for (int n : findSetValue(vx, set).items()) r.emplace_back(vx.names.numName(n));
    return r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("in.set", {reinterpret_cast<const char*>(data), size});
    std::istringstream in;
    Session vx(fuzz::nullOut(), in);
    fuzz::guarded([&] {
        getset(vx, "S", SetFilePath{"in.set", "in.set"});
        putset(vx, "S", SetFilePath{"out.set", "out.set"});
        getset(vx, "T", SetFilePath{"out.set", "out.set"});
        fuzz::check(texts(vx, "S") == texts(vx, "T"), "getset of putset's file differs");
    });
    fuzz::resetSandbox();
    return 0;
}

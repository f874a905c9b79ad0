// Fuzz target: readdb on arbitrary bytes; what it accepts must survive writedb and readdb.
#include <sstream>

#include "formats/dump.h"
#include "harness.h"

// Takes each input through two sessions and two dumps, so the tuples, the number of names and the
// dump's own bytes must all come back unchanged.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterSandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("in.dump", {reinterpret_cast<const char*>(data), size});
    std::istringstream in;
    Session vx(fuzz::nullOut(), in);
    fuzz::guarded([&] {
        readdb(vx, "in.dump");
        const auto first = fuzz::storeText(vx);
        // storeText shows just the names that tuples use; this count also notices a name lost or
        // added that no tuple mentions.
        const int names = vx.names.nameCount();
        writedb(vx, "out.dump");
        Session again(fuzz::nullOut(), in);
        readdb(again, "out.dump");
        fuzz::check(fuzz::storeText(again) == first, "readdb of writedb's dump: tuples differ");
        fuzz::check(again.names.nameCount() == names, "readdb of writedb's dump: name count differs");
        writedb(again, "out2.dump");
        fuzz::check(fuzz::readFile("out.dump") == fuzz::readFile("out2.dump"), "second dump differs");
    });
    fuzz::resetSandbox();
    return 0;
}

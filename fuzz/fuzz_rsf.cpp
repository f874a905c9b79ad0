// Fuzz target: the RSF reader (getdb, adddb), with putdb and a second read as the oracle.
#include <sstream>

#include "formats/rsf.h"
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterSandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("in.rsf", {reinterpret_cast<const char*>(data), size});
    std::istringstream in;
    Session vx(fuzz::nullOut(), in);
    fuzz::guarded([&] {
        getdb(vx, "in.rsf", true);
        const auto first = fuzz::storeText(vx);
        putdb(vx, "out.rsf");
        Session again(fuzz::nullOut(), in);
        getdb(again, "out.rsf", true);
        fuzz::check(fuzz::storeText(again) == first, "getdb of putdb's file differs");
        // Adding the file to itself doubles the store.
        getdb(vx, "in.rsf", false);
        fuzz::check(vx.db.DBSize == 2 * static_cast<int>(first.size()), "adddb of the same file");
    });
    fuzz::resetSandbox();
    return 0;
}

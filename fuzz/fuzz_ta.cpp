// Fuzz target: the TA scanner and reader with INCLUDE, and the TA and Grax writers on
// what was read. An input holding a line "=====" is split into a.ta (read) and b.ta
// (which a.ta may INCLUDE).
#include <sstream>
#include <string_view>

#include "formats/ta/reader.h"
#include "formats/ta/writer.h"
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterSandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::string_view sep = "\n=====\n";
    const size_t cut = all.find(sep);
    if (cut == std::string_view::npos) {
        fuzz::writeFile("a.ta", all);
    } else {
        fuzz::writeFile("a.ta", all.substr(0, cut + 1));
        fuzz::writeFile("b.ta", all.substr(cut + sep.size()));
    }
    std::istringstream in;
    Session vx(fuzz::nullOut(), in);
    fuzz::guarded([&] {
        getta(vx, "a.ta", true);
        putta(vx, "out.ta");
        fuzz::runLine(vx, {"putgraxfacts", "\"facts.gx\""});
        fuzz::runLine(vx, {"putgraxschema", "\"schema.gx\""});
        // What putta wrote must read back; it need not read back the same (an edge entity
        // adds its edge tuple at every read), so there is no comparison.
        Session again(fuzz::nullOut(), in);
        getta(again, "out.ta", true);
        putta(again, "out2.ta");
        getta(vx, "a.ta", false);
    });
    fuzz::resetSandbox();
    return 0;
}

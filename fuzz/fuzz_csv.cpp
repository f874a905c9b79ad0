// Fuzz target: the CSV reader (getcsv), with putcsv and a second read as the oracle, and
// putgraphml over whatever was read; a refused file must leave the fact base untouched.
#include <sstream>

#include "formats/csv.h"
#include "formats/graphml.h"
#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterSandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("in.csv", {reinterpret_cast<const char*>(data), size});
    std::istringstream in;
    std::ostringstream out;
    Session vx(out, in);
    fuzz::guarded([&] {
        fuzz::runLine(vx, {"relname", "keep"});
        insertDB(vx, vx.names.nameNum("a"), vx.names.nameNum("R"), vx.names.nameNum("b"));
        registerRelation(vx, vx.names.nameNum("R"));
        const auto before = fuzz::storeText(vx);
        const int names = vx.names.nameCount();
        const auto relations = vx.db.relNames.items();
        getcsv(vx, "in.csv", "R");
        if (out.str().find("***Error") != std::string::npos) {
            fuzz::check(fuzz::storeText(vx) == before && vx.names.nameCount() == names &&
                            vx.db.relNames.items() == relations,
                        "a refused CSV file changed the fact base");
            return;
        }
        const int rel = vx.names.nameNum("R");
        putcsv(vx, "out.csv", rel);
        Session again(fuzz::nullOut(), in);
        getcsv(again, "out.csv", "R");
        fuzz::check(fuzz::storeText(again) == fuzz::storeText(vx), "getcsv of putcsv's file differs");
        putgraphml(vx, "out.graphml", {});
    });
    fuzz::resetSandbox();
    return 0;
}

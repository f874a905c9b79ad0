// Shared pieces of the fuzz targets (see harness.h).
#include "harness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <streambuf>

#include "interpreter/commandloop.h"

namespace fs = std::filesystem;

namespace fuzz {

namespace {

// Gives the fuzz targets a scratch directory, a discarding stream and a textual view of the fact
// base. enterSandbox has to run first, because the file helpers take names relative to the working
// directory it sets and resetSandbox empties that directory. Kept files exist both on disk and in
// a map, from which resetSandbox rewrites those an input has changed.
std::string sandboxTop;
struct Kept {
    std::string contents;
    struct timespec mtime;
    off_t size;
};
std::map<std::string, Kept> kept;

void removeSandbox() {
    std::error_code ec;
    if (!sandboxTop.empty()) fs::remove_all(sandboxTop, ec);
}

class NullBuf : public std::streambuf {
protected:
    // Returning EOF would mean failure and set the stream's badbit, so a call with EOF is answered
    // with 0.
    int overflow(int c) override { return c == EOF ? 0 : c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

void enterSandbox() {
    std::string tmpl = (fs::temp_directory_path() / "vexa-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    sandboxTop = tmpl;
    const fs::path work = fs::path(tmpl) / "a" / "w";
    fs::create_directories(work);
    fs::current_path(work);
    std::atexit(removeSandbox);
}

void writeFile(const std::string& name, std::string_view contents) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

std::string readFile(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void keepFile(const std::string& name, const std::string& contents) {
    writeFile(name, contents);
    struct stat st {};
    // Size and time are taken after the write, so that resetSandbox compares against the file as
    // it now stands on disk.
    stat(name.c_str(), &st);
    kept[name] = Kept{contents, st.st_mtim, st.st_size};
}

void resetSandbox() {
    std::error_code ec;
    std::vector<std::string> gone;
    for (const auto& e : fs::directory_iterator(".", ec)) {
        const std::string name = e.path().filename().string();
        auto k = kept.find(name);
        if (k == kept.end()) {
            // Removal waits until the loop is over, as deleting entries during a directory
            // iteration leaves it unspecified what the iterator still sees.
            gone.push_back(name);
            continue;
        }
        struct stat st {};
        // Size and modification time stand in for the contents, so an untouched kept file costs
        // one stat and no read.
        if (stat(name.c_str(), &st) != 0 || st.st_size != k->second.size ||
            st.st_mtim.tv_sec != k->second.mtime.tv_sec || st.st_mtim.tv_nsec != k->second.mtime.tv_nsec)
            keepFile(name, k->second.contents);
    }
    for (const auto& name : gone) fs::remove_all(name, ec);
}

std::ostream& nullOut() {
    static NullBuf buf;
    static std::ostream os(&buf);
    // All callers share this stream; an error state left by one input would stop the formatting of
    // everything after it.
    os.clear();
    return os;
}

void runLine(Session& vx, std::vector<std::string> words) {
    LoopEnd ending;
    Params params;
    LoopCtx ctx{interactiveStream, ending, params, words};
    dispatchLine(vx, ctx);
}

std::vector<std::string> storeText(Session& vx) {
    std::vector<std::string> r;
    r.reserve(static_cast<size_t>(vx.db.DBSize));
    for (int i = 1; i <= vx.db.DBSize; ++i) {
        std::string t(vx.names.numName(vx.db.DBRel[i]));
        // The NUL keeps the names apart: without it "ab", "c" and "a", "bc" would give the same
        // text.
        t += '\0';
        t += vx.names.numName(vx.db.DBSrc[i]);
        t += '\0';
        t += vx.names.numName(vx.db.DBTrg[i]);
        r.push_back(std::move(t));
    }
    return r;
}

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "==== round trip failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz

// File access helpers: opens with their failure and double-open messages, and closes.
#include "formats/fileaccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "factbase/core.h"

namespace {

// An output file that takes its target's place only when closed whole (see openForPut).
class ReplacingFile : public std::ofstream {
public:
    ReplacingFile(std::string temp, std::string target) : temp_(std::move(temp)), target_(std::move(target)) {}
    ~ReplacingFile() override {
        if (!done_) discard();
    }
    // Flushes the temporary to stable storage and renames it over the target; false (the
    // temporary removed, the target untouched) when anything fails.
    bool commit(bool writtenWhole) {
        done_ = true;
        if (!writtenWhole || !syncPath(temp_) || std::rename(temp_.c_str(), target_.c_str()) != 0) {
            ::unlink(temp_.c_str());
            return false;
        }
        syncDirectoryOf(target_);  // the rename itself survives a crash
        return true;
    }

private:
    void discard() {
        done_ = true;
        close();
        ::unlink(temp_.c_str());
    }
    static bool syncPath(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool ok = ::fsync(fd) == 0;
        return ::close(fd) == 0 && ok;
    }
    static void syncDirectoryOf(const std::string& path) {
        const size_t slash = path.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
    }
    std::string temp_, target_;
    bool done_ = false;
};

mode_t creationMask() {
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return mask;
}

// A temporary beside the regular file (or the file a symbolic link leads to) that `fileName`
// names, with the permissions the target has or would get; null where the target is no
// regular file or no temporary can be made there, so that the caller writes in place.
std::unique_ptr<std::ofstream> openReplacing(const std::string& fileName) {
    std::string target = fileName;
    struct stat st {};
    const bool exists = ::stat(fileName.c_str(), &st) == 0;
    if (exists) {
        // Only regular files the user may write are replaced; anything else keeps its old path
        // (which reports an unwritable file as it always did).
        if (!S_ISREG(st.st_mode) || ::access(fileName.c_str(), W_OK) != 0) return nullptr;
        struct stat lst {};
        if (::lstat(fileName.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
            char resolved[PATH_MAX];
            if (!::realpath(fileName.c_str(), resolved)) return nullptr;
            target = resolved;
        }
    }
    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = dir + "." + base + ".vexa-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return nullptr;
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~creationMask());
    const bool moded = ::fchmod(fd, mode) == 0;
    ::close(fd);
    auto f = std::make_unique<ReplacingFile>(temp, target);
    if (moded) f->open(temp, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!f->is_open()) return nullptr;  // the destructor removes the temporary
    return f;
}
// An appended file that is cut back to its old length when the append fails, so that no
// partial line stays (regular files only; oldSize < 0 otherwise).
class AppendingFile : public std::ofstream {
public:
    explicit AppendingFile(const std::string& path) : path_(path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) oldSize_ = st.st_size;
    }
    // False when the file could not be cut back.
    bool cutBack() const { return oldSize_ < 0 || ::truncate(path_.c_str(), oldSize_) == 0; }

private:
    std::string path_;
    off_t oldSize_ = -1;
};

void warnDoubleOpen(Core& vx, const std::string& fileName) {
    if (vx.files.lastFileName != noOpenFile)
        vx.out << "***Double open: " << vx.files.lastFileName << " then " << fileName << '\n';
}

// Opens `f` on the file itself and records it; null after the failure message.
template <class Stream>
std::unique_ptr<Stream> openIn(Core& vx, std::unique_ptr<Stream> f, const std::string& fileName, const char* mode,
                               std::ios::openmode how) {
    f->open(fileName, how);
    if (!f->is_open()) {
        vx.fail("*** Open '", mode, "' fails for '", fileName, "'");
        return nullptr;
    }
    vx.files.lastFileName = fileName;
    return f;
}

template <class Stream>
std::unique_ptr<Stream> openWith(Core& vx, const std::string& fileName, const char* mode,
                                 std::ios::openmode how) {
    warnDoubleOpen(vx, fileName);
    return openIn(vx, std::make_unique<Stream>(), fileName, mode, how);
}

std::unique_ptr<std::ofstream> openForReplace(Core& vx, const std::string& fileName, const char* mode) {
    warnDoubleOpen(vx, fileName);
    if (auto f = openReplacing(fileName)) {
        vx.files.lastFileName = fileName;
        return f;
    }
    return openIn(vx, std::make_unique<std::ofstream>(), fileName, mode,
                  std::ios::out | std::ios::trunc | std::ios::binary);
}

void noteClose(Core& vx, const std::string& fileName) {
    if (fileName != vx.files.lastFileName)
        vx.out << "*** Warning: last opened " << vx.files.lastFileName << " but closing " << fileName
               << '\n';
    vx.files.lastFileName = noOpenFile;
}
}  // namespace

std::unique_ptr<std::ifstream> openForGet(Core& vx, const std::string& fileName) {
    return openWith<std::ifstream>(vx, fileName, "get", std::ios::in | std::ios::binary);
}
std::unique_ptr<std::ifstream> openForRead(Core& vx, const std::string& fileName) {
    return openWith<std::ifstream>(vx, fileName, "read", std::ios::in | std::ios::binary);
}
std::unique_ptr<std::ofstream> openForPut(Core& vx, const std::string& fileName) {
    return openForReplace(vx, fileName, "put");
}
std::unique_ptr<std::ofstream> openForWrite(Core& vx, const std::string& fileName) {
    return openForReplace(vx, fileName, "write");
}
std::unique_ptr<std::ofstream> openForAppend(Core& vx, const std::string& fileName) {
    warnDoubleOpen(vx, fileName);
    std::unique_ptr<std::ofstream> f = std::make_unique<AppendingFile>(fileName);
    return openIn(vx, std::move(f), fileName, "append", std::ios::out | std::ios::app | std::ios::binary);
}

void closeFile(Core& vx, std::ifstream& f, const std::string& fileName) {
    noteClose(vx, fileName);
    f.close();
}

bool closeFile(Core& vx, std::ofstream& f, const std::string& fileName) {
    noteClose(vx, fileName);
    f.flush();
    bool ok = f.good();
    f.close();
    ok = ok && !f.fail();
    if (auto* r = dynamic_cast<ReplacingFile*>(&f)) ok = r->commit(ok);
    if (auto* a = dynamic_cast<AppendingFile*>(&f); a && !ok && !a->cutBack())
        vx.fail("***Error: Could not cut file '", fileName, "' back to its old length");
    return ok;
}

std::unique_ptr<std::ofstream> openOutput(Core& vx, const std::string& fileName, std::string_view kind) {
    vx.out << "Outputting";
    if (!kind.empty()) vx.out << ' ' << kind;
    vx.out << ": " << fileName << '\n';
    auto f = openForPut(vx, fileName);
    if (!f) vx.fail("Sorry, can't output file ", fileName);
    return f;
}

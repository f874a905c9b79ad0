// File access helpers: opens with their failure and double-open messages, and closes.
#include "formats/fileaccess.h"

#include "factbase/core.h"

namespace {
template <class Stream>
std::unique_ptr<Stream> openWith(Core& vx, const std::string& fileName, const char* mode,
                                 std::ios::openmode how) {
    if (vx.files.lastFileName != noOpenFile)
        vx.out << "***Double open: " << vx.files.lastFileName << " then " << fileName << '\n';
    auto f = std::make_unique<Stream>();
    f->open(fileName, how);
    if (!f->is_open()) {
        vx.out << "*** Open '" << mode << "' fails for '" << fileName << "'\n";
        return nullptr;
    }
    vx.files.lastFileName = fileName;
    return f;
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
    return openWith<std::ofstream>(vx, fileName, "put", std::ios::out | std::ios::trunc | std::ios::binary);
}
std::unique_ptr<std::ofstream> openForWrite(Core& vx, const std::string& fileName) {
    return openWith<std::ofstream>(vx, fileName, "write",
                                   std::ios::out | std::ios::trunc | std::ios::binary);
}
std::unique_ptr<std::ofstream> openForAppend(Core& vx, const std::string& fileName) {
    return openWith<std::ofstream>(vx, fileName, "append", std::ios::out | std::ios::app | std::ios::binary);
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
    return ok && !f.fail();
}

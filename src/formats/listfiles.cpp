// List files: one name per line, read in blocks and written through one buffer.
#include "formats/listfiles.h"

#include <cstring>
#include <string>

#include "factbase/core.h"
#include "factbase/loadcheckpoint.h"
#include "formats/blockio.h"
#include "formats/fileaccess.h"
#include "factbase/limits.h"

void reportWriteFailure(Core& vx, const std::string& fileName) {
    vx.fail("***Error: Could not write file '", fileName, "'");
}

ListRead fileToList(Core& vx, const std::string& fileName, std::vector<int>& words, size_t capacity) {
    words.clear();
    auto f = openForGet(vx, fileName);
    if (!f) return ListRead::NotOpened;
    BlockReader r(*f);
    if (r.more()) {
        if (const Looks looks = looksAt(r.p, static_cast<size_t>(r.e - r.p)); looks != Looks::Text) {
            closeFile(vx, *f, fileName);
            refuseBinary(vx, fileName, looks);
            return ListRead::Failed;
        }
    }
    LoadCheckpoint checkpoint(vx);
    std::string line;
    long lineNo = 0;
    bool overflow = false;
    while (r.more()) {
        if (words.size() >= capacity) {
            overflow = true;
            break;
        }
        // One line: up to the newline, which is dropped; a last line may lack it.
        line.clear();
        bool ended = false;
        while (!ended && r.more()) {
            const char* nl = static_cast<const char*>(std::memchr(r.p, '\n', r.e - r.p));
            const char* stop = nl ? nl : r.e;
            line.append(r.p, static_cast<size_t>(stop - r.p));
            r.p = nl ? nl + 1 : r.e;
            ended = nl != nullptr;
        }
        // Carriage returns that end a line belong to its line end (CR LF, CR CR LF, or a
        // last line that ends in CR), so a set file's names never end in one.
        while (!line.empty() && line.back() == '\r') line.pop_back();
        ++lineNo;
        // A NUL is a fault as in RSF: names holding one would make putset's file look binary.
        std::string fault;
        if (line.size() > static_cast<size_t>(maxNameLength))
            fault = "Name longer than " + std::to_string(maxNameLength);
        else if (line.find('\0') != std::string::npos)
            fault = "Character with code 0 in a name";
        if (!fault.empty()) {
            vx.fail("***Error: ", fault, " in file '", fileName, "', line ", lineNo, "; ignoring this line");
            continue;
        }
        words.push_back(vx.names.nameNum(line));
    }
    if (!closeLoad(vx, *f, r, fileName, checkpoint)) {
        words.clear();
        return ListRead::Failed;
    }
    checkpoint.keep();
    if (overflow) {
        vx.failLimit("***Warning: File '", fileName, "' has more than ", capacity, " lines; keeping the first ",
                     capacity);
    }
    return ListRead::Ok;
}

WriteResult listToFile(Core& vx, const std::vector<int>& words, const std::string& fileName) {
    auto f = openForPut(vx, fileName);
    if (!f) return WriteResult::OpenFailed;
    const bool ok = writeBuffered(vx, *f, fileName, [&](BufferedWriter& w) {
        for (int n : words) {
            w.put(vx.names.numName(n));
            w.put('\n');
        }
    });
    return ok ? WriteResult::Ok : WriteResult::WriteFailed;
}

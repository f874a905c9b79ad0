// Script files: loading scripts whole into the line cache, serving lines, running scripts.
#include "interpreter/scriptfiles.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include <sys/stat.h>

#include "factbase/interrupt.h"
#include "factbase/outofmemory.h"
#include "interpreter/commandloop.h"
#include "interpreter/session.h"

namespace {
// One more line of the cache: the capacity grows by 2000 lines, announced.
void countLine(Session& vx) {
    ScriptFiles& sf = vx.scripts;
    if (sf.noCommandLines == sf.commandLinesMax) {
        if (!vx.opt.quiet)
            vx.out << "Vexa increases max command lines from " << sf.commandLinesMax << " to "
                   << sf.commandLinesMax + 2000 << '\n';
        sf.commandLinesMax += 2000;
    }
    ++sf.noCommandLines;
}

// Reads the next line of a streamed script; false at its end. A stop signal during a read
// that waits (an empty pipe) is noticed at once.
bool readStreamLine(ScriptRecord& rec) {
    ScriptStream& s = *rec.stream;
    if (!s.file) return false;
    char* buf = nullptr;
    size_t cap = 0;
    ssize_t n;
    for (;;) {
        errno = 0;
        n = ::getline(&buf, &cap, s.file.get());
        if (n >= 0 || errno != EINTR) break;
        checkInterrupt();
        std::clearerr(s.file.get());
    }
    if (n < 0) {
        std::free(buf);
        s.file.reset();
        return false;
    }
    std::string line(buf, static_cast<size_t>(n));
    std::free(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Its own lines, outside the cache whose capacity is announced.
    growing("the script line cache", [&] { s.lines.push_back(std::move(line)); });
    ++rec.lastLineNo;
    return true;
}

bool isRegularFile(const std::string& fileName) {
    struct stat st {};
    return ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

int fileMgrOpen(Session& vx, const std::string& fileName) {
    ScriptFiles& sf = vx.scripts;
    for (int r = 1; r <= maxScriptRecords; ++r) {
        ScriptRecord& rec = sf.fileRecord[r];
        if (rec.state == ScriptState::Closed && rec.fileName == fileName) {
            rec.state = ScriptState::Open;
            rec.nextLineNo = rec.firstLineNo;
            return r;
        }
    }
    // A regular file is read whole into the cache; anything else as it runs.
    const bool streamed = !isRegularFile(fileName);
    std::unique_ptr<std::FILE, ScriptStream::Closer> stream;
    std::ifstream f;
    if (streamed)
        stream.reset(std::fopen(fileName.c_str(), "rbe"));
    else
        f.open(fileName, std::ios::in | std::ios::binary);
    if (streamed ? !stream : !f.is_open()) return -1;
    int r = 1;
    while (r <= maxScriptRecords && sf.fileRecord[r].state != ScriptState::Free) ++r;
    if (r > maxScriptRecords) return noScriptRoom;
    ScriptRecord& rec = sf.fileRecord[r];
    rec.fileName = fileName;
    rec.state = ScriptState::Open;
    if (streamed) {
        rec.firstLineNo = rec.nextLineNo = 1;
        rec.lastLineNo = 0;
        rec.stream = std::make_unique<ScriptStream>();
        rec.stream->file = std::move(stream);
        return r;
    }
    rec.firstLineNo = rec.nextLineNo = sf.noCommandLines + 1;
    std::string line;
    // Lines are kept whole, however long; a NUL ends the line's text as a C string would. A
    // stop signal is noticed between lines, so a huge script is no trap.
    growing("the script line cache", [&] {
        while (std::getline(f, line)) {
            checkInterrupt();
            countLine(vx);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            sf.commandLines.push_back(std::move(line));
            line.clear();
        }
    });
    rec.lastLineNo = sf.noCommandLines;
    return r;
}

void fileMgrClose(Session& vx, int no) { vx.scripts.fileRecord[no].state = ScriptState::Closed; }

std::string fileMgrGet(Session& vx, int no) {
    ScriptRecord& rec = vx.scripts.fileRecord[no];
    if (rec.stream && rec.nextLineNo == rec.lastLineNo + 1) readStreamLine(rec);
    if (rec.nextLineNo > rec.lastLineNo || rec.nextLineNo < 1) return pastEndLine;
    if (rec.stream) return rec.stream->lines[static_cast<size_t>(rec.nextLineNo++)];
    return vx.scripts.commandLines[rec.nextLineNo++];
}

int fileMgrTell(Session& vx, int no) { return vx.scripts.fileRecord[no].nextLineNo; }
void fileMgrSeek(Session& vx, int no, int lineNo) { vx.scripts.fileRecord[no].nextLineNo = lineNo; }
bool fileMgrEOF(Session& vx, int no) {
    ScriptRecord& rec = vx.scripts.fileRecord[no];
    if (rec.stream && rec.nextLineNo == rec.lastLineNo + 1) readStreamLine(rec);
    return rec.nextLineNo > rec.lastLineNo;
}

Ending execVexaFile(Session& vx, const std::string& fileName, std::vector<std::string>& params) {
    const int no = fileMgrOpen(vx, fileName);
    if (no == noScriptRoom) {
        vx.fail("***Sorry, no room for command file: ", fileName, "\n***Error, can't open command file '", fileName,
                "'");
        return Ending::NotOpened;
    }
    if (no < 0) {
        vx.fail("***Error, can't open command file '", fileName, "'");
        return Ending::NotOpened;
    }
    Words words;
    const LoopEnd ending = commandLoop(vx, no, params, words);
    fileMgrClose(vx, no);
    if (ending.kind != Ending::EndOfInput && ending.kind != Ending::Return && ending.kind != Ending::Quit)
        vx.fail("***Error: Vexa script '", fileName, "' quits early when hits '", ending, "'");
    return ending.kind;
}

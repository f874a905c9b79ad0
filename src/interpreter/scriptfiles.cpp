// Script files: loading scripts whole into the line cache, serving lines, running scripts.
#include "interpreter/scriptfiles.h"

#include <fstream>

#include "factbase/outofmemory.h"
#include "interpreter/commandloop.h"
#include "interpreter/session.h"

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
    std::ifstream f(fileName, std::ios::in | std::ios::binary);
    if (!f.is_open()) return -1;
    int r = 1;
    while (r <= maxScriptRecords && sf.fileRecord[r].state != ScriptState::Free) ++r;
    if (r > maxScriptRecords) return noScriptRoom;
    ScriptRecord& rec = sf.fileRecord[r];
    rec.fileName = fileName;
    rec.state = ScriptState::Open;
    rec.firstLineNo = rec.nextLineNo = sf.noCommandLines + 1;
    std::string line;
    // Lines are kept whole, however long; a NUL ends the line's text as a C string would.
    growing("the script line cache", [&] {
        while (std::getline(f, line)) {
            if (sf.noCommandLines == sf.commandLinesMax) {
                if (!vx.opt.quiet)
                    vx.out << "Vexa increases max command lines from " << sf.commandLinesMax << " to "
                           << sf.commandLinesMax + 2000 << '\n';
                sf.commandLinesMax += 2000;
            }
            if (!line.empty() && line.back() == '\r') line.pop_back();
            sf.commandLines.push_back(std::move(line));
            ++sf.noCommandLines;
            line.clear();
        }
    });
    rec.lastLineNo = sf.noCommandLines;
    return r;
}

void fileMgrClose(Session& vx, int no) { vx.scripts.fileRecord[no].state = ScriptState::Closed; }

std::string fileMgrGet(Session& vx, int no) {
    ScriptRecord& rec = vx.scripts.fileRecord[no];
    if (rec.nextLineNo > rec.lastLineNo || rec.nextLineNo < 1) return pastEndLine;
    return vx.scripts.commandLines[rec.nextLineNo++];
}

int fileMgrTell(Session& vx, int no) { return vx.scripts.fileRecord[no].nextLineNo; }
void fileMgrSeek(Session& vx, int no, int lineNo) { vx.scripts.fileRecord[no].nextLineNo = lineNo; }
bool fileMgrEOF(Session& vx, int no) {
    const ScriptRecord& rec = vx.scripts.fileRecord[no];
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

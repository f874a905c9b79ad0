// Script files: the line cache that serves script lines by number, and running a script.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "factbase/limits.h"
#include "interpreter/ending.h"

struct Session;

// A record is free until a script is loaded into it; a closed script stays in the cache and
// is opened again by name.
enum class ScriptState { Free, Open, Closed };

// A script that is no regular file (a pipe, /dev/stdin, a device) is read as it runs, line by
// line, into lines of its own: it may never end, and must not be read whole first.
struct ScriptStream {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file;  // null once it has ended
    std::vector<std::string> lines{std::string()};  // numbered from 1
};

struct ScriptRecord {
    std::string fileName;
    ScriptState state = ScriptState::Free;
    int firstLineNo = 0;
    int lastLineNo = 0;
    int nextLineNo = 0;
    std::unique_ptr<ScriptStream> stream;  // set for a script read as it runs
};

struct ScriptFiles {
    std::vector<std::string> commandLines{std::string()};  // numbered from 1
    int noCommandLines = 0;
    int commandLinesMax = 200;  // announced capacity of the cache
    ScriptRecord fileRecord[maxScriptRecords + 1];  // records 1..50
};

// The line a script reads past its last one (a continuation on its last line meets it).
inline constexpr const char* pastEndLine = "### EOF ###";

// Record number of a ready-to-read script, or -1 (no such file), or noScriptRoom when every
// record is in use.
inline constexpr int noScriptRoom = -2;
int fileMgrOpen(Session& vx, const std::string& fileName);
void fileMgrClose(Session& vx, int commandFileNo);
std::string fileMgrGet(Session& vx, int commandFileNo);  // pastEndLine past the end
int fileMgrTell(Session& vx, int commandFileNo);
void fileMgrSeek(Session& vx, int commandFileNo, int lineNo);
bool fileMgrEOF(Session& vx, int commandFileNo);

// Runs one script with its parameters; returns how its command loop ended (NotOpened when
// it could not be opened). A script that cannot be opened, or whose loop ends on a line that
// closes nothing, is a failure reported here.
Ending execVexaFile(Session& vx, const std::string& fileName, std::vector<std::string>& params);

// Script files: the line cache that serves script lines by number, and running a script.
#pragma once
#include <string>
#include <vector>

struct Session;

constexpr int maxScriptRecords = 50;

struct ScriptRecord {
    std::string fileName;
    int status = 0;  // 0 free, 1 open, 2 closed
    int firstLineNo = 0;
    int lastLineNo = 0;
    int nextLineNo = 0;
};

struct ScriptFiles {
    std::vector<std::string> commandLines{std::string()};  // numbered from 1
    int noCommandLines = 0;
    int commandLinesMax = 200;  // announced capacity of the cache
    ScriptRecord fileRecord[maxScriptRecords + 1];  // records 1..50
};

// Record number of a ready-to-read script, or -1.
int fileMgrOpen(Session& vx, const std::string& fileName);
void fileMgrClose(Session& vx, int commandFileNo);
std::string fileMgrGet(Session& vx, int commandFileNo);  // "### EOF ###" past the end
int fileMgrTell(Session& vx, int commandFileNo);
void fileMgrSeek(Session& vx, int commandFileNo, int lineNo);
bool fileMgrEOF(Session& vx, int commandFileNo);

// Runs one script with its parameters; returns the quit reason of its command loop.
// foundExecFile tells whether it could be opened.
std::string execVexaFile(Session& vx, const std::string& fileName, std::vector<std::string>& params,
                         bool& foundExecFile);

// A fresh interpreter over string streams, driven one command line at a time.
#pragma once
#include <sstream>
#include <string>

#include "interpreter/commandloop.h"
#include "interpreter/commands.h"
#include "interpreter/reader.h"
#include "interpreter/session.h"

// Runs one command line as the command loop would; returns how it asked the loop to end.
inline LoopEnd runCommandLine(Session& vx, const std::string& line) {
    Words words;
    LoopEnd ending;
    Params params;
    scanCommandLine(vx, line, words, params);
    LoopCtx ctx{interactiveStream, ending, params, words};
    dispatchLine(vx, ctx);
    return ending;
}

struct TestSession {
    std::ostringstream out;
    std::istringstream in;
    Session vx{out, in};

    // Runs one command line as the command loop would; returns what it printed.
    std::string run(const std::string& line) {
        out.str("");
        runCommandLine(vx, line);
        return out.str();
    }
};

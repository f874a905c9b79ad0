// TA scanner: turns a TA file and the files it INCLUDEs into tokens that are name numbers,
// with one token of look-ahead.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "factbase/limits.h"

struct Core;

struct TAToken {
    int no = 0;       // name number of the token's text; 0 before the first step
    int lineNo = 0;   // logical line on which the token starts
    int fileNum = 0;  // name number of the path of the token's file
    bool quoted = false;  // written in quotes: a name, even where its text is a keyword or "{"
};

// Name numbers of the scanner's own tokens, interned at every open in this order.
struct TATokenNames {
    int equal = 0, leftBrace = 0, rightBrace = 0, leftParen = 0, rightParen = 0;
    int colon = 0, eof = 0, eol = 0, include = 0, noAttribute = 0;
};

class TAFileScanner;

// Why a file of the read could not be taken whole: its bytes could not all be read, or it
// is binary (refused before any of its bytes became tokens, with one line saying so).
enum class TAReadFailure { None, Read, Binary };
// Thrown by a step of the scanner once a file failed so; the reader abandons the read.
struct TAReadStopped {};

class TAScan {
public:
    explicit TAScan(Core& vx);
    ~TAScan();
    TAScan(const TAScan&) = delete;
    TAScan& operator=(const TAScan&) = delete;

    // Starts reading fileNm; on success token() and nextToken() are its first two tokens.
    bool open(const std::string& fileNm);
    // One step, with INCLUDE and end-of-include handled.
    void scan();
    const TAToken& token() const { return token_; }
    const TAToken& nextToken() const { return next_; }
    // Closes every open file.
    void close();
    const TATokenNames& names() const { return names_; }
    // The first file of this read (the main file or an INCLUDE) that failed, and how.
    TAReadFailure failure() const { return failure_; }
    const std::string& failedPath() const { return failedPath_; }

private:
    void initGlobals();
    bool push(const std::string& path);
    void pop();
    void copyTop();
    bool isOnStack(const std::string& path);

    Core& vx_;
    TATokenNames names_;
    std::array<int, 256> char2NumToken_{};
    std::vector<std::unique_ptr<TAFileScanner>> stack_;  // size() is the number of open files
    TAToken token_, next_;
    // Set once the nesting limit has been reached: from then on an INCLUDE of a file that
    // is already open is refused too, so a file that includes itself twice cannot make
    // the read grow exponentially.
    bool nestingLimitHit_ = false;
    TAReadFailure failure_ = TAReadFailure::None;
    std::string failedPath_;
    void noteFailure(const TAFileScanner& f);
    void stopIfFailed();
};

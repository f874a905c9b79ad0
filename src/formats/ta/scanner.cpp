// TA scanner: logical lines, comments, quoted tokens, special characters and INCLUDE.
#include "formats/ta/scanner.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "factbase/core.h"
#include "factbase/limits.h"
#include "formats/blockio.h"
#include "formats/ta/prefixes.h"

#ifdef VEXA_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {
constexpr int notSpecial = -23;
constexpr char eofMark = '\x7f';
constexpr size_t blockSize = 1 << 18;
const char* const specialChars = "={}()";
}  // namespace

// One open TA file: its block buffer, the current logical line and its own token pair.
class TAFileScanner {
public:
    TAFileScanner(Core& vx, const std::array<int, 256>& specials, int eofToken)
        : vx_(vx), specials_(specials), eofToken_(eofToken) {
        for (int c = 0; c < 256; ++c)
            wordStop_[c] = specials[c] != notSpecial || c == ' ' || c == '\t' || c == '\n' ||
                           c == static_cast<unsigned char>(eofMark);
    }
    ~TAFileScanner() { closeStream(); }

    bool open(const std::string& path) {
        lineNo_ = physLineNo_ = 0;
        fileName_ = path;
        fileNum_ = vx_.names.nameNum(path);
        token_.fileNum = next_.fileNum = fileNum_;
        std::error_code ec;
        if (!std::filesystem::is_directory(path, ec)) f_ = std::fopen(path.c_str(), "rb");
        if (f_) openCompressed(path);
        if (!isOpen()) {
            vx_.fail("***Error: Can't open TA file '", path, "'");
            return false;
        }
        buf_.reset(new char[blockSize]);
        opening_ = true;
        collectLine();
        opening_ = false;
        return true;
    }

    bool isOpen() const {
#ifdef VEXA_HAVE_ZLIB
        if (gz_) return true;
#endif
        return f_ != nullptr;
    }

    void closeStream() {
#ifdef VEXA_HAVE_ZLIB
        if (gz_) gzclose(gz_);
        gz_ = nullptr;
#endif
        if (f_) std::fclose(f_);
        f_ = nullptr;
    }

    // A file that starts with the gzip magic is read through zlib; without zlib it reads as
    // empty after one error line.
    void openCompressed(const std::string& path) {
        char magic[2];
        const size_t n = std::fread(magic, 1, 2, f_);
        std::rewind(f_);
        if (!looksGzipped(magic, n)) return;
#ifdef VEXA_HAVE_ZLIB
        std::fclose(f_);
        f_ = nullptr;
        gz_ = gzopen(path.c_str(), "rb");
        if (gz_) {
            gzbuffer(gz_, blockSize);
            return;
        }
#endif
        ended_ = true;
        vx_.fail("***Error: Cannot read the compressed TA file '", path, "'");
    }

    // One step: the look-ahead becomes the token and a new look-ahead is read. Tokens are
    // read ahead in batches, so that their names can be looked up with their slots and texts
    // prefetched; each is still interned, and its messages printed, at its own step.
    void scan() {
        token_ = next_;
        if (qpos_ == q_.size()) readAhead();
        const Lexed& t = q_[qpos_++];
        constexpr size_t textAhead = 8;  // tokens between a text prefetch and its use
        if (qpos_ + textAhead < q_.size()) {
            const Lexed& later = q_[qpos_ + textAhead];
            if (later.kind == Lexed::Word) vx_.names.prefetchText(later.h);
        }
        if (t.msgLen)  // every message of the reading reports an error; the last line end is fail's
            vx_.fail(std::string_view(msgs_).substr(t.msgOff, t.msgLen - 1));
        next_.lineNo = t.lineNo;
        next_.fileNum = fileNum_;
        next_.quoted = t.quoted;
        if (t.kind == Lexed::Word)
            next_.no = vx_.names.nameNum(std::string_view(arena_).substr(t.off, t.len), t.h);
        else
            next_.no = t.no;
    }

    const TAToken& token() const { return token_; }
    const TAToken& nextToken() const { return next_; }
    const std::string& fileName() const { return fileName_; }
    TAReadFailure failure() const { return failure_; }

private:
    // A token read ahead: a special character or the end (its name number known), or a word
    // or quoted name (its text in arena_, its hash computed) with the messages its reading gave.
    struct Lexed {
        enum Kind : unsigned char { Number, Word } kind;
        bool quoted;
        int no;
        int lineNo;
        size_t off, len;
        uint64_t h;
        size_t msgOff, msgLen;
    };
    static constexpr size_t batchTokens = 256;

    void readAhead() {
        q_.clear();
        qpos_ = 0;
        arena_.clear();
        msgs_.clear();
        while (q_.size() < batchTokens) {
            Lexed t{};
            lexOne(t);
            t.msgOff = msgs_.size();
            t.msgLen = pendingMsgs_.size();
            msgs_ += pendingMsgs_;
            pendingMsgs_.clear();
            q_.push_back(t);
            if (t.kind == Lexed::Number && t.no == eofToken_) break;  // every later step reads it again
        }
    }

    void lexOne(Lexed& t) {
        skipWhiteSpace();
        t.lineNo = lineNo_;
        t.quoted = false;
        const char c = line_[pos_];
        const int special = specials_[static_cast<unsigned char>(c)];
        if (special != notSpecial) {
            t.kind = Lexed::Number;
            t.no = special;
            ++pos_;
            return;
        }
        if (c == eofMark) {
            t.kind = Lexed::Number;
            t.no = eofToken_;  // the position stays: every later step is the end too
            return;
        }
        t.kind = Lexed::Word;
        t.off = arena_.size();
        if (c == '"' || c == '\'') {
            t.quoted = true;
            quotedToken(c);
        } else {
            // Local pointers: with the members the compiler reloads them for every byte.
            const char* const start = line_.data() + pos_;
            const char* p = start;
            const bool* const stop = wordStop_.data();
            while (!stop[static_cast<unsigned char>(*p)]) ++p;
            pos_ += static_cast<size_t>(p - start);
            arena_.append(start, static_cast<size_t>(p - start));
        }
        t.len = arena_.size() - t.off;
        t.h = NameTable::hashText(std::string_view(arena_).substr(t.off, t.len));
        vx_.names.prefetchSlot(t.h);
    }

    bool moreChars() {
        if (bufPos_ < bufLen_) return true;
        if (ended_) return false;
#ifdef VEXA_HAVE_ZLIB
        if (gz_) {
            const int got = gzread(gz_, buf_.get(), static_cast<unsigned>(blockSize));
            bufLen_ = got > 0 ? static_cast<size_t>(got) : 0;
            int err = Z_OK;
            gzerror(gz_, &err);
            // A member cut off before its end (Z_BUF_ERROR) is a failed read, not an end.
            if (got < 0 || (err != Z_OK && err != Z_STREAM_END)) failure_ = TAReadFailure::Read;
        } else
#endif
        {
            if (!f_) return false;
            bufLen_ = std::fread(buf_.get(), 1, blockSize, f_);
            if (bufLen_ < blockSize && std::ferror(f_)) failure_ = TAReadFailure::Read;
        }
        if (!sniffed_ && bufLen_ > 0) {
            sniffed_ = true;
            if (const Looks looks = looksAt(buf_.get(), bufLen_); looks != Looks::Text) {
                // A binary file is refused whole, before any of its bytes became tokens.
                say(binaryRefusal(fileName_, looks));
                failure_ = TAReadFailure::Binary;
            }
        }
        bufPos_ = 0;
        if (failure_ != TAReadFailure::None) bufLen_ = 0;
        if (bufLen_ == 0) ended_ = true;
        return bufLen_ > 0;
    }

    // Appends one physical line and its newline to the logical line, or the end mark.
    void getOnePhysicalLine() {
        if (!moreChars()) {
            line_.push_back(eofMark);
            return;
        }
        ++physLineNo_;
        const size_t lineStart = line_.size();
        while (moreChars()) {
            const char* s = buf_.get() + bufPos_;
            const size_t avail = bufLen_ - bufPos_;
            const char* nl = static_cast<const char*>(std::memchr(s, '\n', avail));
            const size_t take = nl ? static_cast<size_t>(nl - s) : avail;
            // Lines are read whole, however long: whatever putta writes reads back.
            line_.append(s, take);
            bufPos_ += take;
            if (nl) {
                ++bufPos_;
                // CR LF is a line end too (a file saved on Windows).
                if (line_.size() > lineStart && line_.back() == '\r') line_.pop_back();
                break;
            }
        }
        line_.push_back('\n');
    }

    // Joins physical lines that end in a backslash into one logical line.
    void collectLine() {
        lineNo_ = physLineNo_ + 1;
        line_.clear();
        for (;;) {
            getOnePhysicalLine();
            if (line_.size() == 1) break;
            if (line_[line_.size() - 2] != '\\') break;
            line_.resize(line_.size() - 2);
        }
        pos_ = 0;
    }

    // Blanks, tabs, line ends and "//" comments; stops at a token or the end mark.
    void skipWhiteSpace() {
        for (;;) {
            const char c = line_[pos_];
            if (c == eofMark) return;
            if (c == '\n' || (c == '/' && line_[pos_ + 1] == '/')) {
                collectLine();
            } else if (c == ' ' || c == '\t') {
                ++pos_;
            } else {
                return;
            }
        }
    }

    // Appends the quoted name's text, escapes resolved, to arena_.
    void quotedToken(char quote) {
        ++pos_;
        const size_t last = line_.size() - 1;  // the line's newline or end mark
        for (;;) {
            if (pos_ >= last) {
                say(failureText("***Error: [", fileName_, ":", lineNo_, "]: Missing final quote on string"));
                break;
            }
            const char c = line_[pos_];
            if (c == quote) {
                ++pos_;
                break;
            }
            const char d = line_[pos_ + 1];
            if (c == '\\' && (d == '"' || d == '\'' || d == '\\')) {
                arena_.push_back(d);
                pos_ += 2;
            } else if (const char lineBreak = c == '\\' ? ta::isLineBreakEscape(std::string_view(line_).substr(pos_, 4)) : 0) {
                arena_.push_back(lineBreak);
                pos_ += 4;
            } else {
                arena_.push_back(c);
                ++pos_;
            }
        }
    }

    // A failure line of the reading (its text from failureText): printed when the token it came
    // with is stepped to, or at once while the file is being opened.
    void say(const std::string& m) {
        if (opening_) {
            vx_.fail(m);
        } else {
            pendingMsgs_ += m;
            pendingMsgs_ += '\n';
        }
    }

    Core& vx_;
    const std::array<int, 256>& specials_;
    std::array<bool, 256> wordStop_{};
    int eofToken_;
    TAToken token_, next_;
    std::string fileName_ = "### dummy ###";
    int fileNum_ = 0;
    int lineNo_ = 0, physLineNo_ = 0;
    std::string line_ = std::string(1, eofMark);
    size_t pos_ = 0;
    std::vector<Lexed> q_;
    size_t qpos_ = 0;
    std::string arena_;        // texts of the words in q_
    std::string msgs_;         // messages of the tokens in q_
    std::string pendingMsgs_;  // messages of the token being read
    bool opening_ = false;
    std::FILE* f_ = nullptr;
#ifdef VEXA_HAVE_ZLIB
    gzFile gz_ = nullptr;
#endif
    std::unique_ptr<char[]> buf_;
    size_t bufPos_ = 0, bufLen_ = 0;
    bool ended_ = false;
    bool sniffed_ = false;  // the first block was looked at for binary bytes
    TAReadFailure failure_ = TAReadFailure::None;
};

TAScan::TAScan(Core& vx) : vx_(vx) {}

TAScan::~TAScan() { close(); }

void TAScan::initGlobals() {
    NameTable& nt = vx_.names;
    names_.equal = nt.nameNum("=");
    names_.leftBrace = nt.nameNum("{");
    names_.rightBrace = nt.nameNum("}");
    names_.leftParen = nt.nameNum("(");
    names_.rightParen = nt.nameNum(")");
    names_.colon = nt.nameNum(":");
    names_.eof = nt.nameNum("### EOF ###");
    names_.eol = nt.nameNum("\n");
    names_.include = nt.nameNum("INCLUDE");
    names_.noAttribute = nt.nameNum("No_Attr");
    char2NumToken_.fill(notSpecial);
    const int special[] = {names_.equal, names_.leftBrace, names_.rightBrace, names_.leftParen,
                           names_.rightParen};
    for (int i = 0; i < 5; ++i) char2NumToken_[static_cast<unsigned char>(specialChars[i])] = special[i];
}

bool TAScan::push(const std::string& path) {
    stack_.push_back(std::make_unique<TAFileScanner>(vx_, char2NumToken_, names_.eof));
    if (stack_.back()->open(path)) return true;
    stack_.pop_back();
    return false;
}

void TAScan::noteFailure(const TAFileScanner& f) {
    if (failure_ == TAReadFailure::None && f.failure() != TAReadFailure::None) {
        failure_ = f.failure();
        failedPath_ = f.fileName();
    }
}

void TAScan::stopIfFailed() {
    if (stack_.back()->failure() == TAReadFailure::None) return;
    noteFailure(*stack_.back());
    throw TAReadStopped{};
}

void TAScan::pop() {
    noteFailure(*stack_.back());
    stack_.pop_back();
}

void TAScan::copyTop() {
    token_ = stack_.back()->token();
    next_ = stack_.back()->nextToken();
}

bool TAScan::open(const std::string& fileNm) {
    close();
    failure_ = TAReadFailure::None;
    failedPath_.clear();
    initGlobals();
    nestingLimitHit_ = false;
    if (!push(fileNm)) return false;
    stopIfFailed();
    scan();
    scan();
    return true;
}

void TAScan::close() {
    while (!stack_.empty()) pop();
}

bool TAScan::isOnStack(const std::string& path) {
    std::error_code ec;
    const auto target = std::filesystem::canonical(path, ec);
    if (ec) return false;
    for (const auto& s : stack_) {
        std::error_code ec2;
        if (std::filesystem::canonical(s->fileName(), ec2) == target && !ec2) return true;
    }
    return false;
}

void TAScan::scan() {
    if (stack_.empty()) return;
    // Every step of an INCLUDE or of the end of an included file asks for two more
    // steps; counting them instead of recursing keeps long runs of includes flat.
    int pending = 1;
    while (pending-- > 0) {
        stack_.back()->scan();
        stopIfFailed();
        copyTop();
        if (token_.no == names_.include && !token_.quoted) {
            stack_.back()->scan();
            copyTop();
            const std::string name = vx_.names.numNameStr(token_.no);
            if (next_.no != names_.colon || next_.quoted) {
                vx_.fail("***Error: Missing colon ':' after: INCLUDE ", name);
            }
            if (static_cast<int>(stack_.size()) >= ta::maxFiles) {
                nestingLimitHit_ = true;
                vx_.fail("***Error: Too many INCLUDE files nested");
                continue;
            }
            std::error_code ec;
            const std::string path = std::filesystem::current_path(ec).string() + "/" + name;
            if (nestingLimitHit_ && isOnStack(path)) {
                vx_.fail("***Error: Too many INCLUDE files nested");
                continue;
            }
            if (!push(path)) {
                copyTop();
                continue;
            }
            stopIfFailed();
            pending += 2;
        } else if (token_.no == names_.eof && stack_.size() > 1) {
            pop();
            pending += 2;
        }
    }
}

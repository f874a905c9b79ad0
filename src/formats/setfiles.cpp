// Set files: reading a set variable from a file of names and writing it back.
#include "formats/setfiles.h"

#include <vector>

#include "engine/namelist.h"
#include "formats/listfiles.h"
#include "interpreter/commands.h"
#include "language/values.h"
#include "language/variables.h"

SetFilePath setFilePath(Vexa& vx, std::string_view setName, const std::string* fileWord,
                        const std::string* dirWord) {
    SetFilePath r;
    r.fileName = fileWord ? evalSTRING(vx, *fileWord) : std::string(setName);
    r.path = dirWord ? evalSTRING(vx, *dirWord) + "/" + r.fileName : r.fileName;
    return r;
}

void getset(Vexa& vx, std::string_view setName, const SetFilePath& where) {
    std::vector<int> words;
    fileToList(vx, where.path, words, listCapacity(vx));
    // Every line enters the set, repeats included, in file order.
    SetPtr s = newEmptySet();
    s->assign(words);
    assignSetVar(vx, setName, std::move(s));
    vx.out << "Read " << words.size() << " items from file " << where.fileName << '\n';
}

void putset(Vexa& vx, std::string_view setName, const SetFilePath& where) {
    if (!isSetVar(vx, setName)) {
        vx.out << "***Sorry, " << setName << " is not a set in 'putset'\n";
        return;
    }
    const Set& s = findSetValue(vx, setName);
    switch (listToFile(vx, s.items(), where.path)) {
    case WriteResult::Ok:
        vx.out << "Wrote " << s.size() << " items to file " << where.fileName << '\n';
        break;
    case WriteResult::OpenFailed:  // the open helper has said why; nothing was written
        break;
    case WriteResult::WriteFailed:
        reportWriteFailure(vx, where.path);
        break;
    }
}

namespace {
SetFilePath pathFromWords(Vexa& vx, const Words& w) {
    return setFilePath(vx, w[1], w.size() >= 3 ? &w[2] : nullptr, w.size() >= 4 ? &w[3] : nullptr);
}
}  // namespace

bool cmdGetset(Vexa& vx, LoopCtx& c) {
    getset(vx, c.words[1], pathFromWords(vx, c.words));
    return true;
}

bool cmdPutset(Vexa& vx, LoopCtx& c) {
    putset(vx, c.words[1], pathFromWords(vx, c.words));
    return true;
}

bool cmdSetToFile(Vexa& vx, LoopCtx&) {
    vx.out << "***Error: Please replace 'setToFile' by 'putset'\n";
    return true;
}

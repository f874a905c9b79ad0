// Set files: reading a set variable from a file of names and writing it back.
#include "factbase/core.h"
#include "formats/setfiles.h"

#include <vector>

#include "factbase/namelist.h"
#include "formats/listfiles.h"
#include "factbase/variables.h"

void getset(Core& vx, std::string_view setName, const SetFilePath& where) {
    std::vector<int> words;
    // A file that opens but cannot be read whole (or is binary) leaves the set as it was.
    if (fileToList(vx, where.path, words, listCapacity(vx)) == ListRead::Failed) return;
    // Every line enters the set, repeats included, in file order.
    SetPtr s = newEmptySet();
    s->assign(words);
    assignSetVar(vx, setName, std::move(s));
    vx.out << "Read " << words.size() << " items from file " << where.fileName << '\n';
}

void putset(Core& vx, std::string_view setName, const SetFilePath& where) {
    if (!isSetVar(vx, setName)) {
        vx.fail("***Sorry, ", setName, " is not a set in 'putset'");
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

// A load that may fail half-way: the fact base as it was before, so that a file that could
// not be read whole changes nothing (tuples, relation registry, names, announced capacities).
#pragma once
#include "factbase/bigvector.h"
#include "factbase/namelist.h"

struct Core;

class LoadCheckpoint {
public:
    explicit LoadCheckpoint(Core& vx);
    // Unless kept, the destructor restores: an interrupted or stopped load leaves nothing behind.
    ~LoadCheckpoint();
    LoadCheckpoint(const LoadCheckpoint&) = delete;
    LoadCheckpoint& operator=(const LoadCheckpoint&) = delete;

    // For a replacing load: empties the store; the old tuples wait aside until keep().
    void emptyTuples();
    // The file was read whole: the load stands (the old tuples go as a replacing load's would).
    void keep();
    // Puts everything back as it was when the checkpoint was made.
    void restore();

private:
    Core& vx_;
    bool done_ = false;
    bool emptied_ = false;
    int size_, dbMax_, names_, maxNames_;
    NameList relNames_;
    Column rel_, src_, trg_;  // the old tuples of a replacing load
};

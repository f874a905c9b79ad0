// Load checkpoints: taking the fact base's measure before a load, and putting it back.
#include "factbase/loadcheckpoint.h"

#include <utility>

#include "factbase/core.h"

LoadCheckpoint::LoadCheckpoint(Core& vx)
    : vx_(vx),
      size_(vx.db.DBSize),
      dbMax_(vx.db.DBMax),
      names_(vx.names.nameCount()),
      maxNames_(vx.names.announcedCapacity()),
      relNames_(vx.db.relNames) {}

LoadCheckpoint::~LoadCheckpoint() {
    if (!done_) restore();
}

void LoadCheckpoint::emptyTuples() {
    TupleStore& db = vx_.db;
    rel_ = std::move(db.DBRel);
    src_ = std::move(db.DBSrc);
    trg_ = std::move(db.DBTrg);
    db.DBRel.assign(1, 0);
    db.DBSrc.assign(1, 0);
    db.DBTrg.assign(1, 0);
    db.DBSize = 0;
    dropRelIndex(db);
    emptied_ = true;
}

void LoadCheckpoint::keep() {
    if (done_) return;
    done_ = true;
    if (!emptied_) return;
    // The old tuples go back for a moment so that the store empties them in its own way (an
    // armed undo log takes them), then the loaded ones take their place.
    TupleStore& db = vx_.db;
    const int loaded = db.DBSize;
    std::swap(db.DBRel, rel_);
    std::swap(db.DBSrc, src_);
    std::swap(db.DBTrg, trg_);
    db.DBSize = size_;
    ::emptyTuples(vx_);
    db.DBRel = std::move(rel_);
    db.DBSrc = std::move(src_);
    db.DBTrg = std::move(trg_);
    db.DBSize = loaded;
    dropRelIndex(db);
}

void LoadCheckpoint::restore() {
    if (done_) return;
    done_ = true;
    TupleStore& db = vx_.db;
    if (emptied_) {
        db.DBRel = std::move(rel_);
        db.DBSrc = std::move(src_);
        db.DBTrg = std::move(trg_);
        db.DBSize = size_;
    } else if (db.DBSize > size_) {
        truncateColumns(db, size_);
    }
    dropRelIndex(db);
    db.DBMax = dbMax_;
    db.relNames = std::move(relNames_);
    vx_.names.truncate(names_, maxNames_);
}

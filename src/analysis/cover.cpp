// Covered sets: what a set of entities reaches through a relation and alone uses.
#include "factbase/core.h"
#include "analysis/analysis.h"
#include "analysis/relgraph.h"
#include "factbase/marks.h"

SetPtr coveredSetIn(Core& vx, const Set& covering, RelGraph& g) {
    // The banner announces the work (once per cluster in `cluster`); `option quiet` leaves it out.
    if (!vx.opt.quiet) putLabelledList(vx, vx.out, covering, "Make covered set for", true);
    g.refresh();
    SetPtr res = sameSet(covering);
    NameMarks inRes(vx.marks);
    for (int x : *res) inRes.set(x);
    for (;;) {
        // Candidates: what res reaches and does not hold yet, in name-number order.
        SetPtr reached = projectForward(vx, g, *res);
        std::vector<int> cand;
        for (int x : *reached)
            if (!inRes.test(x)) cand.push_back(x);
        // A candidate used from outside res and the surviving candidates drops out, and
        // with it every candidate it uses: the same fixed point as removing them in rounds.
        NameMarks inCand(vx.marks);
        for (int x : cand) inCand.set(x);
        std::vector<int> dropped;
        for (int x : cand) {
            for (int f : g.sources(x)) {
                if (!inRes.test(f) && !inCand.test(f)) {
                    inCand.unset(x);
                    dropped.push_back(x);
                    break;
                }
            }
        }
        while (!dropped.empty()) {
            const int x = dropped.back();
            dropped.pop_back();
            for (int y : g.targets(x)) {
                if (inCand.test(y)) {
                    inCand.unset(y);
                    dropped.push_back(y);
                }
            }
        }
        bool grew = false;
        for (int x : cand) {
            if (!inCand.test(x)) continue;
            setInsert(vx, x, *res);
            inRes.set(x);
            grew = true;
        }
        if (!grew) return res;
    }
}

SetPtr coveredSet(Core& vx, const Set& covering, std::string_view relName) {
    RelGraph g(vx, vx.names.nameNum(relName));
    return coveredSetIn(vx, covering, g);
}

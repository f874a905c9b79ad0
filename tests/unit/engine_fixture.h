// Shared fixture of the engine tests: a fresh interpreter, tuples loaded from "rel src trg"
// text, and relations and sets rendered as compact strings.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "interpreter/session.h"

struct EngineTest : ::testing::Test {
    std::ostringstream out;
    std::istringstream in;
    Session vx{out, in};

    int n(const std::string& s) { return vx.names.nameNum(s); }

    // Appends "rel src trg" triples in order and registers their relations.
    void load(const std::string& triples) {
        std::istringstream is(triples);
        std::string r, s, t;
        while (is >> r >> s >> t) {
            // Interned as a reader meets them: relation, source, target.
            const int rn = n(r), sn = n(s), tn = n(t);
            insertDB(vx, sn, rn, tn);
            registerRelation(vx, rn);
        }
    }
    // Interns the names in the given order, so name-number order is known.
    void intern(const std::string& words) {
        std::istringstream is(words);
        std::string w;
        while (is >> w) n(w);
    }
    // The relation's tuples in store order as "a>b c>d".
    std::string rel(const std::string& name) {
        std::string s;
        for (int p : relPositions(vx, n(name))) {
            if (!s.empty()) s += ' ';
            s += vx.names.numNameStr(vx.db.DBSrc[p]) + '>' + vx.names.numNameStr(vx.db.DBTrg[p]);
        }
        return s;
    }
    Set set(const std::string& words) {
        Set s;
        std::istringstream is(words);
        std::string w;
        while (is >> w) s.insertUnique(n(w));
        return s;
    }
    std::string str(const Set& s) {
        std::string r;
        for (int x : s) {
            if (!r.empty()) r += ' ';
            r += vx.names.numNameStr(x);
        }
        return r;
    }
    std::string take() {
        std::string s = out.str();
        out.str("");
        return s;
    }
};

// Shared fixture of the analysis tests: a fresh interpreter, facts by text, the store as text.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "interpreter/commands.h"
#include "language/values.h"

class AnalysisTest : public ::testing::Test {
protected:
    std::ostringstream out;
    std::istringstream in;
    Session vx{out, in};

    int num(const std::string& s) { return vx.names.nameNum(s); }
    std::string name(int n) { return vx.names.numNameStr(n); }
    // Appends (src, rel, trg) and registers rel.
    void fact(const std::string& src, const std::string& rel, const std::string& trg) {
        insertDB(vx, num(src), num(rel), num(trg));
        registerRelation(vx, num(rel));
    }
    // "src rel trg" per tuple, in store order.
    std::vector<std::string> store() {
        std::vector<std::string> r;
        for (int i = 1; i <= vx.db.DBSize; ++i)
            r.push_back(name(vx.db.DBSrc[i]) + " " + name(vx.db.DBRel[i]) + " " + name(vx.db.DBTrg[i]));
        return r;
    }
    void setVar(const std::string& var, const std::vector<std::string>& elems) {
        SetPtr s = newEmptySet();
        for (const auto& e : elems) s->insertUnique(num(e));
        assignSetVar(vx, var, std::move(s));
    }
    std::vector<std::string> names(const Set& s) {
        std::vector<std::string> r;
        for (int x : s) r.push_back(name(x));
        return r;
    }
    std::vector<std::string> setOf(const std::string& var) { return names(findSetValue(vx, var)); }
    // Runs one command line through the dispatcher; returns its output.
    std::string run(const std::string& line) {
        std::istringstream ss(line);
        Words words;
        for (std::string w; ss >> w;) words.push_back(w);
        LoopEnd ending;
        Params params;
        LoopCtx ctx{interactiveStream, ending, params, words};
        out.str("");
        dispatchLine(vx, ctx);
        return out.str();
    }
    std::string take() {
        std::string s = out.str();
        out.str("");
        return s;
    }
};

using Lines = std::vector<std::string>;

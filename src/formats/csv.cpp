// CSV files of one relation: the quoting writer behind putcsv and the all-or-nothing reader
// behind getcsv.
#include "formats/csv.h"

#include <utility>
#include <vector>

#include "factbase/core.h"
#include "factbase/interrupt.h"
#include "factbase/limits.h"
#include "factbase/loadcheckpoint.h"
#include "factbase/progress.h"
#include "formats/blockio.h"
#include "formats/listfiles.h"

namespace {

constexpr const char* header = "source,target\n";

enum class Fault { None, Columns, Unclosed, AfterQuote, NulByte, TooLong };

struct Record {
    std::string field[2];
    int fields = 0;
    long line = 0;  // where the record starts
    Fault fault = Fault::None;
    long faultLine = 0;
};

// Splits the input into records. Bytes come as they are in the file: a CR LF or LF outside
// quotes ends a record, and inside quotes every byte, line breaks included, is data.
class CsvScanner {
public:
    explicit CsvScanner(BlockReader& r) : r_(r) {}
    long line = 1;

    // Reads the next record; false at the end of the input. Empty lines are skipped. A faulty
    // record stops where the fault is found: the caller abandons the load.
    bool next(Record& rec) {
        rec.fields = 0;
        rec.field[0].clear();
        rec.field[1].clear();
        rec.fault = Fault::None;
        bool leadingCR = false;  // a record that starts with a CR not followed by LF
        for (;;) {
            if (!r_.more()) return false;
            if (*r_.p == '\n') {
                ++r_.p;
                ++line;
                continue;
            }
            if (*r_.p == '\r') {
                ++r_.p;
                if (r_.more() && *r_.p == '\n') {
                    ++r_.p;
                    ++line;
                    continue;
                }
                leadingCR = true;
            }
            break;
        }
        rec.line = line;
        for (;;) {
            std::string& f = rec.fields < 2 ? rec.field[rec.fields] : spare_;
            spare_.clear();
            ++rec.fields;
            Step step;
            if (leadingCR) {
                leadingCR = false;
                f.push_back('\r');
                step = plainField(f, rec);
            } else if (r_.more() && *r_.p == '"') {
                step = quotedField(f, rec);
            } else {
                step = plainField(f, rec);
            }
            if (rec.fault != Fault::None || step == Step::RecordEnd) return true;
        }
    }

private:
    enum class Step { NextField, RecordEnd };

    void fault(Record& rec, Fault f, long at) {
        rec.fault = f;
        rec.faultLine = at;
    }

    // After a field: a comma, or the end of the line or of the input.
    Step fieldEnd(char c) {
        if (c == ',') return Step::NextField;
        ++line;  // c is the LF of a line end
        return Step::RecordEnd;
    }

    Step plainField(std::string& f, Record& rec) {
        for (;;) {
            if (!r_.more()) return Step::RecordEnd;
            const char c = *r_.p++;
            if (c == ',' || c == '\n') return fieldEnd(c);
            if (c == '\r' && r_.more() && *r_.p == '\n') return fieldEnd(*r_.p++);
            if (c == '\0') {
                fault(rec, Fault::NulByte, line);
                return Step::RecordEnd;
            }
            // A quote inside an unquoted field is taken as it is, as spreadsheets do.
            f.push_back(c);
        }
    }

    Step quotedField(std::string& f, Record& rec) {
        const long start = line;
        ++r_.p;
        for (;;) {
            if (!r_.more()) {
                fault(rec, Fault::Unclosed, start);
                return Step::RecordEnd;
            }
            const char c = *r_.p++;
            if (c == '"') {
                if (r_.more() && *r_.p == '"') {
                    f.push_back('"');
                    ++r_.p;
                    continue;
                }
                if (!r_.more()) return Step::RecordEnd;
                const char d = *r_.p++;
                if (d == ',' || d == '\n') return fieldEnd(d);
                if (d == '\r' && r_.more() && *r_.p == '\n') return fieldEnd(*r_.p++);
                fault(rec, Fault::AfterQuote, line);
                return Step::RecordEnd;
            }
            if (c == '\0') {
                fault(rec, Fault::NulByte, line);
                return Step::RecordEnd;
            }
            if (c == '\n') ++line;
            f.push_back(c);
        }
    }

    BlockReader& r_;
    std::string spare_;  // the text of fields beyond the second, only counted
};

void reportFault(Core& vx, const Record& rec, const std::string& fileName) {
    std::string what;
    long at = rec.faultLine;
    switch (rec.fault) {
    case Fault::Columns:
        what = std::to_string(rec.fields) + (rec.fields == 1 ? " column" : " columns") + " instead of 2";
        at = rec.line;
        break;
    case Fault::Unclosed: what = "Quoted field not closed"; break;
    case Fault::AfterQuote: what = "Text after the closing quote of a field"; break;
    case Fault::NulByte: what = "Character with code 0 in a name"; break;
    case Fault::TooLong: what = "Name longer than " + std::to_string(maxNameLength); break;
    case Fault::None: break;
    }
    vx.fail("***Error: ", what, " in file '", fileName, "', line ", at, "; nothing was loaded");
}

}  // namespace

void appendCsvField(std::string& out, std::string_view name, bool spreadsheet) {
    if (spreadsheet && !name.empty() && std::string_view("=+-@\t\r").find(name.front()) != std::string_view::npos) {
        // A spreadsheet would take the field for a formula: a leading apostrophe makes it text.
        std::string text;
        text.reserve(name.size() + 1);
        text += '\'';
        text += name;
        appendCsvField(out, text, false);
        return;
    }
    bool quote = name.empty() || name.front() == ' ' || name.front() == '\t' || name.back() == ' ' ||
                 name.back() == '\t';
    for (char c : name)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') quote = true;
    if (!quote) {
        out.append(name);
        return;
    }
    out.push_back('"');
    for (char c : name) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void putcsv(Core& vx, const std::string& fileName, int rel, bool spreadsheet) {
    auto f = openOutput(vx, fileName);
    if (!f) return;
    const TupleStore& db = vx.db;
    const Column& pos = relPositions(vx, rel);
    const bool ok = writeBuffered(vx, *f, fileName, [&](BufferedWriter& w) {
        w.put(header);
        std::string& b = w.buffer();
        for (int i : pos) {
            if (!w.ok()) break;
            appendCsvField(b, vx.names.numName(db.DBSrc[i]), spreadsheet);
            b.push_back(',');
            appendCsvField(b, vx.names.numName(db.DBTrg[i]), spreadsheet);
            b.push_back('\n');
            w.flushIfFull();
        }
    });
    if (ok)
        vx.out << "Wrote " << pos.size() << " tuples into file " << fileName << '\n';
    else
        reportWriteFailure(vx, fileName);
}

void getcsv(Core& vx, const std::string& fileName, std::string_view relWord) {
    vx.out << "Inputting: " << fileName << '\n';
    auto f = openForGet(vx, fileName);
    if (!f) return;
    BlockReader r(*f, size_t(256) << 10, LineEnds::Keep);
    if (!startTextInput(vx, *f, r, fileName)) return;
    // The names are interned as the file is read; a fault puts the name table back.
    LoadCheckpoint checkpoint(vx);
    CsvScanner sc(r);
    Record rec;
    bool atHeader = true;
    std::vector<std::pair<int, int>> pairs;
    while (sc.next(rec)) {
        checkInterrupt();
        if (rec.fault == Fault::None && rec.fields != 2) rec.fault = Fault::Columns;
        for (int k = 0; k < 2 && rec.fault == Fault::None; ++k)
            if (rec.field[k].size() > static_cast<size_t>(maxNameLength)) {
                rec.fault = Fault::TooLong;
                rec.faultLine = rec.line;
            }
        if (rec.fault != Fault::None) {
            closeFile(vx, *f, fileName);
            reportFault(vx, rec, fileName);
            return;
        }
        if (atHeader) {
            atHeader = false;
            continue;
        }
        pairs.emplace_back(vx.names.nameNum(rec.field[0]), vx.names.nameNum(rec.field[1]));
        const auto count = static_cast<long long>(pairs.size());
        if (progressDue(vx, count)) tupleProgressLine(vx, count, relWord, rec.field[0], rec.field[1]);
    }
    if (!closeLoad(vx, *f, r, fileName, checkpoint)) return;
    const int rel = vx.names.nameNum(relWord);
    // The file was read whole: from here on the change is an ordinary command's, which an
    // interrupt undoes through the undo log.
    checkpoint.keep();
    deleteRelationTuples(vx, rel, 1);
    appendPairs(vx, rel, pairs.size(), [&pairs](size_t i) { return pairs[i]; });
    registerRelation(vx, rel);
    vx.out << "Read " << pairs.size() << " tuples into " << relWord << " from file " << fileName << '\n';
    vx.out << "   DB size is " << vx.db.DBSize << '\n';
}

// TA writer: writes the tuple store as TA sections (putta); its attribute lines and
// quoting are shared with the Grax writer.
#pragma once
#include <string>
#include <string_view>

#include "factbase/core.h"
#include "factbase/progress.h"
#include "formats/blockio.h"
#include "formats/listfiles.h"

namespace ta {
// 1 "SCHEME TUPLE", 2 "SCHEME ATTRIBUTE", 3 "FACT TUPLE", 4 "FACT ATTRIBUTE", from the relation.
int whatSection(std::string_view rel);
const char* sectionHeader(int section);

// Appends the name as the TA scanner reads it back: quoted when it is empty or holds a
// blank, tab, newline or double quote, and also when it would otherwise not come back as
// one token of the same text.
void appendTAName(std::string& out, std::string_view name);
// Appends the name quoted only when empty or holding a blank, tab, newline or double quote.
void appendPlainQuoted(std::string& out, std::string_view name);

// Takes the scheme prefix off the names of a scheme-level tuple; true when the tuple is an
// attribute, with the attribute prefix taken off rel.
bool takeLevelPrefixes(std::string_view& src, std::string_view& rel, std::string_view& trg);
// Appends the attribute line "entity<TAB>{ attr = value }" (no "= value" for No_Attr),
// with entities and list values spelled out.
void appendAttributeLine(const Core& vx, std::string& out, std::string_view entity,
                         std::string_view attr, std::string_view value);

// Writes the whole store to a file for putta and putgrax: "Outputting KIND: F"; then `head`,
// the text line(out, i) appends for each tuple i in store order, with a progress line when
// due, and `tail`; at the end "Wrote N WHAT into file F", or the write failure.
template <class Line>
void writeStore(Core& vx, const std::string& fileName, std::string_view kind, std::string_view what,
                std::string_view head, std::string_view tail, Line&& line) {
    const auto f = openOutput(vx, fileName, kind);
    if (!f) return;
    const bool ok = writeBuffered(vx, *f, fileName, [&](BufferedWriter& w) {
        w.put(head);
        for (int i = 1; i <= vx.db.DBSize; ++i) {
            line(w.buffer(), i);
            w.flushIfFull();
            storedTupleProgress(vx, i);
        }
        w.put(tail);
    });
    if (ok)
        vx.out << "Wrote " << vx.db.DBSize << ' ' << what << " into file " << fileName << '\n';
    else
        reportWriteFailure(vx, fileName);
}
}  // namespace ta

void putta(Core& vx, const std::string& fileName);

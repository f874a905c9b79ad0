// The puthtml page: the frame, style and script built in from src/formats/page/, filled with
// the picture's facts as JSON and its Graphviz layout as inline SVG.
#include "formats/html.h"

#include <vexa_page_assets.h>  // generated at build time: pageFrame, pageStyle, pageScript

#include <cstdio>
#include <string_view>

#include "factbase/core.h"
#include "factbase/interrupt.h"
#include "formats/dot.h"
#include "formats/graphviz.h"

namespace {

// A JSON string. '<' is escaped too, so that no name can end the script element holding it.
void appendJson(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char c : asUtf8(text)) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (u < 0x20 || c == '<' || c == '>' || c == '&') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out.append(buf);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

void appendHtml(std::string& out, std::string_view text) {
    for (const char c : asUtf8(text)) {
        switch (c) {
            case '&': out.append("&amp;"); break;
            case '<': out.append("&lt;"); break;
            case '>': out.append("&gt;"); break;
            case '"': out.append("&quot;"); break;
            default: out.push_back(c);
        }
    }
}

// The SVG element of Graphviz's output, without the XML prologue and document type.
std::string_view svgElement(std::string_view svg) {
    const size_t at = svg.find("<svg");
    return at == std::string_view::npos ? std::string_view() : svg.substr(at);
}

std::string titleOf(Core& vx, const Picture& p) {
    std::string t;
    for (size_t r = 0; r < p.relations.size(); ++r) {
        if (r) t += ", ";
        t += vx.names.numName(p.relations[r]);
    }
    if (p.contain) t += std::string(" in ") + std::string(vx.names.numName(p.contain));
    return t;
}

}  // namespace

std::string pageData(Core& vx, const Picture& p, bool laidOut, const std::string& note) {
    std::string out = "{\"relations\":[";
    for (size_t r = 0; r < p.relations.size(); ++r) {
        if (r) out += ',';
        out += "{\"name\":";
        appendJson(out, vx.names.numName(p.relations[r]));
        out += ",\"color\":\"" + std::string(relationColor(r)) + "\",\"style\":\"" + relationStyle(r) + "\"}";
    }
    out += "],\"contain\":";
    if (p.contain)
        appendJson(out, vx.names.numName(p.contain));
    else
        out += "null";
    out += ",\"names\":[";
    for (size_t i = 0; i < p.entities.size(); ++i) {
        if (i) out += ',';
        appendJson(out, vx.names.numName(p.entities[i].name));
    }
    out += "],\"parent\":[";
    for (size_t i = 0; i < p.entities.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(p.entities[i].parent);
    }
    out += "],\"drawn\":[";
    for (size_t i = 0; i < p.entities.size(); ++i) {
        if (i) out += ',';
        out += p.entities[i].drawn ? '1' : '0';
    }
    out += "],\"edges\":[";
    for (size_t r = 0; r < p.edges.size(); ++r) {
        if (r) out += ',';
        out += '[';
        bool first = true;
        for (const auto& e : p.edges[r]) {
            if (!first) out += ',';
            first = false;
            out += std::to_string(e.src) + ',' + std::to_string(e.trg);
        }
        out += ']';
    }
    out += "],\"layout\":";
    out += laidOut ? "true" : "false";
    out += ",\"note\":";
    appendJson(out, note);
    out += "}";
    return out;
}

void puthtml(Core& vx, const PictureRequest& request) {
    const Picture p = buildPicture(vx, request.relations, request.contain);

    // The layout, unless the graph is too big for one or there is no Graphviz: then the page
    // says so in place of the graph and keeps the matrix.
    std::string svg, note;
    const GraphvizVia via = graphvizVia();
    if (static_cast<int>(p.entities.size()) > pictureLayoutLimit && !request.force) {
        hintLifting(vx, p, "puthtml");
        note = std::to_string(p.entities.size()) + (p.contain ? " nodes and containers" : " nodes") +
               " are too many to lay out at once; "
               "lift the graph to its containers first. The matrix is there all the same.";
    } else if (via == GraphvizVia::Missing) {
        vx.out << "***Warning: no Graphviz to lay out the graph of " << request.fileName << " (" << graphvizPackages
               << "); the page has the matrix only\n";
        note = std::string("Vexa found no Graphviz to lay out this graph (") + graphvizPackages + ").";
    } else {
        DotOptions options;
        options.elementIds = true;
        options.legend = false;
        const Rendering r = renderDot(dotText(vx, p, options), "svg", via);
        checkInterrupt();  // as in putdot: the library's layout cannot be stopped half way
        if (r.ok) {
            svg = std::string(svgElement(r.bytes));
        } else {
            const std::string first = r.messages.substr(0, r.messages.find('\n'));
            vx.out << "***Warning: Graphviz could not lay out the graph of " << request.fileName << ": " << first
                   << "; the page has the matrix only\n";
            note = "Graphviz could not lay out this graph: " + first;
        }
    }

    // The frame's @NAME@ marks take the parts; the parts themselves are not searched again.
    const std::string title = "Vexa: " + titleOf(vx, p);
    std::string page;
    const std::string_view frame = pageFrame;
    size_t at = 0;
    while (at < frame.size()) {
        const size_t open = frame.find('@', at);
        const size_t close = open == std::string_view::npos ? open : frame.find('@', open + 1);
        if (close == std::string_view::npos) {
            page.append(frame.substr(at));
            break;
        }
        const std::string_view mark = frame.substr(open + 1, close - open - 1);
        page.append(frame.substr(at, open - at));
        if (mark == "TITLE")
            appendHtml(page, title);
        else if (mark == "STYLE")
            page.append(pageStyle);
        else if (mark == "SVG")
            page.append(svg);
        else if (mark == "DATA")
            page.append(pageData(vx, p, !svg.empty(), note));
        else if (mark == "SCRIPT")
            page.append(pageScript);
        else {
            page.append(frame.substr(open, close - open));  // a lone '@': the next one may open a mark
            at = close;
            continue;
        }
        at = close + 1;
    }
    if (writePictureFile(vx, request.fileName, page)) reportPictureWritten(vx, p, request.fileName);
    reportContainment(vx, p);
}

// DOT text of a picture and the putdot writer, which renders through Graphviz by extension.
#include "formats/dot.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "factbase/core.h"
#include "factbase/interrupt.h"
#include "formats/graphviz.h"

namespace {

bool isKeyword(std::string_view s) {
    for (const char* k : {"node", "edge", "graph", "digraph", "subgraph", "strict"}) {
        if (s.size() != std::strlen(k)) continue;
        bool same = true;
        for (size_t i = 0; i < s.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(s[i])) == k[i];
        if (same) return true;
    }
    return false;
}

bool isPlainId(std::string_view s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (const char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_') || static_cast<unsigned char>(c) >= 0x80)
            return false;
    return !isKeyword(s);
}

// Text between DOT quotes, read back as written and shown as written by a label. A byte that
// is not UTF-8 is written \xHH in an ID, which no name gives since a name's backslashes are
// doubled, so that IDs stay distinct; a label shows the byte as Latin-1.
void appendQuoted(std::string& out, std::string_view name, bool asId) {
    out.push_back('"');
    for (size_t i = 0; i < name.size();) {
        const char c = name[i];
        const size_t n = utf8Length(name, i);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out.append("\\n");
        } else if (n > 0) {
            out.append(name.substr(i, n));
            i += n;
            continue;
        } else if (asId) {
            static const char hex[] = "0123456789abcdef";
            const auto b = static_cast<unsigned char>(c);
            out.append("\\x");
            out.push_back(hex[b >> 4]);
            out.push_back(hex[b & 15]);
        } else {
            out.append(asUtf8(name.substr(i, 1)));
        }
        ++i;
    }
    out.push_back('"');
}

bool wellFormed(std::string_view name) { return asUtf8(name).size() == name.size(); }

std::string lowerExtension(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = fileName.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The same file name with the extension .dot, for the text written instead of a rendering.
std::string dotFileBeside(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    const size_t dot = fileName.rfind('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExt ? fileName.substr(0, dot) : fileName) + ".dot";
}

// A prefix for the legend's own node IDs that no drawn name starts with.
std::string legendPrefix(Core& vx, const Picture& p) {
    std::string prefix = "legend";
    for (bool clash = true; clash;) {
        clash = false;
        for (const auto& e : p.entities)
            if (e.drawn && vx.names.numName(e.name).starts_with(prefix)) {
                prefix += '_';
                clash = true;
                break;
            }
    }
    return prefix;
}

}  // namespace

std::string dotId(std::string_view name) {
    if (isPlainId(name)) return std::string(name);
    std::string out;
    out.reserve(name.size() + 2);
    appendQuoted(out, name, true);
    return out;
}

const char* relationColor(size_t i) {
    static const char* const colors[] = {"#0072b2", "#d55e00", "#009e73", "#cc79a7",
                                         "#e69f00", "#56b4e9", "#666666", "#8c564b"};
    return colors[i % std::size(colors)];
}

const char* relationStyle(size_t i) {
    static const char* const styles[] = {"solid", "dashed", "dotted", "bold"};
    return styles[i % std::size(styles)];
}

std::string dotText(Core& vx, const Picture& p, const DotOptions& options) {
    std::string out;
    out += "digraph vexa {\n";
    out += "  graph [fontname=\"Helvetica\", fontsize=11, nodesep=0.3, ranksep=0.5]\n";
    out += "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#ffffff\", fontname=\"Helvetica\", "
           "fontsize=10, height=0.3]\n";
    out += "  edge [arrowsize=0.6]\n";
    // A big graph is a thicket whatever the crossings: fewer passes lay it out several times faster.
    if (p.entities.size() > 500) out += "  graph [mclimit=0.2, nslimit=1, nslimit1=1]\n";

    // Containers as clusters, nodes inside them, in containment order.
    // Indentation shows the nesting, up to a depth that keeps a deep tree's file linear in size.
    const auto indent = [&](int depth) { out.append(static_cast<size_t>(2 * std::min(depth, 24) + 2), ' '); };
    const auto nodeLine = [&](int e, int depth) {
        indent(depth);
        const std::string_view name = vx.names.numName(p.entities[static_cast<size_t>(e)].name);
        out += dotId(name);
        std::string attrs;
        if (!wellFormed(name)) {
            attrs = "label=";
            appendQuoted(attrs, name, false);
        }
        if (options.elementIds) attrs += std::string(attrs.empty() ? "" : ", ") + "id=\"n" + std::to_string(e) + "\"";
        if (!attrs.empty()) out += " [" + attrs + "]";
        out += '\n';
    };
    // An explicit stack keeps deep containment trees off the call stack.
    struct Step {
        int entity;
        bool close;
    };
    std::vector<Step> stack;
    for (auto it = p.roots.rbegin(); it != p.roots.rend(); ++it) stack.push_back({*it, false});
    while (!stack.empty()) {
        const Step s = stack.back();
        stack.pop_back();
        const auto& e = p.entities[static_cast<size_t>(s.entity)];
        if (s.close) {
            indent(e.depth);
            out += "}\n";
            continue;
        }
        if (e.children.empty()) {
            nodeLine(s.entity, e.depth);
            continue;
        }
        indent(e.depth);
        out += "subgraph cluster_" + std::to_string(s.entity) + " {\n";
        indent(e.depth + 1);
        out += "label=";
        appendQuoted(out, vx.names.numName(e.name), false);
        out += e.depth % 2 == 0 ? " fillcolor=\"#eef3f8\"" : " fillcolor=\"#f9f9f9\"";
        out += " style=\"rounded,filled\" color=\"#9aa7b4\"";
        if (options.elementIds) out += " id=\"c" + std::to_string(s.entity) + "\"";
        out += '\n';
        if (e.drawn) nodeLine(s.entity, e.depth + 1);
        stack.push_back({s.entity, true});
        for (auto it = e.children.rbegin(); it != e.children.rend(); ++it) stack.push_back({*it, false});
    }

    // Edges, one block per relation with its colour and style.
    for (size_t r = 0; r < p.edges.size(); ++r) {
        out += "  edge [color=\"";
        out += relationColor(r);
        out += "\", style=";
        out += relationStyle(r);
        out += "]\n";
        size_t k = 0;
        for (const auto& edge : p.edges[r]) {
            out += "  ";
            out += dotId(vx.names.numName(p.entities[static_cast<size_t>(edge.src)].name));
            out += " -> ";
            out += dotId(vx.names.numName(p.entities[static_cast<size_t>(edge.trg)].name));
            if (options.elementIds) out += " [id=\"e" + std::to_string(r) + "_" + std::to_string(k) + "\"]";
            out += '\n';
            ++k;
        }
    }

    if (options.legend && !p.relations.empty()) {
        const std::string prefix = legendPrefix(vx, p);
        out += "  subgraph cluster_legend {\n";
        out += "    label=\"relations\" style=\"rounded\" color=\"#bbbbbb\" fontsize=10\n";
        out += "    node [shape=plaintext, style=\"\", fontsize=10]\n";
        for (size_t r = 0; r < p.relations.size(); ++r) {
            const std::string from = prefix + "_" + std::to_string(r);
            out += "    " + from + " [label=";
            appendQuoted(out, vx.names.numName(p.relations[r]), false);
            out += "]\n";
            out += "    " + from + "_end [label=\"\", shape=point, width=0.03]\n";
            out += "    " + from + " -> " + from + "_end [color=\"" + relationColor(r) + "\", style=" +
                   relationStyle(r) + ", minlen=2]\n";
            // Each entry a row of its own, label left of its line, in the listed order.
            out += "    { rank=same; " + from + "; " + from + "_end }\n";
            if (r > 0) out += "    " + prefix + "_" + std::to_string(r - 1) + " -> " + from + " [style=invis]\n";
        }
        out += "  }\n";
    }
    out += "}\n";
    return out;
}

void hintLifting(Core& vx, const Picture& p, const char* command) {
    const std::string c = p.contain ? std::string(vx.names.numName(p.contain)) : "contain";
    const std::string r = p.relations.empty() ? "R" : std::string(vx.names.numName(p.relations[0]));
    vx.out << "***Hint: " << p.entities.size() << (p.contain ? " nodes and containers" : " nodes") << " are too many to lay out at once (over "
           << pictureLayoutLimit << "); lift the graph to its containers first (" << c << " o " << r << " o inv "
           << c << "), or add 'force' to the " << command << " line\n";
}

void putdot(Core& vx, const PictureRequest& request) {
    const Picture p = buildPicture(vx, request.relations, request.contain);
    const std::string ext = lowerExtension(request.fileName);
    const bool render = ext == "svg" || ext == "png" || ext == "pdf";
    const std::string text = dotText(vx, p, DotOptions{});
    if (!render) {
        if (writePictureFile(vx, request.fileName, text)) reportPictureWritten(vx, p, request.fileName);
        reportContainment(vx, p);
        return;
    }

    // Rendering: not for a graph too big to lay out soon, nor without Graphviz; the DOT
    // text goes beside the file asked for instead.
    const bool tooBig = static_cast<int>(p.entities.size()) > pictureLayoutLimit && !request.force;
    const GraphvizVia via = graphvizVia();
    if (tooBig || via == GraphvizVia::Missing) {
        const std::string dotFile = dotFileBeside(request.fileName);
        const auto writeInstead = [&] {
            if (writePictureFile(vx, dotFile, text)) reportPictureWritten(vx, p, dotFile);
            reportContainment(vx, p);
        };
        if (tooBig) {
            hintLifting(vx, p, "putdot");
        } else {
            // The file asked for is not drawn: a failure, but the DOT text is written as its line
            // says before a strict stop.
            try {
                vx.fail("***Sorry, no Graphviz to draw ", request.fileName, " (", graphvizPackages,
                        "); writing the DOT text to ", dotFile, " instead");
            } catch (const StrictStop&) {
                writeInstead();
                throw;
            }
        }
        writeInstead();
        return;
    }
    const Rendering r = renderDot(text, ext, via);
    checkInterrupt();  // Ctrl-C during the library's layout cancels the command once it is done
    if (!r.ok) {
        std::string first = r.messages.substr(0, r.messages.find('\n'));
        vx.fail("***Sorry, Graphviz could not draw ", request.fileName, ": ", first);
        return;
    }
    if (writePictureFile(vx, request.fileName, r.bytes)) reportPictureWritten(vx, p, request.fileName);
    reportContainment(vx, p);
}

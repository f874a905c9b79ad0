// Graphviz: lays out DOT text and renders it (SVG, PNG, PDF) through its library when the
// build found it and this machine has it, else through the `dot` program on the PATH.
#pragma once
#include <string>

enum class GraphvizVia { Library, Program, Missing };
// Whether the library can be used: built for, and (opened on first asking) present here.
bool graphvizLibraryBuiltIn();
bool graphvizProgramFound();
// The best of the two this machine has now: the library, else the program.
GraphvizVia graphvizVia();
// The Debian packages to install for rendering, for the line that says what is missing.
inline constexpr const char* graphvizPackages = "apt-get install graphviz";

struct Rendering {
    bool ok = false;
    std::string bytes;     // the rendered file
    std::string messages;  // Graphviz's errors and warnings, one per line
};
// Lays out with dot and renders in `format` ("svg", "png", "pdf"). A Ctrl-C during a layout
// by the program ends the program and throws Interrupted; the library's layout runs to its end.
Rendering renderDot(const std::string& dot, const std::string& format, GraphvizVia via = graphvizVia());

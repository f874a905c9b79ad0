// DOT text of a picture (putdot): names quoted as DOT needs, one colour and style per
// relation with a legend, containers as nested clusters; rendered through Graphviz by extension.
#pragma once
#include <string>
#include <string_view>

#include "formats/picture.h"

struct Core;

// A name as a DOT ID: plain when it is a word DOT reads as written and no keyword, else
// quoted with quotes, backslashes and newlines escaped (the default label shows it as is).
// Bytes that are not UTF-8 are taken as Latin-1, so every file is valid UTF-8.
std::string dotId(std::string_view name);

// The colour and line style of the i-th listed relation, shared with the HTML page.
const char* relationColor(size_t i);
const char* relationStyle(size_t i);

struct DotOptions {
    bool elementIds = false;  // id attributes for the page's script: n<entity>, c<entity>, e<rel>_<k>
    bool legend = true;
};
std::string dotText(Core& vx, const Picture& p, const DotOptions& options);

// putdot: DOT for .dot, .gv and any other name; .svg, .png and .pdf rendered by Graphviz.
void putdot(Core& vx, const PictureRequest& request);

// The hint printed instead of a layout of a graph over pictureLayoutLimit.
void hintLifting(Core& vx, const Picture& p, const char* command);

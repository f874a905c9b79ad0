// puthtml: one self-contained HTML page of a picture: the Graphviz layout as inline SVG with
// pan, zoom, search and neighbours, and the dependency structure matrix of the containers.
#pragma once
#include <string>

#include "formats/picture.h"

struct Core;

void puthtml(Core& vx, const PictureRequest& request);

// The page's facts as JSON (names, containment, edges per relation), for the page's script.
std::string pageData(Core& vx, const Picture& p, bool laidOut, const std::string& note);

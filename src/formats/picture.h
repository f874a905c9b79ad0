// The facts a picture shows (putdot, puthtml): the nodes of the listed relations, their
// edges per relation, and the containers of a containment relation they nest in, as a tree.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct Core;

// What to draw: relations (name numbers, as listed) and an optional containment relation.
struct PictureRequest {
    std::string fileName;
    std::vector<int> relations;
    int contain = 0;     // 0: no containment
    bool force = false;  // lay out even a graph over the size limit
};

// Above this many nodes and containers a layout is not started unless forced.
inline constexpr int pictureLayoutLimit = 2000;

struct Picture {
    struct Entity {
        int name = 0;         // name number
        int parent = -1;      // index of the containing entity, -1 at the top
        int depth = 0;        // 0 at the top
        bool drawn = false;   // an end of a drawn edge (not merely a container)
        std::vector<int> children;  // indices, in containment order
    };
    struct Edge {
        int src, trg;  // entity indices
    };
    std::vector<int> relations;  // as in the request
    int contain = 0;
    // Entities in containment order: a preorder walk of the tree, each level in the order the
    // facts first name its members (the containment's tuples, then the drawn relations').
    std::vector<Entity> entities;
    std::vector<int> roots;
    // Per relation, its distinct edges in store order.
    std::vector<std::vector<Edge>> edges;
    // Entities with more than one parent in the containment, each placed under its first.
    int severalParents = 0;
    // Entities whose first parent would have closed a cycle; placed at the top instead.
    int cycleBreaks = 0;

    int drawnCount() const;
    int containerCount() const;
    size_t edgeCount() const;
};

// Collects the picture from the store. Without containment every entity is a root.
Picture buildPicture(Core& vx, const std::vector<int>& relations, int contain);

// Length of the well-formed UTF-8 sequence at text[i], or 0 when the byte starts none.
size_t utf8Length(std::string_view text, size_t i);
// The text as UTF-8: unchanged when it is well-formed, else each byte outside a well-formed
// sequence read as Latin-1, so that every picture file is valid UTF-8.
std::string asUtf8(std::string_view text);

// Writes a picture file whole (or reports the failure); true when written.
bool writePictureFile(Core& vx, const std::string& fileName, std::string_view bytes);
// The summary line: "Wrote N nodes[, K containers] and M edges of R relations into file F".
void reportPictureWritten(Core& vx, const Picture& p, const std::string& fileName);

// The lines a picture writer prints after its summary: how many entities had several
// parents, and how many cycles of the containment were cut.
void reportContainment(Core& vx, const Picture& p);

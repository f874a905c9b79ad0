// Memory exhaustion: an allocation failure that names the table being grown.
#pragma once
#include <new>

// Thrown where a growing table cannot get memory; the main program reports it and stops
// with exit status 1. Other allocation failures reach it as plain std::bad_alloc.
struct OutOfMemory : std::bad_alloc {
    explicit OutOfMemory(const char* grown, bool pastPositions = false, const char* where = nullptr)
        : grown(grown), pastPositions(pastPositions), where(where) {}
    const char* what() const noexcept override { return grown; }
    const char* grown;   // e.g. "the tuple store"
    bool pastPositions;  // the store's 32-bit positions ran out, not the memory
    const char* where;   // said instead of "growing <grown>" where a command has its own words
};

// Runs f; an allocation failure inside it becomes an OutOfMemory naming `grown`.
template <class F>
decltype(auto) growing(const char* grown, F&& f) {
    try {
        return f();
    } catch (const OutOfMemory&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(grown);
    }
}

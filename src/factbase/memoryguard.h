// The memory this process can still get, looked up before big blocks are taken: a command that
// would go past it fails like any allocation (and is undone at the prompt) instead of being
// killed by the kernel when it first touches pages that a cgroup or the machine cannot back.
#pragma once
#include <cstddef>
#include <string>

namespace memguard {

// Where the room ends.
enum class Limit {
    None,          // nothing known bounds it
    AddressSpace,  // the process's address-space limit (ulimit -v, RLIMIT_AS)
    Cgroup,        // the memory limit of the process's control group (memory.max)
    Machine,       // the memory the machine has available (MemAvailable and free swap)
};

struct Room {
    unsigned long long bytes = ~0ULL;  // what can still be taken
    Limit limit = Limit::None;         // the bound that leaves the least
    unsigned long long limitBytes = 0; // that bound's size (the limit itself, or the machine's memory)
};

// The least room under the three bounds, read from the kernel now.
Room room();

// Blocks from this size on are checked; smaller ones are too many and too small to matter.
constexpr size_t kCheckFrom = size_t(16) << 20;

// Throws std::bad_alloc when `fresh` more bytes (from kCheckFrom on) would leave the process
// without a reserve for the rest of its work.
void reserve(size_t fresh);

// Whether `bytes` more fit in the room now, keeping the same reserve as reserve().
bool fits(unsigned long long bytes, const Room& r);

// "the address-space limit (ulimit -v) of 4096 MB", "the memory limit of its cgroup (2048 MB)",
// "the machine's available memory (23100 MB)"; empty for Limit::None.
std::string describe(const Room& r);

}  // namespace memguard

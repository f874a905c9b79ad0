// The memory this process can still get: the address-space limit, its cgroup's memory limit and
// the machine's available memory, each read from the kernel when a big block is about to be taken.
#include "factbase/memoryguard.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>

#include <sys/resource.h>
#include <unistd.h>

namespace memguard {
namespace {

constexpr unsigned long long kMB = 1ULL << 20;
// Kept free for what a command takes in small pieces besides its big blocks.
constexpr unsigned long long kReserve = 64 * kMB;

bool readNumber(const std::string& path, unsigned long long& value) {
    std::FILE* f = std::fopen(path.c_str(), "re");
    if (!f) return false;
    char buf[64] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    if (n == 0 || buf[0] < '0' || buf[0] > '9') return false;  // "max" and the like: no bound
    value = std::strtoull(buf, nullptr, 10);
    return true;
}

// The values of `keys` in a "key value" (or "Key: value kB") file, in their order; 0 for a
// missing one. One read of the file for all of them.
template <size_t N>
std::array<unsigned long long, N> readKeys(const std::string& path, const std::array<const char*, N>& keys) {
    std::array<unsigned long long, N> values{};
    std::FILE* f = std::fopen(path.c_str(), "re");
    if (!f) return values;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        for (size_t k = 0; k < N; ++k) {
            const size_t len = std::strlen(keys[k]);
            if (std::strncmp(line, keys[k], len) == 0 && (line[len] == ' ' || line[len] == ':')) {
                values[k] = std::strtoull(line + len + 1 + std::strspn(line + len + 1, " "), nullptr, 10);
                break;
            }
        }
    }
    std::fclose(f);
    return values;
}

void take(Room& r, unsigned long long left, Limit limit, unsigned long long limitBytes) {
    if (left < r.bytes) r = Room{left, limit, limitBytes};
}

void addressSpace(Room& r) {
    rlimit lim{};
    if (getrlimit(RLIMIT_AS, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return;
    unsigned long long pages = 0;
    if (!readNumber("/proc/self/statm", pages)) return;
    const unsigned long long used = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    const unsigned long long cap = lim.rlim_cur;
    take(r, cap > used ? cap - used : 0, Limit::AddressSpace, cap);
}

// Version 2 cgroups: every group from the process's own up to the root may carry a limit. Page
// cache counts against it but is given back under pressure, so it is not counted as used.
void cgroupV2(Room& r, const std::string& path) {
    for (std::string dir = "/sys/fs/cgroup" + path;; dir.erase(dir.rfind('/'))) {
        if (dir.back() == '/') dir.pop_back();
        unsigned long long max = 0, current = 0;
        if (readNumber(dir + "/memory.max", max) && readNumber(dir + "/memory.current", current)) {
            const auto [file, shmem] = readKeys<2>(dir + "/memory.stat", {"file", "shmem"});
            const unsigned long long cache = file > shmem ? file - shmem : 0;
            const unsigned long long used = current > cache ? current - cache : 0;
            take(r, max > used ? max - used : 0, Limit::Cgroup, max);
        }
        if (dir.size() <= std::strlen("/sys/fs/cgroup")) break;
    }
}

// Version 1: the group's own limit, or the least of its ancestors' where the hierarchy counts.
void cgroupV1(Room& r, const std::string& path) {
    const std::string dir = "/sys/fs/cgroup/memory" + path;
    unsigned long long max = 0, usage = 0;
    if (!readNumber(dir + "/memory.limit_in_bytes", max) || !readNumber(dir + "/memory.usage_in_bytes", usage)) return;
    const auto [inherited, cache] = readKeys<2>(dir + "/memory.stat", {"hierarchical_memory_limit", "total_cache"});
    if (inherited) max = std::min(max, inherited);
    if (max >= (1ULL << 62)) return;  // the "no limit" value
    const unsigned long long used = usage > cache ? usage - cache : 0;
    take(r, max > used ? max - used : 0, Limit::Cgroup, max);
}

void cgroup(Room& r) {
    std::FILE* f = std::fopen("/proc/self/cgroup", "re");
    if (!f) return;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, f)) {
        std::string line(buf, std::strcspn(buf, "\n"));
        // "0::/path" (version 2) or "N:controllers:/path" (version 1)
        const size_t a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos) continue;
        const std::string controllers = line.substr(a + 1, b - a - 1), path = line.substr(b + 1);
        if (line.compare(0, a, "0") == 0 && controllers.empty())
            cgroupV2(r, path);
        else if (("," + controllers + ",").find(",memory,") != std::string::npos)
            cgroupV1(r, path);
    }
    std::fclose(f);
}

void machine(Room& r) {
    const auto [available, swapFree, memTotal, swapTotal] =
        readKeys<4>("/proc/meminfo", {"MemAvailable", "SwapFree", "MemTotal", "SwapTotal"});
    if (available == 0) return;
    take(r, (available + swapFree) * 1024, Limit::Machine, (memTotal + swapTotal) * 1024);
}

std::string megabytes(unsigned long long bytes) { return std::to_string(bytes / kMB) + " MB"; }

}  // namespace

Room room() {
    Room r;
    addressSpace(r);
    cgroup(r);
    machine(r);
    return r;
}

bool fits(unsigned long long bytes, const Room& r) {
    return r.limit == Limit::None || (r.bytes > kReserve && bytes <= r.bytes - kReserve);
}

void reserve(size_t fresh) {
    if (fresh < kCheckFrom) return;
    if (!fits(fresh, room())) throw std::bad_alloc();
}

std::string describe(const Room& r) {
    switch (r.limit) {
        case Limit::AddressSpace: return "the address-space limit (ulimit -v) of " + megabytes(r.limitBytes);
        case Limit::Cgroup: return "the memory limit of its cgroup (" + megabytes(r.limitBytes) + ")";
        case Limit::Machine: return "the machine's memory (" + megabytes(r.limitBytes) + ")";
        case Limit::None: break;
    }
    return {};
}

}  // namespace memguard

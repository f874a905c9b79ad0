// Rendering DOT text with Graphviz: in process through libgvc, or by running `dot` on temporaries.
#include "formats/graphviz.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <type_traits>
#include <vector>

#include "factbase/interrupt.h"

#ifdef VEXA_HAVE_GRAPHVIZ
#include <dlfcn.h>
#include <gvc.h>
#endif

extern char** environ;

namespace {

// The executable `dot` the PATH leads to, or "".
std::string dotProgram() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/dot";
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

// A temporary file that is removed with its owner.
struct TempFile {
    std::string path;
    explicit TempFile(const char* tag) {
        const char* dir = std::getenv("TMPDIR");
        path = std::string(dir && *dir ? dir : "/tmp") + "/vexa-" + tag + "-XXXXXX";
        const int fd = ::mkstemp(path.data());
        if (fd < 0)
            path.clear();
        else
            ::close(fd);
    }
    ~TempFile() {
        if (!path.empty()) ::unlink(path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    std::string read() const {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
};

Rendering viaProgram(const std::string& program, const std::string& dot, const std::string& format) {
    Rendering r;
    TempFile in("dot"), out("render"), err("messages");
    if (in.path.empty() || out.path.empty() || err.path.empty()) {
        r.messages = "no temporary file for the dot program\n";
        return r;
    }
    {
        std::ofstream f(in.path, std::ios::binary);
        f << dot;
        if (!f.flush()) {
            r.messages = "could not write a temporary file for the dot program\n";
            return r;
        }
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, in.path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.path.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&files, 2, err.path.c_str(), O_WRONLY | O_TRUNC, 0);
    const std::string typeArg = "-T" + format;
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(typeArg.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        r.messages = "could not run " + program + "\n";
        return r;
    }
    // Waits in short steps, so that Ctrl-C ends a long layout and the command with it.
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (interruptState == (interruptArmed | interruptPressed)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            throwInterrupted();
        }
        const timespec step{0, 5'000'000};
        ::nanosleep(&step, nullptr);
    }
    r.messages = err.read();
    r.bytes = out.read();
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !r.bytes.empty();
    if (!r.ok && r.messages.empty()) r.messages = program + " failed\n";
    return r;
}

#ifdef VEXA_HAVE_GRAPHVIZ
#ifdef __SANITIZE_ADDRESS__
// Graphviz, its plugins and fontconfig keep what they allocate for the life of the process;
// a sanitized build is there to find Vexa's leaks, not theirs.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgvc.so\nleak:libcgraph.so\nleak:libcdt.so\nleak:libgvplugin_\nleak:libfontconfig.so\n"
           "leak:libpango\nleak:libcairo.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n";
}
// Quietly: a run's standard error stays as clean as without the sanitizer.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

// Graphviz reports through a C callback; while a rendering runs, its messages go here.
std::string* messageSink = nullptr;
int collectMessage(char* text) {
    if (messageSink) messageSink->append(text);
    return 0;
}

// The library is opened on the first picture, not linked: its dozen shared objects would add
// some milliseconds to the start of every run, pictures or not.
struct GvcApi {
    decltype(&gvContext) context;
    decltype(&agseterrf) seterrf;
    decltype(&agmemread) memread;
    decltype(&gvLayout) layout;
    decltype(&gvRenderData) renderData;
    decltype(&gvFreeRenderData) freeRenderData;
    decltype(&gvFreeLayout) freeLayout;
    decltype(&agclose) close;
};

const GvcApi* openGvc() {
    void* lib = ::dlopen(VEXA_GVC_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    static GvcApi api;
    bool all = true;
    auto bind = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
        all = all && fn;
    };
    bind(api.context, "gvContext");
    bind(api.seterrf, "agseterrf");
    bind(api.memread, "agmemread");
    bind(api.layout, "gvLayout");
    bind(api.renderData, "gvRenderData");
    bind(api.freeRenderData, "gvFreeRenderData");
    bind(api.freeLayout, "gvFreeLayout");
    bind(api.close, "agclose");
    return all ? &api : nullptr;
}

const GvcApi* gvc() {
    static const GvcApi* const api = openGvc();
    return api;
}

// One context for the whole run: the text layout plugin keeps a font name from the context's
// own table between layouts, so a context freed after one picture would leave it dangling.
GVC_t* context() {
    static GVC_t* const c = gvc()->context();
    return c;
}

Rendering viaLibrary(const std::string& dot, const std::string& format) {
    Rendering r;
    const GvcApi& gv = *gvc();
    messageSink = &r.messages;
    gv.seterrf(collectMessage);
    GVC_t* c = context();
    Agraph_t* g = gv.memread(dot.c_str());
    if (g) {
        if (gv.layout(c, g, "dot") == 0) {
            char* data = nullptr;
            unsigned int length = 0;
            if (gv.renderData(c, g, format.c_str(), &data, &length) == 0 && data) {
                r.bytes.assign(data, length);
                r.ok = length > 0;
            }
            if (data) gv.freeRenderData(data);
            gv.freeLayout(c, g);
        }
        gv.close(g);
    }
    gv.seterrf(nullptr);
    messageSink = nullptr;
    if (!r.ok && r.messages.empty()) r.messages = "Graphviz could not render " + format + "\n";
    return r;
}
#endif

}  // namespace

bool graphvizLibraryBuiltIn() {
#ifdef VEXA_HAVE_GRAPHVIZ
    return gvc() != nullptr;
#else
    return false;
#endif
}

bool graphvizProgramFound() { return !dotProgram().empty(); }

GraphvizVia graphvizVia() {
    if (graphvizLibraryBuiltIn()) return GraphvizVia::Library;
    return graphvizProgramFound() ? GraphvizVia::Program : GraphvizVia::Missing;
}

Rendering renderDot(const std::string& dot, const std::string& format, GraphvizVia via) {
#ifdef VEXA_HAVE_GRAPHVIZ
    if (via == GraphvizVia::Library) return viaLibrary(dot, format);
#endif
    const std::string program = via == GraphvizVia::Program ? dotProgram() : std::string();
    if (program.empty()) {
        Rendering r;
        r.messages = std::string("no Graphviz: ") + graphvizPackages + "\n";
        return r;
    }
    return viaProgram(program, dot, format);
}

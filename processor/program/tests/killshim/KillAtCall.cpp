// Preloaded into the processor by the kill test (never into a program we ship): the process kills itself with
// SIGKILL at the moment it makes one file-system call on one path, before the call is made, so that a test can end
// a run at each step of a job's life. NELV_KILL_AT names the call, a part of the path and which of the matching
// calls: "unlink:All Files/:1". Calls: open (any), create (an open that may make the file), link, unlink, rename
// (either path of link and rename matches).
#undef _FILE_OFFSET_BITS
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// With `set` false, KillWhenAsked returns at once and each hook simply passes its call on.
struct Target {
    std::string call, part;
    long nth = 1;
    bool set = false;
};

// The variable is parsed on the first hooked call and kept, so a later change to the environment
// has no effect. The static's initialisation is thread-safe, so hooks may arrive here from several
// threads at once.
const Target& TheTarget() {
    static const Target target = [] {
        Target t;
        const char* spec = std::getenv("NELV_KILL_AT");
        if (spec == nullptr)
            return t;
        const std::string text = spec;
        // Splitting at the first and last colon lets the path part hold colons of its own:
        // "rename:a:b:2" gives call "rename", part "a:b" and nth 2. With a single colon both
        // searches find the same one, and the target stays unset.
        const size_t first = text.find(':'), last = text.rfind(':');
        if (first == std::string::npos || last == first)
            return t;
        t.call = text.substr(0, first);
        t.part = text.substr(first + 1, last - first - 1);
        // strtol gives 0 for text that does not start with a number, and the test for nth > 0 then
        // leaves the target unset.
        t.nth = std::strtol(text.c_str() + last + 1, nullptr, 10);
        t.set = !t.call.empty() && !t.part.empty() && t.nth > 0;
        return t;
    }();
    return target;
}

// Shared by all hooks and threads. Being atomic, it gives each matching call its own number, so
// just one call can be the nth.
std::atomic<long> gMatches{0};

// Returns unless this is the chosen call. The hooks must run it before they forward, or the file
// system would already have changed when the process dies.
void KillWhenAsked(const char* call, const char* path, const char* other = nullptr) {
    const Target& target = TheTarget();
    if (!target.set || target.call != call)
        return;
    const bool matches = (path != nullptr && std::strstr(path, target.part.c_str()) != nullptr) ||
                         (other != nullptr && std::strstr(other, target.part.c_str()) != nullptr);
    // The order matters: the count rises only for a matching path. With nth 2 the first match
    // makes it 1 and returns, the second makes it 2 and goes on to the kill.
    if (!matches || ++gMatches != target.nth)
        return;
    std::fprintf(stderr, "KillAtCall: killed at %s %s\n", call, path != nullptr ? path : "");
    // SIGKILL lets no exit handler run and no stdio buffer be written, so the message has to be
    // out before it.
    std::fflush(stderr);
    ::kill(::getpid(), SIGKILL);
    ::pause();
}

// RTLD_NEXT finds the definition that follows this library in the search order. Calling the
// function by its plain name would enter the hook again without end.
template <class F> F Next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// An open with O_CREAT is tested under both names, but the target holds one call name, so it is
// counted at most once. Only the flag decides: "create" also matches when the file already exists.
void KillAtOpen(const char* path, int flags) {
    KillWhenAsked("open", path);
    if ((flags & O_CREAT) != 0)
        KillWhenAsked("create", path);
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    // The mode is read as int because narrower types are promoted when passed through "...".
    // Without O_CREAT it is not read, and 0 is passed on.
    const mode_t mode = (flags & O_CREAT) != 0 ? mode_t(va_arg(args, int)) : 0;
    va_end(args);
    KillAtOpen(path, flags);
    static const auto next = Next<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

// A symbol of its own beside open. With _FILE_OFFSET_BITS set to 64 the headers could redirect
// open to this name and the two definitions would collide, hence the #undef at the top.
int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & O_CREAT) != 0 ? mode_t(va_arg(args, int)) : 0;
    va_end(args);
    KillAtOpen(path, flags);
    static const auto next = Next<int (*)(const char*, int, ...)>("open64");
    return next(path, flags, mode);
}

// The path is matched as the caller wrote it; `dir` is not resolved, so a relative path matches
// only by its own text.
int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & O_CREAT) != 0 ? mode_t(va_arg(args, int)) : 0;
    va_end(args);
    KillAtOpen(path, flags);
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
    return next(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & O_CREAT) != 0 ? mode_t(va_arg(args, int)) : 0;
    va_end(args);
    KillAtOpen(path, flags);
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat64");
    return next(dir, path, flags, mode);
}

// glibc's fortified headers turn some two-argument opens into this call, which would otherwise
// pass by the open hook.
int __open_2(const char* path, int flags) {
    KillAtOpen(path, flags);
    static const auto next = Next<int (*)(const char*, int)>("__open_2");
    return next(path, flags);
}

int __open64_2(const char* path, int flags) {
    KillAtOpen(path, flags);
    static const auto next = Next<int (*)(const char*, int)>("__open64_2");
    return next(path, flags);
}

int unlink(const char* path) {
    KillWhenAsked("unlink", path);
    static const auto next = Next<int (*)(const char*)>("unlink");
    return next(path);
}

// Counts as "unlink" whatever the flags, so removing a directory with AT_REMOVEDIR matches too.
int unlinkat(int dir, const char* path, int flags) {
    KillWhenAsked("unlink", path);
    static const auto next = Next<int (*)(int, const char*, int)>("unlinkat");
    return next(dir, path, flags);
}

// Shares the "unlink" name and count, so a test need not know which of the calls deletes the file.
int remove(const char* path) {
    KillWhenAsked("unlink", path);
    static const auto next = Next<int (*)(const char*)>("remove");
    return next(path);
}

// Both paths go into one check, so a rename whose two paths match still counts once.
int rename(const char* from, const char* to) {
    KillWhenAsked("rename", from, to);
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    KillWhenAsked("rename", from, to);
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return next(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    KillWhenAsked("rename", from, to);
    static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return next(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) {
    KillWhenAsked("link", from, to);
    static const auto next = Next<int (*)(const char*, const char*)>("link");
    return next(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    KillWhenAsked("link", from, to);
    static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return next(fromDir, from, toDir, to, flags);
}

} // extern "C"

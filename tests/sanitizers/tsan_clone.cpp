// Linked by scripts/build_tsan into every program of the ThreadSanitizer build, and into no other.
//
// QProcess starts a program through clone() with CLONE_VM | CLONE_VFORK: the child runs in its
// parent's memory until it execs. ThreadSanitizer intercepts clone() and, in the child, marks
// the process as one forked from many threads, and that mark lands in the memory it shares with
// the parent: a parent that ran more than one thread then ignores what its main thread does,
// reports nothing more, and ends at the next thread it starts ("starting new threads after
// multi-threaded fork is not supported"). This clone() drops CLONE_VM, so that the child works
// on a copy of the memory as after fork() and marks only itself; CLONE_VFORK still holds the
// parent until the child has exec'd or ended, as QProcess expects.
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) noexcept {
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    // The next clone() is ThreadSanitizer's, which calls the C library's.
    static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    // The C library's clone() reads these three only for the flags that use them; they are
    // passed on as they came.
    va_list more;
    va_start(more, arg);
    pid_t* parentTid = va_arg(more, pid_t*);
    void* tls = va_arg(more, void*);
    pid_t* childTid = va_arg(more, pid_t*);
    va_end(more);
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK)) flags &= ~CLONE_VM;
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}

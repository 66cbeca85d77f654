#include "ui_dispatch.h"

#include "application.h"
#include "core/threads.h"

namespace rt {

namespace {
// The slot of the innermost throughQt still waiting: none while a handler or an event runs
// beneath it. The main thread's alone: a scope opened on another thread (an event that Qt
// delivers to an object of a task's thread) leaves it as it is.
std::exception_ptr* g_waiting = nullptr;
} // namespace

HandlerScope::HandlerScope(std::exception_ptr* waiting)
    : onMain_(onMainThread()), outer_(onMain_ ? std::exchange(g_waiting, waiting) : nullptr) {}

HandlerScope::~HandlerScope() {
    if (onMain_) g_waiting = outer_;
}

void HandlerScope::failed(std::exception_ptr error) const {
    if (!error) return;
    if (!onMain_) {
        // Reported by the main thread, where the message box can be shown.
        postToMainThread([error] { reportUntrappedError(error); });
        return;
    }
    // The call that waited raises the first error once Qt returns; Qt went on meanwhile, so a
    // later handler's error is reported here.
    if (outer_ && !*outer_) {
        *outer_ = std::move(error);
        return;
    }
    reportUntrappedError(error);
}

} // namespace rt

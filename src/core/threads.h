#pragma once
// Work on other threads, one way for the whole program. A task runs a function on a thread of
// its own; the function is handed a stop token, which it looks at between its steps. A Task
// object owns its task: destroying it asks the task to stop and waits for it, so that no
// caller places stop calls by hand. A task that nothing need wait for is let go
// (Task::release): it is then kept by the program, and stopAllTasks, run as the application
// object ends, asks it to stop and waits for it, so that nothing runs on past the objects it
// reads. That wait is bounded (kTaskStopWait): a task blocked in a call that cannot be stopped
// (a print server, a hung mount) is not waited for, and the application's end then ends the
// process at once (application.h). A task touches no window, control or message box: what it
// finds goes to the main thread through postToMainThread.
//
// The user-interface entry points (the message boxes and DoEvents, the document's views, forms
// and controls) call requireMainThread: in debug and sanitizer builds, a call from another
// thread ends the program at once with a message that names the entry point.

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

namespace rt {

// True on the program's main thread: the thread that started the program.
bool onMainThread();

// Whether the main-thread checks are built in (debug and sanitizer builds).
bool mainThreadChecksOn();

// In debug and sanitizer builds, ends the program with a message naming Where when called off
// the main thread; nothing otherwise.
void requireMainThread(const char* Where);

class Task {
public:
    using Work = std::function<void(std::stop_token)>;

    Task() = default;
    // Starts Work on a thread of its own. Where no thread can be had, Work runs here, at once,
    // before the constructor returns.
    explicit Task(Work work);
    // Asks the task to stop and waits for it.
    ~Task();
    Task(Task&&) noexcept;
    Task& operator=(Task&&) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // True while a task is held (started and neither waited for nor let go).
    explicit operator bool() const { return bool(state_); }
    // True once the task's function has returned (or there is none).
    bool done() const;
    // Waits for the task's end, at most Timeout; true when it has ended.
    bool waitFor(std::chrono::milliseconds Timeout) const;
    // Asks the task to stop; it stops at its next look at the stop token.
    void requestStop();
    // Waits for the task's end; the Task then holds none.
    void wait();
    // Lets the task go: it runs on to its end, and stopAllTasks stops it at the latest. Without
    // an application object, or once it is ending, the task is stopped and waited for instead,
    // at most kTaskStopWait.
    void release();

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The longest the program's end waits for its tasks, all together.
inline constexpr std::chrono::milliseconds kTaskStopWait{300};

// Asks every task still running to stop and waits for them all, those let go included, at most
// Timeout in all; true when every one has ended. A task that has not ended by then is left to
// run, unjoined: only the end of the process stops it. Called as the application object ends;
// tasks started after it run as ever.
bool stopAllTasks(std::chrono::milliseconds Timeout = kTaskStopWait);
// The number of tasks whose functions have not returned yet.
int runningTasks();

// Runs Call on the main thread, from its event loop; from any thread. Calls run in the order
// they were posted; none runs without an application object. Call itself checks that what it
// reaches still exists (a QPointer made on the main thread).
void postToMainThread(std::function<void()> Call);
// Tests only: Hook runs on the main thread each time it wakes for posted calls, once it has
// read the wake-up counter and before it takes the calls; an empty Hook runs nothing.
void setMainThreadWakeHook(std::function<void()> Hook);

} // namespace rt

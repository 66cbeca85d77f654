#include "threads.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MIROVANTA_THREAD_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MIROVANTA_THREAD_CHECKS 1
#endif
#endif

namespace rt {

namespace {
// Static objects are made on the thread that starts the program, before main.
const std::thread::id mainThreadId = std::this_thread::get_id();
} // namespace

bool onMainThread() {
    return std::this_thread::get_id() == mainThreadId;
}

bool mainThreadChecksOn() {
#ifdef MIROVANTA_THREAD_CHECKS
    return true;
#else
    return false;
#endif
}

void requireMainThread(const char* Where) {
#ifdef MIROVANTA_THREAD_CHECKS
    if (onMainThread()) return;
    std::fprintf(stderr, "Mirovanta: %s called off the main thread\n", Where);
    std::fflush(stderr);
    std::abort();
#else
    (void)Where;
#endif
}

// The thread runs with a plain pointer to its state: the state is destroyed only once the
// thread has been joined, by its owner or by the registry below.
struct Task::State {
    std::stop_source stop;
    std::thread thread;
    std::mutex joining; // one join at a time
    mutable std::mutex mutex;
    mutable std::condition_variable ended;
    bool finished = false;

    void join() {
        const std::lock_guard lock(joining);
        if (thread.joinable()) thread.join();
    }
    bool waitUntil(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex);
        return ended.wait_until(lock, deadline, [&] { return finished; });
    }
    void finish() {
        {
            const std::lock_guard lock(mutex);
            finished = true;
        }
        ended.notify_all();
    }
};

namespace {

// Every task started and not yet joined: those held by a Task and those let go.
struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<Task::State>> tasks;
    std::atomic<int> running = 0;

    // At the process's end, a task that no application object stopped is stopped here: a
    // thread left joinable would end the program.
    ~Registry() { stopAll(kTaskStopWait); }

    void add(const std::shared_ptr<Task::State>& state) {
        const std::lock_guard lock(mutex);
        // Tasks let go that have ended are joined (at once) and forgotten.
        std::erase_if(tasks, [](const std::shared_ptr<Task::State>& t) {
            if (t.use_count() > 1) return false;
            {
                const std::lock_guard ended(t->mutex);
                if (!t->finished) return false;
            }
            t->join();
            return true;
        });
        tasks.push_back(state);
    }
    void remove(const std::shared_ptr<Task::State>& state) {
        const std::lock_guard lock(mutex);
        std::erase(tasks, state);
    }
    bool stopAll(std::chrono::milliseconds timeout) {
        std::vector<std::shared_ptr<Task::State>> all;
        {
            const std::lock_guard lock(mutex);
            all.swap(tasks);
        }
        for (const auto& t : all)
            t->stop.request_stop();
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        bool allEnded = true;
        for (const auto& t : all) {
            if (t->waitUntil(deadline)) {
                t->join();
                continue;
            }
            // Blocked where a stop cannot reach it: its thread runs on, detached, with its
            // state, which it reads to its end, never freed.
            allEnded = false;
            {
                const std::lock_guard lock(t->joining);
                if (t->thread.joinable()) t->thread.detach();
            }
            new std::shared_ptr<Task::State>(t);
        }
        return allEnded;
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

// The calls that tasks hand to the main thread. A call waits in a list under a lock of the
// program's own, and a counter of the system's (an eventfd) wakes the main thread's event loop:
// no object of Qt's is made on the task's thread, and what the call carries passes from the task
// to the main thread under that lock.
struct MainThreadCalls {
    std::mutex mutex;
    std::vector<std::function<void()>> calls;
    int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    bool listening = false;         // the main thread's event loop watches `wake`
    std::function<void()> wakeHook; // tests: between the counter's read and the queue's take

    // On the main thread, once the application object exists.
    void listen() {
        if (listening || wake < 0 || !QCoreApplication::instance()) return;
        listening = true;
        auto* notifier =
            new QSocketNotifier(wake, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] { run(); });
        // With the application object the notifier goes: a later one listens again.
        QObject::connect(notifier, &QObject::destroyed, [this] { listening = false; });
    }
    // The counter is read before the queue is taken: a call posted in between is taken now, and
    // one posted after the take leaves the counter set, which wakes the loop again.
    void run() {
        uint64_t count = 0;
        (void)!::read(wake, &count, sizeof count);
        if (wakeHook) wakeHook();
        std::vector<std::function<void()>> due;
        {
            const std::lock_guard lock(mutex);
            due.swap(calls);
        }
        for (const auto& call : due)
            call();
    }
    void post(std::function<void()> call) {
        {
            const std::lock_guard lock(mutex);
            calls.push_back(std::move(call));
        }
        const uint64_t one = 1;
        (void)!::write(wake, &one, sizeof one);
    }
};

MainThreadCalls& mainThreadCalls() {
    static MainThreadCalls m;
    return m;
}

} // namespace

Task::Task(Work work) : state_(std::make_shared<State>()) {
    if (onMainThread()) mainThreadCalls().listen();
    State* state = state_.get();
    Registry& reg = registry();
    ++reg.running;
    const auto run = [state, work = std::move(work), &reg] {
        try {
            work(state->stop.get_token());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Mirovanta: a task failed: %s\n", e.what());
        }
        --reg.running;
        state->finish();
    };
    try {
        state->thread = std::thread(run);
    } catch (const std::system_error&) {
        run(); // no thread to be had: the work is done here
    }
    reg.add(state_);
}

Task::~Task() {
    if (!state_) return;
    requestStop();
    wait();
}

Task::Task(Task&& other) noexcept : state_(std::move(other.state_)) {}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        Task old(std::move(*this)); // stopped and waited for as it goes
        state_ = std::move(other.state_);
    }
    return *this;
}

bool Task::done() const {
    if (!state_) return true;
    const std::lock_guard lock(state_->mutex);
    return state_->finished;
}

bool Task::waitFor(std::chrono::milliseconds Timeout) const {
    if (!state_) return true;
    std::unique_lock lock(state_->mutex);
    return state_->ended.wait_for(lock, Timeout, [&] { return state_->finished; });
}

void Task::requestStop() {
    if (state_) state_->stop.request_stop();
}

void Task::wait() {
    if (!state_) return;
    state_->join();
    registry().remove(state_);
    state_.reset();
}

void Task::release() {
    // Once the application object ends, stopAllTasks has run and nothing would stop the task
    // before the program's own objects go: it is waited for here instead, as long as the
    // application's end waits for its tasks.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown()) {
        requestStop();
        if (waitFor(kTaskStopWait)) {
            wait();
            return;
        }
    }
    state_.reset(); // the registry keeps it until it is joined
}

bool stopAllTasks(std::chrono::milliseconds Timeout) {
    return registry().stopAll(Timeout);
}

int runningTasks() {
    return registry().running.load();
}

void postToMainThread(std::function<void()> Call) {
    MainThreadCalls& m = mainThreadCalls();
    if (onMainThread()) m.listen();
    m.post(std::move(Call));
}

void setMainThreadWakeHook(std::function<void()> Hook) {
    mainThreadCalls().wakeHook = std::move(Hook);
}

} // namespace rt

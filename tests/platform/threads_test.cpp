#include "core/rt_error.h"
#include "core/threads.h"
#include "core/ui_services.h"
#include "platform/ui_dispatch.h"
#include "support/scripted_ui_services.h"

#include <QCoreApplication>
#include <QtTest/QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <utility>

namespace {

// A task that runs until it is asked to stop, telling when it began and when it ended.
struct Watched {
    std::atomic<bool> began = false;
    std::atomic<bool> ended = false;
    rt::Task start() {
        return rt::Task([this](std::stop_token stop) {
            began = true;
            while (!stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ended = true;
        });
    }
};

bool waitUntil(const std::atomic<bool>& flag) {
    return QTest::qWaitFor([&] { return flag.load(); }, 5000);
}

} // namespace

// Whoever holds a task stops it by letting it go out of scope, and a task let go is stopped by
// the application object's end (stopAllTasks): in both cases nothing runs on afterwards.
TEST(Tasks, ATaskEndsWithItsOwnerOrAtTheApplicationsEnd) {
    const int before = rt::runningTasks();
    {
        Watched held;
        {
            const rt::Task task = held.start();
            ASSERT_TRUE(waitUntil(held.began));
            EXPECT_FALSE(task.done());
            EXPECT_EQ(rt::runningTasks(), before + 1);
        }
        EXPECT_TRUE(held.ended);
        EXPECT_EQ(rt::runningTasks(), before);
    }
    auto letGo = std::make_unique<Watched>();
    rt::Task task = letGo->start();
    ASSERT_TRUE(waitUntil(letGo->began));
    task.release();
    EXPECT_FALSE(task);
    EXPECT_EQ(rt::runningTasks(), before + 1);
    rt::stopAllTasks();
    EXPECT_TRUE(letGo->ended);
    EXPECT_EQ(rt::runningTasks(), before);

    // A task waited for ends on its own; its stop token is never set.
    std::atomic<bool> stopAsked = true;
    rt::Task once([&](std::stop_token stop) { stopAsked = stop.stop_requested(); });
    once.wait();
    EXPECT_FALSE(stopAsked);
    EXPECT_TRUE(once.done());
}

// What a task finds reaches the main thread from its event loop; an error of a handler that
// runs on another thread is reported on the main thread and never handed to a call that waits
// there for the errors of its own handlers.
TEST(Tasks, WhatATaskFindsAndTheErrorsOfItsHandlersReachTheMainThread) {
    auto ui = std::make_shared<rt::ScriptedUiServices>();
    auto previous = rt::setUiServices(ui);
    std::atomic<bool> ranOnMain = false;
    rt::Task([&](std::stop_token) {
        rt::postToMainThread([&] { ranOnMain = rt::onMainThread(); });
    }).wait();
    EXPECT_FALSE(ranOnMain); // not before the event loop runs
    EXPECT_TRUE(waitUntil(ranOnMain));

    // Posted as the main thread has woken for earlier calls: not left for a later post.
    std::atomic<bool> ranLate = false;
    bool postedLate = false;
    rt::setMainThreadWakeHook([&] {
        if (std::exchange(postedLate, true)) return;
        rt::Task([&](std::stop_token) { rt::postToMainThread([&] { ranLate = true; }); }).wait();
    });
    rt::postToMainThread([] {});
    EXPECT_TRUE(waitUntil(ranLate));
    rt::setMainThreadWakeHook({});

    bool raisedHere = false;
    try {
        rt::throughQt([] {
            // The main thread waits for its handlers' errors while another thread's handler
            // fails.
            rt::Task([](std::stop_token) {
                rt::dispatch([] { rt::raise(rt::ErrOverflow); });
            }).wait();
        });
    } catch (const rt::RtError&) {
        raisedHere = true;
    }
    EXPECT_FALSE(raisedHere);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui->msgBoxCalls.empty(); }, 5000));
    ASSERT_EQ(ui->msgBoxCalls.size(), 1u);
    EXPECT_TRUE(ui->msgBoxCalls[0].prompt.startsWith(QStringLiteral("Erreur d'exécution '6':")));
    rt::setUiServices(previous);
}

// A message box, DoEvents or a form asked for from a task ends the program at once, in the
// builds that check it, naming what was called.
TEST(TasksDeathTest, AUserInterfaceCallOffTheMainThreadEndsTheProgram) {
    if (!rt::mainThreadChecksOn()) GTEST_SKIP() << "checked in debug and sanitizer builds only";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(rt::Task([](std::stop_token) { rt::DoEvents(); }).wait(),
                 "a message box, DoEvents or the hourglass called off the main thread");
}

// The application object's end stops the tasks let go and waits for them, a task let go after
// is waited for at once; one a stop cannot reach is not waited for: the process ends.
TEST(TasksDeathTest, TheApplicationsEndStopsItsTasksAndNothingStartsAfter) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static std::atomic<bool> stopped = false, ranAfter = false;
    const auto sleepMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    EXPECT_EXIT(
        {
            rt::Task([&](std::stop_token stop) {
                while (!stop.stop_requested())
                    sleepMs(1);
                sleepMs(20);
                stopped = true;
            }).release();
            QCoreApplication::instance()->~QCoreApplication();
            rt::Task([&](std::stop_token) { sleepMs(20), ranAfter = true; }).release();
            std::_Exit(stopped && ranAfter && rt::runningTasks() == 0 ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EXIT(
        {
            rt::Task([&](std::stop_token) { sleepMs(60000); }).release();
            QCoreApplication::instance()->~QCoreApplication();
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}

/*
 * Checks the message box queue end to end. Requests made from any thread, plain or formatted, wait
 * in the manager's request list until a frame runs. Each then opens a box widget in request order
 * and is logged as "title: text". The widgets' static openBoxes registry lets the tests count
 * boxes, check each thread's order, see what each way of closing does with the attached action,
 * and measure the window height. Removing the UI manager instance also removes the manager, its
 * flight loop and any box still open.
 */
#include <thread>
#include <vector>

#include "WindowFixture.h"
#include "panels/MsgBox.h"
#include "panels/MsgBoxWidget.h"

namespace {

using MessageBoxes = WindowTest;

// Keeps the order openBoxes yields, so a single vector comparison checks both which boxes opened
// and in what order.
std::vector<std::string> openTitles() {
    std::vector<std::string> titles;
    for (const MsgBoxWidget* box : MsgBoxWidget::openBoxes()) titles.push_back(box->getWindowTitle());
    return titles;
}

TEST_F(MessageBoxes, RequestsFromTwoThreadsAppearInRequestOrderNextFrame) {
    // The manager is created on the test thread before any worker thread queues a request into it.
    getMsgBoxManager();
    std::thread first([] { msgBox("WARNING", "first"); });
    // Joining before the second thread starts fixes the request order that the log and the titles
    // are checked against.
    first.join();
    std::thread second([] { sMsgBox("ERROR", "second %d %.1f", 2, 2.5); });
    second.join();
    bool confirmed = false;
    msgBox("Warning", "third", [&] { confirmed = true; });
    // All three requests are still queued, because nothing is shown until a frame runs.
    EXPECT_EQ(getMsgBoxManager()->m_MsgBoxRequests.size(), 3u);

    runFrames(1);
    auto messages = logMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "WARNING: first");
    EXPECT_EQ(messages[1], "ERROR: second 2 2.5");
    EXPECT_EQ(messages[2], "Warning: third");
    EXPECT_EQ(openTitles(), (std::vector<std::string>{"WARNING", "ERROR", "Warning"}));
    EXPECT_FALSE(confirmed);  // nobody pressed Ok
    EXPECT_TRUE(getMsgBoxManager()->m_MsgBoxRequests.empty());
    UiManager::removeInstance();  // as at stop: the manager and the boxes nobody answered
    runFrames(1);  // the manager's flight loop went with it, and so did the boxes'
    EXPECT_EQ(sim::liveFlightLoopCount(), 0);
    EXPECT_TRUE(MsgBoxWidget::openBoxes().empty());
}

TEST_F(MessageBoxes, ManyThreadsAtOnceLoseNoBoxAndKeepEachThreadsOrder) {
    getMsgBoxManager();
    // 4 threads of 25 requests give 100 boxes. The threads run at once, so only the order within
    // each thread is fixed, not how the threads interleave.
    constexpr int kThreads = 4, kEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) sMsgBox("WARNING", "%d %d", t, i);
        });
    for (auto& thread : threads) thread.join();
    runFrames(1);
    ASSERT_EQ(MsgBoxWidget::openBoxes().size(), static_cast<size_t>(kThreads * kEach));
    // next[t] is the index the next box from thread t must carry. Each message "t i" is parsed
    // back, and for every t it must count 0, 1, 2 and so on.
    int next[kThreads] = {};
    for (const MsgBoxWidget* box : MsgBoxWidget::openBoxes()) {
        int t = -1, i = -1;
        ASSERT_EQ(sscanf(box->getMessage().c_str(), "%d %d", &t, &i), 2);
        ASSERT_TRUE(t >= 0 && t < kThreads);
        EXPECT_EQ(i, next[t]++) << "thread " << t;
    }
}

// What each way of closing a box does with its action.
TEST_F(MessageBoxes, OnlyOkRunsTheActionAndEveryWayOfClosingRemovesTheBox) {
    struct Case {
        const char* close;
        bool withAction;
        bool runs;
    } cases[] = {{"Ok", false, false}, {"Ok", true, true}, {"Cancel", true, false}, {"close control", true, false}};
    for (const Case& c : cases) {
        int runs = 0;
        if (c.withAction)
            msgBox("Quillon ERROR", "Delete the voice?", [&] { ++runs; });
        else
            msgBox("Quillon ERROR", "Delete the voice?");
        runFrames(2);
        ASSERT_EQ(MsgBoxWidget::openBoxes().size(), 1u) << c.close;
        if (std::string(c.close) == "close control")
            XPLMSetWindowIsVisible(MsgBoxWidget::openBoxes().front()->getWindowID(), 0);
        else
            click("Quillon ERROR", c.close);
        runFrames(2);
        EXPECT_TRUE(MsgBoxWidget::openBoxes().empty()) << c.close;
        EXPECT_EQ(sim::findWindowByTitle("Quillon ERROR"), nullptr) << c.close;
        EXPECT_EQ(runs, c.runs ? 1 : 0) << c.close;
    }
}

TEST_F(MessageBoxes, TheBoxIsTallEnoughForEveryLinePlus100) {
    struct Case {
        const char* text;
        int lines;
    } cases[] = {{"One line", 1}, {"One\nTwo\nThree\nFour\nFive", 5}};
    for (const Case& c : cases) {
        msgBox("WARNING", c.text);
        runFrames(2);
        int left, top, right, bottom;
        windowRect("WARNING", left, top, right, bottom);
        ImGui::SetCurrentContext(MsgBoxWidget::openBoxes().front()->getContext());
        const int textHeight = static_cast<int>(ImGui::CalcTextSize(c.text).y);
        EXPECT_EQ(top - bottom, textHeight + 100) << c.text;
        EXPECT_GE(textHeight, c.lines * 14) << c.text;
        EXPECT_NE(sim::findProbedWidget("WARNING", "Ok"), nullptr);
        click("WARNING", "Ok");
    }
}

}  // namespace

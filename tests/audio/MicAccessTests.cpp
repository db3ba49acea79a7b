/*
 * Tests how requestMicAccess queues or runs its continuations around a system permission dialog. A
 * fake backend, installed for each fixture test, holds the dialog's answer until the test calls
 * answer. Continuations append to a list, so the order in which they ran can be compared. The last
 * test runs without the fake.
 */
#include "audio/MicAccess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A permission dialog the test answers by hand.
class FakePermission final : public vantor::app::MicAccessBackend
{
public:
    bool determined = false;
    int requests = 0;
    std::function<void()> pendingAnswer;

    bool isDetermined() override { return determined; }
    void requestAccess (std::function<void()> onAnswer) override
    {
        ++requests;
        pendingAnswer = std::move (onAnswer);
    }
    // Runs the work inline, so everything queued has finished by the time answer returns and no
    // message loop is needed.
    void postToMainThread (std::function<void()> work) override { work(); }

    void answer()
    {
        determined = true;
        // The callback is moved out before it runs, so a new request made from inside it can't
        // overwrite the function being executed. Calling answer with no request pending throws
        // std::bad_function_call.
        std::exchange (pendingAnswer, {}) ();
    }
};

struct MicAccess : testing::Test
{
    std::shared_ptr<FakePermission> permission = std::make_shared<FakePermission>();
    std::vector<std::string> ran;

    void SetUp() override { vantor::app::setMicAccessBackend (permission); }
    // The backend is shared by the whole process, so the fake must not stay installed for later
    // tests.
    void TearDown() override { vantor::app::setMicAccessBackend (nullptr); }
};
}

TEST_F (MicAccess, CallsBeforeTheAnswerShareOneRequestAndRunInOrder)
{
    vantor::app::requestMicAccess ([this] { ran.push_back ("first"); });
    vantor::app::requestMicAccess ([this] { ran.push_back ("second"); });
    EXPECT_EQ (permission->requests, 1);
    EXPECT_TRUE (ran.empty());

    permission->answer();
    EXPECT_EQ (ran, (std::vector<std::string> { "first", "second" }));
}

TEST_F (MicAccess, DeterminedStatusRunsAtOnce)
{
    permission->determined = true;
    vantor::app::requestMicAccess ([this] { ran.push_back ("now"); });
    EXPECT_EQ (ran, std::vector<std::string> { "now" });
    EXPECT_EQ (permission->requests, 0);
}

TEST_F (MicAccess, CallWhileARequestIsUnderWayWaitsEvenIfDetermined)
{
    vantor::app::requestMicAccess ([this] { ran.push_back ("first"); });
    // The status can change before the answer callback arrives. Running the second call at once
    // would let it overtake the first, which is still queued.
    permission->determined = true;
    vantor::app::requestMicAccess ([this] { ran.push_back ("second"); });
    EXPECT_TRUE (ran.empty());
    permission->answer();
    EXPECT_EQ (ran, (std::vector<std::string> { "first", "second" }));
}

TEST_F (MicAccess, NestedCallInsideAContinuationRunsAtOnce)
{
    vantor::app::requestMicAccess ([this]
    {
        ran.push_back ("outer");
        vantor::app::requestMicAccess ([this] { ran.push_back ("inner"); });
        ran.push_back ("outer done");
    });
    permission->answer();
    // "inner" comes before "outer done": the nested call runs inside its caller instead of joining
    // the queue being worked off.
    EXPECT_EQ (ran, (std::vector<std::string> { "outer", "inner", "outer done" }));
}

TEST (MicAccessOnLinux, AccessIsAlwaysDeterminedAndGranted)
{
    vantor::app::setMicAccessBackend (nullptr);
    bool ran = false;
    vantor::app::requestMicAccess ([&] { ran = true; });
    EXPECT_TRUE (ran);
}

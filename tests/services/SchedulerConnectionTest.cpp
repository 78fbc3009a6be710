// The bounds of a connection to the scheduler, against a server that accepts and
// never answers: the wait ends when the scheduler clock (driven by the test) passes
// the bound, or at a stop, but a job that is finishing waits out a stop. The wait
// hook runs once a tick while a request or the connecting waits, and the user's
// Cancel it reports ends the wait as a stop does.
#include "services/SchedulerConnection.h"

#include "support/CupsFixture.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>
#include <utility>

namespace glyph {
namespace {

// The scheduler clock of these tests stands still until the test moves it; from then
// on each reading is an hour past the one before, so a request that began after the
// move (its thread was slow to get there) still reaches its bound at its next tick.
// It counts how often a wait read it (once a tick).
std::atomic<bool> g_clockMoved = false;
std::atomic<int> g_hoursOn = 0;
std::atomic<int> g_clockReadings = 0;

SchedulerTime DrivenClock()
{
    ++g_clockReadings;
    return SchedulerTime{} + std::chrono::hours(g_clockMoved ? ++g_hoursOn : 0);
}

// Declared after a future that waits in libcups: when the test leaves before that
// wait ended (an assertion failed), a stop ends it, so the future's destructor does
// not hold the test until it times out. The clock moves too, for a job that is
// finishing, which a stop does not end.
template <typename T>
class StopIfStillWaiting {
public:
    explicit StopIfStillWaiting(std::future<T>& waiting) : m_waiting(waiting) {}
    ~StopIfStillWaiting()
    {
        if (m_waiting.valid() && m_waiting.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            g_clockMoved = true;
            RequestSchedulerStop();
        }
    }

private:
    std::future<T>& m_waiting;
};

// Installs the driven clock and a bound that only it can reach within the test.
class DrivenBounds {
public:
    DrivenBounds() : m_saved(GetSchedulerBounds())
    {
        g_clockMoved = false;
        g_hoursOn = 0;
        SetSchedulerClock(&DrivenClock);
        SchedulerBounds bounds = m_saved;
        bounds.answer = std::chrono::minutes(30);
        SetSchedulerBounds(bounds);
        ClearSchedulerStop();
        ClearSchedulerTrouble();
    }
    ~DrivenBounds()
    {
        SetSchedulerClock(nullptr);
        SetSchedulerBounds(m_saved);
        ClearSchedulerStop();
        ClearSchedulerTrouble();
    }

private:
    SchedulerBounds m_saved;
};

// A loopback port that nothing listens on.
int ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

TEST(SchedulerConnection, AWaitForASilentServerEndsAtTheBoundOrAtAStop)
{
    struct Case {
        const char* name;
        bool finishing;
        bool stop;
        bool moveClock;
        SchedulerFault fault;
    } cases[] = {
        {"the scheduler clock passes the bound", false, false, true, SchedulerFault::silent},
        {"a stop ends the wait", false, true, false, SchedulerFault::stopped},
        {"a job that is finishing waits out a stop, up to the bound", true, true, true, SchedulerFault::silent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrivenBounds bounds;
        test::SilentListener silent;
        SchedulerConnection connection("127.0.0.1", silent.Port());
        ASSERT_NE(connection.Http(), nullptr);
        ASSERT_TRUE(silent.WaitForConnection());
        connection.SetFinishing(c.finishing);
        if (c.stop)
            RequestSchedulerStop();
        connection.BeginRequest();
        auto answered = std::async(std::launch::async, [&] {
            ipp_t* response = cupsDoRequest(connection.Http(), ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/");
            ippDelete(response);
            return response != nullptr;
        });
        StopIfStillWaiting answeredGuard(answered);
        if (c.moveClock)
            g_clockMoved = true;
        ASSERT_EQ(answered.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the wait did not end";
        EXPECT_FALSE(answered.get());
        EXPECT_EQ(connection.Fault(), c.fault);
        EXPECT_EQ(LastSchedulerTrouble().fault, c.fault);
        EXPECT_EQ(LastSchedulerTrouble().server, silent.Server());
    }
}

// A listing asks the scheduler two questions (its default queue, then its queues).
// A stop ends the listing at once, whatever wait of the first question it lands in:
// libcups's wait for a "100 Continue" after sending it, which comes back to no tick
// (a stop right after connecting), or the wait for its answer (a stop after a tick).
// No wait runs on to a tick after the stop, and libcups does not connect again for
// the second question, whose new connection would wait for its "100 Continue" again.
TEST(SchedulerConnection, AStopEndsACallOfSeveralRequestsAtOnce)
{
    for (const bool afterATick : {false, true}) {
        SCOPED_TRACE(afterATick ? "a stop while waiting for the answer" : "a stop right after connecting");
        DrivenBounds bounds;
        test::SilentListener silent;
        SchedulerConnection connection("127.0.0.1", silent.Port());
        ASSERT_NE(connection.Http(), nullptr);
        ASSERT_TRUE(silent.WaitForConnection());
        connection.BeginRequest();
        g_clockReadings = 0;
        auto listed = std::async(std::launch::async, [&] {
            cups_dest_t* dests = nullptr;
            const int count = cupsGetDests2(connection.Http(), &dests);
            cupsFreeDests(count, dests);
            return count;
        });
        StopIfStillWaiting listedGuard(listed);
        // Only the wait for the answer reads the clock, once a tick.
        while (afterATick && g_clockReadings == 0
               && listed.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        }
        ASSERT_NE(listed.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "the listing ended unstopped";
        const int readingsAtStop = g_clockReadings;
        RequestSchedulerStop();
        ASSERT_EQ(listed.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the listing did not end";
        EXPECT_EQ(listed.get(), 0);
        EXPECT_EQ(silent.Connections(), 1) << "libcups connected again after the stop";
        // A tick that was under way when the stop came may still read the clock once.
        EXPECT_LE(g_clockReadings - readingsAtStop, afterATick ? 1 : 0) << "a wait ran to its tick after the stop";
        EXPECT_EQ(connection.Fault(), SchedulerFault::stopped);
    }
}

TEST(SchedulerConnection, NothingListeningOrAStopBeforeConnectingGivesNoConnection)
{
    DrivenBounds bounds;
    const int port = ClosedPort();
    {
        SchedulerConnection refused("127.0.0.1", port);
        EXPECT_EQ(refused.Http(), nullptr);
        EXPECT_EQ(refused.Fault(), SchedulerFault::unreachable);
        EXPECT_EQ(LastSchedulerTrouble().server, "127.0.0.1:" + std::to_string(port));
    }
    test::SilentListener silent;
    RequestSchedulerStop();
    SchedulerConnection stopped("127.0.0.1", silent.Port());
    EXPECT_EQ(stopped.Http(), nullptr);
    EXPECT_EQ(stopped.Fault(), SchedulerFault::stopped);
}

// A loopback port whose listener's queue of connections is full: the kernel drops
// the next connection's first packet, and a connect to it waits until it gives up.
class FullListener {
public:
    FullListener()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_socket, 0);
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // The queue takes one connection; the second waits unanswered.
        for (int& filler : m_fillers) {
            filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
    }
    ~FullListener()
    {
        for (const int filler : m_fillers)
            close(filler);
        close(m_socket);
    }
    int port = 0;

private:
    int m_socket = -1;
    int m_fillers[2] = {-1, -1};
};

// The hook runs on the thread that installed it, once a tick of a request's wait,
// also after the user's Cancel of a job that is finishing, which waits on to its
// bound; any other wait ends at the Cancel.
TEST(SchedulerConnection, TheWaitHookRunsEveryTickAndTheUsersCancelEndsAWaitUnlessTheJobIsFinishing)
{
    for (const bool finishing : {false, true}) {
        SCOPED_TRACE(finishing ? "a job that is finishing" : "a request");
        DrivenBounds bounds;
        test::SilentListener silent;
        std::atomic<int> ticks = 0;
        auto answered = std::async(std::launch::async, [&] {
            // The user cancels at the third tick of the request's wait; ticks while
            // connecting (a busy machine) are not counted, nor cancelled.
            bool requesting = false;
            SetSchedulerWaitHook([&] { return requesting && ++ticks >= 3; });
            SchedulerConnection connection("127.0.0.1", silent.Port());
            if (connection.Http() == nullptr) {
                SetSchedulerWaitHook(nullptr);
                return std::pair(false, SchedulerFault::unreachable);
            }
            requesting = true;
            connection.SetFinishing(finishing);
            connection.BeginRequest();
            ipp_t* response = cupsDoRequest(connection.Http(), ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/");
            ippDelete(response);
            SetSchedulerWaitHook(nullptr);
            return std::pair(response != nullptr, connection.Fault());
        });
        StopIfStillWaiting answeredGuard(answered);
        if (finishing) {
            while (ticks < 6 && answered.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            }
            ASSERT_NE(answered.wait_for(std::chrono::seconds(0)), std::future_status::ready)
                << "the Cancel ended the wait of a finishing job";
            g_clockMoved = true;
        }
        ASSERT_EQ(answered.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the wait did not end";
        const auto [gotAnswer, fault] = answered.get();
        EXPECT_FALSE(gotAnswer);
        EXPECT_EQ(fault, finishing ? SchedulerFault::silent : SchedulerFault::stopped);
        EXPECT_GE(ticks, finishing ? 6 : 3);
    }
    // A wait on another thread does not run the hook.
    DrivenBounds bounds;
    test::SilentListener silent;
    std::atomic<int> ticks = 0;
    SetSchedulerWaitHook([&] { return ++ticks > 0; });
    auto answered = std::async(std::launch::async, [&] {
        SchedulerConnection connection("127.0.0.1", silent.Port());
        connection.BeginRequest();
        ippDelete(cupsDoRequest(connection.Http(), ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/"));
        return connection.Fault();
    });
    StopIfStillWaiting answeredGuard(answered);
    ASSERT_TRUE(silent.WaitForConnection());
    g_clockMoved = true;
    ASSERT_EQ(answered.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(answered.get(), SchedulerFault::silent);
    EXPECT_EQ(ticks, 0);
    SetSchedulerWaitHook(nullptr);
}

// libcups looks only at its cancel flag while it connects: the connection is made
// in a thread of its own, the hook runs meanwhile, and the user's Cancel ends a
// connect that would otherwise wait out its bound.
TEST(SchedulerConnection, TheUsersCancelEndsAConnectThatHangs)
{
    DrivenBounds bounds;
    SchedulerBounds wide = GetSchedulerBounds();
    wide.connect = std::chrono::seconds(60);
    SetSchedulerBounds(wide);
    FullListener full;
    int ticks = 0;
    SetSchedulerWaitHook([&] { return ++ticks >= 2; });
    SchedulerConnection connection("127.0.0.1", full.port);
    SetSchedulerWaitHook(nullptr);
    EXPECT_EQ(connection.Http(), nullptr);
    EXPECT_EQ(connection.Fault(), SchedulerFault::stopped);
    EXPECT_GE(ticks, 2);
}

} // namespace
} // namespace glyph

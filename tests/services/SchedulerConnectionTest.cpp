// The bounds of a connection to the scheduler, against a server that accepts and
// never answers: the wait ends when the scheduler clock (driven by the test) passes
// the bound, or at a stop, but a job that is finishing waits out a stop.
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

namespace glyph {
namespace {

// The scheduler clock of these tests stands still until the test moves it an hour on;
// it counts how often a wait read it (once a tick).
std::atomic<bool> g_clockMoved = false;
std::atomic<int> g_clockReadings = 0;

SchedulerTime DrivenClock()
{
    ++g_clockReadings;
    return SchedulerTime{} + (g_clockMoved ? std::chrono::hours(1) : std::chrono::hours(0));
}

// Installs the driven clock and a bound that only it can reach within the test.
class DrivenBounds {
public:
    DrivenBounds() : m_saved(GetSchedulerBounds())
    {
        g_clockMoved = false;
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

} // namespace
} // namespace glyph

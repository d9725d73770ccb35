// Many connections held open against the real service: it keeps its socket and lets a new client
// in once some of them are closed, and its log says what it refused or could not accept.
#include "tests/service/pipe/PipeTestSupport.h"
#include "tests/support/TestText.h"

#include <sys/resource.h>

namespace {

using PipeHeldConnectionsTest = TPipeServiceTest;

} // namespace

TEST_F(PipeHeldConnectionsTest, AServiceOutOfHandlesOrAtItsCapsStillLetsANewClientIn)
{
    const struct
    {
        const char *Name;
        rlim_t Handles; // the service's table of file handles
        QString Logged;
        QString LoggedAfter;
    } cases[] = {
        // 1,100 connections would outgrow the table: the cap on all connections refuses the
        // rest first.
        {"a usual table of handles", 1024, Q("connections are open already"), QString()},
        // A table smaller than the caps runs out: the service waits and accepts again.
        {"a table smaller than the caps", 128, Q("Connections to the service cannot be accepted (Too many open files)"),
         Q("Connections to the service are accepted again")},
    };
    constexpr int Holders = 18;
    constexpr int EachHolds = 62; // below the cap of one process
    for (const auto &row : cases) {
        SCOPED_TRACE(row.Name);
        if (Process) {
            ASSERT_EQ(TServiceSandbox::Terminate(*Process), 0) << Service.Log().toStdString();
        }
        // The service inherits the size of this program's table.
        rlimit saved;
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        const rlimit lowered{row.Handles, saved.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
        StartService();
        ::setrlimit(RLIMIT_NOFILE, &saved);
        ASSERT_TRUE(Running());

        std::vector<std::unique_ptr<TPipePeer>> holders;
        int held = 0;
        for (int i = 0; i < Holders; ++i) {
            holders.push_back(std::make_unique<TPipePeer>(Service, TPipePeer::Hold, EachHolds));
            const int count = holders.back()->Held();
            ASSERT_GE(count, 0);
            held += count;
        }
        EXPECT_GE(held, 1100);
        EXPECT_TRUE(TServiceSandbox::WaitFor([&] { return Service.Log().contains(row.Logged); }))
            << Service.Log().toStdString();
        EXPECT_TRUE(Running());
        EXPECT_TRUE(QFile::exists(SocketPath()));

        for (const auto &holder : holders) {
            holder->Say(Q("release %1").arg(EachHolds - 2));
            ASSERT_TRUE(holder->WaitLine(Q("released")));
        }
        TPipePeer late(Service);
        ASSERT_TRUE(late.Connected());
        EXPECT_TRUE(late.WaitMessage(State(true))) << Service.Log().toStdString();
        if (!row.LoggedAfter.isEmpty()) {
            EXPECT_TRUE(Service.Log().contains(row.LoggedAfter)) << Service.Log().toStdString();
        }
        // The log says it once, not for each connection.
        EXPECT_EQ(Service.Log().count(row.Logged), 1) << Service.Log().toStdString();
    }
}

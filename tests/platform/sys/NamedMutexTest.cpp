/*
 * Plays one named mutex between the test and a child process. Two pipes order the steps: the
 * parent tries the lock only once the child reports holding it, and the child ends only when told
 * to.
 */
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "platform/sys/NamedMutex.h"
#include "platform/sys/System.h"

TEST(NamedMutex, HeldByASecondProcess)
{
    const std::string name = "Global\\OrvanoTest" + std::to_string(GetCurrentProcessId());
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = StartChild([&] {
        TNamedMutex m(name);
        if (!m.TryLock())
            return 1;
        char c = 1;
        if (::write(ready[1], &c, 1) != 1 || ::read(release[0], &c, 1) != 1)
            return 2;
        return 0;  // the lock goes with the process
    });
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    TNamedMutex m(name);
    EXPECT_FALSE(m.TryLock());
    unsigned long long start = GetTickCount64();
    EXPECT_FALSE(m.Wait(100));
    EXPECT_GE(GetTickCount64() - start, 100u);

    // This byte lets the child return; its exit, not a Release, frees the lock, so 5000 is an
    // upper bound and the wait normally ends far sooner.
    ASSERT_EQ(::write(release[1], &c, 1), 1);
    EXPECT_TRUE(m.Wait(5000));
    EXPECT_EQ(WaitChild(child), 0);
    EXPECT_TRUE(m.Held());

    // A second object, even in this process, is kept out until Release.
    TNamedMutex other(name);
    EXPECT_FALSE(other.TryLock());
    m.Release();
    EXPECT_TRUE(other.TryLock());
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

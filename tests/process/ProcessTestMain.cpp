// The main of the tests that run the built program. A bus client needs a
// core application; no widget of the test's own is ever shown.
#include <QCoreApplication>

#include <sys/prctl.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The program started by the bus is the bus daemon's child; when the
    // daemon goes first, it becomes this process's, which then ends it.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

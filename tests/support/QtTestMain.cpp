// The main of every widget test program: the tests need a QApplication
// before the first widget exists, so they cannot use gtest_main.
#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Test discovery runs the program without the test environment: fall back
    // to the offscreen platform so no display is needed there either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // As in the program: message boxes are captioned with its executable's
    // name, and closing one of them never ends anything by itself.
    QCoreApplication::setApplicationName(QStringLiteral("vorlund"));
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}

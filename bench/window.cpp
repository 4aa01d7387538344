// vorlund-bench-window ROOT
//
// Purges ROOT with its subfolders from the main dialog, as a user would: the
// dialog shown (on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise), the results view attached, "&Purge" pressed, the final box
// answered. Prints the log's line count and the run's own time; the caller
// times the whole process against vorlund-purge on an identical tree.
#include <QApplication>
#include <QByteArray>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <string>

#include "dialogs/CVorlundDlg.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorlund-bench-window ROOT\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    // No settings file: the list is the one folder, with its subfolders.
    CVorlundDlg dlg("", "");
    dlg.show();
    dlg.OnDropFiles({argv[1]});
    if (dlg.GetListBox().GetCount() != 1) {
        std::fprintf(stderr, "vorlund-bench-window: %s is not a folder\n", argv[1]);
        return 1;
    }
    dlg.GetListBox().SetCheck(0, 1);
    QApplication::processEvents();

    // The final box is answered as soon as it is up.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget* pModal = QApplication::activeModalWidget())
            pModal->close();
    });
    answer.start(1);

    const auto t0 = std::chrono::steady_clock::now();
    dlg.OnOK();
    const auto t1 = std::chrono::steady_clock::now();
    std::size_t nLines = 0;
    for (const char c : dlg.GetResultsLog().GetText())
        nLines += c == '\n';
    std::printf("%zu lines, run %.3f s: %s\n", nLines, std::chrono::duration<double>(t1 - t0).count(),
                dlg.GetLastMessage().c_str());
    return dlg.GetErrorCount() == 0 ? 0 : 1;
}

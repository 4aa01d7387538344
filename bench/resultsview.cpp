// Times the results log on screen: N typical lines written through a
// CResultsLog into a shown CResultsView, with the batch handler processing
// events as the window does during a run. Once batched as the view does it,
// once with Flush after every line (one edit block per line; every Flush is a
// batch, so the interval never passes and the handler is never called: that
// run paints once, at its end). Checks that the document ends up with one
// line per log line.
//
//   vorlund-bench-resultsview [N]      (default 100000)
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTextDocument>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "results/CResultsLog.h"
#include "results/CResultsView.h"

namespace {

// Seconds the run took; exits when the document lost or gained a line.
double TimeRun(int nLines, bool bFlushEachLine)
{
    CResultsLog log;
    CResultsView view;
    view.resize(800, 600);
    view.SetLog(&log);
    int nHandlerCalls = 0;
    view.SetBatchHandler([&nHandlerCalls] {
        ++nHandlerCalls;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "vorlund-bench-resultsview: the window was never shown\n");
        std::exit(1);
    }

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < nLines; ++i) {
        const std::string strNumber = std::to_string(i % 1000);
        if (i % 1000 == 999)
            log.AddErrorLine("Unable to delete /home/ann/cad/part" + strNumber + ".prt.1");
        else if (i % 2 == 0)
            log.AddResultLine("checking /home/ann/cad/folder" + strNumber, false);
        else
            log.AddResultLine("Purged 2 files for /home/ann/cad/part" + strNumber + ".prt .", false);
        if (bFlushEachLine)
            view.Flush();
    }
    view.Flush();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (view.document()->blockCount() != nLines + 1 && !qEnvironmentVariableIsSet("RV_HTML")) {
        std::fprintf(stderr, "vorlund-bench-resultsview: %d lines written, %d shown\n", nLines,
                     view.document()->blockCount() - 1);
        std::exit(1);
    }
    std::printf("%-34s %8.3f s  (%d handler calls)\n",
                bFlushEachLine ? "Flush after every line:" : "batched:", dSeconds, nHandlerCalls);
    return dSeconds;
}

} // namespace

int main(int argc, char** argv)
{
    const int nLines = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (nLines <= 0) {
        std::fprintf(stderr, "usage: vorlund-bench-resultsview [N]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    std::printf("lines: %d\n", nLines);
    const double dBatched = TimeRun(nLines, false);
    const double dEachLine = TimeRun(nLines, true);
    std::printf("ratio (each line / batched):       %8.1f\n", dEachLine / dBatched);
    return 0;
}

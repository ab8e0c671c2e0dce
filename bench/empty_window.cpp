// The floor of a start-up and of an end: the least a Qt Widgets program does to show one
// window, and to end once it is shown.
//   zenfa_empty_window REPORT WIDTH HEIGHT
// Shows one empty window of the given size, writes "idle NS" (the monotonic clock once the
// event loop is idle with the window shown) and "peak_kb KB" to REPORT, then "exit_click NS"
// as it leaves its event loop to end as a Qt program does; the starting script reaps it.

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "bench/window_idle.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: zenfa_empty_window REPORT WIDTH HEIGHT\n", stderr);
        return 2;
    }
    bench::ReportFile report(argv[1]);
    if (!report.Ok()) return 2;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QWidget window;
    window.resize(std::atoi(argv[2]), std::atoi(argv[3]));
    window.show();
    bench::WhenIdle([&] {
        report.Line("idle", std::to_string(bench::MonotonicNanoseconds()));
        report.Line("platform", QGuiApplication::platformName().toStdString());
        report.Line("peak_kb", std::to_string(bench::PeakResidentKilobytes()));
        report.Line("exit_click", std::to_string(bench::MonotonicNanoseconds()));
        QCoreApplication::exit(0);
    });
    return app.exec();
}

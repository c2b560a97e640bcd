// The preview of many labels opened and closed (and opened, saved as PDF and
// closed), with the desktop's accessibility bridge on and off in one run.
//
// The bridge is set up when the application starts, so each measurement runs
// in a child process of this program, started with or without
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1; the child times only the preview.
// The bridge needs a display and an accessibility bus, as on a desktop:
//
//   xvfb-run -a dbus-run-session build/bench/preview/preview_bench
//
// The run starts the accessibility bus and, where python3-pyatspi is
// installed, at-listener.py, which listens to the events and reads each new
// window as a screen reader does (without a listener the bridge sends
// nothing). The child counts the time its thread is busy, not waiting.
#include "frxPreview.h"
#include "uLabelPages.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum Task { OpenClose = 0, OpenSaveClose = 1 };

bool g_listening = false;

constexpr int kSettleMs = 1500;

// Runs the event loop for kSettleMs.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(kSettleMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void fill(TfrxReport& report, int labels)
{
    for (int i = 0; i < labels; ++i)
        AddLabelPage12mm(report, QStringLiteral("MAT-%1").arg(i), QStringLiteral("SN-%1").arg(i, 6, 10, QLatin1Char('0')),
                         QStringLiteral("Fibre: Line card %1").arg(i % 17), QStringLiteral("Liberation Sans"),
                         QStringLiteral("Liberation Sans"), false, false, 11, 3.0L);
}

// The child: opens the preview as ShowReport does, lets it show and paint,
// saves through its own Save button when asked, closes it. Prints seconds.
int child(int argc, char** argv, Task task, int labels)
{
    QApplication app(argc, argv);
    TfrxReport report;
    fill(report, labels);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));

    // The bridge reaches the accessibility bus asynchronously; give it the
    // time a desktop session has had before anything is timed.
    settle();

    // Busy time: all the thread does from opening to closing, less the time
    // it waits for events, so that answering an assistive tool's questions
    // about the new window counts and idle waiting does not.
    QElapsedTimer clock;
    int widgets = 0;
    qint64 busy = 0;
    qint64 awakeSince = 0;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // The dispatcher also says "awake" when it was not blocked.
    bool blocked = false;
    const auto blockConnection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (!blocked)
            busy += clock.nsecsElapsed() - awakeSince;
        blocked = true;
    });
    const auto awakeConnection = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] {
        if (blocked)
            awakeSince = clock.nsecsElapsed();
        blocked = false;
    });
    clock.start();
    {
        TfrxPreviewForm form(report);
        form.show();
        form.repaint();
        widgets = static_cast<int>(form.findChildren<QWidget*>().size()) + 1;
        // Time for the window to be shown, read and drawn.
        settle();
        if (task == OpenSaveClose) {
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                answer.stop();
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(pdf);
                static_cast<QDialog*>(dialog)->accept();
            });
            answer.start(1);
            form.Export();
        }
        form.close();
        QCoreApplication::processEvents();
    }
    if (!blocked)
        busy += clock.nsecsElapsed() - awakeSince;
    QObject::disconnect(blockConnection);
    QObject::disconnect(awakeConnection);
    const double seconds = busy / 1e9;
    if (task == OpenSaveClose && !QFile::exists(pdf))
        return 2;
    std::printf("%.6f %d\n", seconds, widgets);
    return 0;
}

void BM_Preview(benchmark::State& state)
{
    const auto task = static_cast<Task>(state.range(0));
    const bool bridge = state.range(1) != 0;
    const int labels = static_cast<int>(state.range(2));
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        state.SkipWithError("needs a display and a session bus: xvfb-run -a dbus-run-session ...");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        env.remove(QStringLiteral("QT_ACCESSIBILITY"));
        if (bridge)
            env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--child"), QString::number(task), QString::number(labels)});
        if (!process.waitForFinished(300000) || process.exitCode() != 0) {
            state.SkipWithError("the child run failed");
            return;
        }
        const QList<QByteArray> out = process.readAllStandardOutput().trimmed().split(' ');
        bool ok = out.size() == 2;
        const double seconds = ok ? out[0].toDouble(&ok) : 0;
        if (!ok) {
            state.SkipWithError("the child printed no time");
            return;
        }
        state.counters["widgets"] = out[1].toInt();
        state.SetIterationTime(seconds);
    }
    state.SetLabel(std::string(task == OpenClose ? "open+close" : "open+save+close") +
                   (bridge ? ", accessibility bridge on" : ", bridge off (baseline)") +
                   (g_listening ? ", screen reader stand-in listening" : ", no listener"));
}

// Task, bridge, labels: each with the bridge beside the same without it.
BENCHMARK(BM_Preview)
    ->ArgNames({"task", "bridge", "labels"})
    ->ArgsProduct({{OpenClose, OpenSaveClose}, {0, 1}, {100, 1000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv, static_cast<Task>(std::atoi(argv[2])), std::atoi(argv[3]));
    // QCoreApplication::applicationFilePath needs an application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // A desktop session has its accessibility bus running already; Qt only
    // joins one that runs.
    QProcess::execute(QStringLiteral("dbus-send"),
                      {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                       QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                       QStringLiteral("org.a11y.Bus.GetAddress")});
    QProcess listener;
    listener.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    listener.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(STOCK_AT_LISTENER)});
    g_listening = listener.waitForStarted() && listener.waitForReadyRead(10000) &&
                  listener.readAll().startsWith("ready");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    listener.kill();
    listener.waitForFinished();
    return 0;
}

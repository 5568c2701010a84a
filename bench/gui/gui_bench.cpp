// zentrix_gui_bench: the real main window over a data folder, driven through a fixed list of
// user actions; one line per action, "action<TAB>milliseconds", the median of the runs after the
// warm-up. Each run opens a new window (the start is its first action) and every action waits
// until the window is idle again with the result shown.
//
//   zentrix_gui_bench --dir DIR [--draws N] [--runs N] [--warmups N] [--details] [--list]
//
// An archive of N synthetic draws (10,000 by default) is written when DIR holds none.
// --details adds two columns: the longest time the event loop did not run during the action (the
// window repaints no more often than that), and the CPU time of all threads (less than the first
// column on a loaded machine; more with worker threads). --list prints the action names only.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "../process_cpu.h"
#include "gui/application.h"
#include "gui/modal_hooks.h"
#include "gui_session.h"

namespace {

using namespace zentrix;

struct TOptions {
    std::string dir;
    int draws = 10000;
    int runs = 3;
    int warmups = 1;
    bool details = false;
    bool list = false;
};

TOptions ParseOptions(int argc, char** argv) {
    TOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--dir")
            o.dir = value();
        else if (arg == "--draws")
            o.draws = std::stoi(value());
        else if (arg == "--runs")
            o.runs = std::max(1, std::stoi(value()));
        else if (arg == "--warmups")
            o.warmups = std::max(0, std::stoi(value()));
        else if (arg == "--details")
            o.details = true;
        else if (arg == "--list")
            o.list = true;
        else
            throw std::runtime_error("unknown argument " + arg);
    }
    if (o.dir.empty() && !o.list) throw std::runtime_error("--dir DIR is required");
    return o;
}

// The longest stretch without a turn of the event loop while it runs.
class TFreezeMeter {
  public:
    TFreezeMeter() {
        timer_.setInterval(5);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        longest_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    qint64 Stop() {
        timer_.stop();
        Tick();
        return longest_;
    }

  private:
    void Tick() {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Message boxes answer with their defaults; the errors among them are worth a word.
void ReportMessages(const std::string& action) {
    for (const TMessage& m : gui::ModalHooks().shownMessages)
        if (m.kind == TMsgKind::Error) std::cerr << action << ": error box: " << m.text << "\n";
    gui::ModalHooks().shownMessages.clear();
}

// The offscreen platform's notes on every window it cannot raise say nothing about speed.
void QuietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith("This plugin does not support")) return;
    std::cerr << qPrintable(qFormatLogMessage(type, context, text)) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(QuietPlatformNotes);
    gui::TApplication app(argc, argv);
    try {
        const TOptions options = ParseOptions(argc, argv);
        const std::vector<bench::TGuiAction> actions = bench::GuiActions(options.dir);
        std::vector<std::string> names = {"start"};
        for (const bench::TGuiAction& a : actions) names.push_back(a.name);
        if (options.list) {
            for (const std::string& name : names) std::cout << name << "\n";
            return 0;
        }
        gui::ModalHooks().enabled = true;
        bench::PrepareFolder(options.dir, options.draws);
        std::map<std::string, std::vector<double>> times, freezes, cpu;
        TFreezeMeter meter;
        for (int run = 0; run < options.warmups + options.runs; ++run) {
            const bool counted = run >= options.warmups;
            double cpuStart = 0;
            auto record = [&](const std::string& name, double ms, qint64 freeze) {
                if (!counted) return;
                times[name].push_back(ms);
                freezes[name].push_back(static_cast<double>(freeze));
                cpu[name].push_back(1000 * bench::ProcessCpuSeconds() - cpuStart);
            };
            bench::PrepareRun(options.dir);
            QElapsedTimer clock;
            meter.Start();
            cpuStart = 1000 * bench::ProcessCpuSeconds();
            clock.start();
            std::unique_ptr<gui::TFormMain> window = bench::OpenBenchWindow(options.dir);
            record("start", clock.nsecsElapsed() / 1e6, meter.Stop());
            ReportMessages("start");
            for (const bench::TGuiAction& a : actions) {
                if (a.prepare) a.prepare(*window);
                bench::WaitIdle();
                gui::ModalHooks().shownMessages.clear();
                meter.Start();
                cpuStart = 1000 * bench::ProcessCpuSeconds();
                clock.start();
                a.perform(*window);
                record(a.name, clock.nsecsElapsed() / 1e6, meter.Stop());
                ReportMessages(a.name);
                try {
                    if (a.verify) a.verify(*window);
                } catch (const std::exception& e) {
                    throw std::runtime_error(a.name + ": " + e.what());
                }
            }
            window.reset();
            bench::WaitIdle();
        }
        for (const std::string& name : names) {
            std::printf("%s\t%.0f", name.c_str(), Median(times[name]));
            if (options.details)
                std::printf("\t%.0f\t%.0f", Median(freezes[name]), Median(cpu[name]));
            std::printf("\n");
        }
    } catch (const std::exception& e) {
        std::cerr << "zentrix_gui_bench: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

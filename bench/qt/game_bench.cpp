// Game drawing and effect ticks, idle cost, and start-up against an empty window of its shape.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor_window.h"
#include "fonts.h"
#include "game_controller.h"
#include "mform.h"
#include "pictures.h"
#include "stage_catalogue.h"

namespace tessary {
namespace {

// A window that does nothing, so the controller's own work is what is measured.
class NullView : public GameView {
public:
    void RefreshBoard() override {}
    void SetEffectInterval(int) override {}
    void EnableEffectTimer() override {}
    void SetCaption(std::string_view) override {}
    void SetHelpText(std::string_view) override {}
    void SetMenuEnabled(MenuItem, bool) override {}
    void SetCounterTexts(std::string_view, std::string_view) override {}
    void DisableEffectTimer() override {}
    void ShowMessage(MessageIcon, std::string_view, std::string_view) override {}
    void PrintOnBoard(Surface&, int, int, std::string_view) override {}
    bool AcquireSingleInstance() override { return true; }
    std::optional<std::string> ReadRecordFile(const std::string&) override {
        return std::string(" 1 \r\n 0 \r\n");
    }
    WriteResult WriteRecordFile(const std::string&, std::string_view) override { return {}; }
    std::string ProgramDirectory() override { return "/"; }
    std::string ProgramSearchPath() override { return {}; }
    bool IsExecutableFile(const std::string&) override { return false; }
    bool StartDetached(const std::string&) override { return false; }
    void CloseWindow() override {}
};

struct Bench {
    Bench() {
        game.OpenGame();
        game.StartRun();
    }
    NullView view;
    BoardPictures pictures{BuiltInPictures().TileAtlas, BuiltInPictures().GDpic,
                           BuiltInPictures().BADpic};
    GameController game{view, pictures};
};

void BM_DrawBoard(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        bench.game.DrawBoard();
        benchmark::DoNotOptimize(bench.game.board().data());
    }
}
BENCHMARK(BM_DrawBoard);

// One tick of an effect state, its step counters cycled through the values a run gives them.
void BM_ClearWipeTick(benchmark::State& state) {
    Bench bench;
    GameState& s = bench.game.state();
    for (auto _ : state) {
        s.EffectState = 1;
        if (s.EffectX > 6) s.EffectX = 0;
        bench.game.EffectTick();
        benchmark::DoNotOptimize(bench.game.board().data());
    }
}
BENCHMARK(BM_ClearWipeTick);

void BM_FailureMosaicTick(benchmark::State& state) {
    Bench bench;
    GameState& s = bench.game.state();
    for (auto _ : state) {
        if (s.EffectState != 2) {
            s.EffectState = 2;
            s.EffectX = 0;
            s.EffectY = 0;
        }
        bench.game.EffectTick();
        benchmark::DoNotOptimize(bench.game.board().data());
    }
}
BENCHMARK(BM_FailureMosaicTick);

// The advance sets up and draws the next stage.
void BM_AdvanceTick(benchmark::State& state) {
    Bench bench;
    GameState& s = bench.game.state();
    for (auto _ : state) {
        s.EffectState = 3;
        if (s.StageNo >= kStageCount - 1) s.StageNo = 0;
        bench.game.EffectTick();
        benchmark::DoNotOptimize(bench.game.board().data());
    }
}
BENCHMARK(BM_AdvanceTick);

void BM_FinaleTick(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        bench.game.state().EffectState = 4;
        bench.game.EffectTick();
        benchmark::DoNotOptimize(bench.game.board().data());
    }
}
BENCHMARK(BM_FinaleTick);

// A folder holding the record file of a game closed before, so that no first-start notice waits
// for a click; while it lives it is the current directory, where the game looks for the record.
class GameHome {
public:
    GameHome() : previous_(QDir::currentPath()) {
        QFile record(home_.filePath(QStringLiteral("tessary.yen")));
        record.open(QIODevice::WriteOnly);
        record.write(" 1 \r\n 0 \r\n");
        record.close();
        QDir::setCurrent(home_.path());
    }
    ~GameHome() { QDir::setCurrent(previous_); }
    GameHome(const GameHome&) = delete;
    GameHome& operator=(const GameHome&) = delete;
    QString path() const { return home_.path(); }

private:
    QTemporaryDir home_;
    QString previous_;
};

void WaitExposed(QWidget& window) {
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// The client area and the number of menus of a program's window.
struct WindowShape {
    int width;
    int height;
    int menus;
};
constexpr WindowShape kGameShape{kClientWidth, kClientHeight, 2};
constexpr WindowShape kEditorShape{505, 419, 0};

void ShowEmptyWindow(const WindowShape& shape, void (*whileShown)(const char*) = nullptr);

// A window built and shown in a running program, against the floor of an empty window of the same
// shape with a menu bar of the same two menus, timed in the same iteration; the ratio is the figure
// to read.
void BM_StartUpToShownWindow(benchmark::State& state) {
    const GameHome home;

    using Clock = std::chrono::steady_clock;
    double emptySeconds = 0;
    double gameSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ShowEmptyWindow(kGameShape);
        const auto t1 = Clock::now();
        {
            // The lock goes where the game puts it: the user's runtime directory.
            Mform window;
            if (!window.OpenGame()) state.SkipWithError("another copy holds the lock");
            WaitExposed(window);
        }
        const auto t2 = Clock::now();
        const double empty = std::chrono::duration<double>(t1 - t0).count();
        const double game = std::chrono::duration<double>(t2 - t1).count();
        emptySeconds += empty;
        gameSeconds += game;
        state.SetIterationTime(game);
    }
    state.counters["empty_window_ms"] = 1000 * emptySeconds / state.iterations();
    state.counters["ratio_to_empty_window"] = gameSeconds / emptySeconds;
}
BENCHMARK(BM_StartUpToShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

struct MemoryFigures {
    double resident = 0;  // VmRSS, kilobytes
    double peak = 0;      // VmHWM, kilobytes
};

// This process's resident memory now and its peak so far; zeros where /proc is not.
MemoryFigures Memory() {
    MemoryFigures figures;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return figures;
    const auto kilobytes = [](const QByteArray& line) {
        return line.mid(6).trimmed().split(' ').value(0).toDouble();
    };
    // A file of /proc has no size: read it whole rather than up to its end.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) figures.resident = kilobytes(line);
        if (line.startsWith("VmHWM:")) figures.peak = kilobytes(line);
    }
    return figures;
}

// What a start-up child tells its parent, one line each: a word, then its resident memory now
// and its peak so far.
void Report(const char* what) {
    const MemoryFigures memory = Memory();
    std::printf("%s %.0f %.0f\n", what, memory.resident, memory.peak);
    std::fflush(stdout);
}

// A started program left alone in its event loop for a moment, as a player's would be.
void SettleIdle() {
    QTimer::singleShot(200, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 != 0) return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

// The whole start of a program, as the player waits for it: a fresh process that makes its
// application object, loads fonts and plugins, builds its window and shows it. This program runs
// itself as the child, as the program and as the plain empty window of its shape, alternately
// and each first in turn. The time is taken when the child says its window is shown, so that
// neither child's ending is counted. The memory is each child's resident memory after a moment
// idle in its event loop, its peak by then, and for the game its peak after a stage was played
// (the pictures decoded, a failure's mosaic and the finale drawn). Every figure is the median of
// the runs, and each ratio that of the medians.
void BM_ProcessStartUpToShownWindow(benchmark::State& state, const char* program,
                                    const char* floor) {
    const GameHome home;
    // A runtime directory of their own, so that a copy the user has open cannot hold the lock.
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    struct Runs {
        std::vector<double> seconds, idleKilobytes, idlePeakKilobytes, playedPeakKilobytes;
    };
    const auto run = [&](const char* what, Runs& runs) {
        QProcess child;
        child.setWorkingDirectory(home.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--start-up-child=") + QLatin1String(what)});
        const auto line = [&child] {
            while (!child.canReadLine())
                if (!child.waitForReadyRead(30000)) return QList<QByteArray>();
            return child.readLine().trimmed().split(' ');
        };
        const QList<QByteArray> shown = line();
        const double seconds = clock.nsecsElapsed() / 1e9;
        const QList<QByteArray> idle = line();
        const QList<QByteArray> played = line();
        if (shown.value(0) != "shown" || idle.value(0) != "idle" || played.value(0) != "played" ||
            !child.waitForFinished(30000) || child.exitCode() != 0) {
            state.SkipWithError("the child did not start up");
            child.kill();
            child.waitForFinished();
            return 0.0;
        }
        runs.seconds.push_back(seconds);
        runs.idleKilobytes.push_back(idle.value(1).toDouble());
        runs.idlePeakKilobytes.push_back(idle.value(2).toDouble());
        runs.playedPeakKilobytes.push_back(played.value(2).toDouble());
        return seconds;
    };
    Runs empty;
    Runs shown;
    bool emptyFirst = true;
    for (auto _ : state) {
        if (emptyFirst) run(floor, empty);
        state.SetIterationTime(run(program, shown));
        if (!emptyFirst) run(floor, empty);
        emptyFirst = !emptyFirst;
    }
    const auto ratio = [](const std::vector<double>& program, const std::vector<double>& floor) {
        return Median(program) / Median(floor);
    };
    state.counters["empty_window_ms"] = 1000 * Median(empty.seconds);
    state.counters["shown_ms"] = 1000 * Median(shown.seconds);
    state.counters["ratio_to_empty_window"] = ratio(shown.seconds, empty.seconds);
    state.counters["empty_idle_rss_kB"] = Median(empty.idleKilobytes);
    state.counters["idle_rss_kB"] = Median(shown.idleKilobytes);
    state.counters["idle_rss_ratio"] = ratio(shown.idleKilobytes, empty.idleKilobytes);
    state.counters["idle_peak_rss_ratio"] = ratio(shown.idlePeakKilobytes, empty.idlePeakKilobytes);
    state.counters["played_peak_rss_ratio"] =
        ratio(shown.playedPeakKilobytes, empty.playedPeakKilobytes);
}
BENCHMARK_CAPTURE(BM_ProcessStartUpToShownWindow, game, "game", "empty-game")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK_CAPTURE(BM_ProcessStartUpToShownWindow, editor, "editor", "empty-editor")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// The floor: a plain QMainWindow of a program's size and menu shape, its menus named in ASCII so
// that it loads no face beyond the toolkit's default, and nothing else in it.
QMainWindow* NewEmptyWindow(const WindowShape& shape) {
    auto* empty = new QMainWindow;
    for (int i = 0; i < shape.menus; ++i)
        empty->menuBar()->addMenu(QStringLiteral("Menu %1").arg(i + 1));
    auto* client = new QWidget(empty);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(shape.width, shape.height);
    empty->setCentralWidget(client);
    return empty;
}

void ShowEmptyWindow(const WindowShape& shape, void (*whileShown)(const char*)) {
    const std::unique_ptr<QMainWindow> empty(NewEmptyWindow(shape));
    WaitExposed(*empty);
    if (whileShown) {
        whileShown("shown");
        SettleIdle();
        whileShown("idle");
        // Nothing to play: its peak stays what it was.
        whileShown("played");
    }
}

// Stage 1 started and given up: the pictures decoded and the board drawn, the failure's mosaic,
// the finale and the help text, each tick painted as the timer's handler would.
void PlayAStage(Mform& window) {
    GameController& game = window.controller();
    game.StartRun();
    game.GiveUp();
    for (int tick = 0; tick < 1000 && game.state().EffectState != 0; ++tick) {
        game.EffectTick();
        window.repaint();
    }
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The idle game in its event loop: no timer runs while no effect plays, so the share of a CPU
// it takes should be next to nothing.
void BM_IdleWindow(benchmark::State& state) {
    const GameHome home;
    Mform window;
    window.OpenGame();
    WaitExposed(window);
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double before = CpuSeconds();
        QTimer::singleShot(500, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        cpu += CpuSeconds() - before;
        wall += clock.nsecsElapsed() / 1e9;
    }
    state.counters["cpu_share"] = cpu / wall;
}
BENCHMARK(BM_IdleWindow)->Iterations(4)->Unit(benchmark::kMillisecond);

// Pointer motion over the board while a piece is being chosen, against the same motion over the
// plain empty window of the game's shape, both in the same run. Each sweep is 400 motion events
// along the board's diagonal, delivered as the window system's would be and each followed by the
// event loop's turn, so that whatever a motion makes the window paint is counted too.
void BM_PointerSweepOverTheBoard(benchmark::State& state) {
    const GameHome home;
    Mform window;
    window.OpenGame();
    WaitExposed(window);
    window.controller().StartRun();
    QCoreApplication::processEvents();
    const std::unique_ptr<QMainWindow> empty(NewEmptyWindow(kGameShape));
    QWidget* client = empty->centralWidget();
    // Where the board would take motion, the empty window's client area takes it just the same.
    client->setMouseTracking(true);
    WaitExposed(*empty);
    QWidget* board = window.findChild<QWidget*>(QStringLiteral("Mpic"));

    constexpr int kMotions = 400;
    const auto sweep = [](QWidget& target, QWindow* into) {
        const double before = CpuSeconds();
        for (int i = 0; i < kMotions; ++i) {
            const QPoint onTarget(2 + i, 2 + i * 399 / (kMotions - 1));
            QTest::mouseMove(into, target.mapTo(target.window(), onTarget));
            QCoreApplication::processEvents();
        }
        return CpuSeconds() - before;
    };
    double emptySeconds = 0;
    double boardSeconds = 0;
    for (auto _ : state) {
        emptySeconds += sweep(*client, empty->windowHandle());
        const double seconds = sweep(*board, window.windowHandle());
        boardSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["empty_window_cpu_ms"] = 1000 * emptySeconds / state.iterations();
    state.counters["board_cpu_ms"] = 1000 * boardSeconds / state.iterations();
    state.counters["ratio_to_empty_window"] = boardSeconds / emptySeconds;
}
BENCHMARK(BM_PointerSweepOverTheBoard)->UseManualTime()->Unit(benchmark::kMillisecond);

// A start-up child: exactly what the program's own main does up to the shown window, then a
// moment idle, then (for the game) a stage played.
int RunStartUpChild(int argc, char** argv) {
    const std::string what = std::string(argv[1]).substr(std::strlen("--start-up-child="));
    QApplication application(argc, argv);
    if (what == "empty-game" || what == "empty-editor") {
        ShowEmptyWindow(what == "empty-game" ? kGameShape : kEditorShape, Report);
        return 0;
    }
    if (what == "editor") {
        QApplication::setApplicationName(QStringLiteral("LATTICE"));
        InstallFontSubstitutes();
        EditorWindow window(QStringLiteral("stages@tessary.example"));
        if (!window.Open()) return 1;
        WaitExposed(window);
        Report("shown");
        SettleIdle();
        Report("idle");
        Report("played");
        return 0;
    }
    QApplication::setApplicationName(QStringLiteral("tessary"));
    InstallFontSubstitutes();
    Mform window;
    if (!window.OpenGame()) return 1;
    WaitExposed(window);
    Report("shown");
    SettleIdle();
    Report("idle");
    PlayAStage(window);
    Report("played");
    return 0;
}

}  // namespace
}  // namespace tessary

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string child = argc > 1 ? argv[1] : "";
    if (child.rfind("--start-up-child=", 0) == 0) return tessary::RunStartUpChild(argc, argv);
    QApplication application(argc, argv);
    tessary::InstallFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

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
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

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

void WaitExposed(QWidget& window) {
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

void ShowEmptyWindow(void (*whileShown)(const char*) = nullptr);

// A window built and shown in a running program, against the floor of an empty window of the same
// shape with a menu bar of the same two menus, timed in the same iteration; the ratio is the figure
// to read.
void BM_StartUpToShownWindow(benchmark::State& state) {
    QTemporaryDir home;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(home.path());
    // A record file of a game closed before, so no first-start notice waits for a click.
    QFile record(QStringLiteral("tessary.yen"));
    record.open(QIODevice::WriteOnly);
    record.write(" 1 \r\n 0 \r\n");
    record.close();

    using Clock = std::chrono::steady_clock;
    double emptySeconds = 0;
    double gameSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ShowEmptyWindow();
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
    QDir::setCurrent(previous);
}
BENCHMARK(BM_StartUpToShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

// The peak resident memory of this process so far, in kilobytes (VmHWM); 0 where /proc is not.
double PeakResidentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    // A file of /proc has no size: read it whole rather than up to its end.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// What a start-up child tells its parent: a word and its peak memory so far, one line each.
void Report(const char* what) {
    std::printf("%s %.0f\n", what, PeakResidentKilobytes());
    std::fflush(stdout);
}

// The whole start of a program, as the player waits for it: a fresh process that makes its
// application object, loads fonts and plugins, builds its window and shows it. This program runs
// itself as the child, once as the game and once as the empty window, alternately. The time is
// taken when the child says its window is shown, so that neither child's ending is counted; the
// memory is each child's peak, once at the shown window and once after a stage was played (the
// pictures decoded, a failure's mosaic and the finale drawn).
void BM_ProcessStartUpToShownWindow(benchmark::State& state) {
    QTemporaryDir home;
    QFile record(home.filePath(QStringLiteral("tessary.yen")));
    record.open(QIODevice::WriteOnly);
    record.write(" 1 \r\n 0 \r\n");
    record.close();
    // A runtime directory of their own, so that a game the user has open cannot hold the lock.
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    struct Run {
        double seconds = 0;
        double shownKilobytes = 0;
        double playedKilobytes = 0;
    };
    const auto run = [&](const char* what) {
        Run result;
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
        result.seconds = clock.nsecsElapsed() / 1e9;
        const QList<QByteArray> played = line();
        if (shown.value(0) != "shown" || played.value(0) != "played" ||
            !child.waitForFinished(30000) || child.exitCode() != 0) {
            state.SkipWithError("the child did not start up");
            child.kill();
            child.waitForFinished();
            return result;
        }
        result.shownKilobytes = shown.value(1).toDouble();
        result.playedKilobytes = played.value(1).toDouble();
        return result;
    };
    Run empty;
    Run game;
    for (auto _ : state) {
        const Run e = run("empty");
        const Run g = run("game");
        empty.seconds += e.seconds;
        game.seconds += g.seconds;
        empty.shownKilobytes = std::max(empty.shownKilobytes, e.shownKilobytes);
        game.shownKilobytes = std::max(game.shownKilobytes, g.shownKilobytes);
        empty.playedKilobytes = std::max(empty.playedKilobytes, e.playedKilobytes);
        game.playedKilobytes = std::max(game.playedKilobytes, g.playedKilobytes);
        state.SetIterationTime(g.seconds);
    }
    state.counters["empty_window_ms"] = 1000 * empty.seconds / state.iterations();
    state.counters["ratio_to_empty_window"] = game.seconds / empty.seconds;
    state.counters["empty_peak_rss_kB"] = empty.shownKilobytes;
    state.counters["shown_peak_rss_kB"] = game.shownKilobytes;
    state.counters["shown_rss_ratio"] = game.shownKilobytes / empty.shownKilobytes;
    state.counters["played_peak_rss_kB"] = game.playedKilobytes;
    state.counters["played_rss_ratio"] = game.playedKilobytes / empty.playedKilobytes;
}
BENCHMARK(BM_ProcessStartUpToShownWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

void ShowEmptyWindow(void (*whileShown)(const char*)) {
    QMainWindow empty;
    empty.menuBar()->addMenu(QStringLiteral("メイン"));
    empty.menuBar()->addMenu(QStringLiteral("サブ"));
    auto* client = new QWidget(&empty);
    client->setFixedSize(kClientWidth, kClientHeight);
    empty.setCentralWidget(client);
    WaitExposed(empty);
    if (whileShown) {
        whileShown("shown");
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
    QTemporaryDir home;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(home.path());
    QFile record(QStringLiteral("tessary.yen"));
    record.open(QIODevice::WriteOnly);
    record.write(" 1 \r\n 0 \r\n");
    record.close();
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
    QDir::setCurrent(previous);
}
BENCHMARK(BM_IdleWindow)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessary

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string child = argc > 1 ? argv[1] : "";
    if (child.rfind("--start-up-child=", 0) == 0) {
        // Exactly what the game's own main does up to the shown window; then a stage played.
        QApplication application(argc, argv);
        if (child == "--start-up-child=empty") {
            tessary::ShowEmptyWindow(tessary::Report);
            return 0;
        }
        QApplication::setApplicationName(QStringLiteral("tessary"));
        tessary::InstallFontSubstitutes();
        tessary::Mform window;
        if (!window.OpenGame()) return 1;
        tessary::WaitExposed(window);
        tessary::Report("shown");
        tessary::PlayAStage(window);
        tessary::Report("played");
        return 0;
    }
    QApplication application(argc, argv);
    tessary::InstallFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

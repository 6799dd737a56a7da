// The windows while the solver works: how soon the editor answers a palette click or a part key
// during a check of seconds, against the same press with nothing running; and how soon a custom
// run of 300 bonus-like files offers its first stage, against a run of one such file.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board_cells.h"
#include "custom_run_loader.h"
#include "editor_window.h"
#include "fonts.h"
#include "mform.h"
#include "problem_file.h"
#include "solver_task.h"

namespace tessary {
namespace {

using testing::BoardForSeconds;

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void WaitExposed(QWidget& window) {
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// From a press's delivery to the window having done what it asks (the part label shows the part),
// with the event loop turning as it would.
double AnswerSeconds(EditorWindow& window, QLabel& label, bool byKey, int part) {
    // Palette column 1 holds the pieces 6..10 from the top; their keys are 6..9 and "a".
    static const char* keys[] = {"6", "7", "8", "9", "a"};
    const QString before = label.text();
    QElapsedTimer clock;
    clock.start();
    if (byKey) {
        QTest::keyClicks(window.findChild<QWidget*>(QStringLiteral("Mpic")), keys[part]);
    } else {
        QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("Tpic")), Qt::LeftButton, {},
                          QPoint(2 + 60, 2 + 40 * part + 20));
    }
    while (label.text() == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return clock.nsecsElapsed() / 1e9;
}

// Palette presses and part keys in turn, each to another part, during a test play's check that
// runs through the solver's whole budget; the floor is the same presses with nothing running,
// in the same run. The figure is the median answer during the check.
void BM_EditorAnswersDuringACheck(benchmark::State& state) {
    QTemporaryDir folder, lock;
    QDir::setCurrent(folder.path());
    EditorWindow window(QStringLiteral("stages@tessary.example"), lock.path());
    if (!window.Open()) state.SkipWithError("the editor did not open");
    WaitExposed(window);
    QFile file(folder.filePath(QStringLiteral("dense")));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(FormatProblemFile(BoardForSeconds())));
    file.close();
    window.OpenProblemFile(file.fileName());
    auto* board = window.findChild<QWidget*>(QStringLiteral("Mpic"));
    board->setFocus(Qt::TabFocusReason);
    auto* label = window.findChild<QLabel*>(QStringLiteral("labPal"));
    std::vector<double> during, idle;
    int press = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i, ++press)
            idle.push_back(AnswerSeconds(window, *label, press % 2 != 0, press % 5));
        QTest::keyClick(&window, Qt::Key_F5);
        if (!window.solverTask().Running()) state.SkipWithError("no check is running");
        // Presses while the solver runs; the check takes seconds, these a fraction of one.
        double spent = 0;
        for (int i = 0; i < 20; ++i, ++press) {
            const double seconds = AnswerSeconds(window, *label, press % 2 != 0, press % 5);
            during.push_back(seconds);
            spent += seconds;
        }
        if (!window.solverTask().Running()) state.SkipWithError("the check ended too soon");
        state.SetIterationTime(spent);
        window.solverTask().Cancel();
    }
    state.counters["median_ms_during_check"] = 1000 * Median(during);
    state.counters["median_ms_idle"] = 1000 * Median(idle);
    state.counters["worst_ms_during_check"] =
        1000 * *std::max_element(during.begin(), during.end());
}
BENCHMARK(BM_EditorAnswersDuringACheck)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A folder of `count` copies of the bonus stages, in turn.
void FillFolder(const QTemporaryDir& folder, int count) {
    const QDir bonus(QStringLiteral(TESSARY_BONUS_SOURCE_DIR));
    const QStringList stages =
        bonus.entryList({QStringLiteral("bonus-*")}, QDir::Files, QDir::Name);
    for (int i = 0; i < count; ++i) {
        QFile::copy(bonus.filePath(stages[i % stages.size()]),
                    folder.filePath(QStringLiteral("stage-%1").arg(i, 3, 10, QLatin1Char('0'))));
    }
}

// From the window's making to Start being offered, as the player waits for a custom run.
double FirstStageSeconds(const QString& folder, const QString& lock) {
    QElapsedTimer clock;
    clock.start();
    Mform window(lock);
    auto* loader =
        new CustomRunLoader(window, {QFile::encodeName(folder).toStdString()}, 2, std::nullopt);
    window.OpenGame();
    WaitExposed(window);
    loader->Start();
    auto* start = window.findChild<QAction*>(QStringLiteral("menu_start"));
    while (!start->isEnabled()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double seconds = clock.nsecsElapsed() / 1e9;
    window.solverTask().Cancel();
    return seconds;
}

// A run of 300 bonus-like files against the floor of a run of one, in turn in the same run; the
// ratio of the medians is the figure.
void BM_CustomRunFirstStage(benchmark::State& state) {
    QTemporaryDir one, many, lock;
    FillFolder(one, 1);
    FillFolder(many, 300);
    std::vector<double> single, hundreds;
    for (auto _ : state) {
        single.push_back(FirstStageSeconds(one.path(), lock.path()));
        const double seconds = FirstStageSeconds(many.path(), lock.path());
        hundreds.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["one_file_ms"] = 1000 * Median(single);
    state.counters["files_300_ms"] = 1000 * Median(hundreds);
    state.counters["ratio_to_one_file"] = Median(hundreds) / Median(single);
}
BENCHMARK(BM_CustomRunFirstStage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace tessary

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    tessary::InstallFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

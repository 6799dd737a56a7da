// Feeding a custom run its stages from the solver task, and saying what was left out.
#include "custom_run_loader.h"

#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "message_box.h"
#include "mform.h"
#include "solver_task.h"
#include "stage_source.h"
#include "text_helpers.h"

namespace tessary {
namespace {

// A box taller than the screen helps nobody; standard error has every line.
constexpr std::size_t kMessagesInBox = 12;

void PrintLine(const std::string& line) { std::fprintf(stderr, "tessary: %s\n", line.c_str()); }

}  // namespace

std::string LeftOutBoxText(std::string_view lead, const std::vector<std::string>& lines) {
    std::string text(lead);
    for (std::size_t i = 0; i < lines.size() && i < kMessagesInBox; ++i) text += "\r\n" + lines[i];
    if (lines.size() > kMessagesInBox) {
        text += "\r\nほか " + std::to_string(lines.size() - kMessagesInBox) + " 件";
    }
    return text;
}

CustomRunLoader::CustomRunLoader(Mform& window, const std::vector<std::string>& paths, int slack,
                                 std::optional<int> leastMoves, const std::string& bonusFolder,
                                 std::optional<CalendarDay> dailyFrom)
    : QObject(&window),
      window_(window),
      checks_(std::make_shared<CustomRunChecks>(paths, slack, leastMoves, bonusFolder)) {
    if (dailyFrom) checks_->AddDailyStages(*dailyFrom, kDailyStagesListed, FindDailyStage);
    auto stages = std::make_unique<CustomStages>(std::vector<CustomStage>{}, true, slack);
    stages_ = stages.get();
    window_.controller().UseStages(std::move(stages));
    UpdateDetail();
    // The notice of what was left out waits until no stage is being played.
    connect(&window_, &Mform::startOffered, this, [this] {
        if (noticePending_) QTimer::singleShot(0, this, &CustomRunLoader::ShowLeftOut);
    });
}

void CustomRunLoader::Start() {
    window_.solverTask().Start(
        [this, checks = checks_](const std::atomic<bool>& cancel, const SolverTask::Post& post) {
            SolveOptions options;
            options.cancel = &cancel;
            for (int i = 0; i < checks->Count() && !cancel; ++i) {
                CheckedFile checked = checks->Check(i, options);
                // A search cut short says nothing about the file.
                if (cancel) return;
                post([this, i, checked = std::move(checked)] { Take(i, checked); });
            }
        },
        [this](bool completed) { Done(completed); });
}

void CustomRunLoader::Take(int index, const CheckedFile& checked) {
    taken_ = index + 1;
    for (std::string& line : checks_->Take(index, checked)) {
        PrintLine(line);
        leftOut_.push_back(std::move(line));
    }
    if (checked.stage) {
        stages_->Add(*checked.stage);
        window_.controller().StagesAdded();
    }
    UpdateDetail();
}

void CustomRunLoader::UpdateDetail() {
    const int count = checks_->Count();
    // The file being checked now, counted from 1; one file alone is named.
    const int current = std::min(taken_ + 1, count);
    window_.SetWaitingDetail(
        count == 1 ? QFile::decodeName(std::filesystem::path(checks_->PathOf(0)).filename().c_str())
                   : QStringLiteral("%1 / %2").arg(current).arg(count));
}

void CustomRunLoader::Done(bool completed) {
    if (!completed && taken_ < checks_->Count()) {
        PrintLine("確かめるのをやめました。残りの " + std::to_string(checks_->Count() - taken_) +
                  " 個のファイルは遊びません。");
    }
    stages_->NoMoreToCome();
    window_.controller().StagesAdded();
    if (stages_->StageCount() == 0) {
        const std::string none = "遊べるステージがひとつもありません。";
        PrintLine(none);
        ShowMessageBox(&window_, MessageIcon::Warning, "Tessary",
                       LeftOutBoxText(none + "ゲームを終わります。", leftOut_));
        emit nothingToPlay();
        return;
    }
    if (leftOut_.empty()) return;
    noticePending_ = true;
    const GameState& state = window_.controller().state();
    // Not in the middle of a stage or its effects: now; else once Start is offered again.
    if (state.InputMode == kInputLocked && state.EffectState == kEffectIdle &&
        !window_.controller().WaitingForStages())
        ShowLeftOut();
}

void CustomRunLoader::ShowLeftOut() {
    if (!noticePending_) return;
    noticePending_ = false;
    ShowMessageBox(&window_, MessageIcon::Warning, "Tessary",
                   LeftOutBoxText("次のファイルはステージに入れませんでした。", leftOut_));
}

}  // namespace tessary

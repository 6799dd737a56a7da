// Where a run's stages come from: the built-in catalogue, or problem files chosen by the player.
#pragma once

#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "board_move.h"
#include "game_state.h"
#include "problem_file.h"
#include "window_port.h"

namespace tessary {

struct CustomStage;

class StageSource {
public:
    virtual ~StageSource() = default;

    // Stages 1 to StageCount make up a run; the advance past the last one ends it.
    virtual int StageCount() const = 0;
    // As SetUpStage: fills both grids afresh, lays out stage `stage`, sets MoveLimit,
    // TargetsLeft and StageHint (which must stay valid as long as the source) and has the
    // board drawn. Leaves MovesUsed, Score, StageNo and InputMode to the caller.
    virtual void SetUp(GameState& state, GameWindowPort& window, std::int16_t stage) const = 0;
    // What the caption names the stage by; empty for the built-in stages, which have numbers.
    virtual std::string_view StageName(std::int16_t stage) const = 0;
    // Only the built-in run has a best score worth keeping, and only it is the one copy of the
    // game that may run at a time.
    virtual bool KeepsRecord() const = 0;
    // True while stages may still be added after the last one (their files are being checked):
    // the advance past the last one then waits instead of ending the run.
    virtual bool MoreToCome() const { return false; }
    // The stage as read from its problem file, for a run that lists its stages; none for the
    // built-in stages and for a number outside the run.
    virtual const CustomStage* CustomStageAt(std::int16_t /*stage*/) const { return nullptr; }
};

// The thirteen built-in stages of the catalogue.
class CatalogueStages final : public StageSource {
public:
    int StageCount() const override;
    void SetUp(GameState& state, GameWindowPort& window, std::int16_t stage) const override;
    std::string_view StageName(std::int16_t stage) const override;
    bool KeepsRecord() const override { return true; }
};

// One stage read from a problem file or a stage code, its limits already settled.
struct CustomStage {
    std::string name;  // the file's name, without its folder, or the code shortened
    BoardCells board{};
    std::int16_t moveLimit = 0;
    std::int16_t targets = 0;
    std::string hint;
    std::int16_t leastMoves = 0;  // the solver's least count
    // One of the bonus stages shipped with the game, whose clears the game remembers.
    bool bonus = false;
    // The moves of a replay code, shown on the board before the stage is played.
    std::vector<BoardMove> replay{};
};

// A custom run: the stages in the order given, no record and no lock. Stages may be added at the
// end while the run is played, as their files are checked.
class CustomStages final : public StageSource {
public:
    // `slack`: what the run adds to the least count of a stage, also of one pasted later.
    explicit CustomStages(std::vector<CustomStage> stages, bool moreToCome = false, int slack = 2)
        : stages_(std::make_move_iterator(stages.begin()), std::make_move_iterator(stages.end())),
          moreToCome_(moreToCome),
          slack_(slack) {}

    int StageCount() const override { return static_cast<int>(stages_.size()); }
    // A number outside the run sets up an all-hole board that cannot be played.
    void SetUp(GameState& state, GameWindowPort& window, std::int16_t stage) const override;
    std::string_view StageName(std::int16_t stage) const override;
    bool KeepsRecord() const override { return false; }
    bool MoreToCome() const override { return moreToCome_; }
    const CustomStage* CustomStageAt(std::int16_t stage) const override { return Find(stage); }

    int slack() const { return slack_; }

    // The stages already added keep their place in memory: the game holds their hints.
    void Add(CustomStage stage) { stages_.push_back(std::move(stage)); }
    void NoMoreToCome() { moreToCome_ = false; }
    // Puts a pasted `stage` in as stage number `at` (1..StageCount() + 1); the later ones move
    // up one. Names and hints handed out before may point into moved stages: lay out a stage
    // afterwards.
    void Insert(std::int16_t at, CustomStage stage);

private:
    const CustomStage* Find(std::int16_t stage) const;

    std::deque<CustomStage> stages_;
    bool moreToCome_;
    int slack_;
};

}  // namespace tessary

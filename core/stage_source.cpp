// Setting up a run's stages from the catalogue or from problem files.
#include "stage_source.h"

#include <algorithm>

#include "grid.h"
#include "stage_catalogue.h"

namespace tessary {

// Supplies a run's stages either by passing the request on to the catalogue's SetUpStage or from a
// deque of custom stages. Custom lookups go through Find, which returns null for a number outside
// the run, so SetUp and StageName each carry an empty fallback.
int CatalogueStages::StageCount() const { return kStageCount; }

void CatalogueStages::SetUp(GameState& state, GameWindowPort& window, std::int16_t stage) const {
    SetUpStage(state, window, stage);
}

std::string_view CatalogueStages::StageName(std::int16_t /*stage*/) const { return {}; }

// Stage 1 sits at index 0. Checking the range first keeps a zero or negative number from wrapping
// to a huge index in the cast.
const CustomStage* CustomStages::Find(std::int16_t stage) const {
    if (stage < 1 || stage > StageCount()) return nullptr;
    return &stages_[static_cast<std::size_t>(stage - 1)];
}

void CustomStages::SetUp(GameState& state, GameWindowPort& window, std::int16_t stage) const {
    // The same clean slate as a built-in stage, so nothing of the previous stage survives.
    state.PlayGrid.Fill(Hole);
    state.MarkGrid.Fill(kMarkFresh);
    const CustomStage* custom = Find(stage);
    if (custom) {
        for (int row = 0; row < kBoardSize; ++row) {
            for (int column = 0; column < kBoardSize; ++column) {
                // Custom boards count from 0 but the play grid's board starts at kBoardFirst,
                // hence the offset on both axes.
                state.PlayGrid.at(kBoardFirst + column, kBoardFirst + row) =
                    custom->board.at(column, row);
            }
        }
    }
    state.MoveLimit = custom ? custom->moveLimit : 0;
    state.TargetsLeft = custom ? custom->targets : 0;
    state.StageHint = custom ? std::string_view(custom->hint) : std::string_view();
    window.DrawBoard();
}

void CustomStages::Insert(std::int16_t at, CustomStage stage) {
    // With three stages, 2 gives index 1, while 4 and 9 both give 3, an append.
    const std::size_t index =
        at < 1 ? 0 : std::min(static_cast<std::size_t>(at - 1), stages_.size());
    stages_.insert(stages_.begin() + static_cast<std::ptrdiff_t>(index), std::move(stage));
}

std::string_view CustomStages::StageName(std::int16_t stage) const {
    const CustomStage* custom = Find(stage);
    // The view points into the stored name, so it must not outlive that stage.
    return custom ? std::string_view(custom->name) : std::string_view();
}

}  // namespace tessary

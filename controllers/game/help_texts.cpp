// The help panel's text for each cell code.
#include "help_texts.h"

#include "pieces.h"

namespace tessary {

// Looks the code up among the pieces first, then the two goal codes, and otherwise hands back the
// caller's `stageHint` itself, so that text must outlive the returned view.
std::string_view ExplanationOf(CellCode code, std::string_view stageHint) {
    if (const PieceKindInfo* piece = PieceKindOf(code)) return piece->explanation;
    switch (code) {
        case Target:
            return "目標地点です。ここにブロックを移動させ、全ての目標地点を消すとステージクリアで"
                   "す。";
        case TargetTrace:
            return "目標地点跡です。ブロックを目標地点に移動させるとこれに変わります。"
                   "この跡地の上にブロックを置くことはできません。";
        default:
            return stageHint;
    }
}

}  // namespace tessary

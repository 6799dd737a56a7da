// The help panel's text for each cell code.
#include "help_texts.h"

namespace tessary {

// Picks a fixed Japanese text for a target, its trace or a piece, and hands back stageHint for
// other codes, in which case the returned view lives only as long as the caller's hint text.
std::string_view ExplanationOf(CellCode code, std::string_view stageHint) {
    switch (code) {
        case Target:
            return "目標地点です。ここにブロックを移動させ、全ての目標地点を消すとステージクリアで"
                   "す。";
        case TargetTrace:
            return "目標地点跡です。ブロックを目標地点に移動させるとこれに変わります。"
                   "この跡地の上にブロックを置くことはできません。";
        case RedPiece:
            return "上下左右に１マス動けるブロックです。";
        case GreenPiece:
            return "斜め方向に１マス動けるブロックです。";
        case BluePiece:
            return "風車型に動けるブロックです。";
        case CyanPiece:
            return "全方向に１マス飛び越えて移動できるブロックです。";
        case PurplePiece:
            return "３マス離れた所まで移動できるブロックです。";
        case YellowPiece:
            return "１マス離れた斜め方向に移動できるブロックです。";
        case StarPiece:
            return "とても広い範囲を移動できるスペシャルブロックです。";
        // Floor, for one, lands here; an empty hint comes back empty.
        default:
            return stageHint;
    }
}

}  // namespace tessary

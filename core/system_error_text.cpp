// The usual errno reasons in Japanese; the rest as the system says them.
#include "system_error_text.h"

#include <cerrno>
#include <cstring>

namespace tessary {

// Works only from the number passed in and never reads errno itself, so callers must save errno
// before another call overwrites it. EACCES and EPERM share one text, so the result cannot tell
// them apart. Unlisted numbers, 0 included, reach strerror, whose reusable buffer is copied into
// the returned string.
std::string SystemErrorText(int error) {
    switch (error) {
        case ENOENT:
            return "ファイルかフォルダが見つかりません";
        case EACCES:
        case EPERM:
            return "権限がありません";
        case ENOSPC:
            return "ディスクに空きがありません";
        case EDQUOT:
            return "ディスクの使用量の上限に達しました";
        case EROFS:
            return "読み込み専用の場所です";
        case ENAMETOOLONG:
            return "名前が長すぎます";
        case EISDIR:
            return "フォルダです";
        case ENOTDIR:
            return "途中にフォルダでないものがあります";
        case ELOOP:
            return "シンボリックリンクをたどりきれません (多すぎるか、輪になっています)";
        case EMLINK:
            return "リンクが多すぎます";
        case EIO:
            return "装置との読み書きに失敗しました";
        case EBADF:
            return "書き込み先が閉じられています";
        default:
            return std::strerror(error);
    }
}

}  // namespace tessary

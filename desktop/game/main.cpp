// The game program: one window, from start-up to close.
#include <QApplication>
#include <QFile>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "custom_run.h"
#include "instance_handoff.h"
#include "message_box.h"
#include "mform.h"
#include "program_start.h"
#include "single_instance.h"
#include "termination_signals.h"

namespace {

constexpr std::string_view kHelp = R"(使い方: tessary [オプション]
       tessary [オプション] --bonus
       tessary [オプション] 問題ファイル...
       tessary [オプション] フォルダー

パズルゲーム Tessary を始めます。メインメニューのスタート (F5) で遊べます。
最高得点は、起動したディレクトリのファイル tessary.yen に残ります。
ステージエディタ LATTICE は、サブメニューの「エディタの起動」で開きます。

問題ファイル (エディタの出力) を指定すると、組み込みのステージの代わりに、
そのファイルのステージを指定した順に遊びます。フォルダーを指定すると、その中の
問題ファイルを名前の順に遊び、ほかのファイルは飛ばします。各ステージの制限手数は、
ソルバーが求めた最少手数に余裕 (--slack) を足した数です。解けないファイルや
正しくないファイルは、理由を表示してステージから外します。遊べるステージが
ひとつもなければ、終了コード 2 で終わります。このときは最高得点のファイル
tessary.yen を読みも書きもせず、ふつうのゲームと同時に起動できます。

このように問題ファイルやフォルダー、--bonus で遊ぶときは、得点が記録に残らない
代わりに、練習のための次のキーが使えます。
  Ctrl+Z              一手戻す
  Ctrl+Shift+Z、Ctrl+Y 戻した手をもう一度指す
  Ctrl+R              ステージを最初からやり直す (失敗したあとも)
  H                   ヒント: ソルバーが残りの手数でクリアできる最短の手を探し、
                      そのコマを選んで行き先にカーソルを置きます (Enter で動かせます)。
                      もうクリアできないときは、何手戻せばよいかを表示します。
  Ctrl+L              ステージ一覧 (盤面の絵、名前、最少手数) から選んで遊ぶ
--bonus でクリアしたステージは $XDG_DATA_HOME/tessary/bonus-cleared
(ふつうは ~/.local/share/tessary/bonus-cleared) に記録し、ステージ一覧に表示します。

オプション:
  --bonus    ゲームについてくるボーナスステージ (30 ステージ) を遊ぶ
  --slack N  制限手数を最少手数より N 手多くする (0〜99、既定 2)
  --help     この説明を表示して終了
  --version  版を表示して終了
  --         これより後はすべてファイル名として扱う
)";

constexpr int kBadInput = 2;
// A box taller than the screen helps nobody; standard error has every line.
constexpr std::size_t kMessagesInBox = 12;

void PrintLine(const std::string& line) { std::fprintf(stderr, "tessary: %s\n", line.c_str()); }

std::string BoxText(std::string_view lead, const std::vector<std::string>& lines) {
    std::string text(lead);
    for (std::size_t i = 0; i < lines.size() && i < kMessagesInBox; ++i) text += "\r\n" + lines[i];
    if (lines.size() > kMessagesInBox) {
        text += "\r\nほか " + std::to_string(lines.size() - kMessagesInBox) + " 件";
    }
    return text;
}

}  // namespace

int main(int argc, char* argv[]) {
    tessary::ProgramStart start(argc, argv, "tessary", kHelp);
    if (start.finished()) return start.exitStatus();
    QApplication application(argc, argv);
    start.applicationMade("org.tessary.Tessary");

    // The toolkit has taken its own options out; file names stay in the system's encoding.
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        arguments.push_back(QFile::encodeName(argument).toStdString());
    const tessary::GameArguments parsed = tessary::ParseGameArguments(arguments);
    if (parsed.error) {
        PrintLine(*parsed.error + " (--help で使い方を表示します)");
        return kBadInput;
    }

    tessary::Mform window;
    // Log-out and shutdown close the game as the user would, so the best score is kept.
    tessary::TerminationSignals endSignals;
    QObject::connect(&endSignals, &tessary::TerminationSignals::received, &window,
                     &tessary::Mform::EndOnSignal);
    std::vector<std::string> leftOut;
    if (!parsed.paths.empty() || parsed.bonus) {
        tessary::CustomRun run = tessary::BuildCustomRun(parsed.paths, parsed.slack);
        if (parsed.bonus) {
            // Installed beside the program's folder as the data of the games layout; a build
            // tree keeps a copy at the same place.
            tessary::CustomRun bonus = tessary::BuildCustomRun(
                {QFile::encodeName(QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/" TESSARY_BONUS_FROM_PROGRAM))
                     .toStdString()},
                parsed.slack);
            // Only these have their clears remembered: the player's own files may change.
            for (tessary::CustomStage& stage : bonus.stages) {
                stage.bonus = true;
                run.stages.push_back(std::move(stage));
            }
            run.messages.insert(run.messages.end(), bonus.messages.begin(), bonus.messages.end());
        }
        for (const std::string& line : run.messages) PrintLine(line);
        if (run.stages.empty()) {
            const std::string_view none = "遊べるステージがひとつもありません。";
            PrintLine(std::string(none));
            tessary::ShowMessageBox(
                nullptr, tessary::MessageIcon::Warning, "Tessary",
                BoxText(std::string(none) + "ゲームを終わります。", run.messages));
            return kBadInput;
        }
        leftOut = std::move(run.messages);
        window.controller().UseStages(
            std::make_unique<tessary::CustomStages>(std::move(run.stages)));
    }
    // A second copy of the built-in game ends here, silently, before it reads or writes
    // anything, and the running copy comes forward; a custom run takes no lock and always opens.
    if (!window.OpenGame()) {
        tessary::HandOverToRunningCopy(window.singleInstance()->lockFilePath());
        return 0;
    }
    if (!leftOut.empty()) {
        tessary::ShowMessageBox(nullptr, tessary::MessageIcon::Warning, "Tessary",
                                BoxText("次のファイルはステージに入れませんでした。", leftOut));
    }
    // Ended by the session while that box was open: the window is closed already.
    if (window.Ending()) return 0;
    window.show();
    const auto laterStarts = tessary::ListenForLaterStarts(window.singleInstance(), &window);
    return application.exec();
}

// The game program: one window, from start-up to close.
#include <QApplication>
#include <QFile>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "custom_run.h"
#include "custom_run_loader.h"
#include "instance_handoff.h"
#include "message_box.h"
#include "mform.h"
#include "program_start.h"
#include "single_instance.h"
#include "termination_signals.h"

namespace {

constexpr std::string_view kHelp = R"(使い方: tessary [オプション]
       tessary [オプション] --bonus
       tessary [オプション] --daily
       tessary [オプション] 問題ファイル...
       tessary [オプション] フォルダー
       tessary [オプション] コード...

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

ステージのコード (T2 で始まる短い英数字、エディタの「コードをコピー」で作れます) も
問題ファイルと同じように並べられます。その名前のファイルもフォルダーもない引数は
コードとして読みます。ブラウザ版でコードを遊ぶリンク (…/index.html#T2…) も、そのコードと
して読みます。問題ファイルやコードで遊んでいる間は、Ctrl+V でクリップボードの
コードのステージを次のステージとしてすぐに遊べます。

このように問題ファイルやフォルダー、コード、--bonus、--daily で遊ぶときは、得点が記録に残らない
代わりに、練習のための次のキーが使えます。
  Ctrl+Z              一手戻す
  Ctrl+Shift+Z、Ctrl+Y 戻した手をもう一度指す
  Ctrl+R              ステージを最初からやり直す (失敗したあとも)
  H                   ヒント: ソルバーが残りの手数でクリアできる最短の手を探し、
                      そのコマを選んで行き先にカーソルを置きます (Enter で動かせます)。
                      もうクリアできないときは、何手戻せばよいかを表示します。
  Ctrl+L              ステージ一覧 (盤面の絵、名前、最少手数) から選んで遊ぶ
  S                   解き方を見る: 最短の手順を一手ずつ (→ ← N P で進む・戻る、
                      Space で自動、Esc で終わり)。見たステージは得点になりません。
  Ctrl+Shift+C        手順をコピー: 最後にクリアした手順を手順のコード (R1…) にする
手順のコードもコードと同じように並べられ、手順を見せてから遊べます。
--bonus と --daily でクリアしたステージは $XDG_DATA_HOME/tessary/bonus-cleared
(ふつうは ~/.local/share/tessary/bonus-cleared) に記録し、ステージ一覧に表示します。

オプション:
  --bonus    ゲームについてくるボーナスステージ (4 章 40 ステージ) を遊ぶ
  --daily    今日のステージ (日付 (UTC) から作る、その日はだれでも同じステージ) を遊ぶ。
             ステージ一覧には、その前の 29 日のステージも並ぶ
  --slack N  制限手数を最少手数より N 手多くする (0〜99、既定 2)
  --from-launcher
             デスクトップのメニューからの起動 (ゲームがすでに起動していれば、
             そのウィンドウを前に出す)
  --help     この説明を表示して終了
  --version  版を表示して終了
  --         これより後はすべてファイル名として扱う
)";

constexpr int kBadInput = 2;

}  // namespace

int main(int argc, char* argv[]) {
    const bool fromLauncher = tessary::TakeLauncherOption(argc, argv);
    tessary::ProgramStart start(argc, argv, "tessary", kHelp);
    if (start.finished()) return start.exitStatus();
    // Read before the toolkit takes it for the first window it shows.
    const tessary::LaterStart later{tessary::StartupTokenOfThisStart(), fromLauncher};
    QApplication application(argc, argv);
    start.applicationMade("org.tessary.Tessary");

    // The toolkit has taken its own options out of argv. File names are taken as the bytes they
    // are: a name that is not UTF-8 (Shift_JIS from an old archive) would not survive a round
    // trip through the toolkit's strings.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const tessary::GameArguments parsed = tessary::ParseGameArguments(arguments);
    if (parsed.error) {
        std::fprintf(stderr, "%s\n", tessary::UsageErrorLine("tessary", *parsed.error).c_str());
        return kBadInput;
    }

    tessary::Mform window;
    // Log-out and shutdown close the game as the user would, so the best score is kept.
    tessary::TerminationSignals endSignals;
    QObject::connect(&endSignals, &tessary::TerminationSignals::received, &window,
                     &tessary::Mform::EndOnSignal);
    std::vector<std::string> paths = parsed.paths;
    // Installed beside the program's folder as the data of the games layout; a build tree keeps
    // a copy at the same place.
    std::string bonusFolder;
    if (parsed.bonus) {
        bonusFolder = QFile::encodeName(QCoreApplication::applicationDirPath() +
                                        QStringLiteral("/" TESSARY_BONUS_FROM_PROGRAM))
                          .toStdString();
        paths.push_back(bonusFolder);
    }
    // A custom run's window comes up at once; its files are checked while it is up, and the
    // first stage can be played as soon as it is found.
    tessary::CustomRunLoader* loader = nullptr;
    if (!paths.empty() || parsed.daily) {
        // The day in UTC, so that everyone plays the same stage on one day.
        std::optional<tessary::CalendarDay> dailyFrom;
        if (parsed.daily) dailyFrom = tessary::UtcDayOf(std::time(nullptr));
        loader = new tessary::CustomRunLoader(window, paths, parsed.slack, parsed.leastMoves,
                                              bonusFolder, dailyFrom);
        QObject::connect(loader, &tessary::CustomRunLoader::nothingToPlay, &application,
                         [] { QCoreApplication::exit(kBadInput); });
    }
    // A second copy of the built-in game ends here, silently, before it reads or writes
    // anything; only a start from the desktop's menu brings the running copy forward. A custom
    // run takes no lock and always opens.
    if (!window.OpenGame()) {
        tessary::EndLaterStart(window.singleInstance()->lockFilePath(), later);
        return 0;
    }
    // Ended by the session while the first-start notice was open: the window is closed already.
    if (window.Ending()) return 0;
    window.show();
    const auto laterStarts = tessary::ListenForLaterStarts(window.singleInstance(), &window);
    if (loader) loader->Start();
    return application.exec();
}

// LATTICE, the stage editor: one window in which a stage is painted and written out.
#include <QApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "editor_arguments.h"
#include "editor_window.h"
#include "instance_handoff.h"
#include "message_box.h"
#include "printable_text.h"
#include "program_start.h"
#include "termination_signals.h"

namespace {

constexpr std::string_view kHelp = R"(使い方: LATTICE [オプション] [問題ファイル]

Tessary のステージエディタです。パレットから部品を選んで 10×10 のステージを描き、
名前を入れて Output を押すと、起動したディレクトリに問題ファイルとして書き出します。
書き出したファイルは tessary-solve で解けるか確かめられます。

問題ファイルを指定すると、その盤面を開いて始めます。ウィンドウでは Ctrl+O で
問題ファイルを開き (ファイルをウィンドウに落としても開けます)、F5 で描いている
盤面をゲームでテストプレイします。F6 はゲームを起動せずに盤面をソルバーで確かめ、
最少手数と最初の手 (またはクリアできない理由) を表示します。Ctrl+Z で描いた
マスや開いたファイル、貼り付けたコードを一手ずつ元に戻し、Ctrl+Y (Ctrl+Shift+Z) で
やり直します。Ctrl+N は確かめたうえで盤面をすべて床に戻します。Ctrl+Shift+C で、
クリアできる盤面をステージのコード (T2 で始まる短い英数字) にしてコピーし、Ctrl+V で
クリップボードのコードの盤面を描きます。盤面とパレットの外を右クリックすると、
これらのメニューが出ます。

エディタがすでに起動しているときは、問題ファイルをそのエディタで開きます。

オプション:
  --from-launcher
             デスクトップのメニューからの起動 (エディタがすでに起動していれば、
             そのウィンドウを前に出す)
  --help     この説明を表示して終了
  --version  版を表示して終了
  --         これより後はすべてファイル名として扱う
)";

}  // namespace

int main(int argc, char* argv[]) {
    const bool fromLauncher = tessary::TakeLauncherOption(argc, argv);
    tessary::ProgramStart start(argc, argv, "LATTICE", kHelp);
    if (start.finished()) return start.exitStatus();
    // Read before the toolkit takes it for the first window it shows.
    const tessary::LaterStart later{tessary::StartupTokenOfThisStart(), fromLauncher};
    QApplication application(argc, argv);
    start.applicationMade("org.tessary.Tessary.lattice");

    tessary::EditorWindow window(QStringLiteral(TESSARY_SUBMISSION_ADDRESS));
    // Ended by the session, the editor closes as on a normal close and lets go of its lock, also
    // while a box is open and before its main loop has started.
    tessary::TerminationSignals endSignals;
    QObject::connect(&endSignals, &tessary::TerminationSignals::received, &window,
                     &tessary::EditorWindow::EndOnSignal);
    // The toolkit has taken its own options out; the first file named is opened, once the
    // window is there to hold a warning about it.
    // Taken as the bytes they are, so that a name that is not UTF-8 still opens.
    const tessary::EditorArguments parsed =
        tessary::ParseEditorArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.error) {
        std::fprintf(stderr, "%s\n", tessary::UsageErrorLine("LATTICE", *parsed.error).c_str());
        return 2;
    }
    for (const std::string& line : parsed.messages)
        std::fprintf(stderr, "LATTICE: %s\n", line.c_str());
    std::vector<std::string> files;
    if (parsed.file) files.push_back(*parsed.file);
    // A second copy ends here, before any window appears. A plain one asks nothing of the
    // running copy; one with a file hands it over, and one from the desktop's menu asks for the
    // window: the running copy then comes forward. A file that the running copy does not take
    // is not lost without a word.
    if (!window.Open()) {
        QList<QByteArray> handedOver;
        if (!files.empty()) handedOver << QByteArray::fromStdString(files.front());
        const tessary::Handover handover =
            tessary::EndLaterStart(window.singleInstance().lockFilePath(), later, handedOver);
        if (handover != tessary::Handover::NotTaken || files.empty()) return 0;
        const std::string name = tessary::PrintableText(files.front());
        const std::string first = "エディタはすでに起動しています。";
        const std::string second = "問題ファイル「" + name +
                                   "」は、起動しているエディタで Ctrl+O を押して開いてください。";
        std::fprintf(stderr, "LATTICE: %s%s\n", first.c_str(), second.c_str());
        // Started from the desktop, nobody reads standard error.
        if (fromLauncher) {
            tessary::ShowMessageBox(nullptr, tessary::MessageIcon::Warning, "LATTICE",
                                    first + "\r\n" + second);
        }
        return 1;
    }
    if (window.Ending()) return 0;
    window.show();
    if (!files.empty()) window.OpenProblemFile(QByteArray::fromStdString(files.front()));
    // Ended while that file's warning was open: the window is closed already.
    if (window.Ending()) return 0;
    const auto laterStarts = tessary::ListenForLaterStarts(&window.singleInstance(), &window);
    if (laterStarts) {
        QObject::connect(laterStarts.get(), &tessary::InstanceHandoff::fileHandedOver, &window,
                         [&window](const QByteArray& path) { window.OpenProblemFile(path); });
    }
    return application.exec();
}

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

オプション:
  --help     この説明を表示して終了
  --version  版を表示して終了
  --         これより後はすべてファイル名として扱う
)";

}  // namespace

int main(int argc, char* argv[]) {
    tessary::ProgramStart start(argc, argv, "LATTICE", kHelp);
    if (start.finished()) return start.exitStatus();
    QApplication application(argc, argv);
    start.applicationMade("org.tessary.Tessary.Lattice");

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
    // A second copy ends here, before any window appears: the running copy comes forward and
    // opens the file, if one was named. Only a running copy that cannot be reached leaves it to
    // this one to say why the file does not open.
    if (!window.Open()) {
        const QString lock = window.singleInstance().lockFilePath();
        QList<QByteArray> handedOver;
        if (!files.empty()) handedOver << QByteArray::fromStdString(files.front());
        if (!tessary::HandOverToRunningCopy(lock, handedOver) && !files.empty()) {
            tessary::ShowMessageBox(
                nullptr, tessary::MessageIcon::Warning, "LATTICE",
                "エディタはすでに起動しています。\r\n問題ファイル「" +
                    tessary::PrintableText(files.front()) +
                    "」は、起動しているエディタで Ctrl+O を押して開いてください。");
        }
        return 0;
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

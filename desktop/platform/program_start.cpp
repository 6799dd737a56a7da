// --help, --version and the display check of the windowed programs, before the toolkit starts.
#include "program_start.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageLogContext>
#include <QString>
#include <QTranslator>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "fonts.h"
#include "standard_streams.h"

namespace tessary {

InformationRequest FindInformationRequest(const std::vector<std::string_view>& arguments) {
    for (const std::string_view argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") return InformationRequest::Help;
        if (argument == "--version") return InformationRequest::Version;
    }
    return InformationRequest::None;
}

bool TakeLauncherOption(int& argc, char** argv) {
    bool found = false;
    bool options = true;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") options = false;
        if (options && argument == kLauncherOption) {
            found = true;
            continue;
        }
        argv[kept++] = argv[i];
    }
    if (!found) return false;
    argv[kept] = argv[argc];  // the closing null
    argc = kept;
    return true;
}

std::string NoDisplayMessage(std::string_view program, std::string_view display) {
    std::string line(program);
    if (display.empty()) {
        line += ": ウィンドウを開く画面がありません。デスクトップの中で起動してください。";
    } else {
        line += ": 画面 (DISPLAY=";
        line += display;
        line += ") に接続できません。デスクトップの中で起動してください。";
    }
    return line;
}

namespace {

// What the toolkit says while it starts is held back until it is clear whether it found a
// display: if it did not, its three lines and its abort give way to our one line.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};

struct Watch {
    std::string program;
    std::string display;
    QtMessageHandler previous = nullptr;
    // The toolkit's event thread may already speak while the application object is made.
    std::mutex lock;
    std::vector<HeldMessage> held;
    bool displayPluginSpoke = false;
};

Watch* watch = nullptr;

void PassOn(QtMessageHandler handler, QtMsgType type, const QMessageLogContext& context,
            const QString& text) {
    if (handler) {
        handler(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    }
}

void PassHeldOn() {
    const std::lock_guard guard(watch->lock);
    for (const HeldMessage& message : watch->held) {
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        PassOn(watch->previous, message.type, context, message.text);
    }
    watch->held.clear();
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    std::unique_lock guard(watch->lock);
    const std::string_view category = context.category ? context.category : "";
    // The plugin of a windowing system was loaded and spoke: it could not reach its display.
    // A plugin that cannot even be loaded reports under qt.qpa.plugin alone.
    if (category.starts_with("qt.qpa.xcb") || category.starts_with("qt.qpa.wayland"))
        watch->displayPluginSpoke = true;
    if (type == QtFatalMsg) {
        if (watch->displayPluginSpoke) {
            std::fprintf(stderr, "%s\n", NoDisplayMessage(watch->program, watch->display).c_str());
            std::fflush(stderr);
            // The application object is half made; nothing of the program has started yet.
            std::_Exit(1);
        }
        guard.unlock();
        PassHeldOn();
        PassOn(watch->previous, type, context, text);
        return;  // the toolkit aborts as it always has
    }
    watch->held.push_back({type, context.file ? context.file : "",
                           context.function ? context.function : "", std::string(category),
                           context.line, text});
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

ProgramStart::ProgramStart(int argc, char** argv, std::string_view program, std::string_view help)
    : program_(program) {
    // Before anything is opened: else the display's connection could become standard error.
    OpenClosedStandardStreams();
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    switch (FindInformationRequest(arguments)) {
        case InformationRequest::Help:
            WriteStandardOutput(help);
            exitStatus_ = StandardOutputWritten(program) ? 0 : 1;
            return;
        case InformationRequest::Version:
            std::printf("%.*s %s\n", static_cast<int>(program.size()), program.data(),
                        TESSARY_VERSION);
            exitStatus_ = StandardOutputWritten(program) ? 0 : 1;
            return;
        case InformationRequest::None:
            break;
    }

    // Told nothing of a platform or a display, the toolkit can only try the X and Wayland
    // displays of the environment; with neither there is no point in starting it.
    bool platformChosen = !Environment("QT_QPA_PLATFORM").empty();
    for (std::string_view argument : arguments) {
        // The toolkit reads its options with one dash or two.
        if (argument.starts_with("--")) argument.remove_prefix(1);
        if (argument == "-platform" || argument == "-display") platformChosen = true;
    }
    const std::string display = Environment("DISPLAY");
    if (!platformChosen && display.empty() && Environment("WAYLAND_DISPLAY").empty()) {
        std::fprintf(stderr, "%s\n", NoDisplayMessage(program, "").c_str());
        exitStatus_ = 1;
        return;
    }

    static Watch programWatch;
    programWatch.program = program;
    programWatch.display = display;
    watch = &programWatch;
    watch->previous = qInstallMessageHandler(HoldMessage);
    watching_ = true;
}

ProgramStart::~ProgramStart() { displayOpened(); }

void ProgramStart::displayOpened() {
    if (!watching_) return;
    watching_ = false;
    qInstallMessageHandler(watch->previous);
    PassHeldOn();
}

void ProgramStart::applicationMade(std::string_view desktopFileName) {
    displayOpened();
    QCoreApplication::setApplicationName(QString::fromUtf8(program_.data(), program_.size()));
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(desktopFileName.data(), desktopFileName.size()));
    InstallFontSubstitutes();
    InstallToolkitTranslation();
}

void InstallToolkitTranslation() {
    // The programs speak Japanese whatever the locale, and so do the toolkit's own dialogs and
    // menus (the file dialog, a text box's context menu) and the sizes and dates they show.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Without Debian's translations the toolkit speaks English; nothing else changes.
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace tessary

// Program lookup and detached starts through Qt.
#include "program_launch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace tessary {

std::string RunningProgramDirectory() {
    return QCoreApplication::applicationDirPath().toStdString();
}

std::string ProgramSearchPathOfEnvironment() { return qEnvironmentVariable("PATH").toStdString(); }

bool IsExecutableFile(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    return info.isFile() && info.isExecutable();
}

bool StartProgramDetached(const std::string& path, const std::vector<std::string>& arguments) {
    QStringList list;
    // File names travel in the system's encoding, as they came.
    for (const std::string& argument : arguments)
        list << QFile::decodeName(QByteArray::fromStdString(argument));
    // A started program writes its files into the folder the user started this one from. It
    // inherits that folder as it is: named again from text, a folder whose name is not UTF-8
    // would be one that does not exist.
    return QProcess::startDetached(QString::fromStdString(path), list);
}

}  // namespace tessary

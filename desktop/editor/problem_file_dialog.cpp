// Mapping a listed name back to the file's bytes, and the dialog that does it on accept.
#include "problem_file_dialog.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace tessary {

// A selected name that Qt finds on disk goes through the base dialog; one it cannot find is looked
// up here by its folder's raw entries. The bytes found are kept in chosen_, which chosenPath
// prefers to re-encoding the selected text.
QByteArray ShownNameToPath(const QString& shown) {
    const QByteArray encoded = QFile::encodeName(shown);
    struct stat info {};
    if (::stat(encoded.constData(), &info) == 0) return encoded;
    const QFileInfo name(shown);
    const QByteArray folder = QFile::encodeName(name.path());
    DIR* entries = ::opendir(folder.constData());
    if (!entries) return {};
    QByteArray found;
    int matches = 0;
    while (const dirent* entry = ::readdir(entries)) {
        // Entries are compared as decoded text, so names ending in byte 0xFE and 0xFF can both
        // match; matches is then 2 and the result empty.
        if (QFile::decodeName(entry->d_name) != name.fileName()) continue;
        // Copied at once, since the next readdir may overwrite the entry.
        found = folder + '/' + entry->d_name;
        ++matches;
    }
    ::closedir(entries);
    return matches == 1 ? found : QByteArray();
}

ProblemFileDialog::ProblemFileDialog(QWidget* parent, const QString& caption,
                                     const QString& directory, const QString& filter)
    : QFileDialog(parent, caption, directory, filter) {
    setFileMode(QFileDialog::ExistingFile);
}

QByteArray ProblemFileDialog::chosenPath() const {
    if (!chosen_.isEmpty()) return chosen_;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QByteArray() : QFile::encodeName(files.front());
}

void ProblemFileDialog::accept() {
    const QStringList files = selectedFiles();
    if (files.size() == 1 && !QFileInfo::exists(files.front())) {
        const QByteArray path = ShownNameToPath(files.front());
        if (!path.isEmpty()) {
            chosen_ = path;
            QDialog::accept();
            return;
        }
    }
    // A path kept from an earlier accept would otherwise override the new selection in chosenPath.
    chosen_.clear();
    QFileDialog::accept();
}

}  // namespace tessary

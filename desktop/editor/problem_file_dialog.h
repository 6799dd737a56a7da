// The dialog Ctrl+O opens, which also takes a file whose name is not UTF-8.
#pragma once

#include <QByteArray>
#include <QFileDialog>

namespace tessary {

// The path a name shown in a file list stands for, in the file system's bytes. A name that is
// not UTF-8 is listed with replacement characters, and that text names no file: the one entry
// of its folder that is shown as the same text is meant. Empty when no file, or more than one,
// is shown so.
QByteArray ShownNameToPath(const QString& shown);

// The toolkit's own file dialog for one existing file. Its check that the chosen file exists
// would refuse a listed name that is not UTF-8; such a name is taken for the file it stands for.
class ProblemFileDialog : public QFileDialog {
public:
    ProblemFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                      const QString& filter);
    // The chosen file after exec() was accepted.
    QByteArray chosenPath() const;

protected:
    void accept() override;

private:
    QByteArray chosen_;
};

}  // namespace tessary

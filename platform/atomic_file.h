#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// A file written whole and renamed into place: a kill, a full disk or a
// failed write never leaves a half-written file, and the old one stays as it
// was. The bytes go to a temporary beside the file, named with one pattern
// (".vq410-save-Ab12Cd"), so that what an interrupted save leaves behind is
// recognised and removed at the next start. Failures raise vq::Failure with
// the source "TextFile".
namespace vq {

// What a save does with a symbolic link where the file is to go.
enum class Links {
    Replace,  // a file the program names itself: the link is replaced, its target never written
    Follow,   // a file the user chose: written where the link leads, as the user chose it
};

class AtomicFile {
public:
    // Creates the temporary. Refuses a folder, a FIFO or a device in the
    // file's place: it is left as it is.
    AtomicFile(const QString& path, Links links);
    // Removes the temporary unless commit() ran.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Where the bytes are written until commit().
    QIODevice& device() { return file_; }
    void write(const QByteArray& bytes);
    // Flushes the bytes to the disk and renames the temporary over the file.
    void commit();

    // The name the file has once committed, links followed or not.
    const QString& target() const { return target_; }

    // Whether a file name is one of the temporaries this writer makes.
    static bool isTemporaryName(const QString& name);

private:
    [[noreturn]] void fail(const QString& reason);

    QString path_;
    QString target_;
    QString temporary_;
    int descriptor_ = -1;
    QFile file_;
};

// Removes the temporaries interrupted saves left in `folder`; a temporary a
// running save still holds (another program's) is left. Returns the paths removed.
QStringList removeStaleTemporaries(const QString& folder);

// Saves note the folder they write in to `recordPath` (created as needed)
// whenever it changes, before the temporary is made, so that the next start
// can clear that folder too. An empty path notes nothing.
void noteSaveFoldersIn(const QString& recordPath);
// The folder noted in `recordPath`; empty when nothing was noted.
QString notedSaveFolder(const QString& recordPath);

}  // namespace vq

#pragma once

#include "platform/failure.h"

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace vq {

// The source of failures raised by the recording store.
inline const QString kRecordingSource = QStringLiteral("Recording");

// What a system error number means for a file, in words a user can act on.
QString systemReason(int error);

// One SQLite connection to a file, closed with the object. Its failures are
// raised as vq::Failure with a text a user can act on.
class SqliteConnection {
public:
    enum class Mode {
        ReadOnly,   // never writes, but leaves the log and its index behind
        Existing,   // read-write, never creates the file
        ReadWrite,  // creates the file when missing
    };

    // Opens the file; raises vq::Failure.
    SqliteConnection(const QString& path, Mode mode);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }

    // Runs SQL that returns no rows; raises vq::Failure saying `doing` failed.
    void exec(const char* sql, const QString& doing);
    // How long a statement waits for a lock another connection holds.
    void setBusyTimeout(int ms);
    // Whether an explicit transaction is open.
    bool inTransaction() const;
    // Whether the file was renamed or deleted (its folder with it) since it was opened.
    bool fileMoved() const;
    // Copies the log into the file and empties it. Closing does that too,
    // but not for a file that has moved, whose log stays under the old name.
    void foldLog();

    // Why SQLite's result code `rc` failed, in words a user can act on.
    QString reason(int rc) const;
    Failure failure(int rc, const QString& doing) const;

private:
    int systemError() const;

    sqlite3* db_ = nullptr;
    QString path_;
};

// One prepared statement of a connection, kept for repeated use.
class SqliteStatement {
public:
    // Raises vq::Failure saying `doing` failed ("Cannot use FILE" when empty).
    SqliteStatement(SqliteConnection& db, const char* sql, const QString& doing = {});
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters count from 1. Text and blobs are copied by SQLite only when
    // the statement steps, so they must live until then.
    void bind(int index, qint64 value);
    void bind(int index, double value);
    void bindText(int index, const QByteArray& utf8);
    void bindBlob(int index, const QByteArray& bytes);
    void bindNull(int index);

    // The next row: true while there is one. Raises vq::Failure saying
    // `doing` failed; the statement is reset then.
    bool step(const QString& doing);
    // Ends the statement's run, so it holds no read of the file.
    void reset();
    // Returns SQLite's result code instead of raising; the statement is reset
    // after any result but a row.
    int stepResult();

    // Columns count from 0.
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;

private:
    SqliteConnection& db_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace vq

/*
 * Wraps an SQLite connection and its prepared statements, and turns SQLite's result codes into
 * failures a user can read. A failing call hands its code to failure(), which asks reason() for a
 * phrase; that in turn uses the system's error number, where one is found, to tell a full disk
 * from an unplugged device. Statements keep a reference to their connection and report through it,
 * so the connection must outlive them.
 */
#include "record/sqlite_db.h"

#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace vq {

// The phrases start in lower case because failure() sets them after a colon. A number without a
// phrase of its own takes the system's text.
QString systemReason(int error) {
    switch (error) {
        case ENOSPC:
            return QStringLiteral("the disk is full");
        case EDQUOT:
            return QStringLiteral("the disk quota is used up");
        case EFBIG:
            return QStringLiteral("the file has reached the largest size allowed");
        case EIO:
            return QStringLiteral("the device reported an input/output error (was it unplugged?)");
        case ENOENT:
            return QStringLiteral("the file or its folder does not exist");
        case EACCES:
        case EPERM:
            return QStringLiteral("permission denied");
        case EROFS:
            return QStringLiteral("the file system is read-only");
        case EISDIR:
            return QStringLiteral("it is a folder");
        default:
            return QString::fromLocal8Bit(std::strerror(error));
    }
}

SqliteConnection::SqliteConnection(const QString& path, Mode mode) : path_(path) {
    // NOMUTEX leaves out SQLite's own locking of the connection, so callers must see to it that
    // one thread at a time uses it.
    int flags = SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::ReadOnly) flags |= SQLITE_OPEN_READONLY;
    if (mode == Mode::Existing) flags |= SQLITE_OPEN_READWRITE;
    if (mode == Mode::ReadWrite) flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
    if (db_) sqlite3_extended_result_codes(db_, 1);
    if (rc != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails, and the reason is read from it,
        // so the text is built before the close. The handle is closed here because a constructor
        // that throws gets no destructor call.
        const Failure f = failure(rc, QStringLiteral("Cannot open %1").arg(path));
        sqlite3_close(db_);
        db_ = nullptr;
        throw f;
    }
}

SqliteConnection::~SqliteConnection() {
    // Statements are finalised by their owners first; v2 closes once they are.
    sqlite3_close_v2(db_);
}

void SqliteConnection::exec(const char* sql, const QString& doing) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw failure(rc, doing);
}

void SqliteConnection::setBusyTimeout(int ms) {
    sqlite3_busy_timeout(db_, ms);
}

bool SqliteConnection::inTransaction() const {
    // Autocommit is off from BEGIN to COMMIT or ROLLBACK. SQLite can also roll back by itself
    // after some errors, such as a full disk, and this then returns false.
    return sqlite3_get_autocommit(db_) == 0;
}

bool SqliteConnection::fileMoved() const {
    int moved = 0;
    // When the file layer does not answer the question, the file counts as not moved.
    const int rc = sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved);
    return rc == SQLITE_OK && moved != 0;
}

void SqliteConnection::foldLog() {
    // TRUNCATE cuts the log to zero bytes once all of it is in the file. A checkpoint that cannot
    // complete raises nothing here, and the log keeps its commits.
    sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

// The system's error behind the last failure. The connection's own record of
// it is taken after the fact and may be lost; the files keep theirs.
int SqliteConnection::systemError() const {
    if (!db_) return 0;
    if (const int error = sqlite3_system_errno(db_)) return error;
    // The journal or log is asked before the database file, since a commit in write-ahead mode
    // writes there first. Its pMethods is null while that file is not open.
    int error = 0;
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log &&
        log->pMethods && log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK &&
        error)
        return error;
    error = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK) return error;
    return 0;
}

QString SqliteConnection::reason(int rc) const {
    const int error = systemError();
    // Extended codes keep the basic code in their low byte: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xFF is 10, SQLITE_IOERR.
    switch (rc & 0xFF) {
        case SQLITE_FULL:
            // Only a quota or a size limit changes the text; any other number, zero included,
            // still reads as a full disk.
            return error == EDQUOT || error == EFBIG ? systemReason(error)
                                                     : QStringLiteral("the disk is full");
        case SQLITE_IOERR:
            return error ? systemReason(error) : systemReason(EIO);
        case SQLITE_CANTOPEN:
            return error ? systemReason(error) : QStringLiteral("it cannot be opened");
        case SQLITE_READONLY:
            return QStringLiteral("the file cannot be written");
        case SQLITE_NOTADB:
            return QStringLiteral("it is not an SQLite database");
        case SQLITE_CORRUPT:
            return QStringLiteral("the file is damaged");
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("another program is using it");
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return systemReason(EACCES);
        case SQLITE_NOMEM:
            return QStringLiteral("out of memory");
        default:
            // The message is that of the connection's latest call, so the reason must be asked for
            // before another call replaces it.
            return QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    }
}

// Returns the failure without throwing it, so callers can close or reset first. Example: "Cannot
// open a.vqrec: permission denied".
Failure SqliteConnection::failure(int rc, const QString& doing) const {
    return Failure(kRecordingSource, doing + QStringLiteral(": ") + reason(rc));
}

SqliteStatement::SqliteStatement(SqliteConnection& db, const char* sql, const QString& doing) : db_(db) {
    const int rc = sqlite3_prepare_v3(db.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
    if (rc != SQLITE_OK)
        throw db.failure(rc, doing.isEmpty() ? QStringLiteral("Cannot use %1").arg(db.path()) : doing);
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

void SqliteStatement::bind(int index, qint64 value) {
    sqlite3_bind_int64(statement_, index, value);
}

void SqliteStatement::bind(int index, double value) {
    sqlite3_bind_double(statement_, index, value);
}

void SqliteStatement::bindText(int index, const QByteArray& utf8) {
    // SQLITE_STATIC makes SQLite keep the pointer and take no copy, and a reset leaves bindings in
    // place. The array must stay alive and unchanged until the run ends or another value is bound.
    sqlite3_bind_text(statement_, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
}

void SqliteStatement::bindBlob(int index, const QByteArray& bytes) {
    // An empty array's data is still a valid pointer, so an empty blob is not NULL.
    sqlite3_bind_blob(statement_, index, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
}

void SqliteStatement::bindNull(int index) {
    sqlite3_bind_null(statement_, index);
}

int SqliteStatement::stepResult() {
    const int rc = sqlite3_step(statement_);
    // The reset ends the run, so the statement can be bound and run again; after a row it stays
    // open for the column readers.
    if (rc != SQLITE_ROW) sqlite3_reset(statement_);
    return rc;
}

bool SqliteStatement::step(const QString& doing) {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        sqlite3_reset(statement_);
        return false;
    }
    // The reason is taken before the reset, which would replace the message.
    const Failure f = db_.failure(rc, doing);
    sqlite3_reset(statement_);
    throw f;
}

void SqliteStatement::reset() {
    sqlite3_reset(statement_);
}

// Ask this before reading the column as another type: SQLite leaves the type undefined after a
// conversion.
bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

qint64 SqliteStatement::int64(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::real(int column) const {
    return sqlite3_column_double(statement_, column);
}

QString SqliteStatement::text(int column) const {
    // The text is fetched before its length, because fetching may convert the value to UTF-8 and
    // change the byte count. NULL gives a null pointer with length 0, hence a null string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement_, column));
}

QByteArray SqliteStatement::blob(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    // Copies the bytes, since SQLite's pointer ends with the next step or reset. An empty blob and
    // NULL both come out empty; isNull() tells them apart.
    return QByteArray(bytes, sqlite3_column_bytes(statement_, column));
}

}  // namespace vq

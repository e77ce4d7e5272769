/*
 * Holds the SQL and the metadata keys of a recording file, and the code that recognises such a
 * file and reads and writes its details. The recorder calls examine() before it writes anything,
 * then creates the tables and calls writeInfo() in one transaction; writeEnd() adds the end time
 * when it finishes. A reader opens with examine() and gets the details from readInfo(). The
 * end-time row ties these together: examine() takes its presence for a finished recording.
 */
#include "record/recording_schema.h"

#include "record/sqlite_db.h"

#include <QDateTime>

#include <map>

namespace vq::recording {

// id is SQLite's own row key, so a block is found by its number without another index. The time
// index carries that key too, so it yields rows ordered by time_ms, id without a sort. The two
// numeric scales may be NULL, as the recorder leaves them when a label gives no number.
const char kCreateSchema[] =
    "CREATE TABLE metadata ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value TEXT NOT NULL);"
    "CREATE TABLE block ("
    " id INTEGER PRIMARY KEY,"
    " time_ms INTEGER NOT NULL,"
    " channel INTEGER NOT NULL CHECK (channel IN (1, 2)),"
    " ch1_volts_div TEXT NOT NULL,"
    " ch2_volts_div TEXT NOT NULL,"
    " time_div TEXT NOT NULL,"
    " ch1_position REAL NOT NULL,"
    " ch2_position REAL NOT NULL,"
    " time_position REAL NOT NULL,"
    " volts_per_div REAL,"
    " seconds_per_div REAL,"
    " raw BLOB NOT NULL);"
    "CREATE INDEX block_time ON block (time_ms);";

// Recorder::append() binds by these numbers, so a change of their order must be made there too.
const char kInsertBlock[] =
    "INSERT INTO block (id, time_ms, channel, ch1_volts_div, ch2_volts_div, time_div, ch1_position,"
    " ch2_position, time_position, volts_per_div, seconds_per_div, raw)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";

// Recording::blockOf() reads these by position: raw is column 3 here, although it stands last in
// the table.
const char kBlockColumns[] =
    "id, time_ms, channel, raw, ch1_volts_div, ch2_volts_div, ch1_position, ch2_position, time_div,"
    " time_position";

namespace {

const QString kProgram = QStringLiteral("program");
const QString kProgramVersion = QStringLiteral("program_version");
const QString kSchemaVersionKey = QStringLiteral("schema_version");
const QString kPort = QStringLiteral("port");
const QString kBaudRate = QStringLiteral("baud_rate");
const QString kDataBits = QStringLiteral("data_bits");
const QString kStopBits = QStringLiteral("stop_bits");
const QString kParity = QStringLiteral("parity");
const QString kSettingsTable = QStringLiteral("settings_table");
const QString kStartTimeMs = QStringLiteral("start_time_ms");
const QString kStartTime = QStringLiteral("start_time");
// examine() spells this key out in its SQL, so the two must change together.
const QString kEndTimeMs = QStringLiteral("end_time_ms");
const QString kEndTime = QStringLiteral("end_time");

// The first column of the first row, 0 when there is none; raises vq::Failure saying `doing` failed.
qint64 firstNumber(SqliteConnection& db, const char* sql, const QString& doing) {
    SqliteStatement query(db, sql, doing);
    qint64 value = 0;
    if (query.step(doing)) value = query.int64(0);
    query.reset();
    return value;
}

void put(SqliteStatement& insert, const QString& key, const QString& value) {
    // Text is bound without a copy, so both arrays must live until step() has run.
    const QByteArray k = key.toUtf8();
    const QByteArray v = value.toUtf8();
    insert.bindText(1, k);
    insert.bindText(2, v);
    insert.step(QStringLiteral("its details could not be written"));
}

}  // namespace

// For example, 1500 gives "1970-01-01T00:00:01.500Z".
QString isoTime(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

FileKind examine(SqliteConnection& db) {
    const QString& path = db.path();
    const QString notRecording = QStringLiteral("%1 is not a VQ-410 recording").arg(path);
    const qint64 applicationId = firstNumber(db, "PRAGMA application_id", notRecording);
    const qint64 tables = firstNumber(db, "SELECT count(*) FROM sqlite_schema", notRecording);
    // A database that never set its id reports 0, so the id alone cannot tell a new file from
    // another program's; the count of schema entries does.
    if (applicationId == 0 && tables == 0) return FileKind::Empty;
    if (applicationId != kApplicationId)
        throw Failure(kRecordingSource, notRecording + QStringLiteral(": it is another program's database"));
    const QString damaged = QStringLiteral("%1 is damaged").arg(path);
    const qint64 version = firstNumber(db, "PRAGMA user_version", damaged);
    // Checked before metadata is queried, since a newer format may lay out its tables differently.
    if (version > kSchemaVersion)
        throw Failure(kRecordingSource,
                      QStringLiteral("%1 was recorded by a newer vq410 (recording format %2; this version "
                                     "knows formats up to %3): open it with a newer vq410")
                          .arg(path)
                          .arg(version)
                          .arg(kSchemaVersion));
    if (version < 1)
        throw Failure(kRecordingSource, damaged + QStringLiteral(": it names no recording format"));
    // A recording still running and one cut off both lack this row, so both come back as
    // Unfinished.
    const bool finished =
        firstNumber(db, "SELECT count(*) FROM metadata WHERE key = 'end_time_ms'", damaged) > 0;
    return finished ? FileKind::Finished : FileKind::Unfinished;
}

void writeInfo(SqliteConnection& db, const RecordingInfo& info) {
    SqliteStatement insert(db, "INSERT OR REPLACE INTO metadata (key, value) VALUES (?1, ?2)");
    put(insert, kProgram, QStringLiteral("vq410"));
    put(insert, kProgramVersion, QStringLiteral(VQ410_VERSION));
    put(insert, kSchemaVersionKey, QString::number(kSchemaVersion));
    put(insert, kPort, info.line.port);
    put(insert, kBaudRate, info.line.baudRate);
    put(insert, kDataBits, info.line.dataBits);
    put(insert, kStopBits, info.line.stopBits);
    put(insert, kParity, info.line.parity);
    put(insert, kSettingsTable, info.settingsTable);
    put(insert, kStartTimeMs, QString::number(info.startTimeMs));
    put(insert, kStartTime, isoTime(info.startTimeMs));
}

// Recorder::finish() wraps this in a transaction, so the file gets both rows or neither.
void writeEnd(SqliteConnection& db, qint64 endTimeMs) {
    SqliteStatement insert(db, "INSERT OR REPLACE INTO metadata (key, value) VALUES (?1, ?2)");
    put(insert, kEndTimeMs, QString::number(endTimeMs));
    put(insert, kEndTime, isoTime(endTimeMs));
}

RecordingInfo readInfo(SqliteConnection& db) {
    std::map<QString, QString> values;
    SqliteStatement select(db, "SELECT key, value FROM metadata");
    while (select.step(QStringLiteral("Cannot read %1").arg(db.path())))
        values[select.text(0)] = select.text(1);
    const auto value = [&values](const QString& key) {
        const auto it = values.find(key);
        return it == values.end() ? QString() : it->second;
    };
    RecordingInfo info;
    // Filled by position: the port comes last here, though writeInfo() stores it first.
    info.line = {value(kBaudRate), value(kDataBits), value(kStopBits), value(kParity), value(kPort)};
    info.settingsTable = value(kSettingsTable);
    info.startTimeMs = value(kStartTimeMs).toLongLong();
    info.programVersion = value(kProgramVersion);
    // Taken from the number examine() checks, not from the schema_version row.
    info.schemaVersion =
        int(firstNumber(db, "PRAGMA user_version", QStringLiteral("Cannot read %1").arg(db.path())));
    // A missing or unreadable end leaves endTimeMs unset, whereas a missing start time reads as 0.
    bool ended = false;
    const qint64 end = value(kEndTimeMs).toLongLong(&ended);
    if (ended) info.endTimeMs = end;
    return info;
}

}  // namespace vq::recording

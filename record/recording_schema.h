#pragma once

#include "record/recorded_block.h"

namespace vq {

class SqliteConnection;

// The recording file's format: an SQLite database whose header carries the
// application id "VQ41" and the schema version (`PRAGMA user_version`).
namespace recording {

inline constexpr int kApplicationId = 0x56513431;  // "VQ41"
inline constexpr int kSchemaVersion = 1;
// A block's row is a little over 1 kB: 8 kB pages hold seven of them with
// little room left over; 4 kB pages would hold three and waste a quarter.
inline constexpr int kPageSize = 8192;
// The write-ahead log is copied into the file once it holds this many pages
// (a block's commit writes two or three), and starts again from its beginning.
inline constexpr int kLogPages = 64;

// Tables and index of a new recording.
extern const char kCreateSchema[];
// Parameters: ?1 index, ?2 time, ?3 channel, ?4 ?5 volts/div labels, ?6 time/div
// label, ?7 ?8 positions, ?9 time position, ?10 volts/div of the block's own
// channel, ?11 time/div in seconds, ?12 the raw block.
extern const char kInsertBlock[];
// The columns of a block row in RecordedBlock's order, as the reader selects them.
extern const char kBlockColumns[];

// What a file holds, once it is known to be no other program's.
enum class FileKind {
    Empty,       // no tables at all: a new file, or one whose creation was cut short
    Unfinished,  // a recording being written, or cut off before its end was written
    Finished,    // a recording closed whole
};

// Looks at the file behind `db`. Raises vq::Failure with a message for the
// user when it is not a recording, a recording of a newer format, or damaged.
FileKind examine(SqliteConnection& db);

// Write the metadata of a new recording and the end time of one closed
// whole, inside the caller's transaction.
void writeInfo(SqliteConnection& db, const RecordingInfo& info);
void writeEnd(SqliteConnection& db, qint64 endTimeMs);
RecordingInfo readInfo(SqliteConnection& db);

// A time as the metadata and messages give it: "2027-01-05T09:15:00.250Z".
QString isoTime(qint64 ms);

}  // namespace recording
}  // namespace vq

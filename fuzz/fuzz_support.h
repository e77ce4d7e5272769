#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: one Qt application for the whole run, an
// installed error log emptied before each input, and a scratch file for
// parsers that only read from a path.
namespace vq::fuzz {

enum class AppKind { Core, Widgets };

// Creates the application once (widgets run on the offscreen platform) and
// installs the error log.
void initialise(int* argc, char*** argv, AppKind kind);

// Empties the error log so it does not grow from one input to the next.
void startInput();

// Writes the bytes to this process's scratch file and returns its path.
QString writeScratchFile(const QByteArray& bytes);

// An invariant the parser must keep whatever its input; a broken one aborts
// so that libFuzzer records the input.
void check(bool condition, const char* what);

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

}  // namespace vq::fuzz

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What comes back from the instrument: reply framing and the layout of a
// waveform block. The command lines are built in link/commands.h.
namespace vq {

inline constexpr int kBlockSize = 1014;   // one waveform block
inline constexpr int kHeaderSize = 14;    // header bytes before the samples
inline constexpr int kSampleCount = 500;  // samples in a full block
inline constexpr char kReplyTerminator = '\n';
inline constexpr char kLineEnd[] = "\r\n";

// The text of one reply line as read (Latin-1): blanks at its ends go, then one
// terminator at its end. A terminator shields the blanks before it.
QString replyText(const QByteArray& line);

// One signed 16-bit sample, most significant byte first.
qint16 decodeSample(quint8 hi, quint8 lo);

// Decodes the samples a block holds into out500 (room for kSampleCount);
// returns how many it holds. A short block is never read past its end.
int decodeBlock(const QByteArray& block, qint16* out500);

}  // namespace vq

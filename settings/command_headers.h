#pragma once

#include <QString>

#include <array>
#include <cstddef>

namespace vq {

// The instrument command of each setting in one settings-table column:
// entry i belongs to row i + 2. A setting is sent as the header, one blank
// and the cell's text, and queried as the header followed by "?".
template <std::size_t N>
struct CommandHeaders {
    int column;
    std::array<const char*, N> headers;

    static constexpr std::size_t size() { return N; }
    static constexpr int rowOf(std::size_t i) { return int(i) + 2; }
    QString operator[](std::size_t i) const { return QString::fromLatin1(headers.at(i)); }
};

inline constexpr CommandHeaders<3> AcqCmd{6, {":ACQ:MOD", ":ACQ:AVER", ":ACQ:LEN"}};
// The display headers carry no leading colon; the instrument takes both forms.
inline constexpr CommandHeaders<3> DispCmd{7, {"DISP:BRIG:DATA", "DISP:BRIG:GRAT", "DISP:BRIG:WAV"}};
inline constexpr CommandHeaders<6> TrigCmd{
    8, {":TRIG:SOUR", ":TRIG:MOD", ":TRIG:SLOP", ":TRIG:COUP", ":TRIG:REJ", ":TRIG:NREJ"}};
inline constexpr CommandHeaders<5> Ch1Cmd{
    9, {":CHAN1:DISP", ":CHAN1:INV", ":CHAN1:BWL", ":CHAN1:COUP", ":CHAN1:PROB"}};
inline constexpr CommandHeaders<5> Ch2Cmd{
    10, {":CHAN2:DISP", ":CHAN2:INV", ":CHAN2:BWL", ":CHAN2:COUP", ":CHAN2:PROB"}};
inline constexpr CommandHeaders<5> TrigAdvCmd{
    11, {":TRIG:ADV:MOD", ":TRIG:ADV:TYP", ":TRIG:ADV:EVEN", ":TRIG:ADV:LEV", ":TRIG:ADV:DEL"}};

}  // namespace vq

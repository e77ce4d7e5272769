#include "platform/telnet_codec.h"

#include <utility>

namespace vq {
namespace {

// A subnegotiation longer than any Com Port Control answer is not kept whole.
constexpr qsizetype kLongestSub = 64;

unsigned bit(quint8 command) {
    return 1u << command;
}

// The server's parity and stop-size values in the program's codes.
int parityCodeOf(quint8 value) {
    switch (value) {
        case 1:
            return 0;
        case 2:
            return 3;
        case 3:
            return 1;
        default:
            return 4;
    }
}

int stopCodeOf(quint8 value) {
    return value == 1 ? 0 : value == 2 ? 2 : 1;
}

}  // namespace

TelnetCodec::TelnetCodec() = default;

QByteArray TelnetCodec::opening() {
    // Binary both ways keeps a block's bytes as they are; without go-ahead the
    // line is full duplex; the option the network line is for comes last.
    for (const quint8 option : {kBinary, kSuppressGoAhead}) {
        us_[option] = Side::WantYes;
        them_[option] = Side::WantYes;
        sendCommand(kWill, option);
        sendCommand(kDo, option);
    }
    us_[kComPort] = Side::WantYes;
    sendCommand(kWill, kComPort);
    return takeOutput();
}

void TelnetCodec::feed(QByteArrayView bytes, QByteArray& data) {
    for (const char c : bytes) {
        const quint8 b = quint8(c);
        switch (state_) {
            case State::Data:
                if (b == kIac)
                    state_ = State::Iac;
                else
                    data += char(b);
                break;
            case State::Iac:
                state_ = State::Data;
                if (b == kIac) {
                    data += char(b);
                } else if (b >= kWill) {
                    verb_ = b;
                    state_ = State::Option;
                } else if (b == kSb) {
                    sub_.clear();
                    state_ = State::Sub;
                }
                // Any other command (no-operation, go-ahead, data mark, ...) carries nothing for the line.
                break;
            case State::Option:
                negotiate(verb_, b);
                state_ = State::Data;
                break;
            case State::Sub:
                if (b == kIac)
                    state_ = State::SubIac;
                else if (sub_.size() < kLongestSub)
                    sub_ += char(b);
                break;
            case State::SubIac:
                if (b == kIac) {
                    if (sub_.size() < kLongestSub) sub_ += char(b);
                    state_ = State::Sub;
                } else if (b == kSe) {
                    subnegotiation();
                    state_ = State::Data;
                } else {
                    // A command inside a subnegotiation ends it unfinished; the command stands.
                    state_ = State::Iac;
                    feed(QByteArrayView(&c, 1), data);
                }
                break;
        }
    }
}

QByteArray TelnetCodec::escape(QByteArrayView data) {
    QByteArray out;
    out.reserve(data.size());
    for (const char c : data) {
        out += c;
        if (quint8(c) == kIac) out += c;
    }
    return out;
}

QByteArray TelnetCodec::takeOutput() {
    return std::exchange(output_, QByteArray());
}

void TelnetCodec::setLine(int baud, const SerialFraming& framing) {
    baud_ = baud;
    framing_ = framing;
    settingsWanted_ = true;
    if (control_ == Control::Agreed) sendSettings();
}

// Each side of each option moves only on what was asked or offered, and an
// answer goes out only when a side changes, so two ends never echo each
// other's answers for ever.
void TelnetCodec::negotiate(quint8 verb, quint8 option) {
    const bool accepted = option == kBinary || option == kSuppressGoAhead;
    if (verb == kWill || verb == kWont) {
        Side& side = them_[option];
        if (verb == kWill) {
            if (side == Side::WantYes)
                side = Side::Yes;
            else if (side == Side::No) {
                side = accepted ? Side::Yes : Side::No;
                sendCommand(accepted ? kDo : kDont, option);
            }
        } else if (side != Side::No) {
            if (side == Side::Yes) sendCommand(kDont, option);
            side = Side::No;
        }
        return;
    }
    Side& side = us_[option];
    const bool ours = accepted || option == kComPort;
    if (verb == kDo) {
        if (side == Side::WantYes)
            side = Side::Yes;
        else if (side == Side::No) {
            side = ours ? Side::Yes : Side::No;
            sendCommand(ours ? kWill : kWont, option);
        }
    } else if (side != Side::No) {
        if (side == Side::Yes) sendCommand(kWont, option);
        side = Side::No;
    }
    if (option != kComPort) return;
    const Control before = control_;
    control_ = side == Side::Yes ? Control::Agreed : Control::Refused;
    if (control_ == Control::Refused) pending_ = 0;
    if (control_ == Control::Agreed && before != Control::Agreed && settingsWanted_) sendSettings();
}

void TelnetCodec::subnegotiation() {
    if (sub_.size() < 3 || quint8(sub_.at(0)) != kComPort) return;
    const quint8 answer = quint8(sub_.at(1));
    if (answer <= 100) return;  // a signature, or a request a server should not make
    const quint8 command = answer - 100;
    const QByteArrayView value = QByteArrayView(sub_).sliced(2);
    switch (command) {
        case kSetBaudRate:
            if (value.size() < 4) return;
            remote_.baud = int(quint32(quint8(value[0])) << 24 | quint32(quint8(value[1])) << 16 |
                               quint32(quint8(value[2])) << 8 | quint32(quint8(value[3])));
            break;
        case kSetDataSize:
            remote_.dataBits = quint8(value[0]);
            break;
        case kSetParity:
            remote_.parityCode = parityCodeOf(quint8(value[0]));
            break;
        case kSetStopSize:
            remote_.stopCode = stopCodeOf(quint8(value[0]));
            break;
        case kSetControl:
            // Only the answer to the outbound flow control request counts; the server may report others.
            if (quint8(value[0]) > 3) return;
            remote_.flowControl = quint8(value[0]);
            break;
        default:
            return;  // line and modem state notices, flow control suspend and resume, purge
    }
    pending_ &= ~bit(command);
}

void TelnetCodec::sendCommand(quint8 verb, quint8 option) {
    output_ += char(kIac);
    output_ += char(verb);
    output_ += char(option);
}

void TelnetCodec::sendSettings() {
    const auto send = [this](quint8 command, QByteArrayView value) {
        output_ += char(kIac);
        output_ += char(kSb);
        output_ += char(kComPort);
        output_ += char(command);
        output_ += escape(value);
        output_ += char(kIac);
        output_ += char(kSe);
        pending_ |= bit(command);
    };
    const quint32 baud = quint32(baud_);
    const char speed[4] = {char(baud >> 24), char(baud >> 16), char(baud >> 8), char(baud)};
    send(kSetBaudRate, QByteArrayView(speed, 4));
    const char dataSize = char(framing_.dataBits);
    send(kSetDataSize, QByteArrayView(&dataSize, 1));
    const char parity = framing_.parityCode == 1 ? 3 : framing_.parityCode == 3 ? 2 : 1;
    send(kSetParity, QByteArrayView(&parity, 1));
    const char stopSize = framing_.stopCode == 2 ? 2 : 1;
    send(kSetStopSize, QByteArrayView(&stopSize, 1));
    const char noFlowControl = 1;
    send(kSetControl, QByteArrayView(&noFlowControl, 1));
}

}  // namespace vq

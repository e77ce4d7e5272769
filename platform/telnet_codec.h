#pragma once

#include "platform/line.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>

namespace vq {

// What a Telnet Com Port Control server says the remote serial line is set
// to; 0 or -1 until it has said so.
struct RemoteLine {
    int baud = 0;
    int dataBits = 0;
    int stopCode = -1;    // the program's codes: 0 one stop bit, 2 two; 1 for any other size
    int parityCode = -1;  // 0 none, 1 even, 3 odd; 4 for mark or space
    int flowControl = 0;  // the server's code; 1 is none
    bool operator==(const RemoteLine&) const = default;
};

// The Telnet layer of a network line with Com Port Control (RFC 2217), fed
// bytes and giving bytes, with no socket and no clock. It asks for an 8-bit
// clean stream both ways (no carriage-return padding), answers every option
// the server offers without ever looping, unescapes the server's data and
// escapes the program's, and sets the remote line's speed, framing and flow
// control once the server has agreed to be asked.
class TelnetCodec {
public:
    enum class Control { Offered, Agreed, Refused };

    static constexpr quint8 kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                            kSe = 240;
    static constexpr quint8 kBinary = 0, kEcho = 1, kSuppressGoAhead = 3, kComPort = 44;
    // Com Port Control commands; the server answers each with its code plus 100.
    static constexpr quint8 kSetBaudRate = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4,
                            kSetControl = 5;

    TelnetCodec();

    // The offers that open the session; call once, first.
    QByteArray opening();
    // Bytes from the server, in order: data bytes are appended to `data`,
    // answers the protocol needs are queued for takeOutput().
    void feed(QByteArrayView bytes, QByteArray& data);
    // Program bytes for the wire, each 255 doubled.
    static QByteArray escape(QByteArrayView data);
    // Bytes to send to the server now: answers and settings requests.
    QByteArray takeOutput();

    // Asks the server to set the remote line: now when it has agreed, else
    // once it does; nothing when it refused. Without flow control always.
    void setLine(int baud, const SerialFraming& framing);
    Control control() const { return control_; }
    // Settings asked for that the server has not answered yet.
    bool settingsPending() const { return pending_ != 0; }
    // What the server answered last.
    const RemoteLine& remote() const { return remote_; }

private:
    enum class Side : quint8 { No, Yes, WantYes };
    enum class State { Data, Iac, Option, Sub, SubIac };

    void negotiate(quint8 verb, quint8 option);
    void subnegotiation();
    void sendCommand(quint8 verb, quint8 option);
    void sendSettings();

    State state_ = State::Data;
    quint8 verb_ = 0;
    QByteArray sub_;
    std::array<Side, 256> us_{};    // options this end performs
    std::array<Side, 256> them_{};  // options the server performs
    Control control_ = Control::Offered;
    bool settingsWanted_ = false;
    int baud_ = 0;
    SerialFraming framing_;
    unsigned pending_ = 0;  // a bit per command asked for and not yet answered
    RemoteLine remote_;
    QByteArray output_;
};

}  // namespace vq

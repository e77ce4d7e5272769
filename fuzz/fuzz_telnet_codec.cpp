// The network line's Telnet layer under anything a server may send, between
// any settings asked for. Two codecs get the same operations, one fed in the
// chunks the input chooses and one byte by byte; they must agree at every
// step, and what they send must be well-formed Telnet that never answers more
// than it was sent (no negotiation loop).
#include "fuzz/fuzz_support.h"

#include "platform/telnet_codec.h"

#include <algorithm>

using namespace vq;

namespace {

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    QByteArray bytes(size_t n) {
        n = std::min(n, size_ - std::min(at_, size_));
        const QByteArray out(reinterpret_cast<const char*>(data_ + at_), qsizetype(n));
        at_ += n;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Whether the codec's output is Telnet a server can read: data never (the
// program's bytes go out escaped elsewhere), only option commands and Com
// Port Control subnegotiations.
bool wellFormed(const QByteArray& out) {
    constexpr quint8 iac = TelnetCodec::kIac;
    for (qsizetype at = 0; at < out.size();) {
        if (quint8(out[at]) != iac || at + 2 >= out.size()) return false;
        const quint8 verb = quint8(out[at + 1]);
        if (verb >= TelnetCodec::kWill && verb <= TelnetCodec::kDont) {
            at += 3;
            continue;
        }
        if (verb != TelnetCodec::kSb || quint8(out[at + 2]) != TelnetCodec::kComPort) return false;
        at += 3;
        for (;;) {
            if (at + 1 >= out.size()) return false;
            if (quint8(out[at]) == iac) {
                if (quint8(out[at + 1]) == TelnetCodec::kSe) break;
                if (quint8(out[at + 1]) != iac) return false;
                ++at;
            }
            ++at;
        }
        at += 2;
    }
    return true;
}

struct Pair {
    TelnetCodec cut;
    TelnetCodec fine;
    qsizetype bytesIn = 0;   // fed so far
    qsizetype answered = 0;  // sent in answer to them

    void check() {
        const QByteArray a = cut.takeOutput();
        const QByteArray b = fine.takeOutput();
        fuzz::check(a == b, "the answers depend on how the bytes were cut");
        fuzz::check(wellFormed(a), "the codec sends something that is not Telnet");
        fuzz::check(cut.control() == fine.control() && cut.settingsPending() == fine.settingsPending() &&
                        cut.remote() == fine.remote(),
                    "the codecs' states depend on how the bytes were cut");
        fuzz::check(cut.control() != TelnetCodec::Control::Refused || !cut.settingsPending(),
                    "settings are awaited from a server that refused line control");
    }

    void feed(const QByteArray& bytes, qsizetype chunk) {
        QByteArray a;
        QByteArray b;
        for (qsizetype at = 0; at < bytes.size(); at += chunk)
            cut.feed(QByteArrayView(bytes).sliced(at, std::min(chunk, bytes.size() - at)), a);
        for (const char c : bytes) fine.feed(QByteArrayView(&c, 1), b);
        fuzz::check(a == b, "the data depends on how the bytes were cut");
        fuzz::check(a.size() <= bytes.size(), "more data than bytes came");
        const QByteArray out = cut.takeOutput();
        // Each command of three bytes gets at most one answer of three; agreeing
        // to line control again sends the settings asked for, five requests of
        // at most 14 bytes together 42: 16 bytes out for each byte in at most,
        // counted over the session (a command may span two feeds).
        bytesIn += bytes.size();
        answered += out.size();
        fuzz::check(answered <= 16 * bytesIn, "the codec answers more than it was sent");
        fuzz::check(out == fine.takeOutput(), "the answers depend on how the bytes were cut");
        fuzz::check(wellFormed(out), "the codec sends something that is not Telnet");
        check();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    Pair pair;
    pair.cut.opening();
    pair.fine.opening();
    while (!in.empty()) {
        const uint8_t op = in.byte();
        switch (op % 4) {
            case 0:
            case 1: {
                const QByteArray bytes = in.bytes(in.byte());
                pair.feed(bytes, std::max(1, op / 4 % 17));
                break;
            }
            case 2: {
                const int baud = int(in.byte()) << 16 | int(in.byte()) << 8 | in.byte();
                const uint8_t codes = in.byte();
                const SerialFraming framing{codes & 1 ? 7 : 8, codes & 2 ? 2 : 0, (codes >> 2) % 4};
                pair.cut.setLine(baud, framing);
                pair.fine.setLine(baud, framing);
                pair.check();
                break;
            }
            case 3: {
                const QByteArray data = in.bytes(in.byte());
                const QByteArray escaped = TelnetCodec::escape(data);
                QByteArray back;
                TelnetCodec plain;
                plain.feed(escaped, back);
                fuzz::check(back == data, "escaped data does not read back as it was");
                break;
            }
        }
    }
    return 0;
}

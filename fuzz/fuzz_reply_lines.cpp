// Reply lines as the command channel makes text of them: the input's bytes
// come off the line (cut into chunks its first byte chooses) as lines, and
// the whole input is also taken as one line, terminated or not.
#include "fuzz/fuzz_support.h"

#include "link/protocol.h"
#include "platform/line_stream.h"

#include <algorithm>
#include <optional>

using namespace vq;

namespace {

// The reply is what follows the line's leading blanks; after it comes exactly
// one terminator when the line has one at its end, otherwise blanks only.
void checkReply(const QByteArray& line, const QString& reply) {
    const QByteArray text = reply.toLatin1();
    fuzz::check(QString::fromLatin1(text) == reply, "a reply holds a character Latin-1 cannot carry");
    qsizetype lead = 0;
    while (lead < line.size() && line[lead] == ' ') ++lead;
    const QByteArray rest = line.mid(lead);
    fuzz::check(rest.startsWith(text), "the reply is not the line after its leading blanks");
    const QByteArray tail = rest.mid(text.size());
    if (line.endsWith(kReplyTerminator)) {
        fuzz::check(tail == QByteArray(1, kReplyTerminator), "the terminator was not dropped exactly once");
    } else {
        fuzz::check(std::all_of(tail.begin(), tail.end(), [](char c) { return c == ' '; }),
                    "an unterminated line lost more than its trailing blanks");
        fuzz::check(!text.endsWith(' '), "an unterminated line kept a trailing blank");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int chunk = data[0] < 0xF0 ? 1 + data[0] % 16 : int(size);
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);

    LineStream line;
    for (qsizetype at = 0; at < bytes.size(); at += chunk) line.feed(bytes.mid(at, chunk), 0);
    while (std::optional<QByteArray> raw = line.takeLine()) {
        const QString reply = replyText(*raw);
        checkReply(*raw, reply);
        // A query's reply is text even when empty.
        fuzz::check(!reply.isNull(), "a reply is null");
    }

    checkReply(bytes, replyText(bytes));
    return 0;
}

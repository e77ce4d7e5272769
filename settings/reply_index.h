#pragma once

#include <QString>

namespace vq {

// What a query reply or a stored cell makes of a list's or option group's
// index: it is numeric when it reads as a finite decimal or scientific
// number, blanks around it allowed; its index is the number rounded half to
// even, in range when it names one of `options` entries.
struct ReplyIndex {
    enum class Kind { NotNumeric, InRange, OutOfRange };
    Kind kind = Kind::NotNumeric;
    int index = -1;  // for InRange only
};
ReplyIndex replyIndex(const QString& reply, int options);

}  // namespace vq

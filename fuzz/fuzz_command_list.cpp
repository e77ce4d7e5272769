// Command lists: any bytes give entries whose fields hold no comma and no
// line end, a command only under a group, finite ranges, and a run decision
// for every command; or the one failure of a command before the first group.
#include "fuzz/fuzz_support.h"

#include "link/command_list.h"
#include "platform/failure.h"
#include "platform/whole_file.h"

#include <cmath>

using namespace vq;

namespace {

bool plainField(const QString& field) {
    return !field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('\n')) &&
           !field.contains(QLatin1Char('\r'));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv, fuzz::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startInput();
    const QString text = wholefile::decode(fuzz::bytesOf(data, size)).text;
    QList<CommandEntry> entries;
    try {
        entries = parseCommandList(text);
    } catch (const Failure& failure) {
        fuzz::check(failure.description().contains(QStringLiteral("comes before the first group")),
                    "an unexpected failure");
        return 0;
    }
    fuzz::check(entries.isEmpty() || entries.first().isGroup(), "a command before the first group");
    for (const CommandEntry& e : entries) {
        fuzz::check(plainField(e.command) && plainField(e.hint) && plainField(e.description),
                    "a field holds a comma or a line end");
        if (e.range)
            fuzz::check(std::isfinite(e.range->minimum) && std::isfinite(e.range->maximum),
                        "a range is not finite");
        // The command with the description as its parameter: refused only where a range is known.
        const RunDecision d = decideRun(entries, e.command + QLatin1Char(' ') + e.description);
        if (d.kind == RunDecision::Kind::Refuse) {
            const CommandEntry* named = findCommand(entries, d.command);
            fuzz::check(named && named->range, "refused without a range");
        }
    }
    return 0;
}

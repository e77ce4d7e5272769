// Saved waveform files: any bytes read as a description, as a data file of
// one or two channels, and as a single-column quick-load file.
#include "fuzz/fuzz_support.h"

#include "files/quick_csv.h"
#include "files/saved_waveform.h"
#include "platform/failure.h"
#include "platform/whole_file.h"

using namespace vq;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv, fuzz::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startInput();
    const QString text = wholefile::decode(fuzz::bytesOf(data, size)).text;

    // A Failure is an accepted outcome here, and positionOf() is asked only about channels the
    // description counts as saved.
    try {
        const WaveformDescription d = parseDescription(text);
        for (int channel = 1; channel <= 2; ++channel)
            if (d.saved(channel)) d.positionOf(channel);
    } catch (const Failure&) {
    }

    // Two fixed descriptions drive the data parser, so it runs even when the input is no valid
    // description.
    WaveformDescription both;
    both.position = {QStringLiteral("1"), QStringLiteral("-0.5")};
    WaveformDescription only2 = both;
    only2.position[0] = kNotSaved;
    for (const WaveformDescription& d : {both, only2}) {
        try {
            const auto samples = parseSavedSamples(text, d);
            // Both curves must have full length even for only2, where the first channel is marked
            // not saved.
            fuzz::check(samples[0].size() == kSavedSamples && samples[1].size() == kSavedSamples,
                        "a curve is not 500 points long");
        } catch (const Failure&) {
        }
    }

    // No try surrounds this call: the quick-load parser must return a full curve for any text,
    // never throw.
    fuzz::check(parseQuickCsv(text).size() == kQuickCsvPoints, "a quick-load curve is not 500 points long");
    return 0;
}

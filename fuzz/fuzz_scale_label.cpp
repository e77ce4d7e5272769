// Scale labels and offset replies as the line brings them (single bytes) and as a file could (UTF-8).
#include "fuzz/fuzz_support.h"

#include "link/scale_label.h"
#include "platform/failure.h"

#include <cmath>

using namespace vq;

namespace {

// Compares exactly, so a factor must be the very double these literals give; one reached by
// arithmetic and off in the last bit would be rejected.
bool isKnownFactor(double factor) {
    return factor == 1.0 || factor == 1e-3 || factor == 1e-6 || factor == 1e-9;
}

void parseLabel(const QString& label) {
    // Called outside the try block because this parser has to return a finite value for every
    // label, whereas scaleLabelNumber may refuse one.
    const double value = ParseScaleLabel(label);
    fuzz::check(std::isfinite(value), "a scale label gave a value that is not finite");
    try {
        const double number = scaleLabelNumber(label);
        fuzz::check(std::isfinite(number), "the five-character number is not finite");
    } catch (const Failure&) {
        // Ties the two parsers together: where scaleLabelNumber finds no number, ParseScaleLabel
        // must have answered 0.
        fuzz::check(value == 0.0, "a label without a number did not give 0");
    }
    fuzz::check(isKnownFactor(scaleLabelUnitFactor(label)), "unknown unit factor");
    fuzz::check(isKnownFactor(timeUnitFactor(label)), "unknown time factor");
    fuzz::check(isKnownFactor(voltsUnitFactor(label)), "unknown volts factor");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialise(argc, argv, fuzz::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startInput();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    parseLabel(QString::fromLatin1(bytes));
    // The same bytes can give different text: 0xB5 alone is the micro sign in Latin-1, but UTF-8
    // needs 0xC2 0xB5 for it.
    parseLabel(QString::fromUtf8(bytes));
    return 0;
}

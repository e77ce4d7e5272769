// PCX files of any content: refused with a failure, or decoded to the size
// their header names; what decodes encodes and decodes again unchanged.
#include "fuzz/fuzz_support.h"

#include "platform/failure.h"
#include "platform/pcx_codec.h"

using namespace vq;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    QImage image;
    try {
        image = pcx::decode(bytes);
    } catch (const Failure&) {
        return 0;
    }
    fuzz::check(!image.isNull(), "a decoded picture is empty");
    const int width = (data[8] | data[9] << 8) - (data[4] | data[5] << 8) + 1;
    const int height = (data[10] | data[11] << 8) - (data[6] | data[7] << 8) + 1;
    fuzz::check(image.width() == width && image.height() == height, "the picture's size is not the header's");
    fuzz::check(pcx::decode(pcx::encode(image)) == image, "a decoded picture does not survive encoding");
    return 0;
}

/*
 * Chooses a picture format from the end of a path and loads the picture for a preview. The code
 * found by browserPictureCode is the one loadPicture takes, and neither reports an error: the
 * first gives no value, the second a null image.
 */
#include "files/browser_picture.h"

#include "platform/failure.h"

#include <QFileInfo>

#include <array>
#include <utility>

namespace vq {
namespace {

constexpr std::array<std::pair<const char*, int>, 6> kBrowserFormats{{{"jpg", picture::kJpg},
                                                                      {"bmp", picture::kBmp},
                                                                      {"pcx", picture::kPcx},
                                                                      {"tif", picture::kTif},
                                                                      {"png", picture::kPng},
                                                                      {"gif", picture::kGif}}};

}  // namespace

std::optional<int> browserPictureCode(const QString& path) {
    // The dot is not looked at: "a.jpeg" ends in "peg" and finds no format.
    const QString extension = path.right(3);
    for (const auto& [name, code] : kBrowserFormats)
        if (extension == QLatin1String(name)) return code;
    return std::nullopt;
}

QImage loadPicture(const QString& path, int formatCode) {
    // A folder or a missing path ends here, before the loader is called.
    if (!QFileInfo(path).isFile()) return {};
    try {
        return picture::load(path, formatCode);
    } catch (const Failure&) {
        return {};
    }
}

}  // namespace vq

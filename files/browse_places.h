#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vq {

// A starting point of the browser's folder tree, where Windows had drives.
struct BrowsePlace {
    enum class Kind { Home, ProgramFolder, Media, FileSystem };
    QString path;
    Kind kind = Kind::FileSystem;
    bool operator==(const BrowsePlace&) const = default;
};

// The places a Linux user has: home, the program folder, mounted media and
// the whole file system, in that order, each path once.
QList<BrowsePlace> browsePlaces(const QString& home, const QString& programFolder, const QStringList& media);

// Mount points of removable and network media: those under /media, /run/media and /mnt.
QStringList mountedMedia();

// The index of the place whose path holds `folder` most closely; -1 when none does.
int placeHolding(const QList<BrowsePlace>& places, const QString& folder);

}  // namespace vq

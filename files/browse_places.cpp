/*
 * Builds the list of starting folders for browsing and finds which of them a given folder lies
 * under. Paths are compared as text, so placeHolding relies on places whose paths went through
 * QDir::cleanPath, as browsePlaces leaves them.
 */
#include "files/browse_places.h"

#include <QDir>
#include <QStorageInfo>

namespace vq {
namespace {

// The slash is added before comparing so that /media/a does not hold /media/ab.
bool holds(const QString& place, const QString& folder) {
    if (place == QLatin1String("/")) return folder.startsWith(QLatin1Char('/'));
    return folder == place || folder.startsWith(place + QLatin1Char('/'));
}

}  // namespace

QList<BrowsePlace> browsePlaces(const QString& home, const QString& programFolder, const QStringList& media) {
    QList<BrowsePlace> places;
    const auto add = [&](const QString& path, BrowsePlace::Kind kind) {
        if (path.isEmpty()) return;
        const QString clean = QDir::cleanPath(path);
        // The first kind added wins: a program folder equal to home stays listed as Home.
        for (const BrowsePlace& p : places)
            if (p.path == clean) return;
        places.append({clean, kind});
    };
    add(home, BrowsePlace::Kind::Home);
    add(programFolder, BrowsePlace::Kind::ProgramFolder);
    for (const QString& m : media) add(m, BrowsePlace::Kind::Media);
    add(QStringLiteral("/"), BrowsePlace::Kind::FileSystem);
    return places;
}

QStringList mountedMedia() {
    QStringList media;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        const QString root = volume.rootPath();
        for (const char* under : {"/media/", "/run/media/", "/mnt/"})
            if (root.startsWith(QLatin1String(under))) media.append(root);
    }
    media.sort();
    return media;
}

int placeHolding(const QList<BrowsePlace>& places, const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    int best = -1;
    // The longest holding path wins: for /home/u/x, both / and /home/u hold it, and the index of
    // /home/u is returned.
    for (int i = 0; i < places.size(); ++i)
        if (holds(places[i].path, clean) && (best < 0 || places[i].path.size() > places[best].path.size()))
            best = i;
    return best;
}

}  // namespace vq

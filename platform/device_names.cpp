/*
 * Turns a port text into a device path, checks that path and words the reason when access is
 * refused. deviceForPort only works on the text, apart from one environment variable.
 * requireSerialDevice then examines what the path names, and asks accessDenial for an explanation
 * when even that is forbidden. accessDenial compares the device's group with the session's groups
 * and with the group database to pick the advice that can help.
 */
#include "platform/device_names.h"

#include "platform/failure.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vq {
namespace {

const QString kSource = QStringLiteral("RS232");

QString whatAPortNameLooksLike() {
    return QStringLiteral("a port is a COM port number such as 2 or a serial device such as /dev/ttyUSB0");
}

// Whether the user this program runs as is listed in group `gid`, in the
// group database: a session begun before they were added does not carry it yet.
bool listedInGroup(gid_t gid) {
    const passwd* user = ::getpwuid(::geteuid());
    if (!user) return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // When the array is too small, getgrouplist returns -1 and sets count to the size needed, so
    // the second call has room for all groups.
    if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) return false;
    }
    // Drops the unused entries, which are zero and would otherwise pass for group 0.
    groups.resize(size_t(count));
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// The effective group is tested by itself because getgroups need not include it. The first
// getgroups call, with size 0, only returns the number of groups; a failure (-1) is taken as none.
bool heldBySession(gid_t gid) {
    if (::getegid() == gid) return true;
    std::vector<gid_t> groups(size_t(std::max(0, ::getgroups(0, nullptr))));
    const int count = ::getgroups(int(groups.size()), groups.data());
    return count > 0 && std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
}

}  // namespace

QString deviceForPort(const QString& port) {
    bool isNumber = false;
    const int n = port.trimmed().toInt(&isNumber);
    // "2" gives /dev/ttyS1 unless VQ410_COM2 holds something; an empty variable counts as unset.
    // "0" is below the range and goes on as a name, which gives /dev/0.
    if (isNumber && n >= 1) {
        const QByteArray override = qgetenv(QStringLiteral("VQ410_COM%1").arg(n).toLatin1().constData());
        if (!override.isEmpty()) return QString::fromLocal8Bit(override);
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    if (!port.isEmpty() && !port.contains(QLatin1Char('/'))) return QStringLiteral("/dev/") + port;
    return port;
}

void requireSerialDevice(const QString& device) {
    if (!device.startsWith(QLatin1Char('/')))
        throw Failure(kSource,
                      QStringLiteral("\"%1\" is no serial port: %2").arg(device, whatAPortNameLooksLike()));
    struct stat info {};
    if (::stat(QFile::encodeName(device).constData(), &info) != 0) {
        // Saved at once, since the calls inside accessDenial can change errno.
        const int error = errno;
        const QString denial = error == EACCES ? accessDenial(device) : QString();
        throw Failure(
            kSource,
            QStringLiteral("Cannot open %1: %2")
                .arg(device, denial.isEmpty() ? QString::fromLocal8Bit(std::strerror(error)) : denial),
            error == ENOENT || error == ENOTDIR ? Failure::kLineDown : Failure::kGeneric);
    }
    if (!S_ISCHR(info.st_mode))
        throw Failure(kSource,
                      QStringLiteral("%1 is no serial port: %2").arg(device, whatAPortNameLooksLike()));
}

QString accessDenial(const QString& device) {
    const QByteArray path = QFile::encodeName(device);
    // The effective user decides, as it does when the device is opened.
    if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) == 0 || errno != EACCES) return {};
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    struct stat info {};
    // stat needs no rights on the device itself, only on the folders leading to it, so the advice
    // names the folder.
    if (::stat(path.constData(), &info) != 0)
        return denied + QStringLiteral("; ask the administrator for access to %1")
                            .arg(QFileInfo(device).absolutePath());
    const group* owners = ::getgrgid(info.st_gid);
    // Mode 0660 with group dialout passes; mode 0600 does not, and neither does group 0 or a group
    // without a database entry.
    const bool groupMayUse =
        owners && info.st_gid != 0 && (info.st_mode & S_IRGRP) && (info.st_mode & S_IWGRP);
    // Joining the group helps only when the group may use it and this session is not in it already.
    if (!groupMayUse || heldBySession(info.st_gid))
        return denied + QStringLiteral("; ask the administrator to let you read and write %1").arg(device);
    // getgrgid's result is static storage that later look-ups may overwrite, so the name is copied
    // before listedInGroup runs.
    const QString name = QString::fromLocal8Bit(owners->gr_name);
    if (listedInGroup(info.st_gid))
        return denied +
               QStringLiteral("; you were added to the group %1 after this session began: log in again")
                   .arg(name);
    // Reached when neither the session nor the database has the user in the group. arg fills both
    // places marked %1.
    return denied +
           QStringLiteral("; add yourself to the group %1 and log in again (sudo usermod -aG %1 $USER)")
               .arg(name);
}

}  // namespace vq

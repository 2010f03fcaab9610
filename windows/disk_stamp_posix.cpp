/*
 * Takes a file's stamp from one stat call, which follows symbolic links, and counts its status
 * change time in nanoseconds.
 */
#include <sys/stat.h>

#include <QFile>

#include "windows/disk_stamp.h"

DiskStamp DiskStampOf(const QString& path) {
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0) return {};
    return {true, static_cast<unsigned long long>(status.st_ino),
            static_cast<long long>(status.st_size),
            static_cast<long long>(status.st_ctim.tv_sec) * 1000000000LL + status.st_ctim.tv_nsec};
}

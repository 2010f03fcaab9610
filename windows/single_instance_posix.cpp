#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "windows/single_instance.h"

QString InstanceSocketPath() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !runtime.startsWith('/')) return {};
    // A folder that others may enter could hold a socket of theirs under our name.
    struct stat folder {};
    if (::stat(runtime.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode) ||
        folder.st_uid != ::geteuid() || (folder.st_mode & 077) != 0) {
        return {};
    }
    return QDir(QFile::decodeName(runtime)).filePath(QStringLiteral("glyphix-%1").arg(::geteuid()));
}

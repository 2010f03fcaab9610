/*
 * Turns a dropped file into text in three steps: what the file system says of it is checked, its
 * bytes are read up to a limit, and the bytes are decoded. ReadDroppedFile runs CheckDroppedFile
 * itself, so a caller need not have done so. A refusal comes back as an error whose message begins
 * with the path.
 */
#include "windows/dropped_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "keys/charset.h"
#include "windows/text_convert.h"

namespace {

glyphix::Error Refusal(const QString& path, const QString& why) {
    return {(QDir::toNativeSeparators(path) + why).toStdString()};
}

}  // namespace

std::optional<QString> TextOfFileBytes(std::string_view bytes) {
    // NUL is valid UTF-8, so the decoding below would let it through.
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    std::string_view utf8 = bytes;
    if (utf8.starts_with(glyphix::kUtf8ByteOrderMark)) {
        utf8.remove_prefix(glyphix::kUtf8ByteOrderMark.size());
    }
    if (auto utf16 = glyphix::Utf8ToUtf16(utf8)) {
        return QStringFromUtf16(*utf16);
    }
    // Reached for a lone byte E9, say, which is no valid UTF-8 but é in Windows-1252.
    return QStringFromCp1252(bytes);
}

const QString kTooLarge = QStringLiteral(" is larger than 100 MB, too large to put here.");

glyphix::Result<void> CheckDroppedFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) return Refusal(path, QStringLiteral(" is a folder, not a text file."));
    // Devices and pipes are no text files, and reading one could wait for ever.
    if (info.exists() && !info.isFile())
        return Refusal(path, QStringLiteral(" is not a text file."));
    if (info.size() > kMaxDroppedFileBytes) return Refusal(path, kTooLarge);
    // A path where nothing exists passes too, its size being 0; ReadDroppedFile then reports why
    // it can't be opened.
    return {};
}

glyphix::Result<QString> ReadDroppedFile(const QString& path) {
    if (glyphix::Result<void> checked = CheckDroppedFile(path); !checked) return checked.error();
    const QString& tooLarge = kTooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Refusal(path, QStringLiteral(" could not be read: %1.").arg(file.errorString()));
    }
    // One byte more than allowed tells a file that is too large, also one that grows meanwhile.
    const QByteArray bytes = file.read(kMaxDroppedFileBytes + 1);
    if (bytes.size() > kMaxDroppedFileBytes) {
        return Refusal(path, tooLarge);
    }
    // A failed read can leave bytes short or empty, which would otherwise pass for the whole text.
    if (file.error() != QFileDevice::NoError) {
        return Refusal(path, QStringLiteral(" could not be read: %1.").arg(file.errorString()));
    }
    std::optional<QString> text = TextOfFileBytes(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!text) return Refusal(path, QStringLiteral(" is not a text file."));
    return std::move(*text);
}

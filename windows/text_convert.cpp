/*
 * Converts between QString and the standard library's strings and paths. UTF-16 is the common
 * form: the code page 1252 and code point conversions pass through Utf16View or QStringFromUtf16.
 */
#include "windows/text_convert.h"

#include <QFile>

#include "keys/charset.h"

QString QStringFromCp1252(std::string_view bytes) {
    return QStringFromUtf16(glyphix::Cp1252ToUtf16(bytes));
}

bool Cp1252FromQString(const QString& text, std::string& bytes) {
    auto converted = glyphix::Utf16ToCp1252(Utf16View(text));
    // On failure bytes keeps what it held.
    if (!converted) return false;
    bytes = std::move(*converted);
    return true;
}

QString QStringFromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::u16string_view Utf16View(const QString& text) {
    // The view borrows text's buffer, so it must not outlive the string or a change to it.
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString QStringFromUtf16(std::u16string_view text) {
    // Copies the units, so the result doesn't depend on text's buffer.
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

std::u32string CodePointsOf(const QString& text) {
    // A surrogate pair, two units in text, becomes one element: U+1F600 counts once here.
    return glyphix::Utf16ToUtf32(Utf16View(text));
}

QString QStringFromCodePoints(std::u32string_view text) {
    return QStringFromUtf16(glyphix::Utf32ToUtf16(text));
}

// A Windows path is UTF-16 as a QString is; a POSIX path is bytes, which Qt's file name encoding
// turns into text.
std::filesystem::path PathFromQString(const QString& path) {
#if defined(_WIN32)
    return {path.toStdWString()};
#else
    return {QFile::encodeName(path).toStdString()};
#endif
}

QString QStringFromPath(const std::filesystem::path& path) {
#if defined(_WIN32)
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    // toStdString gives UTF-8 whatever the file name encoding.
    return QStringFromPath(path).toStdString();
}

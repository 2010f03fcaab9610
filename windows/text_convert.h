#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

// Between Qt's UTF-16 strings and the core's texts: UTF-8 for key names, settings and messages,
// code points (UTF-32) for the text that is translated, Windows-1252 bytes for 8-bit files.

QString QStringFromCp1252(std::string_view bytes);

// The Windows-1252 bytes of text, or false when text holds a character the 8-bit set lacks.
bool Cp1252FromQString(const QString& text, std::string& bytes);

QString QStringFromUtf8(std::string_view utf8);

// A view of the string's UTF-16 code units, valid as long as text is neither changed nor
// destroyed.
std::u16string_view Utf16View(const QString& text);

QString QStringFromUtf16(std::u16string_view text);

// The text's characters as code points, a lone surrogate as U+FFFD, and back.
std::u32string CodePointsOf(const QString& text);
QString QStringFromCodePoints(std::u32string_view text);

// Paths as the file system spells them: Qt's local 8-bit file name encoding, or UTF-16 on
// Windows.
std::filesystem::path PathFromQString(const QString& path);
QString QStringFromPath(const std::filesystem::path& path);

// The path as the core's messages take it, in UTF-8: a Windows path's own string() would be in
// the system's code page, and fail on a name the code page can't spell.
std::string Utf8FromPath(const std::filesystem::path& path);

#pragma once

#include <string>
#include <string_view>

// The windows' own messages, beside the core's (core/messages.h): what can go wrong only in a
// window.
namespace glyphix::window_messages {

inline constexpr std::string_view kNoMemoryToCopy = "Not enough memory to copy this text.";
inline constexpr std::string_view kNoMemoryForKeys = "Not enough memory to load the keys.";
inline constexpr std::string_view kNoMemoryToCompile = "Not enough memory to compile this key.";
inline constexpr std::string_view kNoMemoryToOpen = "Not enough memory to open this window.";
inline constexpr std::string_view kNoMemoryToReadFile = "Not enough memory to read this file.";
inline constexpr std::string_view kNoMemoryToPaste = "Not enough memory to paste this text.";
inline constexpr std::string_view kNoMemoryToSave = "Not enough memory to save this text.";
inline constexpr std::string_view kNoMemoryToOpenFolder =
    "Not enough memory to open the key folder.";
inline constexpr std::string_view kNoMemoryToShowMessage = "Not enough memory to show a message.";

// After Save Result As has written the file.
inline std::string ResultSavedMessage(const std::string& pathText) {
    return "The result is saved in " + pathText + ".";
}

// Told by the application's last net (GuardedApplication), for what no handler of ours caught.
inline constexpr std::string_view kNoMemoryToFinish = "Not enough memory to finish this.";
inline constexpr std::string_view kUnexpectedErrorPrefix = "Something went wrong: ";
inline constexpr std::string_view kUnexpectedError = "Something went wrong.";

}  // namespace glyphix::window_messages

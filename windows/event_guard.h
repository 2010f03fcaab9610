#pragma once

#include <new>
#include <stdexcept>
#include <string_view>

#include "core/platform.h"

// Runs the body of an event handler so that running out of memory can't end the program: an
// exception must never reach Qt's event loop. The body builds its result before it changes
// anything the user sees, so when an allocation fails nothing is half-done; the user is told
// outOfMemoryText and the program goes on.
template <class Body>
void RunEventHandler(glyphix::MessageBox& messages, std::string_view outOfMemoryText,
                     Body&& body) noexcept {
    try {
        body();
        return;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
        // What a string or vector throws when asked to grow past what it can address.
    }
    try {
        messages.ShowMessage(outOfMemoryText);
    } catch (...) {
        // Not even the message fits; the handler has undone nothing that needs telling.
    }
}

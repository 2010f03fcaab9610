#include "windows/guarded_application.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "windows/qt_platform.h"
#include "windows/window_messages.h"

namespace {

void Tell(std::string_view text) noexcept {
    try {
        QtMessageBox(QApplication::activeWindow()).ShowMessage(text);
    } catch (...) {
        // Not even the message could be shown; going on is still better than ending.
    }
}

}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        Tell(glyphix::window_messages::kNoMemoryToFinish);
    } catch (const std::length_error&) {
        // What a string or vector throws when asked to grow past what it can address.
        Tell(glyphix::window_messages::kNoMemoryToFinish);
    } catch (const std::exception& error) {
        Tell(std::string(glyphix::window_messages::kUnexpectedErrorPrefix) + error.what());
    } catch (...) {
        Tell(glyphix::window_messages::kUnexpectedError);
    }
    return false;
}

#include <cstdio>
#include <exception>
#include <new>

#include "windows/guarded_application.h"
#include "windows/start.h"

int main(int argc, char* argv[]) {
    // Before the event loop runs there is no window to tell; standard error is all there is.
    try {
        GuardedApplication app(argc, argv);
        return Main(glyphix::BuildLayout());
    } catch (const std::bad_alloc&) {
        std::fputs("glyphix: not enough memory to start\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "glyphix: %s\n", error.what());
    } catch (...) {
        std::fputs("glyphix: an unexpected error ended the program\n", stderr);
    }
    return 1;
}

#include <QApplication>

#include "windows/start.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return Main(glyphix::BuildLayout());
}

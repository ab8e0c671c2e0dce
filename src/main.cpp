#include <QApplication>

#include "Iva_Program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Only the name: a display name would be appended by the platform to every window title.
    QApplication::setApplicationName("Zenfa");
    ZenfaProgram program;
    if (!program.Running()) return 0;
    program.Show();
    app.exec();
    return 0;
}

#include <QApplication>

#include "Iva_Program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zenfa");
    QApplication::setApplicationDisplayName("Zenfa");
    ZenfaProgram program;
    program.Show();
    app.exec();
    return 0;
}

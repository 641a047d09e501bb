/*
 * Starts the reader and runs its event loop; reader, declared after app, is destroyed first.
 */
#include "ProgramStart.h"
#include "ReaderApp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    PellarX::prepareProgram();
    QApplication app(argc, argv);
    PellarX::describeProgram();

    PellarX::ReaderApp reader;
    reader.openMainWindow();
    return app.exec();
}

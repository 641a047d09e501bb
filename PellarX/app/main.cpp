#include <PellarX/app/ProgramStart.h>
#include <PellarX/app/ReaderApp.h>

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

#include <QApplication>

#include "MainWindow.h"
#include "ProgramValues.h"
#include "WindowOptions.h"

// The tool takes no command-line arguments; Qt's own options still apply.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ProgramValues values;
    MainWindow window(values);
    window.startUpSequence();
    WindowOptions::centreOnScreen(window);
    window.show();
    application.exec();
    return 0;
}

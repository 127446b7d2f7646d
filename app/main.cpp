#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstring>

#include "GbkCodec.h"
#include "MainWindow.h"
#include "ProgramValues.h"
#include "WindowLayout.h"
#include "WindowOptions.h"

// The tool's one argument of its own is --version, answered before Qt needs a
// display; Qt's own options still apply.
int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("panel-config %s\n", PANEL_CONFIG_VERSION);
        return 0;
    }
    QApplication application(argc, argv);
    if (!Gbk::isAvailable()) {
        QMessageBox::critical(nullptr, QStringLiteral("信息："),
                              QStringLiteral("本系统缺少GBK编码转换，无法启动。"));
        return 1;
    }
    ProgramValues values;
    MainWindow window(values);
    window.startUpSequence();
    WindowOptions::centreOnScreen(window,
                                  QSize(WindowLayout::kOuterWidth, WindowLayout::kOuterHeight));
    window.show();
    application.exec();
    return 0;
}

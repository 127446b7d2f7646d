// Helper for the test that runs the real program under Xvfb, where no window
// manager exists: "grab FILE" saves the whole screen as PNG and fails when it
// is blank; "close WINDOW" asks a window to close as a window manager would,
// with WM_DELETE_WINDOW, so the program runs its normal shut-down.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Xlib defines Status, Bool and None as macros: it comes after every Qt header.
#include <X11/Xlib.h>

namespace {

// A screen with a window on it shows far more than a handful of colours.
constexpr int kMinDistinctColours = 16;
constexpr std::chrono::milliseconds kPaintDeadline{10000};
constexpr std::chrono::milliseconds kRetryInterval{100};

int distinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

// A window is mapped before it has painted itself: grab until the screen
// shows something, for at most kPaintDeadline.
int grab(int argc, char* argv[], const char* file) {
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "grab: no screen\n");
        return 1;
    }
    QElapsedTimer waited;
    waited.start();
    QImage image = screen->grabWindow(0).toImage();
    while (distinctColours(image) < kMinDistinctColours &&
           waited.elapsed() < kPaintDeadline.count()) {
        QEventLoop loop;
        QTimer::singleShot(kRetryInterval, &loop, &QEventLoop::quit);
        loop.exec();
        image = screen->grabWindow(0).toImage();
    }
    if (!image.save(QString::fromLocal8Bit(file), "PNG")) {
        std::fprintf(stderr, "grab: cannot write %s\n", file);
        return 1;
    }
    const int colours = distinctColours(image);
    std::printf("%dx%d, %d colours\n", image.width(), image.height(), colours);
    return colours >= kMinDistinctColours ? 0 : 1;
}

int closeWindow(const char* windowText) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "close: cannot open the display\n");
        return 1;
    }
    const Window window = std::strtoul(windowText, nullptr, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "grab") == 0) return grab(argc, argv, argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "close") == 0) return closeWindow(argv[2]);
    std::fprintf(stderr, "usage: %s grab FILE.png | close WINDOW-ID\n", argv[0]);
    return 2;
}

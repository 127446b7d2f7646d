#pragma once
// What a save does to the file it replaces, watched through inotify: how often
// the old file's bytes changed (IN_MODIFY, which a write or a truncation
// gives), and what happened under its name in the folder, in order ("written",
// "created", "removed", "renamed away", "renamed in"). A save that replaces
// the file in one step leaves the old file unmodified and shows exactly
// {"renamed in"}: at every moment the name holds the old file or the new one,
// whole, so a save killed at any point leaves one of the two.

#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <functional>
#include <string>
#include <vector>

struct ReplaceSeen {
    bool watched = false;  // false when inotify could not watch the file
    int oldFileModified = 0;
    std::vector<std::string> underItsName;
};

inline ReplaceSeen watchReplacement(const QString& file, const std::function<void()>& save) {
    ReplaceSeen seen;
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0) return seen;
    const QFileInfo info(file);
    const int onFile = inotify_add_watch(watch, QFile::encodeName(file).constData(), IN_MODIFY);
    const int onFolder =
        inotify_add_watch(watch, QFile::encodeName(info.absolutePath()).constData(),
                          IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO);
    seen.watched = onFile >= 0 && onFolder >= 0;
    save();
    // Everything the save did is queued by now.
    const std::string name = QFile::encodeName(info.fileName()).toStdString();
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->wd == onFile && (event->mask & IN_MODIFY)) ++seen.oldFileModified;
            if (event->wd == onFolder && event->len > 0 && std::string(event->name) == name) {
                seen.underItsName.push_back((event->mask & IN_MODIFY)       ? "written"
                                            : (event->mask & IN_CREATE)     ? "created"
                                            : (event->mask & IN_DELETE)     ? "removed"
                                            : (event->mask & IN_MOVED_FROM) ? "renamed away"
                                                                            : "renamed in");
            }
        }
    }
    close(watch);
    return seen;
}

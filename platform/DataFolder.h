#pragma once
// Where the tool keeps its autosave file and its ports/ links: the program's
// folder when the program can write there, otherwise the user's
// configuration folder (an installed program under /usr or Program Files).

#include <QString>

class DataFolder {
public:
    // The folder itself, created when it is the user's configuration folder.
    static QString path();
    // path() + "/配置.vek" (native separators on Windows).
    static QString autosavePath();
    // path() + "/ports": links COM<n> -> device for the port-number rule.
    static QString portsPath();
    // path() + "/logs": the bus log's files, one per opening of the port.
    static QString logsPath();

    // Tests run many programs side by side: each gives its own folder here
    // instead of the program's folder. An empty text restores the rule.
    static void setProgramFolderOverride(const QString& folder);

    // The rule itself for a given program folder: that folder when a file can
    // be created in it and an autosave file already there can be written,
    // and it is not one of the system's own program folders (/usr/..., /bin),
    // otherwise the user's configuration folder.
    static QString chooseFolder(const QString& programFolder);
};

#pragma once
// The files the tool keeps (configuration files, site files) are read whole
// and replaced in one step: what may hold one, why a file cannot be replaced,
// and the replacement itself, shared by every kind of file.

#include <QString>
#include <functional>
#include <string>

// True when the path (through links) is a regular file small enough to be one
// of the tool's files; nothing else is read or replaced.
bool canHoldConfig(const QString& path);

// Why a save into the path would be refused before anything is written.
enum class ConfigFault {
    None,        // a file that can be replaced, or no file yet
    Folder,      // a folder has the name
    NotAFile,    // a FIFO, a device or a socket
    TooLarge,    // larger than any of the tool's files
    ReadOnly,    // no write bit for anyone
    NoAccess,    // cannot be opened for reading and writing
    BrokenLink,  // a link that leads to no file (dangling, or a loop)
};
ConfigFault configFault(const QString& path);

// The fault in the technician's words ("文件是只读的"); "写入失败" for None.
QString faultText(ConfigFault fault);

// The file's bytes; none when canHoldConfig() refuses it or it cannot be read.
bool readWholeFile(const QString& path, std::string& bytes);

// Replaces the file with what `make` builds from its present bytes (empty
// when there is no file yet), in one step: a new file written beside it, then
// renamed, so that a file is always the old one or the new one, whole. A
// missing file is created, a missing folder is not. Returns false, with the
// file as it was, when configFault() names a fault, the present file cannot be
// read, or the new file cannot be put in its place. The new file keeps the
// old one's mode.
bool replaceFile(const QString& path, const std::function<std::string(std::string present)>& make);

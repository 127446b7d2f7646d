#include "TestMain.h"

#include <QFile>

PrivateRuntimeFolder::PrivateRuntimeFolder() {
    // Qt wants the runtime folder to be the user's alone.
    QFile::setPermissions(dir_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", dir_.path().toLocal8Bit());
}

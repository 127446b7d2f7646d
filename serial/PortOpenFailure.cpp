/*
 * Turns what QSerialPort reported into a PortOpenFailure, and its reason into status-line text.
 * fromPortError tests the error string for ENOTTY before looking at the error code. It then splits
 * PermissionError by whether the device file is readable and writable. settingsRefused builds a
 * failure directly, and reasonText picks one fixed text per reason.
 */
#include "PortOpenFailure.h"

#include <QFileInfo>

#include <cerrno>

PortOpenFailure PortOpenFailure::fromPortError(const QString& device,
                                               QSerialPort::SerialPortError error,
                                               const QString& errorString) {
    PortOpenFailure failure;
    failure.device = device;
    // A file or a device that is not a terminal fails the first terminal
    // request with ENOTTY, which Qt reports as an unsupported operation.
    if (errorString == qt_error_string(ENOTTY)) {
        failure.reason = Reason::NotSerial;
        return failure;
    }
    switch (error) {
        case QSerialPort::DeviceNotFoundError:
            failure.reason = Reason::NoDevice;
            break;
        case QSerialPort::PermissionError: {
            // A device the user can read and write that still gives PermissionError is taken as
            // held by another program.
            const QFileInfo file(device);
            failure.reason = file.isReadable() && file.isWritable() ? Reason::HeldElsewhere
                                                                    : Reason::NoPermission;
            break;
        }
        case QSerialPort::UnsupportedOperationError:
            failure.reason = Reason::SettingsRefused;
            break;
        default:
            failure.reason = Reason::System;
            // Only this reason keeps the system's message, which reasonText returns as it stands.
            failure.systemMessage = errorString;
            break;
    }
    return failure;
}

PortOpenFailure PortOpenFailure::settingsRefused(const QString& device) {
    PortOpenFailure failure;
    failure.reason = Reason::SettingsRefused;
    failure.device = device;
    return failure;
}

QString PortOpenFailure::reasonText() const {
    switch (reason) {
        case Reason::None:
            return {};
        case Reason::NoDevice:
            return QStringLiteral("设备不存在");
        case Reason::NoPermission:
#ifdef Q_OS_LINUX
            return QStringLiteral("无权限，请把用户加入dialout组后重新登录");
#else
            return QStringLiteral("无权限");
#endif
        case Reason::HeldElsewhere:
            return QStringLiteral("被其他程序占用");
        case Reason::SettingsRefused:
            return QStringLiteral("参数不被设备接受");
        case Reason::NotSerial:
            return QStringLiteral("不是串口设备");
        case Reason::System:
            return systemMessage;
    }
    // Reached only for a value outside the listed reasons.
    return {};
}

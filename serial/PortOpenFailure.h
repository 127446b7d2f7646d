#pragma once
// Why the port could not be opened, from what QSerialPort reported: the
// device path tried and a short reason for the status line.

#include <QSerialPort>
#include <QString>

struct PortOpenFailure {
    enum class Reason {
        None,             // the port opened
        NoDevice,         // 设备不存在
        NoPermission,     // 无权限
        HeldElsewhere,    // 被其他程序占用
        SettingsRefused,  // 参数不被设备接受
        NotSerial,        // 不是串口设备: a file or device without a terminal line
        System,           // the system's own message
    };

    Reason reason = Reason::None;
    QString device;
    QString systemMessage;

    // From the error QSerialPort reported while opening device or setting its
    // line. Qt reports a lock file held by another program, a device held
    // exclusively (EBUSY) and a device the user may not open all as
    // PermissionError; only the last is one the user cannot read and write.
    static PortOpenFailure fromPortError(const QString& device, QSerialPort::SerialPortError error,
                                         const QString& errorString);
    // The device opened but a line setting was refused before Qt tried it.
    static PortOpenFailure settingsRefused(const QString& device);

    // "设备不存在", "无权限，...", ...; empty for None.
    QString reasonText() const;
};

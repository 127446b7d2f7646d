#pragma once
// The nine panel set-up commands of the configuration group: each asks for
// confirmation, pauses where it must, reads one settings list at that moment,
// and sends one frame of the catalogue. Replies are the receive monitor's
// business; the commands never wait for one.

#include <QPointer>
#include <QString>

#include <functional>

class CommandCounter;
class FrameSender;
class QComboBox;

enum class PanelSetting {
    SetMode,
    SetAddress,
    EnterConfig,
    ReadInfo,
    BaudRate,
    DoubleClick,
    DataInterval,
    KeyCount,
    ExitConfig,
};

// The six settings lists the commands read.
struct PanelSettingsLists {
    QPointer<QComboBox> keyMode;       // the six key modes
    QPointer<QComboBox> address;       // "00" .. "FE"
    QPointer<QComboBox> baudRate;      // 9600, 19200, 38400, 115200
    QPointer<QComboBox> doubleClick;   // "00" .. "FE"
    QPointer<QComboBox> dataInterval;  // "00" .. "FE"
    QPointer<QComboBox> keyCount;      // two, three, four keys
};

class PanelSettingsCommands {
public:
    // Shows the confirmation box with the text; true only for OK.
    using Ask = std::function<bool(const QString& text)>;

    PanelSettingsCommands(PanelSettingsLists lists, FrameSender& sender, CommandCounter& counter,
                          Ask ask);

    // The click handler of the command's button. It may run inside another
    // command's pause; it runs to its end before that pause goes on.
    void run(PanelSetting setting);

private:
    PanelSettingsLists lists_;
    FrameSender& sender_;
    CommandCounter& counter_;
    Ask ask_;
};

#pragma once
// Shows what the bus says: every received byte as a hex cell in the receive
// box (编辑框4), a line break when a burst closes, and a closed burst that is
// a panel-information reply decoded into words and into the key-mode list
// (组合框1). The bursts themselves come from the burst monitor.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include "ReceiveBox.h"

class QComboBox;
class QPlainTextEdit;

class ReceiveMonitor : public QObject {
    Q_OBJECT
public:
    // Characters as the box counts them: a line break (CR LF) counts two.
    static constexpr int kReceiveBoxLimit = ReceiveBox::kLimit;

    ReceiveMonitor(QPlainTextEdit* receiveBox, QComboBox* keyModeList, QObject* parent = nullptr);

    // Puts the pending text into the receive box now.
    void flush();
    // A line of the tool's own (a command that did not complete), on a line
    // of its own after what was received before it.
    void appendNote(const QString& text);

public slots:
    // The burst monitor's bytesReceived.
    void showBytes(const QByteArray& bytes);
    // The burst monitor's burstClosed.
    void showBurstEnd(const QByteArray& burst);
    void clearReceiveBox();

private:
    ReceiveBox box_;
    QPointer<QComboBox> keyModeList_;
};

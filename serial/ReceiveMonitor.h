#pragma once
// Shows every received byte as a hex cell in the receive box (编辑框4), gathers
// a burst's cells in the hidden reply buffer (编辑框3), and when the burst timer
// (时钟1) ticks, 11 ms after the burst's first byte, closes the line and decodes
// a panel-information reply into words and the key-mode list (组合框1).
//
// Cells are gathered in a pending text and put into the box in one insert a
// frame (16 ms), so a busy bus does not lay the box out byte by byte; what the
// box holds after flush() is the same as appending cell by cell. Clearing,
// typing or pasting into the box and flush() bring it up to date first. The
// box holds at most 20000 characters, whether received or typed.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <string>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class ReceiveMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr int kBurstPeriodMs = 11;
    // Characters as the box counts them: a line break (CR LF) counts two.
    static constexpr int kReceiveBoxLimit = 20000;

    ReceiveMonitor(QPlainTextEdit* receiveBox, QLineEdit* replyBuffer, QComboBox* keyModeList,
                   QTimer* burstTimer, QObject* parent = nullptr);

    // Puts the pending text into the receive box and the reply buffer now.
    void flush();
    // A line of the tool's own (a command that did not complete), on a line
    // of its own after what was received before it.
    void appendNote(const QString& text);

signals:
    // A burst has closed; bytes are all it held, in arrival order.
    void burstClosed(const QByteArray& bytes);

public slots:
    // value is the byte, 0..255 (higher bits are ignored).
    void receiveByte(int value);
    void closeBurst();
    void clearReceiveBox();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void appendToBox(const QString& text);
    void scheduleFlush();
    void recountBox();
    void keepTypingInsideLimit(int position, int added);
    void insertIntoBox(const QString& text);

    QPointer<QPlainTextEdit> receiveBox_;
    QPointer<QLineEdit> replyBuffer_;
    QPointer<QComboBox> keyModeList_;
    QPointer<QTimer> burstTimer_;
    QTimer flushTimer_;

    QString pendingBoxText_;
    // The reply buffer's text; the hidden box is brought up to date at flush.
    std::string burstCells_;
    QByteArray burstBytes_;
    // Whether the last text put into the box ended its line.
    bool atLineStart_ = true;
    bool replyBufferStale_ = false;
    // What the box holds in its own count (CR LF as two).
    int boxChars_ = 0;
    bool insertingText_ = false;
};

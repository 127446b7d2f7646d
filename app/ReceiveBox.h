#pragma once
// The receive box (编辑框4) as the receive monitor fills it. Text is gathered
// and put into the box with one insert every 50 ms, so a busy bus does not
// lay the box out byte by byte; what the box holds after flush() is the
// same as appending piece by piece. Clearing, typing or pasting into the box
// and flush() bring it up to date first.
//
// The box holds at most 20000 characters, a line break (CR LF) counting two.
// Received text makes room by dropping the oldest whole lines, or whole cells
// at the front of the oldest line, so the box always ends with the newest
// bytes. A cell is three characters counted from where its line began. Typing
// stops at the limit instead. Without a box nothing is built at all.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QPlainTextEdit;
class QTextCursor;

class ReceiveBox : public QObject {
    Q_OBJECT
public:
    static constexpr int kLimit = 20000;

    explicit ReceiveBox(QPlainTextEdit* box, QObject* parent = nullptr);

    // A hex cell for each byte.
    void appendCells(const QByteArray& bytes);
    // Line breaks in text are CR LF.
    void appendText(const QString& text);
    // Whether the last text appended ended its line.
    bool atLineStart() const { return atLineStart_; }
    void flush();
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startPending();
    void scheduleFlush();
    void trimPending(qsizetype most);
    int dropFromFront(QTextCursor& cursor, int least);
    void recount();
    void keepTypingInsideLimit(int position, int added);

    QPointer<QPlainTextEdit> box_;
    QTimer flushTimer_;
    QString pending_;
    // Where in a cell's three characters the text stands: at the end of all
    // that was appended, and at the start of pending_. 0 at a line start.
    int phase_ = 0;
    int pendingPhase_ = 0;
    bool atLineStart_ = true;
    // More arrived at once than the box can show: all it holds goes at the next flush.
    bool boxSuperseded_ = false;
    // What the box holds in its own count (CR LF as two).
    int boxChars_ = 0;
    bool inserting_ = false;
};

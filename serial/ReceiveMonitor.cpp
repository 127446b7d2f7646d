#include "ReceiveMonitor.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "GbkCodec.h"
#include "HexCodec.h"
#include "PanelInfoReply.h"

namespace {

// One screen frame: a busy bus fills the box in a few inserts per frame
// instead of one layout per byte, and nobody sees the difference.
constexpr int kFlushDelayMs = 16;

constexpr QLatin1String kLineBreak("\r\n");

}  // namespace

ReceiveMonitor::ReceiveMonitor(QPlainTextEdit* receiveBox, QLineEdit* replyBuffer,
                               QComboBox* keyModeList, QTimer* burstTimer, QObject* parent)
    : QObject(parent),
      receiveBox_(receiveBox),
      replyBuffer_(replyBuffer),
      keyModeList_(keyModeList),
      burstTimer_(burstTimer) {
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(kFlushDelayMs);
    connect(&flushTimer_, &QTimer::timeout, this, &ReceiveMonitor::flush);
    if (burstTimer_) {
        burstTimer_->setTimerType(Qt::PreciseTimer);
        connect(burstTimer_, &QTimer::timeout, this, &ReceiveMonitor::closeBurst);
    }
    if (receiveBox_) {
        // The user may type into the box; the count follows every change that
        // is not one of our own appends, and typing stops at the limit too.
        connect(receiveBox_->document(), &QTextDocument::contentsChange, this,
                [this](int position, int, int added) {
                    if (!insertingText_) keepTypingInsideLimit(position, added);
                });
        // Typed or pasted text must land after the cells received before it.
        receiveBox_->installEventFilter(this);
        receiveBox_->viewport()->installEventFilter(this);
        recountBox();
    }
}

void ReceiveMonitor::receiveByte(int value) {
    const std::string cell = protocol::HexCodec::byteToHexCell(static_cast<std::uint8_t>(value));
    appendToBox(QString::fromLatin1(cell.data(), static_cast<qsizetype>(cell.size())));
    burstCells_ += cell;
    burstBytes_.append(static_cast<char>(value));
    replyBufferStale_ = true;
    // Setting the period it already runs with does not restart the timer, so
    // the burst closes one period after its first byte.
    if (burstTimer_ && (!burstTimer_->isActive() || burstTimer_->interval() != kBurstPeriodMs)) {
        burstTimer_->start(kBurstPeriodMs);
    }
}

void ReceiveMonitor::closeBurst() {
    appendToBox(kLineBreak);
    if (const auto reply = protocol::decodePanelInfoReply(burstCells_)) {
        QString modeText;
        if (reply->mode) {
            modeText = Gbk::toQString(reply->mode->replyText);
            if (keyModeList_) keyModeList_->setCurrentIndex(reply->mode->comboIndex);
        }
        appendToBox(QStringLiteral("面板地址为：") + QString::fromLatin1(reply->address.c_str()) +
                    kLineBreak + modeText + kLineBreak);
    }
    burstCells_.clear();
    replyBufferStale_ = true;
    scheduleFlush();
    if (burstTimer_) burstTimer_->stop();
    const QByteArray bytes = std::exchange(burstBytes_, QByteArray());
    emit burstClosed(bytes);
}

void ReceiveMonitor::appendNote(const QString& text) {
    appendToBox((atLineStart_ ? QString() : QString(kLineBreak)) + text + kLineBreak);
}

void ReceiveMonitor::clearReceiveBox() {
    // Cells still pending were received before the click: they go too. The
    // burst itself goes on and ends with its line break in the emptied box.
    pendingBoxText_.clear();
    if (receiveBox_) receiveBox_->clear();
    boxChars_ = 0;
    atLineStart_ = true;
}

void ReceiveMonitor::flush() {
    flushTimer_.stop();
    if (replyBufferStale_ && replyBuffer_) {
        replyBuffer_->setText(
            QString::fromLatin1(burstCells_.data(), static_cast<qsizetype>(burstCells_.size())));
    }
    replyBufferStale_ = false;
    if (!pendingBoxText_.isEmpty()) {
        insertIntoBox(pendingBoxText_);
        pendingBoxText_.clear();
    }
}

bool ReceiveMonitor::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::ContextMenu:         // its Paste
        case QEvent::MouseButtonRelease:  // a middle-button paste
            flush();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void ReceiveMonitor::appendToBox(const QString& text) {
    if (text.isEmpty()) return;
    atLineStart_ = text.endsWith(QLatin1Char('\n'));
    pendingBoxText_ += text;
    scheduleFlush();
}

void ReceiveMonitor::scheduleFlush() {
    if (!flushTimer_.isActive()) flushTimer_.start();
}

void ReceiveMonitor::recountBox() {
    const QTextDocument* document = receiveBox_->document();
    // Plain text length plus one more for every line break, which the box
    // holds as CR LF.
    boxChars_ = document->characterCount() + document->blockCount() - 2;
}

void ReceiveMonitor::keepTypingInsideLimit(int position, int added) {
    recountBox();
    if (boxChars_ <= kReceiveBoxLimit || added <= 0) return;
    // Drop the end of what was just typed or pasted; a line break counts two,
    // so removing as many characters as the excess is always enough.
    const int cut = std::min(boxChars_ - kReceiveBoxLimit, added);
    QTextCursor cursor(receiveBox_->document());
    cursor.setPosition(position + added - cut);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    insertingText_ = true;
    cursor.removeSelectedText();
    insertingText_ = false;
    recountBox();
}

void ReceiveMonitor::insertIntoBox(const QString& text) {
    if (!receiveBox_) return;
    const int room = kReceiveBoxLimit - boxChars_;
    if (room <= 0) return;
    QString piece = text.left(room);
    int added = static_cast<int>(piece.size());
    // A cut between CR and LF would leave half a line break; the CR still
    // takes its place in the count, so the box is full either way.
    if (piece.size() < text.size() && piece.endsWith(QLatin1Char('\r'))) piece.chop(1);
    insertingText_ = true;
    QTextCursor cursor = receiveBox_->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(piece);
    receiveBox_->setTextCursor(cursor);
    receiveBox_->ensureCursorVisible();
    if (QScrollBar* bar = receiveBox_->verticalScrollBar()) bar->setValue(bar->maximum());
    insertingText_ = false;
    boxChars_ += added;
}

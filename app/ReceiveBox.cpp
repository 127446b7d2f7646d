#include "ReceiveBox.h"

#include <QEvent>
#include <QFont>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "HexCodec.h"

namespace {

// Every insert costs a layout and a repaint of the box: a twentieth of a
// second is still quicker than anyone reads, and a third of the repaints of
// one insert a screen frame.
constexpr int kFlushDelayMs = 50;

constexpr qsizetype kCellLength = 3;
using Cell = std::array<char16_t, kCellLength>;

const std::array<Cell, 256>& cellTable() {
    static const std::array<Cell, 256> table = [] {
        std::array<Cell, 256> cells{};
        for (int value = 0; value < 256; ++value) {
            const std::string cell =
                protocol::HexCodec::byteToHexCell(static_cast<std::uint8_t>(value));
            std::copy(cell.begin(), cell.end(), cells[static_cast<std::size_t>(value)].begin());
        }
        return cells;
    }();
    return table;
}

// The first offset at or after `least` in a line's text of `length`
// characters where a whole cell begins, the text starting at `phase`; -1 when
// none is left, and the cut then falls at the next line's start.
qsizetype cellStartInLine(int phase, qsizetype length, qsizetype least) {
    const qsizetype first = (kCellLength - phase) % kCellLength;
    const qsizetype at =
        least <= first ? first : first + (least - first + kCellLength - 1) / kCellLength * kCellLength;
    return at < length ? at : -1;
}

int phaseAfter(int phase, qsizetype characters) {
    return static_cast<int>((phase + characters) % kCellLength);
}

}  // namespace

ReceiveBox::ReceiveBox(QPlainTextEdit* box, QObject* parent) : QObject(parent), box_(box) {
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(kFlushDelayMs);
    connect(&flushTimer_, &QTimer::timeout, this, &ReceiveBox::flush);
    if (!box_) return;
    // Hex cells and the decoded lines need no shaping: without it the box
    // lays out and draws its lines for a third less, with the same glyphs.
    QFont font = box_->font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    box_->setFont(font);
    // Every dropped line would stay in the undo history: the box would grow
    // without bound behind its limit.
    box_->setUndoRedoEnabled(false);
    // The user may type into the box; the count follows every change that
    // is not one of our own, and typing stops at the limit.
    connect(box_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) {
                if (!inserting_) keepTypingInsideLimit(position, added);
            });
    // Typed or pasted text must land after the cells received before it.
    box_->installEventFilter(this);
    box_->viewport()->installEventFilter(this);
    recount();
}

void ReceiveBox::appendCells(const QByteArray& bytes) {
    if (!box_ || bytes.isEmpty()) return;
    // Cells that the newest ones would push out at once are not spelled out,
    // nor is anything before them.
    constexpr qsizetype kMostCells = kLimit / kCellLength + 2;
    const qsizetype skipped = std::max<qsizetype>(0, bytes.size() - kMostCells);
    if (skipped > 0) {
        pending_.clear();
        boxSuperseded_ = true;
        phase_ = phaseAfter(phase_, skipped * kCellLength);
    }
    startPending();
    const qsizetype start = pending_.size();
    pending_.resize(start + (bytes.size() - skipped) * kCellLength);
    char16_t* out = reinterpret_cast<char16_t*>(pending_.data()) + start;
    const auto& cells = cellTable();
    for (qsizetype i = skipped; i < bytes.size(); ++i, out += kCellLength) {
        const Cell& cell = cells[static_cast<std::uint8_t>(bytes[i])];
        std::copy(cell.begin(), cell.end(), out);
    }
    phase_ = phaseAfter(phase_, (bytes.size() - skipped) * kCellLength);
    atLineStart_ = false;
    scheduleFlush();
}

void ReceiveBox::appendText(const QString& text) {
    if (!box_ || text.isEmpty()) return;
    startPending();
    pending_ += text;
    const qsizetype lastBreak = text.lastIndexOf(QLatin1Char('\n'));
    phase_ = lastBreak < 0 ? phaseAfter(phase_, text.size())
                           : phaseAfter(0, text.size() - lastBreak - 1);
    atLineStart_ = text.endsWith(QLatin1Char('\n'));
    scheduleFlush();
}

void ReceiveBox::startPending() {
    if (pending_.isEmpty()) pendingPhase_ = phase_;
    // More than two boxes' worth waiting can only mean nobody flushes for a
    // while: keep what one box can show.
    if (pending_.size() > 2 * kLimit) trimPending(kLimit);
}

void ReceiveBox::scheduleFlush() {
    if (!flushTimer_.isActive()) flushTimer_.start();
}

// Drops the front of the pending text at the first cut that leaves at most
// `most` characters.
void ReceiveBox::trimPending(qsizetype most) {
    const qsizetype least = pending_.size() - most;
    if (least <= 0) return;
    qsizetype lineStart = 0;
    int phase = pendingPhase_;
    for (;;) {
        const qsizetype lineFeed = pending_.indexOf(QLatin1Char('\n'), lineStart);
        if (lineFeed >= 0 && least > lineFeed) {
            lineStart = lineFeed + 1;
            phase = 0;
            continue;
        }
        if (least == lineStart) {
            pending_.remove(0, lineStart);
            pendingPhase_ = 0;
            return;
        }
        // The cut falls in this line's text or at the next line's start.
        qsizetype textEnd = lineFeed < 0 ? pending_.size() : lineFeed;
        if (lineFeed > lineStart && pending_[lineFeed - 1] == QLatin1Char('\r')) --textEnd;
        const qsizetype cell =
            least < textEnd ? cellStartInLine(phase, textEnd - lineStart, least - lineStart) : -1;
        if (cell >= 0) {
            pending_.remove(0, lineStart + cell);
            pendingPhase_ = phaseAfter(phase, cell);
        } else {
            pending_.remove(0, lineFeed < 0 ? pending_.size() : lineFeed + 1);
            pendingPhase_ = 0;
        }
        return;
    }
}

// Removes whole lines, then whole cells of the first line kept, until at
// least `least` characters of the box's count are gone; returns how many went.
// The box's first line always begins at a cell: the cuts keep it so.
int ReceiveBox::dropFromFront(QTextCursor& cursor, int least) {
    int dropped = 0;
    int position = 0;
    for (QTextBlock block = box_->document()->firstBlock(); block.isValid() && dropped < least;
         block = block.next()) {
        const int length = block.length() - 1;
        const int need = least - dropped;
        const qsizetype cell = need < length ? cellStartInLine(0, length, need) : -1;
        if (cell >= 0) {
            position += static_cast<int>(cell);
            dropped += static_cast<int>(cell);
        } else if (!block.next().isValid()) {
            position += length;
            dropped += length;
        } else {
            position += length + 1;
            dropped += length + 2;
        }
    }
    cursor.setPosition(0);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    return dropped;
}

void ReceiveBox::flush() {
    flushTimer_.stop();
    if (!box_ || pending_.isEmpty()) return;
    trimPending(kLimit);
    inserting_ = true;
    QTextCursor cursor(box_->document());
    cursor.beginEditBlock();
    if (std::exchange(boxSuperseded_, false)) {
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        boxChars_ = 0;
    }
    const int over = boxChars_ + static_cast<int>(pending_.size()) - kLimit;
    if (over > 0) boxChars_ -= dropFromFront(cursor, over);
    // With all of the box gone the pending text comes first, and the box
    // must still begin at a cell.
    if (boxChars_ == 0 && pendingPhase_ != 0) trimPending(pending_.size() - 1);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(pending_);
    cursor.endEditBlock();
    inserting_ = false;
    boxChars_ += static_cast<int>(pending_.size());
    pending_.clear();
    box_->setTextCursor(cursor);
    box_->ensureCursorVisible();
    if (QScrollBar* bar = box_->verticalScrollBar()) bar->setValue(bar->maximum());
}

void ReceiveBox::clear() {
    // Text still pending was received before the click: it goes too.
    pending_.clear();
    boxSuperseded_ = false;
    phase_ = 0;
    atLineStart_ = true;
    if (!box_) return;
    box_->clear();
    boxChars_ = 0;
}

bool ReceiveBox::eventFilter(QObject* watched, QEvent* event) {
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

void ReceiveBox::recount() {
    const QTextDocument* document = box_->document();
    // Plain text length plus one more for every line break, which the box
    // holds as CR LF.
    boxChars_ = document->characterCount() + document->blockCount() - 2;
}

void ReceiveBox::keepTypingInsideLimit(int position, int added) {
    recount();
    if (boxChars_ > kLimit && added > 0) {
        // Drop the end of what was just typed or pasted; a line break counts
        // two, so removing as many characters as the excess is always enough.
        const int cut = std::min(boxChars_ - kLimit, added);
        QTextCursor cursor(box_->document());
        cursor.setPosition(position + added - cut);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        inserting_ = true;
        cursor.removeSelectedText();
        inserting_ = false;
        recount();
    }
    // Cells received after typing go on from where the box's text ends.
    if (pending_.isEmpty()) phase_ = phaseAfter(0, box_->document()->lastBlock().length() - 1);
}

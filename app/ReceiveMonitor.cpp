/*
 * Shows the burst monitor's traffic in the receive box: each received byte goes to ReceiveBox as a
 * hex cell, and each closed burst adds a CR LF. A four-byte burst that decodes as a
 * panel-information reply also adds an address line and its mode text, and moves the key-mode list
 * to that mode. All text goes through the one ReceiveBox, so its batching and its limit apply to
 * notes as well.
 */
#include "ReceiveMonitor.h"

#include <QComboBox>

#include <cstdint>
#include <string>

#include "GbkCodec.h"
#include "HexCodec.h"
#include "PanelInfoReply.h"

namespace {

// CR LF, which the box counts as two characters.
constexpr QLatin1String kLineBreak("\r\n");
// A panel-information reply is four bytes; no other burst is spelled out for decoding.
constexpr qsizetype kReplyBytes = 4;

std::string hexCells(const QByteArray& bytes) {
    // The reply decoder takes the burst as the same hex-cell text the box shows.
    return protocol::HexCodec::bytesToHexCells(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()),
        static_cast<std::size_t>(bytes.size()));
}

}  // namespace

ReceiveMonitor::ReceiveMonitor(QPlainTextEdit* receiveBox, QComboBox* keyModeList, QObject* parent)
    : QObject(parent), box_(receiveBox), keyModeList_(keyModeList) {}

void ReceiveMonitor::showBytes(const QByteArray& bytes) { box_.appendCells(bytes); }

void ReceiveMonitor::showBurstEnd(const QByteArray& burst) {
    // The break is appended before the size check, so every burst ends its line, reply or not.
    box_.appendText(kLineBreak);
    if (burst.size() != kReplyBytes) return;
    if (const auto reply = protocol::decodePanelInfoReply(hexCells(burst))) {
        QString modeText;
        if (reply->mode) {
            modeText = Gbk::toQString(reply->mode->replyText);
            // The list moves only when the reply carried a mode, and only while the list still
            // exists.
            if (keyModeList_) keyModeList_->setCurrentIndex(reply->mode->comboIndex);
        }
        box_.appendText(QStringLiteral("面板地址为：") +
                        QString::fromLatin1(reply->address.c_str()) + kLineBreak + modeText +
                        kLineBreak);
    }
}

void ReceiveMonitor::appendNote(const QString& text) {
    // A note after a partial line of cells first gets a CR LF; right after a burst end it needs
    // none.
    box_.appendText((box_.atLineStart() ? QString() : QString(kLineBreak)) + text + kLineBreak);
}

void ReceiveMonitor::clearReceiveBox() {
    // The burst itself goes on and ends with its line break in the emptied box.
    box_.clear();
}

void ReceiveMonitor::flush() { box_.flush(); }

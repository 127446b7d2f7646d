#include "GbkCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "GbkCodePage.h"

namespace Gbk {

namespace {

// Qt finds GBK by name through ICU. Every call converts a whole text, so the
// converters keep no state between calls.
constexpr const char* kEncodingName = "GBK";
constexpr auto kFlags = QStringConverter::Flag::Stateless;
constexpr char kSubstituteByte = '?';

bool isLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// True when the text ends in a lead byte whose trail byte is missing. ICU holds
// such a byte back for a next call that never comes, so it would be lost.
bool endsInLoneLeadByte(std::string_view gbk) {
    std::size_t pos = 0;
    while (pos + 1 < gbk.size()) {
        pos += isLeadByte(static_cast<unsigned char>(gbk[pos])) ? 2 : 1;
    }
    return pos + 1 == gbk.size() && isLeadByte(static_cast<unsigned char>(gbk[pos]));
}

}  // namespace

bool isAvailable() {
    return CodePage::available() || (QStringEncoder(kEncodingName, kFlags).isValid() &&
                                     QStringDecoder(kEncodingName, kFlags).isValid());
}

std::string fromQString(const QString& text) {
    QStringEncoder encoder(kEncodingName, kFlags);
    if (!encoder.isValid() && CodePage::available()) return CodePage::encode(text);
    const QByteArray bytes = encoder.encode(text);
    std::string gbk(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // A high surrogate at the very end is held back the same way; it has no
    // GBK form, so it becomes the substitute byte like any other such character.
    if (!text.isEmpty() && text.back().isHighSurrogate()) gbk += kSubstituteByte;
    return gbk;
}

QString toQString(std::string_view gbk) {
    QStringDecoder decoder(kEncodingName, kFlags);
    if (!decoder.isValid() && CodePage::available()) return CodePage::decode(gbk);
    if (endsInLoneLeadByte(gbk)) {
        const std::string_view complete = gbk.substr(0, gbk.size() - 1);
        QString text = decoder.decode(
            QByteArrayView(complete.data(), static_cast<qsizetype>(complete.size())));
        return text + QChar(QChar::ReplacementCharacter);
    }
    return decoder.decode(QByteArrayView(gbk.data(), static_cast<qsizetype>(gbk.size())));
}

std::string fromUtf8(std::string_view utf8) {
    return fromQString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

}  // namespace Gbk

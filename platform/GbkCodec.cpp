#include "GbkCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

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

#ifdef Q_OS_WIN
// A Qt built without ICU knows no GBK by name; Windows has it as code page 936.
constexpr UINT kGbkCodePage = 936;

std::string encodeWithCodePage(const QString& text) {
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int wideLength = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(kGbkCodePage, 0, wide, wideLength, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        WideCharToMultiByte(kGbkCodePage, 0, wide, wideLength, bytes.data(), length, nullptr,
                            nullptr);
    }
    return bytes;
}

QString decodeWithCodePage(std::string_view gbk) {
    const int byteLength = static_cast<int>(gbk.size());
    const int length = MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), byteLength, nullptr, 0);
    QString text(length > 0 ? length : 0, Qt::Uninitialized);
    if (length > 0) {
        MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), byteLength,
                            reinterpret_cast<wchar_t*>(text.data()), length);
    }
    return text;
}
#endif

}  // namespace

bool isAvailable() {
#ifdef Q_OS_WIN
    return true;
#else
    return QStringEncoder(kEncodingName, kFlags).isValid() &&
           QStringDecoder(kEncodingName, kFlags).isValid();
#endif
}

std::string fromQString(const QString& text) {
    QStringEncoder encoder(kEncodingName, kFlags);
#ifdef Q_OS_WIN
    if (!encoder.isValid()) return encodeWithCodePage(text);
#endif
    const QByteArray bytes = encoder.encode(text);
    std::string gbk(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // A high surrogate at the very end is held back the same way; it has no
    // GBK form, so it becomes the substitute byte like any other such character.
    if (!text.isEmpty() && text.back().isHighSurrogate()) gbk += kSubstituteByte;
    return gbk;
}

QString toQString(std::string_view gbk) {
    QStringDecoder decoder(kEncodingName, kFlags);
#ifdef Q_OS_WIN
    if (!decoder.isValid()) return decodeWithCodePage(gbk);
#endif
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

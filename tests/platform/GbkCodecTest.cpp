/*
 * Checks the Qt-facing side of the Gbk conversions, with each test slot fed its rows by the
 * matching _data slot. Known texts must encode to fixed GBK byte tables both from QString and from
 * UTF-8, and decode back; longer texts must round-trip with their expected byte length. Malformed
 * bytes must decode keeping the text around them, a lone lead byte at the end becomes U+FFFD, and
 * characters GBK lacks, lone surrogates included, become '?'.
 */
#include <QTest>

#include "GbkCodec.h"

namespace {

// The size is passed explicitly so embedded NUL bytes are kept rather than ending the copy.
QByteArray asBytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Likewise copies by size, so the "nul inside" row reaches the decoder whole.
std::string fromBytes(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

class GbkCodecTest : public QObject {
    Q_OBJECT

private slots:
    void encodesToKnownBytes_data();
    void encodesToKnownBytes();
    void roundTripKeepsText_data();
    void roundTripKeepsText();
    void malformedBytesDecodeWithoutLoss_data();
    void malformedBytesDecodeWithoutLoss();
    void loneLeadByteAtTheEndBecomesReplacementCharacter();
    void charactersOutsideGbkStillGiveBytes_data();
    void charactersOutsideGbkStillGiveBytes();
};

// Expected bytes are written as hex; ASCII stays one byte each, and the CR LF pair is kept as 0D
// 0A.
void GbkCodecTest::encodesToKnownBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("gbk");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ascii") << QStringLiteral("FD66 abc") << QByteArray("FD66 abc");
    QTest::newRow("two characters") << QStringLiteral("面板") << QByteArray::fromHex("C3E6B0E5");
    QTest::newRow("autosave name")
        << QStringLiteral("配置.vek") << QByteArray::fromHex("C5E4D6C32E76656B");
    QTest::newRow("status line") << QStringLiteral("状态：串口未打开...")
                                 << QByteArray::fromHex("D7B4CCACA3BAB4AEBFDACEB4B4F2BFAA2E2E2E");
    QTest::newRow("full-width forms")
        << QStringLiteral("　３－＋") << QByteArray::fromHex("A1A1A3B3A3ADA3AB");
    QTest::newRow("line break kept")
        << QStringLiteral("确认\r\n写入") << QByteArray::fromHex("C8B7C8CF0D0AD0B4C8EB");
}

void GbkCodecTest::encodesToKnownBytes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, gbk);
    // Both encoder entry points must give identical bytes for the same text, and decoding must
    // give the text back exactly.
    QCOMPARE(asBytes(Gbk::fromQString(text)), gbk);
    QCOMPARE(asBytes(Gbk::fromUtf8(text.toStdString())), gbk);
    QCOMPARE(Gbk::toQString(fromBytes(gbk)), text);
}

// Each Chinese character and full-width punctuation mark takes two bytes, so 20 characters give 40
// and 30 give 60; ASCII letters, CR and LF take one each.
void GbkCodecTest::roundTripKeepsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("gbkLength");
    QTest::newRow("20 characters")
        << QStringLiteral("请检查输入的数据是否为十六进制字符再写入") << 40;
    QTest::newRow("30 characters")
        << QStringLiteral("使用说明：先打开串口再读取面板信息然后设置按键模式和地址即可") << 60;
    QTest::newRow("help text")
        << QStringLiteral(
               "一、写入学习数据前，请先使面板进入配置状态。\r\n"
               "二、按键模式：自定义A码、固定AB码、Modbus模式、单双击模式。\r\n")
        << 107;
}

void GbkCodecTest::roundTripKeepsText() {
    QFETCH(QString, text);
    QFETCH(int, gbkLength);
    const std::string gbk = Gbk::fromQString(text);
    QCOMPARE(static_cast<int>(gbk.size()), gbkLength);
    QCOMPARE(Gbk::toQString(gbk), text);
}

void GbkCodecTest::malformedBytesDecodeWithoutLoss_data() {
    QTest::addColumn<QByteArray>("gbk");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("lone lead byte at the end")
        << QByteArray::fromHex("4142B0") << QStringLiteral("AB") << QString();
    QTest::newRow("lone lead byte after a character")
        << QByteArray::fromHex("B0A1B0") << QStringLiteral("啊") << QString();
    QTest::newRow("undefined single byte")
        << QByteArray::fromHex("31FF32") << QStringLiteral("1") << QStringLiteral("2");
    QTest::newRow("ASCII letter as trail byte")
        << QByteArray::fromHex("B04131") << QString() << QStringLiteral("1");
    QTest::newRow("nul inside") << QByteArray::fromHex("410042") << QStringLiteral("A")
                                << QStringLiteral("B");
}

void GbkCodecTest::malformedBytesDecodeWithoutLoss() {
    QFETCH(QByteArray, gbk);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    const QString text = Gbk::toQString(fromBytes(gbk));
    // Longer than prefix plus suffix means at least one character stands in for the bad bytes, so
    // they are not dropped silently.
    QVERIFY2(text.size() > prefix.size() + suffix.size(), qPrintable(text));
    QVERIFY(text.startsWith(prefix));
    QVERIFY(text.endsWith(suffix));
}

void GbkCodecTest::loneLeadByteAtTheEndBecomesReplacementCharacter() {
    // A lead byte with no trail byte after it cannot form a character and decodes to U+FFFD on its
    // own, after the intact digits.
    QCOMPARE(Gbk::toQString("12\xB0"), QStringLiteral("12") + QChar(QChar::ReplacementCharacter));
    QCOMPARE(Gbk::toQString("\xB0"), QString(QChar(QChar::ReplacementCharacter)));
    // B0 B0 is one character: nothing dangles after it.
    QCOMPARE(Gbk::toQString("\xB0\xB0").size(), 1);
}

void GbkCodecTest::charactersOutsideGbkStillGiveBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("gbk");
    // The emoji is a surrogate pair in QString but becomes a single '?', so it is encoded as one
    // code point.
    QTest::newRow("emoji inside") << QStringLiteral("A\U0001F600B") << QByteArray("A?B");
    // A surrogate with no partner also becomes '?', and the text after it is still encoded.
    QTest::newRow("lone low surrogate inside")
        << (QStringLiteral("A") + QChar(0xDC00) + "B") << QByteArray("A?B");
    QTest::newRow("lone high surrogate at the end")
        << (QStringLiteral("A") + QChar(0xD800)) << QByteArray("A?");
}

void GbkCodecTest::charactersOutsideGbkStillGiveBytes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, gbk);
    QCOMPARE(asBytes(Gbk::fromQString(text)), gbk);
}

// Runs the slots with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(GbkCodecTest)
#include "GbkCodecTest.moc"

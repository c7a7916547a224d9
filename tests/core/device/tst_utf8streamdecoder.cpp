// UTF-8 decoding of text that arrives in pieces.
#include "device/Utf8StreamDecoder.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
// Builds the array from a zero-terminated literal, so it stops at the first zero byte; rows that
// need a zero byte build their QByteArray with an explicit length instead.
QByteArray B(const char *bytes)
{
    return QByteArray(bytes);
}

// The text of the pieces as the link makes it: each read repaired, then read as
// UTF-8 known to be valid.
QString DecodePieces(const QList<QByteArray> &pieces, int *held = nullptr)
{
    // One decoder serves all the pieces, so bytes held back at the end of one piece are joined to
    // the start of the next. For example, the pieces "\xC3" and "\xA9" come out as the single
    // character "é".
    Utf8StreamDecoder decoder;
    QString text;
    for (const QByteArray &piece : pieces) {
        const QByteArray bytes = decoder.Repair(piece);
        // Repair's output is checked before FromValid reads it, because FromValid is given bytes
        // already known to be valid. A failure returns a marker text that no expected text equals.
        if (!QUtf8StringView(bytes).isValidUtf8())
            return QStringLiteral("(invalid UTF-8)");
        text += Utf8StreamDecoder::FromValid(bytes);
    }
    // The count is written only when the caller passes somewhere to put it; it is taken after the
    // last piece, so it counts the start of a character still waiting for its remaining bytes.
    if (held)
        *held = decoder.HeldBytes();
    return text;
}

// Byte strings a device may send, good and bad.
const QList<QByteArray> &Fragments()
{
    // The first twelve entries (indexes 0 to 11) are whole, valid sequences, and everything from
    // index 12 on is cut off or invalid. cutsNeverChangeTheText relies on that split through its
    // pick < 12 check, so new entries must keep it.
    static const QList<QByteArray> fragments{
        B("a"), B("line "), B("\n"), B("\r\n"), B("0123456789"), QByteArray(1, '\0'),
        B("\xC3\xA9"), B("\xE2\x82\xAC"), B("\xED\x9F\xBF"), B("\xF0\x9F\x98\x80"), B("\xF4\x8F\xBF\xBF"),
        B("\xEF\xBB\xBF"),                                   // byte-order mark
        B("\xC3"), B("\xE2\x82"), B("\xF0\x9F\x98"), B("\xF4"), // cut off
        B("\x80"), B("\xBF\xBF"),                            // stray continuation bytes
        B("\xC0\xAF"), B("\xE0\x80\x80"), B("\xED\xA0\x80"), B("\xF4\x90\x80\x80"), B("\xF5"), B("\xFF"),
    };
    return fragments;
}
} // namespace

class tst_Utf8StreamDecoder : public QObject
{
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("held");

        // The third column is the number of bytes still held after the last piece. In "waiting for
        // the rest", "\xF0\x9F" starts a four-byte character, so only "ab" comes out and 2 bytes
        // stay held.
        QTest::newRow("ascii") << QList{B("hello\n")} << QStringLiteral("hello\n") << 0;
        QTest::newRow("2 bytes cut") << QList{B("\xC3"), B("\xA9")} << QStringLiteral("\u00e9") << 0;
        QTest::newRow("3 bytes cut after 1") << QList{B("\xE2"), B("\x82\xAC")} << QStringLiteral("\u20ac") << 0;
        QTest::newRow("3 bytes cut after 2") << QList{B("\xE2\x82"), B("\xAC")} << QStringLiteral("\u20ac") << 0;
        QTest::newRow("4 bytes, one a read") << QList{B("\xF0"), B("\x9F"), B("\x98"), B("\x80")}
                                             << QStringLiteral("\U0001F600") << 0;
        QTest::newRow("cut after long ascii") << QList{B("0123456789abcdef\xC3"), B("\xA9!")}
                                              << QStringLiteral("0123456789abcdef\u00e9!") << 0;
        QTest::newRow("waiting for the rest") << QList{B("ab\xF0\x9F")} << QStringLiteral("ab") << 2;

        // A cut sequence that the next byte cannot continue becomes one U+FFFD. That byte is then
        // decoded afresh, so the line feed after the cut is kept.
        QTest::newRow("cut, line feed next read") << QList{B("noise \xE2\x82"), B("\n<VDM_JSON>{}\n")}
                                                  << QStringLiteral("noise \uFFFD\n<VDM_JSON>{}\n") << 0;
        QTest::newRow("cut, line feed same read") << QList{B("\xE2\x82\n")} << QStringLiteral("\uFFFD\n") << 0;
        QTest::newRow("cut 4 bytes, ascii next") << QList{B("\xF0\x9F\x98"), B("A")} << QStringLiteral("\uFFFDA") << 0;
        QTest::newRow("cut, new character next") << QList{B("\xE2\x82"), B("\xE2\x82\xAC")}
                                                 << QStringLiteral("\uFFFD\u20ac") << 0;
        QTest::newRow("cut, stray byte next") << QList{B("\xC3"), B("\xC3\x80")} << QStringLiteral("\uFFFD\u00c0") << 0;

        QTest::newRow("stray continuation bytes") << QList{B("\x80\xBFx")} << QStringLiteral("\uFFFD\uFFFDx") << 0;
        // Bytes that can never start a sequence each become their own U+FFFD: five bytes give five
        // replacements.
        QTest::newRow("never a lead byte") << QList{B("\xC0\xAF\xC1\xF5\xFF")}
                                           << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD") << 0;
        // The overlong, surrogate and above-U+10FFFF rows each expect one U+FFFD per byte, whether
        // the bytes come in one read or are cut across reads.
        QTest::newRow("overlong") << QList{B("\xE0\x80\x80")} << QStringLiteral("\uFFFD\uFFFD\uFFFD") << 0;
        QTest::newRow("overlong, cut") << QList{B("\xE0"), B("\x80\x80")} << QStringLiteral("\uFFFD\uFFFD\uFFFD") << 0;
        QTest::newRow("surrogate") << QList{B("\xED\xA0\x80")} << QStringLiteral("\uFFFD\uFFFD\uFFFD") << 0;
        QTest::newRow("above U+10FFFF") << QList{B("\xF4\x90\x80\x80")}
                                        << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD") << 0;
        QTest::newRow("U+10FFFF") << QList{B("\xF4\x8F\xBF\xBF")} << QStringLiteral("\U0010FFFF") << 0;
        QTest::newRow("null byte") << QList{QByteArray("a\0b", 3)} << QStringView(u"a\0b", 3).toString() << 0;

        // The byte-order mark is kept as U+FEFF wherever it appears, even at the start of the
        // stream; it is never dropped.
        QTest::newRow("mark at the start") << QList{B("\xEF\xBB\xBF" "a")} << QStringLiteral("\uFEFFa") << 0;
        QTest::newRow("mark at a read's start") << QList{B("a"), B("\xEF\xBB\xBF" "b")} << QStringLiteral("a\uFEFFb") << 0;
        QTest::newRow("mark cut") << QList{B("a\xEF"), B("\xBB"), B("\xBF")} << QStringLiteral("a\uFEFF") << 0;
        QTest::newRow("mark after an error") << QList{B("\x80\xEF\xBB\xBF")} << QStringLiteral("\uFFFD\uFEFF") << 0;
        QTest::newRow("two marks") << QList{B("\xEF\xBB\xBF\xEF\xBB\xBF")} << QStringLiteral("\uFEFF\uFEFF") << 0;
    }

    void decode()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QString, text);
        QFETCH(int, held);
        // Starts at -1 so that a run which never writes the held count fails the comparison.
        int heldAfter = -1;
        QCOMPARE(DecodePieces(pieces, &heldAfter), text);
        QCOMPARE(heldAfter, held);
    }

    void resetDropsAHeldCharacter()
    {
        Utf8StreamDecoder decoder;
        // The trailing "\xE2\x82" is held back. After Reset drops it, "\xAC" is a stray
        // continuation byte and becomes "\xEF\xBF\xBD", which is U+FFFD in UTF-8.
        QCOMPARE(decoder.Repair(B("x\xE2\x82")), B("x"));
        decoder.Reset();
        QCOMPARE(decoder.HeldBytes(), 0);
        QCOMPARE(decoder.Repair(B("\xAC" "y")), B("\xEF\xBF\xBD" "y"));
    }

    // Random streams of good and bad fragments: wherever the reads are cut, the bytes
    // are valid UTF-8 and the text is that of one read; good input decodes as
    // QString::fromUtf8 decodes it.
    void cutsNeverChangeTheText()
    {
        // The fixed seed makes every run draw the same streams, so a failure can be reproduced.
        QRandomGenerator random(11);
        for (int round = 0; round < 2000; ++round) {
            QByteArray stream;
            bool valid = true;
            const int count = random.bounded(1, 12);
            for (int i = 0; i < count; ++i) {
                const int pick = random.bounded(int(Fragments().size()));
                stream += Fragments()[pick];
                // The stream counts as valid only if every fragment drawn comes from the first
                // twelve entries.
                valid = valid && pick < 12;
            }
            const QString whole = DecodePieces({stream});
            // Only valid streams that do not start with a byte-order mark are compared with
            // QString::fromUtf8, so the result does not depend on how fromUtf8 treats a leading
            // mark.
            if (valid && !stream.startsWith("\xEF\xBB\xBF"))
                QCOMPARE(whole, QString::fromUtf8(stream));

            // Tries every two-piece cut; each one must give the same text as the whole stream read
            // at once.
            for (qsizetype cut = 1; cut < stream.size(); ++cut)
                QCOMPARE(DecodePieces({stream.left(cut), stream.mid(cut)}), whole);
            QList<QByteArray> pieces;
            for (qsizetype at = 0; at < stream.size();) {
                // Pieces of 1 to 5 bytes, because the upper bound of bounded is exclusive.
                const qsizetype n = random.bounded(1, 6);
                pieces << stream.mid(at, n);
                at += n;
            }
            QCOMPARE(DecodePieces(pieces), whole);
        }
    }

    void repairSharesValidInput()
    {
        const QByteArray valid("line \xE2\x82\xAC\n<VDM_JSON>{}\n");
        Utf8StreamDecoder decoder;
        // Valid input comes back sharing the same data, which the pointer comparison shows.
        QCOMPARE(decoder.Repair(valid).constData(), valid.constData());
        // "\xFF" becomes the three bytes of U+FFFD, and the trailing "\xE2\x82" is held, so
        // HeldBytes is 2; the next "\xAC" completes it into all three bytes of the euro sign.
        QCOMPARE(decoder.Repair(B("a\xFF" "b\xE2\x82")), B("a\xEF\xBF\xBD" "b"));
        QCOMPARE(decoder.HeldBytes(), 2);
        QCOMPARE(decoder.Repair(B("\xAC")), B("\xE2\x82\xAC"));
    }
};

QTEST_APPLESS_MAIN(tst_Utf8StreamDecoder)
#include "tst_utf8streamdecoder.moc"

#pragma once

#include <QByteArrayView>
#include <QString>

// Makes valid UTF-8 of UTF-8 that arrives in pieces cut at arbitrary points.
// A character split between two pieces comes out whole with the second; the
// text does not depend on where the cuts fall. Invalid input becomes U+FFFD,
// one for each maximal subpart of an ill-formed sequence (the Unicode
// practice): a cut-off sequence followed by a byte that cannot continue it
// gives one U+FFFD and that byte is read afresh, so a line feed is never
// swallowed. A byte-order mark is an ordinary character wherever it stands.
class Utf8StreamDecoder
{
public:
    // The piece's whole characters, kept as UTF-8: valid input comes back as it
    // is (shared, not copied), each U+FFFD as its three bytes.
    QByteArray Repair(const QByteArray &bytes);
    // Text from UTF-8 known to be valid (Repair's output); a byte-order mark
    // stays a character here too.
    static QString FromValid(QByteArrayView utf8);
    // Drops a held incomplete character.
    void Reset() { mHeldSize = 0; }
    // Bytes of an incomplete character waiting for the next piece (0 to 3).
    int HeldBytes() const { return mHeldSize; }

private:
    QByteArray TakeHeldWith(QByteArrayView bytes);
    template <typename Sink>
    void Walk(QByteArrayView bytes, Sink &sink);

    char mHeld[3] = {};
    int mHeldSize = 0;
};
